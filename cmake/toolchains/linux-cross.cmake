# What the Linux cross toolchains share; each sets CMAKE_SYSTEM_PROCESSOR, MIRNAVO_TARGET_TRIPLE
# and MIRNAVO_QEMU_NAME first.
set(CMAKE_C_COMPILER ${MIRNAVO_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${MIRNAVO_TARGET_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${MIRNAVO_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Optional: a folder with the target's own Debian packages unpacked (Qt for the program), made by
# tools/lib/target-sysroot.sh; it then also gives the test programs their libraries under qemu.
set(MIRNAVO_TARGET_SYSROOT "" CACHE PATH "Unpacked Debian packages of the target architecture")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MIRNAVO_TARGET_SYSROOT)
set(MIRNAVO_LIBRARY_ROOT /usr/${MIRNAVO_TARGET_TRIPLE})
if(MIRNAVO_TARGET_SYSROOT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${MIRNAVO_TARGET_SYSROOT})
  # The libraries' own dependencies, which the linker must see but nothing links directly.
  set(CMAKE_EXE_LINKER_FLAGS_INIT
      "-Wl,-rpath-link,${MIRNAVO_TARGET_SYSROOT}/usr/lib/${MIRNAVO_TARGET_TRIPLE}:${MIRNAVO_TARGET_SYSROOT}/lib/${MIRNAVO_TARGET_TRIPLE}")
  set(MIRNAVO_LIBRARY_ROOT ${MIRNAVO_TARGET_SYSROOT})
  # Qt's build tools (moc, uic, rcc) are the build machine's own, of the same Qt version.
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)
endif()

find_program(MIRNAVO_QEMU ${MIRNAVO_QEMU_NAME} NO_CMAKE_FIND_ROOT_PATH)
if(MIRNAVO_QEMU)
  # -L: the target's dynamic loader and shared libraries.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRNAVO_QEMU} -L ${MIRNAVO_LIBRARY_ROOT})
  if(MIRNAVO_TARGET_SYSROOT)
    # Qt looks for its plugins (the offscreen platform) where they are installed, a folder that
    # qemu does not look up in the sysroot.
    set(CMAKE_CROSSCOMPILING_EMULATOR
        env QT_PLUGIN_PATH=${MIRNAVO_TARGET_SYSROOT}/usr/lib/${MIRNAVO_TARGET_TRIPLE}/qt6/plugins
        ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
endif()
