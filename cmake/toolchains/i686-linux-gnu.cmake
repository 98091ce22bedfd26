# Cross-build for 32-bit x86 Linux with Debian's i686-linux-gnu cross compiler; ctest runs each test
# program through qemu-i386, or on the machine itself where it runs 32-bit x86 code.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MIRNAVO_TARGET_TRIPLE i686-linux-gnu)
set(MIRNAVO_QEMU_NAME qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

# An x86-64 machine runs 32-bit x86 programs itself, on its own x87, where the kernel allows it:
# qemu-i386 rounds x87 loads and stores to the precision-control setting, which no CPU does.
set(MIRNAVO_I686_LOADER /usr/${MIRNAVO_TARGET_TRIPLE}/lib/ld-linux.so.2)
if(CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64" AND EXISTS ${MIRNAVO_I686_LOADER})
  execute_process(COMMAND ${MIRNAVO_I686_LOADER} --version RESULT_VARIABLE loader_status
                  OUTPUT_QUIET ERROR_QUIET)
  if(loader_status EQUAL 0)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRNAVO_I686_LOADER} --library-path
                                      /usr/${MIRNAVO_TARGET_TRIPLE}/lib)
  endif()
endif()
