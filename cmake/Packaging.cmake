# A Debian package of the installed program and its desktop files: `cpack` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirnavo)
set(CPACK_PACKAGE_VENDOR "The Mirnavo developers")
set(CPACK_PACKAGE_CONTACT "The Mirnavo developers <maintainers@mirnavo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fuel cost calculator with a Japanese user interface")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Mirnavo compares what two trips, or two vehicles, cost in fuel at one fuel\n"
    "unit price. Enter the unit price and, for each row, a distance and an average\n"
    "fuel economy: the window shows each row's fuel used and fuel cost and the\n"
    "difference of the two costs.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The Qt and C++ libraries it links, found by dpkg-shlibdeps, and the face it substitutes for
# the design face.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
# Japanese input in the fields goes through an input-method framework's Qt 6 module. Qt's own
# texts (the fields' context menu, the error box's button) come from Qt's translations; without
# them they read in English and the program works all the same. Qt's Wayland platform plugin is
# a separate package: without it, a Wayland session runs the program through XWayland, which
# draws it blurred at fractional scales.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fcitx5-frontend-qt6 | ibus, qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5-mozc | ibus-mozc")
include(CPack)
