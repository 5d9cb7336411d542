# SPDX-License-Identifier: MIT
# What a desktop needs besides the program, all named by the application id:
# the desktop entry, the AppStream metainfo (made from the project's version
# and home address), the icon at every size the icon theme asks for and as
# SVG, and the man page.
set(VELMORA_APP_ID org.example.velmora)
set(_desktop ${CMAKE_SOURCE_DIR}/resources/desktop)

install(FILES ${_desktop}/${VELMORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${_desktop}/${VELMORA_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${VELMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${VELMORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${CMAKE_SOURCE_DIR}/docs/velmora.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The icon theme wants PNG (XPM is left to old themes and not every desktop
# loads it), so the icon's image sources are converted at build time: 16
# and 32 px from their own drawings, the larger sizes scaled from the 32 px
# one (whole multiples stay sharp). icon.svg is the same drawing as a
# vector image for the scalable slot.
set(_icons)
foreach(_size 16 32 48 64 128 256)
  set(_source ${CMAKE_SOURCE_DIR}/resources/bitmaps/icon32.xpm)
  set(_scale ${_size})
  if(_size EQUAL 16)
    set(_source ${CMAKE_SOURCE_DIR}/resources/bitmaps/icon16.xpm)
  endif()
  set(_png ${CMAKE_BINARY_DIR}/icons/${_size}x${_size}/${VELMORA_APP_ID}.png)
  add_custom_command(
    OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${_size}x${_size}
    COMMAND velmora_icon ${_source} ${_png} ${_scale}
    DEPENDS velmora_icon ${_source}
    COMMENT "Making the ${_size} x ${_size} icon"
    VERBATIM)
  list(APPEND _icons ${_png})
  install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
add_custom_target(velmora_icons ALL DEPENDS ${_icons})
install(FILES ${CMAKE_SOURCE_DIR}/resources/bitmaps/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VELMORA_APP_ID}.svg)
