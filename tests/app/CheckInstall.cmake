# Installs the build into a scratch prefix and checks that the program, its desktop entry, its
# icon, its AppStream metainfo and its manual page land in the usual places. Run as:
#   cmake -DBUILD_DIR=... -DPREFIX=... -DBINDIR=bin -DDATADIR=share -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE Result OUTPUT_QUIET)
if(NOT Result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${Result}")
endif()
foreach(Path
        "${BINDIR}/weftwork"
        "${DATADIR}/applications/weftwork.desktop"
        "${DATADIR}/icons/hicolor/scalable/apps/weftwork.svg"
        "${DATADIR}/metainfo/org.weftwork.Weftwork.metainfo.xml"
        "${DATADIR}/man/man1/weftwork.1.gz")
    if(NOT EXISTS "${PREFIX}/${Path}")
        message(FATAL_ERROR "not installed: ${Path}")
    endif()
endforeach()
file(STRINGS "${PREFIX}/${DATADIR}/applications/weftwork.desktop" Entry)
foreach(Line "Exec=weftwork" "Icon=weftwork" "Name=Weftwork")
    if(NOT Line IN_LIST Entry)
        message(FATAL_ERROR "the desktop entry lacks ${Line}")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
