# The folder a web server publishes: the page's own files and nothing else of the build (no
# libraries, no CMakeCache.txt, no compile_commands.json). The service worker gets the build's
# id, a digest of every file it keeps offline, so a new build has a cache of its own.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DDIST=... -P AssemblePage.cmake
set(page_files brisklantern.html brisklantern.js brisklantern.wasm brisklantern.data)
set(source_files manifest.webmanifest icon.svg)
set(icon_files icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png)

file(MAKE_DIRECTORY ${DIST})
set(digests "")
foreach(file ${page_files} ${icon_files})
    file(COPY_FILE ${BUILD_DIR}/${file} ${DIST}/${file} ONLY_IF_DIFFERENT)
    file(SHA256 ${DIST}/${file} digest)
    string(APPEND digests "${file} ${digest}\n")
endforeach()
foreach(file ${source_files})
    file(COPY_FILE ${SOURCE_DIR}/${file} ${DIST}/${file} ONLY_IF_DIFFERENT)
    file(SHA256 ${DIST}/${file} digest)
    string(APPEND digests "${file} ${digest}\n")
endforeach()
file(READ ${SOURCE_DIR}/sw.js worker)
string(APPEND digests "sw.js ${worker}")
string(SHA256 build_id "${digests}")
string(SUBSTRING ${build_id} 0 16 build_id)
string(REPLACE "@BL_BUILD_ID@" "${build_id}" worker "${worker}")
file(WRITE ${DIST}/sw.js.new "${worker}")
file(COPY_FILE ${DIST}/sw.js.new ${DIST}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${DIST}/sw.js.new)
