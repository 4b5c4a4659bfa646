# WebAssembly with Debian's emscripten; the programs built (the tests) run under node. Its
# tools are JavaScript that needs Debian's acorn: NODE_PATH=/usr/share/nodejs.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# A floating-point error ends a frame by an exception, which emscripten only throws and never
# catches unless told.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

# Node 18 and later have a fetch of their own, which emscripten's loader then takes for the
# browser's and uses to load the .wasm from a file path; without it, the loader reads the file.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)
