# Cross-build for 32-bit x86 Linux with Debian's i686-linux-gnu cross compiler; ctest runs each test
# program through qemu-i386.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MIRNAVO_TARGET_TRIPLE i686-linux-gnu)
set(MIRNAVO_QEMU_NAME qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
