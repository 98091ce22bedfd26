# Cross-build for 32-bit x86 Linux with Debian's i686-linux-gnu cross compiler; ctest runs each test
# program on the machine itself where it runs 32-bit x86 code, and through qemu-i386 elsewhere.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MIRNAVO_TARGET_TRIPLE i686-linux-gnu)
set(MIRNAVO_QEMU_NAME qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

# The machine's own x87 is the better reference: qemu-i386 rounds x87 loads and stores to the
# precision control, which no CPU does, so the tests that change it skip themselves there.
# MIRNAVO_I686_RUNNER=qemu takes the qemu path on a machine that could run the tests itself, so
# that both paths can be tried on one machine; empty or "auto" takes the native path when the
# kernel runs 32-bit programs.
set(MIRNAVO_I686_RUNNER "$ENV{MIRNAVO_I686_RUNNER}")
if(MIRNAVO_I686_RUNNER STREQUAL "")
  set(MIRNAVO_I686_RUNNER auto)
endif()
if(NOT MIRNAVO_I686_RUNNER MATCHES "^(auto|native|qemu)$")
  message(FATAL_ERROR "MIRNAVO_I686_RUNNER is '${MIRNAVO_I686_RUNNER}': auto, native or qemu")
endif()
set(MIRNAVO_I686_LOADER /usr/${MIRNAVO_TARGET_TRIPLE}/lib/ld-linux.so.2)
set(loader_status 1)
if(NOT MIRNAVO_I686_RUNNER STREQUAL "qemu" AND CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64"
   AND EXISTS ${MIRNAVO_I686_LOADER})
  execute_process(COMMAND ${MIRNAVO_I686_LOADER} --version RESULT_VARIABLE loader_status
                  OUTPUT_QUIET ERROR_QUIET)
endif()
if(loader_status EQUAL 0)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRNAVO_I686_LOADER} --library-path
                                    /usr/${MIRNAVO_TARGET_TRIPLE}/lib)
  set(MIRNAVO_I686_PATH "native")
elseif(MIRNAVO_I686_RUNNER STREQUAL "native")
  message(FATAL_ERROR "MIRNAVO_I686_RUNNER=native, but this machine runs no 32-bit x86 programs "
                      "(${MIRNAVO_I686_LOADER} does not start)")
elseif(MIRNAVO_QEMU)
  set(MIRNAVO_I686_PATH "qemu-i386, x87 precision-control checks skipped")
else()
  message(FATAL_ERROR "this machine runs no 32-bit x86 programs and has no qemu-i386")
endif()
# Kept in the cache for tools/cross-test.sh, which prints the path taken.
set(MIRNAVO_I686_PATH "${MIRNAVO_I686_PATH}" CACHE INTERNAL "How the i686 tests run")
