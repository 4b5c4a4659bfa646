# Fails when an include crosses a layer upward, or from one shell into the other. The layers,
# lowest first:
#   geometry/  includes nothing else of the project
#   cloth/     includes geometry/
#   raster/    includes geometry/ and cloth/
#   driver/    includes geometry/, cloth/ and raster/
#   app/       the desktop window: includes all of those, and is the only place that includes Qt
#   web/       the web page's shell: includes all of those, but not app/
# app/ does not include web/ either. The tests of a layer (tests/geometry/ and so on) keep to the
# same rule.
# Run as: cmake -DROOT=<source folder> -P CheckLayers.cmake
cmake_policy(VERSION 3.25)
if(NOT ROOT)
    message(FATAL_ERROR "CheckLayers.cmake needs -DROOT=<source folder>")
endif()

set(Layers geometry cloth raster driver app web)
set(Allowed_geometry geometry)
set(Allowed_cloth geometry cloth)
set(Allowed_raster geometry cloth raster)
set(Allowed_driver geometry cloth raster driver)
set(Allowed_app geometry cloth raster driver app)
set(Allowed_web geometry cloth raster driver web)

set(Faults "")
set(Checked 0)
foreach(Layer IN LISTS Layers)
    file(GLOB_RECURSE Files RELATIVE ${ROOT}
         ${ROOT}/${Layer}/*.h ${ROOT}/${Layer}/*.cpp
         ${ROOT}/tests/${Layer}/*.h ${ROOT}/tests/${Layer}/*.cpp)
    foreach(File IN LISTS Files)
        math(EXPR Checked "${Checked} + 1")
        file(STRINGS ${ROOT}/${File} Lines REGEX "^[ \t]*#[ \t]*include")
        foreach(Line IN LISTS Lines)
            if(NOT Line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
                continue()
            endif()
            set(Included ${CMAKE_MATCH_1})
            if(Included MATCHES "\\.\\.")
                list(APPEND Faults "${File}: includes ${Included}: name it from the source folder, without ..")
            elseif(NOT Layer STREQUAL "app" AND
                   Included MATCHES "^(Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/.*|q[a-z0-9_]*\\.h)$")
                list(APPEND Faults "${File}: includes ${Included}: only app/ includes Qt")
            elseif(Included MATCHES "^([A-Za-z0-9_]+)/")
                set(Folder ${CMAKE_MATCH_1})
                if(Folder IN_LIST Layers AND NOT Folder IN_LIST Allowed_${Layer})
                    list(JOIN Allowed_${Layer} "/, " Below)
                    list(APPEND Faults "${File}: includes ${Included}: ${Layer}/ may include only ${Below}/")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(Checked EQUAL 0)
    message(FATAL_ERROR "no source files found below ${ROOT}")
endif()
if(Faults)
    list(JOIN Faults "\n  " Text)
    message(FATAL_ERROR "Includes that cross a layer upward:\n  ${Text}")
endif()
message(STATUS "${Checked} files keep to their layers")
