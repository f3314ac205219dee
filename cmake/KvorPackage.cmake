# The Debian package (cpack -G DEB in the build folder): the component "program" under /usr.
# The uninstaller stays out of it: the package's files are the package manager's to
# remove (apt remove kvor), and a second remover would take them away behind its back.
set(CPACK_PACKAGE_NAME kvor)
set(CPACK_PACKAGE_VENDOR "Kvor")
set(CPACK_PACKAGE_CONTACT "Kvor developers <kvor@example.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "nonogram puzzles solved by computer or by hand")
set(CPACK_PACKAGE_DESCRIPTION
  "Kvor solves nonograms (paint-by-numbers logic puzzles) on screen with line techniques
and a search by contradiction, and lets the player solve them by hand with a clock and a
hall of fame. Its user interface is Japanese. It reads its own puzzle files and those of
several other nonogram programs.")
set(CPACK_GENERATOR DEB)
# Installed under /usr with DESTDIR, so that the prefix the desktop entry names is /usr
# itself and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL program)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt and C++ libraries from the programs' own links; the engine's and the platform's
# libraries are in the package itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# What no link names: a Japanese Gothic font for every text, Qt's readers of WebP pictures
# (the xcb platform plugin and the JPEG and GIF readers are in libqt6gui6 already); Qt's
# Japanese button texts are recommended.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic | fonts-japanese-gothic, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
