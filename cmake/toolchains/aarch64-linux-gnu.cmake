# Cross-build for 64-bit ARM Linux with Debian's aarch64-linux-gnu cross compiler; ctest runs each test
# program through qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(MIRNAVO_TARGET_TRIPLE aarch64-linux-gnu)
set(MIRNAVO_QEMU_NAME qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
