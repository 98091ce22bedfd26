# Native x86-64 build with Clang instead of GCC: the same code through a second compiler.
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
