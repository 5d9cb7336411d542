# SPDX-License-Identifier: MIT
# The logic folders form layers: a folder may include headers of its own
# layer and of the layers below it, never of one above. calendar/ sits below
# index/ because the index's navigation asks the calendar for this week's
# article, while the calendar needs only the verse table of content/. The
# platform is below them all and is reached only through platform/api/ (the
# program's main() in shell/main.cpp starts the backend and is the one
# exception), and the platform includes no logic header. The build tools
# stand outside the layers (bookc compiles the volume with content/).
# Checked at every configure, like the SDL rule in
# platform/backend/CMakeLists.txt.
set(_velmora_layers app content view calendar index search clipboard shell)
string(JOIN " < " _velmora_layer_order ${_velmora_layers})
set(_velmora_logic_regex "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/[^\"]*\"")

foreach(_layer ${_velmora_layers} platform)
  file(GLOB_RECURSE _layer_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${_layer}/*.cpp
       ${CMAKE_SOURCE_DIR}/${_layer}/*.h)
  list(FIND _velmora_layers ${_layer} _rank)
  foreach(_file ${_layer_files})
    file(RELATIVE_PATH _name ${CMAKE_SOURCE_DIR} ${_file})
    file(STRINGS "${_file}" _includes REGEX "${_velmora_logic_regex}")
    foreach(_line ${_includes})
      string(REGEX REPLACE ".*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" _header "${_line}")
      string(REGEX REPLACE "/.*" "" _folder "${_header}")
      list(FIND _velmora_layers ${_folder} _included_rank)
      if(_folder STREQUAL "platform")
        if(_rank GREATER_EQUAL 0 AND NOT _header MATCHES "^platform/api/"
           AND NOT _name STREQUAL "shell/main.cpp")
          message(FATAL_ERROR "${_name} includes ${_header}; logic reaches the platform only "
                              "through platform/api/")
        endif()
      elseif(_included_rank GREATER _rank)
        if(_rank LESS 0)
          message(FATAL_ERROR "${_name} includes ${_header}; ${_layer}/ sits below all the "
                              "logic (${_velmora_layer_order})")
        endif()
        message(FATAL_ERROR "${_name} includes ${_header}; ${_layer}/ sits below ${_folder}/ "
                            "(${_velmora_layer_order})")
      endif()
    endforeach()
  endforeach()
endforeach()
