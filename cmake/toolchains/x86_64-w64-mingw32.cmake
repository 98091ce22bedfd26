# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix threads, so std::thread and
# std::mutex work), run under Wine: ctest starts each test program through wine, in a Wine prefix
# inside the build folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MIRNAVO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MIRNAVO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MIRNAVO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MIRNAVO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MIRNAVO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry their C and C++ run-time libraries, so they need no DLL that Windows lacks.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(MIRNAVO_WINE wine NO_CMAKE_FIND_ROOT_PATH)
if(MIRNAVO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../tools/lib/wine-run.sh
                                    ${CMAKE_BINARY_DIR}/wine-prefix)
endif()
