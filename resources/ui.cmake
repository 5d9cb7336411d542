# SPDX-License-Identifier: MIT
# The resource script: every resources/ui/*.rc (with the headers it
# includes, app/resource_ids.h among them, whose numbers the program uses
# too, and the bitmap sources in resources/bitmaps/) compiled by
# velmora_rc into one table, kUiResources. With no script yet the table is
# empty.
# The Hebrew twins in ui/he/ come after the English scripts.
file(GLOB _ui_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.rc)
file(GLOB _ui_hebrew_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/he/*.rc)
file(GLOB _ui_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
file(GLOB _ui_images CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bitmaps/*.xpm
     ${CMAKE_CURRENT_SOURCE_DIR}/bitmaps/*.pbm)
list(SORT _ui_scripts)
list(SORT _ui_hebrew_scripts)
list(APPEND _ui_scripts ${_ui_hebrew_scripts})
set(_ui_cpp ${CMAKE_BINARY_DIR}/generated/ui_resources.cpp)
add_custom_command(
  OUTPUT ${_ui_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND velmora_rc -o ${_ui_cpp} -t kUiResources -I ${CMAKE_CURRENT_SOURCE_DIR}/ui
          -I ${CMAKE_CURRENT_SOURCE_DIR}/bitmaps -I ${CMAKE_SOURCE_DIR} -I ${CMAKE_BINARY_DIR}/generated
          ${_ui_scripts}
  DEPENDS velmora_rc ${_ui_scripts} ${_ui_headers} ${_ui_images}
          ${CMAKE_SOURCE_DIR}/app/resource_ids.h ${CMAKE_BINARY_DIR}/generated/velmora_version.rc
  COMMENT "Compiling the resource script (resources/ui)"
  VERBATIM)
# velmora_resources lives in the top directory, so the rule reaches it
# through a target of this one.
add_custom_target(velmora_ui DEPENDS ${_ui_cpp})
add_dependencies(velmora_resources velmora_ui)
set_source_files_properties(${_ui_cpp} TARGET_DIRECTORY velmora_resources
                            PROPERTIES GENERATED TRUE)
target_sources(velmora_resources PRIVATE ${_ui_cpp})
