# Cross-build for 32-bit ARM Linux (hard float) with Debian's arm-linux-gnueabihf cross compiler; ctest runs each test
# program through qemu-arm.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(MIRNAVO_TARGET_TRIPLE arm-linux-gnueabihf)
set(MIRNAVO_QEMU_NAME qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
