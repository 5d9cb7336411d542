# SPDX-License-Identifier: MIT
# A backend's folder is its own: no file of another backend includes its
# headers, and inside platform/ only the backend table (backend.cpp) names
# a backend's headers; the tests, the fuzz targets and the program's main
# may (the headless backend's script calls). The backends share what they
# have in common through the files of platform/backend/ itself. Checked at
# every configure (platform/backend/CMakeLists.txt); a test runs it on
# small trees as a script:
#   cmake -DVELMORA_CHECK_ROOT=TREE -P cmake/backend_rules.cmake
function(velmora_check_backend_includes root)
  # (The SDL rule's glob of every file already makes a new file reconfigure.)
  file(GLOB_RECURSE _velmora_platform_sources
       ${root}/platform/*.cpp
       ${root}/platform/*.h)
  foreach(_file ${_velmora_platform_sources})
    file(RELATIVE_PATH _name ${root} ${_file})
    string(REGEX MATCH "^platform/backend/([a-z0-9_]+)/" _own "${_name}")
    set(_own_backend "")
    if(_own)
      set(_own_backend "${CMAKE_MATCH_1}")
    endif()
    file(STRINGS "${_file}" _backend_includes
         REGEX "^[ \t]*#[ \t]*include[ \t]*\"platform/backend/[a-z0-9_]+/")
    foreach(_line ${_backend_includes})
      string(REGEX REPLACE ".*\"platform/backend/([a-z0-9_]+)/.*" "\\1" _other "${_line}")
      if(_other STREQUAL _own_backend OR _name STREQUAL "platform/backend/backend.cpp")
        continue()
      endif()
      string(REGEX REPLACE ".*\"([^\"]*)\".*" "\\1" _header "${_line}")
      message(FATAL_ERROR "${_name} includes ${_header}; only platform/backend/${_other}/ (and the "
                          "backend table) may: share through platform/backend/ instead")
    endforeach()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND VELMORA_CHECK_ROOT)
  velmora_check_backend_includes(${VELMORA_CHECK_ROOT})
endif()
