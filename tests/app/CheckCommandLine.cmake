# The program's command line: --help and --version answer, and a wrong option or argument is
# refused with status 2, all before the toolkit starts. The program runs without any display
# and with X as its platform: had it opened the window, the toolkit would have failed to
# connect and aborted. Run as:
#   cmake -DPROGRAM=.../weftwork -DVERSION=1.0.0 -P CheckCommandLine.cmake
cmake_minimum_required(VERSION 3.25)

# Runs the program with Args; sets Status, Out and Err in the caller.
function(run_weftwork)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                QT_QPA_PLATFORM=xcb "${PROGRAM}" ${ARGN}
        RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Error TIMEOUT 20)
    set(Status "${Result}" PARENT_SCOPE)
    set(Out "${Output}" PARENT_SCOPE)
    set(Err "${Error}" PARENT_SCOPE)
endfunction()

function(expect_equal Actual Expected What)
    if(NOT Actual STREQUAL Expected)
        message(SEND_ERROR "${What}\nstatus: ${Status}\nstdout:\n${Out}\nstderr:\n${Err}")
    endif()
endfunction()

function(expect_in Text Part What)
    string(FIND "${Text}" "${Part}" At)
    if(At EQUAL -1)
        message(SEND_ERROR "${What}: '${Part}' missing\nstatus: ${Status}\nstdout:\n${Out}\n"
                           "stderr:\n${Err}")
    endif()
endfunction()

# The help lists the program's options and Qt's own, and may carry Qt's options beside it.
foreach(Args IN ITEMS "--help" "-h" "--help-all" "--help;-platform;wayland")
    run_weftwork(${Args})
    expect_equal("${Status}" 0 "weftwork ${Args} ends with status 0")
    foreach(Part "Usage: weftwork [options]" "--help" "--version" "--start" "--one-core"
                 "taskset" "-platform <name>" "wayland or xcb" "-style <style>" "-display")
        expect_in("${Out}" "${Part}" "weftwork ${Args}")
    endforeach()
endforeach()

foreach(Args IN ITEMS "--version" "-v")
    run_weftwork(${Args})
    expect_equal("${Status}" 0 "weftwork ${Args} ends with status 0")
    expect_equal("${Out}" "weftwork ${VERSION}\n" "weftwork ${Args} prints its version")
endforeach()

# A refusal says what was wrong and where to look, on the error stream only.
foreach(Case
        "--no-such-option|Unknown option 'no-such-option'."
        "-x|Unknown option 'x'."
        "stray|Unexpected argument 'stray'."
        "--start=now|Unexpected value after '--start'."
        "-platform|Missing value after '-platform'.")
    string(REPLACE "|" ";" Case "${Case}")
    list(GET Case 0 Args)
    list(GET Case 1 Message)
    run_weftwork(${Args})
    expect_equal("${Status}" 2 "weftwork ${Args} ends with status 2")
    expect_in("${Err}" "weftwork: ${Message}" "weftwork ${Args}")
    expect_in("${Err}" "Try 'weftwork --help'" "weftwork ${Args}")
    expect_equal("${Out}" "" "weftwork ${Args} prints nothing on the output stream")
endforeach()
