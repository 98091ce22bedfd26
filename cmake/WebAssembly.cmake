# The project's options for WebAssembly (emscripten); the toolchain file only finds the tools.

# The core reports failures as C++ exceptions, which emscripten leaves off by default: in
# WebAssembly's own exception handling (every current browser has it, node since 17), since the
# emulation that -fexceptions gives sends every call that may throw through JavaScript (goal:
# WebAssembly core).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Debian builds emscripten's C++ library without optimisation, and its strings' members are
# declared extern templates, so every append, find or assign would run that unoptimised copy;
# without the extern declarations they are compiled here, optimised (goal: WebAssembly core).
add_compile_definitions(_LIBCPP_DISABLE_EXTERN_TEMPLATE)
# Memory grows with the texts (a pasted megabyte, the robustness tests' long texts) instead of
# aborting at the initial 16 MB.
add_link_options(-sALLOW_MEMORY_GROWTH=1)

# The page's build optimises across the core's files. The module is a closed world: no code
# outside it derives from its classes, so hidden visibility lets its virtual calls go straight
# to the one class that implements each, where they can be inlined; its exports are kept all
# the same (goal: WebAssembly core).
add_compile_options("$<$<CONFIG:Release>:-flto;-fwhole-program-vtables;-fvisibility=hidden>")
add_link_options("$<$<CONFIG:Release>:-flto;-fwhole-program-vtables>")
