# Installing straight into a prefix (not staging a package, whose installer's triggers do
# this), the desktop's databases learn the new file types and the entry that opens them. An
# icon cache is brought up to date only where one exists: one made here would hide the
# icons that others later install without updating it.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(share "${CMAKE_INSTALL_PREFIX}/share")
find_program(update_mime update-mime-database)
if(update_mime)
  execute_process(COMMAND ${update_mime} "${share}/mime")
endif()
find_program(update_desktop update-desktop-database)
if(update_desktop)
  execute_process(COMMAND ${update_desktop} -q "${share}/applications")
endif()
find_program(update_icons gtk-update-icon-cache)
if(update_icons AND EXISTS "${share}/icons/hicolor/icon-theme.cache")
  execute_process(COMMAND ${update_icons} -q -t -f "${share}/icons/hicolor")
endif()
