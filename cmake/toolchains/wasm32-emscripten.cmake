# Build for WebAssembly with Debian's emscripten; ctest runs each test program under node.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# The core reports failures as C++ exceptions, which emscripten leaves off by default. In
# WebAssembly's own exception handling (every current browser has it, node since 17): the
# emulation that -fexceptions gives sends every call that may throw through JavaScript, which
# made a recalculation many times slower.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
# Debian builds emscripten's C++ library without optimisation, and its strings' members are
# declared extern templates, so every append, find or assign ran that unoptimised copy. Without
# the extern declarations they are compiled here, with the core's own optimisation.
string(APPEND CMAKE_CXX_FLAGS_INIT " -D_LIBCPP_DISABLE_EXTERN_TEMPLATE")
# The release build (the page's) is optimised across the core's files as well: a fifth off a
# recalculation in WebAssembly, where the native build gains a few per cent. It also inlines
# more than the compiler would: a call costs more in WebAssembly than in native code (the engine
# checks the stack on entry and reloads what a call may have changed), and a recalculation is
# many small calls. Up to about this threshold a recalculation gets quicker; far beyond it,
# slower again, as the functions grow too large for the engine's compiler.
# The module is a closed world: no code outside it derives from its classes, so its virtual
# calls go straight to the one class that implements each (the page's fields, in the page),
# and can be inlined too. Hidden visibility is what tells the compiler so; the module's exports
# are kept all the same.
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-flto -fwhole-program-vtables -fvisibility=hidden")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT
    "-flto -fwhole-program-vtables -Wl,-mllvm,-inline-threshold=4000")
# Memory grows with the texts (a pasted megabyte, the robustness tests' long texts) instead of
# aborting at the initial 16 MB.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1")

# The loader that emscripten 3.1.6 generates prefers a global fetch, which node 20 has but which
# cannot read the .wasm file beside the script; without it the loader reads the file.
find_program(MIRNAVO_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRNAVO_NODE} --no-experimental-fetch)

# em++ optimises the JavaScript it links with a tool that needs the acorn module, which node
# finds in Debian's package folder only when told.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
