# Sourced by the scripts that build libraries from Debian's source packages (tools/web-deps,
# tools/desktop-deps): getting a source package, and the one way Dear ImGui is built for both.
#
# apt-get source needs deb-src entries; a stock Debian install has only deb ones. ensure_deb_src
# adds a deb-src entry beside each of the distribution's own deb entries that apt is configured
# with (same archives, suites, components and keys), so the sources come from wherever this
# machine already takes its packages.

# The deb-src entries for the deb entries of apt's configuration, in the two formats apt reads:
#   deb_src_entries sources   deb822 stanzas (from /etc/apt/sources.list.d/*.sources)
#   deb_src_entries list      one-line entries (from sources.list and sources.list.d/*.list)
# Only entries of this distribution's release (its codename, or codename-updates and the like)
# are taken: another vendor's archive seldom carries sources. APT_ETC and CODENAME may be set
# to read (and write) another configuration (tests/tools/source-packages.sh does).
deb_src_entries() {
    local format=$1 etc=${APT_ETC:-/etc/apt} codename=${CODENAME-}
    if [[ -z "$codename" && -r /etc/os-release ]]; then
        codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    fi
    if [[ "$format" == sources ]]; then
        local files=()
        for f in "$etc"/sources.list.d/*.sources; do
            [[ -f "$f" && "$(basename "$f")" != brisklantern-deb-src.sources ]] && files+=("$f")
        done
        [[ ${#files[@]} -gt 0 ]] || return 0
        # Each stanza is read whole (a Signed-By may hold a key over several lines) and written
        # again with deb-src as its only type; a stanza that already has deb-src is left out.
        awk -v codename="$codename" '
            function flush(   i, suites, n, ok, words) {
                if (nfields > 0 && types ~ /(^|[ \t])deb([ \t]|$)/ && types !~ /deb-src/ && enabled !~ /^[ \t]*(no|false)/) {
                    n = split(suitesValue, suites, /[ \t]+/)
                    ok = codename == ""
                    for (i = 1; i <= n; i++)
                        if (suites[i] == codename || index(suites[i], codename "-") == 1) ok = 1
                    if (ok) {
                        if (printed++) print ""
                        print "Types: deb-src"
                        for (i = 1; i <= nfields; i++) print fields[i]
                    }
                }
                nfields = 0; types = ""; enabled = ""; suitesValue = ""; skipping = 0
            }
            FNR == 1 { flush() }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^[ \t]/ { if (!skipping && nfields > 0) fields[++nfields] = $0; next }
            {
                key = tolower($0); sub(/:.*/, "", key)
                value = $0; sub(/^[^:]*:[ \t]*/, "", value)
                skipping = 0
                if (key == "types") { types = value; skipping = 1; next }
                if (key == "architectures") { skipping = 1; next }
                if (key == "enabled") enabled = tolower(value)
                if (key == "suites") suitesValue = value
                fields[++nfields] = $0
            }
            END { flush() }
        ' "${files[@]}"
    else
        local files=()
        [[ -f "$etc/sources.list" ]] && files+=("$etc/sources.list")
        for f in "$etc"/sources.list.d/*.list; do
            [[ -f "$f" && "$(basename "$f")" != brisklantern-deb-src.list ]] && files+=("$f")
        done
        [[ ${#files[@]} -gt 0 ]] || return 0
        awk -v codename="$codename" '
            $1 != "deb" { next }
            {
                # deb [options] URI SUITE COMPONENTS...: the suite follows the URI.
                i = 2
                if ($2 ~ /^\[/) while (i <= NF && $i !~ /\]$/) i++
                if ($2 ~ /^\[/) i++
                suite = $(i + 1)
                if (codename != "" && suite != codename && index(suite, codename "-") != 1) next
                line = $0
                sub(/^[ \t]*deb/, "deb-src", line)
                print line
            }
        ' "${files[@]}"
    fi
}

# Makes `apt-get source PACKAGE` work: when it cannot find the package, writes the deb-src
# entries above into apt's configuration (files of our own name, replaced on every call) and
# updates apt's lists.
ensure_deb_src() {
    local package=$1 sudo=""
    if apt-get source --print-uris -qq "$package" >/dev/null 2>&1; then return 0; fi
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    local sources list
    sources=$(deb_src_entries sources)
    list=$(deb_src_entries list)
    if [[ -z "$sources" && -z "$list" ]]; then
        echo "no deb entries of this distribution in apt's sources to add deb-src entries beside" >&2
        return 1
    fi
    echo "adding Debian's source packages to apt's sources (beside its deb entries)" >&2
    local d=${APT_ETC:-/etc/apt}/sources.list.d
    if [[ -n "$sources" ]]; then
        printf '%s\n' "$sources" | $sudo tee "$d/brisklantern-deb-src.sources" >/dev/null
    else
        $sudo rm -f "$d/brisklantern-deb-src.sources"
    fi
    if [[ -n "$list" ]]; then
        printf '%s\n' "$list" | $sudo tee "$d/brisklantern-deb-src.list" >/dev/null
    else
        $sudo rm -f "$d/brisklantern-deb-src.list"
    fi
    # An archive without a source index makes the update complain; what counts is the package.
    $sudo apt-get update -qq >/dev/null 2>&1 || true
    if ! apt-get source --print-uris -qq "$package" >/dev/null 2>&1; then
        echo "apt-get source $package finds nothing, even with deb-src entries" >&2
        return 1
    fi
}

# unpack_source PACKAGE SRC: unpacks a Debian source package (with Debian's patches) into
# SRC/PACKAGE once, and prints that folder.
unpack_source() {
    local package=$1 src=$2
    if [[ ! -d "$src/$package" ]]; then
        ensure_deb_src "$package" || return 1
        local work="$src/.get-$package"
        rm -rf "$work"
        mkdir -p "$work"
        (cd "$work" && apt-get source -qq "$package" >/dev/null 2>&1) || {
            echo "apt-get source $package failed" >&2
            return 1
        }
        local tree
        tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -1)
        mv "$tree" "$src/$package"
        rm -rf "$work"
    fi
    echo "$src/$package"
}

# ImGui's build options the app's own code must be compiled with too: they change its types
# (ImWchar holds any Unicode character, not only those of the Basic Multilingual Plane).
IMGUI_DEFINES=(-DIMGUI_USE_WCHAR32 -DIMGUI_ENABLE_FREETYPE)

# build_imgui SOURCE OUT PREFIX JOBS CXX AR [FLAGS...]: Dear ImGui with its SDL2 and OpenGL3
# backends, the FreeType font builder and the std::string helpers, as PREFIX/lib/libimgui.a,
# and its headers under PREFIX/include/imgui laid out as Debian's libimgui-dev lays them out.
build_imgui() {
    local dir=$1 out=$2 prefix=$3 jobs=$4 cxx=$5 ar=$6
    shift 6
    rm -rf "$out"
    mkdir -p "$out" "$prefix/lib" "$prefix/include/imgui/backends" "$prefix/include/imgui/misc/freetype"
    local flags=(-O2 -std=c++17 "${IMGUI_DEFINES[@]}" -I"$dir" "$@")
    local objects=() running=0 file object
    for file in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp backends/imgui_impl_sdl.cpp \
        backends/imgui_impl_opengl3.cpp misc/freetype/imgui_freetype.cpp misc/cpp/imgui_stdlib.cpp; do
        object="$out/$(basename "$file" .cpp).o"
        "$cxx" "${flags[@]}" -c "$dir/$file" -o "$object" >>"$out/build.log" 2>&1 &
        objects+=("$object")
        running=$((running + 1))
        if ((running >= jobs)); then
            wait -n || { cat "$out/build.log" >&2; return 1; }
            running=$((running - 1))
        fi
    done
    while ((running > 0)); do
        wait -n || { cat "$out/build.log" >&2; return 1; }
        running=$((running - 1))
    done
    rm -f "$prefix/lib/libimgui.a"
    "$ar" rcs "$prefix/lib/libimgui.a" "${objects[@]}"
    cp "$dir"/imgui.h "$dir"/imconfig.h "$dir"/imgui_internal.h "$dir"/imstb_*.h "$prefix/include/imgui/"
    cp "$dir"/backends/imgui_impl_sdl.h "$dir"/backends/imgui_impl_opengl3.h \
        "$dir"/backends/imgui_impl_opengl3_loader.h "$prefix/include/imgui/backends/"
    cp "$dir"/misc/freetype/imgui_freetype.h "$prefix/include/imgui/misc/freetype/"
    # The app includes the builder's and the helpers' headers by their bare names, as Debian
    # installs them.
    cp "$dir"/misc/freetype/imgui_freetype.h "$dir"/misc/cpp/imgui_stdlib.h "$prefix/include/imgui/"
}
