# Runs one automation script through the real program, headless, on a fresh data folder:
#   cmake -DPROGRAM=... -DSCRIPT=name.script -DWORK=folder -P RunScript.cmake
# (from the scripts folder). Beside name.script:
#   name.data/  files copied into the data folder first
#   name.out    the exact standard output the script must print
#   name.err    the script must fail, and its standard error must end with this text
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
get_filename_component(name "${SCRIPT}" NAME_WLE)
if(IS_DIRECTORY "${name}.data")
    file(GLOB seeds "${name}.data/*")
    file(COPY ${seeds} DESTINATION "${WORK}/data")
endif()

execute_process(COMMAND "${PROGRAM}" --headless --data-dir "${WORK}/data" --script "${SCRIPT}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)

if(EXISTS "${name}.err")
    file(READ "${name}.err" expectedErr)
    string(LENGTH "${expectedErr}" expectedLength)
    string(LENGTH "${err}" errLength)
    set(tail "")
    if(errLength GREATER_EQUAL expectedLength)
        math(EXPR start "${errLength} - ${expectedLength}")
        string(SUBSTRING "${err}" ${start} -1 tail)
    endif()
    if(result EQUAL 0 OR NOT tail STREQUAL expectedErr)
        message(FATAL_ERROR "${SCRIPT} should fail (exit ${result}) with\n${expectedErr}\nbut printed\n${err}")
    endif()
elseif(NOT result EQUAL 0)
    message(FATAL_ERROR "${SCRIPT} failed (exit ${result}):\n${err}\n--- its output:\n${out}")
endif()

if(EXISTS "${name}.out")
    file(READ "${name}.out" expectedOut)
    if(NOT out STREQUAL expectedOut)
        file(WRITE "${WORK}/actual.out" "${out}")
        message(FATAL_ERROR "${SCRIPT} printed something else than ${name}.out; compare with\n"
                            "  diff ${CMAKE_CURRENT_LIST_DIR}/${name}.out ${WORK}/actual.out\n--- printed:\n${out}")
    endif()
endif()
