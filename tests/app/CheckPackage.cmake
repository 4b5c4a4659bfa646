# cpack's Debian package: made from the build, checked for its dependencies and its files,
# unpacked into a scratch root, and its program started from there. Its desktop entry and
# AppStream metainfo pass their validators. Run as:
#   cmake -DBUILD_DIR=... -DSCRATCH=... -DVERSION=1.0.0 -P CheckPackage.cmake
cmake_minimum_required(VERSION 3.25)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE Result OUTPUT_VARIABLE Output
                    ERROR_VARIABLE Output TIMEOUT 120)
    if(NOT Result EQUAL 0)
        list(JOIN ARGN " " Command)
        message(FATAL_ERROR "${Command} failed (${Result}):\n${Output}")
    endif()
    set(Out "${Output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${SCRATCH}")
run(cpack --config "${BUILD_DIR}/CPackConfig.cmake" -B "${SCRATCH}/out")
file(GLOB Package "${SCRATCH}/out/weftwork_${VERSION}_*.deb")
list(LENGTH Package Count)
if(NOT Count EQUAL 1)
    message(FATAL_ERROR "cpack made no weftwork_${VERSION}_*.deb:\n${Out}")
endif()

# The Qt libraries the program links, and the two platform plugins it loads.
run(dpkg-deb --field "${Package}" Depends)
string(STRIP "${Out}" Depends)
# "libc6 (>= 2.34), qt6-wayland" gives the names libc6 and qt6-wayland.
string(REGEX REPLACE " *\\([^)]*\\)" "" Names "${Depends}")
string(REPLACE ", " ";" Names "${Names}")
foreach(Needed libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 qt6-qpa-plugins
               qt6-wayland)
    if(NOT Needed IN_LIST Names)
        message(FATAL_ERROR "the package does not depend on ${Needed}: ${Depends}")
    endif()
endforeach()

set(Root "${SCRATCH}/root")
run(dpkg-deb --extract "${Package}" "${Root}")
foreach(Path
        usr/bin/weftwork
        usr/share/applications/weftwork.desktop
        usr/share/icons/hicolor/scalable/apps/weftwork.svg
        usr/share/metainfo/org.weftwork.Weftwork.metainfo.xml
        usr/share/man/man1/weftwork.1.gz)
    if(NOT EXISTS "${Root}/${Path}")
        message(FATAL_ERROR "not in the package: /${Path}")
    endif()
endforeach()

# Started from the scratch root, without a display: it answers with its version.
run("${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    "${Root}/usr/bin/weftwork" --version)
if(NOT Out STREQUAL "weftwork ${VERSION}\n")
    message(FATAL_ERROR "weftwork --version from the package printed: ${Out}")
endif()

# The validators pass the files with nothing to remark.
run(desktop-file-validate "${Root}/usr/share/applications/weftwork.desktop")
if(NOT Out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate remarks:\n${Out}")
endif()
run(appstreamcli validate --no-net --pedantic
    "${Root}/usr/share/metainfo/org.weftwork.Weftwork.metainfo.xml")
file(REMOVE_RECURSE "${SCRATCH}")
