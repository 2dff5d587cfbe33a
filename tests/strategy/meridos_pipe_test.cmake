# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the meridos program with its answers piped in, as scripts at the instrument do, and
# checks its files against the reviewed goldens (the date of the run masked) and its exit status.
#   cmake -DMERIDOS=<program> -DWORK=<scratch dir> -DGOLDEN=<golden dir> -P meridos_pipe_test.cmake

function(run_meridos answers expected_status)
    file(REMOVE_RECURSE ${WORK})
    file(MAKE_DIRECTORY ${WORK})
    file(WRITE ${WORK}/answers "${answers}")
    execute_process(COMMAND ${MERIDOS}
        INPUT_FILE ${WORK}/answers
        OUTPUT_FILE ${WORK}/console
        ERROR_VARIABLE errors
        RESULT_VARIABLE status
        WORKING_DIRECTORY ${WORK})
    if(NOT status STREQUAL "${expected_status}")
        message(FATAL_ERROR "meridos ended with ${status}, expected ${expected_status}: ${errors}")
    endif()
    set(errors "${errors}" PARENT_SCOPE)
endfunction()

function(expect_same_but_date file golden)
    file(READ ${WORK}/${file} actual)
    file(READ ${GOLDEN}/${golden} expected)
    set(date "run at +[ 0-9][0-9]:[0-9][0-9]  on  [0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]")
    string(REGEX REPLACE "${date}" "run at DATE" actual "${actual}")
    string(REGEX REPLACE "${date}" "run at DATE" expected "${expected}")
    if(NOT actual STREQUAL expected)
        message(FATAL_ERROR "${file} differs from ${golden}")
    endif()
endfunction()

# Every answer empty, yes to the command file, empty (yes) to the fixed-time program.
run_meridos("\n\n\n\n\n\n\n\n\n\n\n\ny\n\n" 0)
expect_same_but_date(MERIDOS.OUT defaults_meridos.out)
expect_same_but_date(COMMAND.LIS defaults_command.lis)
expect_same_but_date(console defaults_console.txt)

run_meridos("\n\nabc\n" 1)
if(NOT errors MATCHES "input conversion error - the answer \"abc\" is not a number")
    message(FATAL_ERROR "unexpected message: ${errors}")
endif()

run_meridos("\n\n\n" 1)
if(NOT errors MATCHES "end of input")
    message(FATAL_ERROR "unexpected message: ${errors}")
endif()
# --help and an unknown option touch no file: the old report survives both, and an
# interrupted run (no answers at all).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/MERIDOS.OUT "old report\n")
foreach(option --help -h --bogus)
    execute_process(COMMAND ${MERIDOS} ${option}
        INPUT_FILE /dev/null
        OUTPUT_VARIABLE out
        ERROR_VARIABLE errors
        RESULT_VARIABLE status
        WORKING_DIRECTORY ${WORK})
    if(option STREQUAL "--bogus")
        if(NOT status EQUAL 2 OR NOT errors MATCHES "Usage: meridos")
            message(FATAL_ERROR "meridos ${option}: status ${status}, ${errors}")
        endif()
    elseif(NOT status EQUAL 0 OR NOT out MATCHES "MERIDOS.OUT  the report")
        message(FATAL_ERROR "meridos ${option}: status ${status}, ${out}")
    endif()
endforeach()
execute_process(COMMAND ${MERIDOS} INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET
    RESULT_VARIABLE status WORKING_DIRECTORY ${WORK})
file(READ ${WORK}/MERIDOS.OUT report)
file(GLOB left RELATIVE ${WORK} ${WORK}/*)
if(NOT report STREQUAL "old report\n" OR NOT left STREQUAL "MERIDOS.OUT")
    message(FATAL_ERROR "the old report was not kept: ${left}")
endif()
file(REMOVE_RECURSE ${WORK})
