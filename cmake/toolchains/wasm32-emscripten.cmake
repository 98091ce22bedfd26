# Build for WebAssembly with Debian's emscripten; ctest runs each test program under node. The
# project's own options for WebAssembly are in cmake/WebAssembly.cmake.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# The loader that emscripten 3.1.6 generates prefers a global fetch, which node 20 has but which
# cannot read the .wasm file beside the script; without it the loader reads the file.
find_program(MIRNAVO_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRNAVO_NODE} --no-experimental-fetch)

# em++ optimises the JavaScript it links with a tool that needs the acorn module, which node
# finds in Debian's package folder only when told.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
