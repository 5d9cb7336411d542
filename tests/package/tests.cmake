# SPDX-License-Identifier: MIT
# Checks of what a distribution ships: licence lines, the man page, the
# desktop metadata and the package's run-time dependencies. Each is a script
# run by ctest; exit 77 means its tool is missing (skipped).
set(_pkg ${CMAKE_CURRENT_SOURCE_DIR}/package)

# Every source file of the tree carries the licence line.
add_test(NAME style.spdx COMMAND ${CMAKE_SOURCE_DIR}/scripts/spdx --check)
add_test(NAME package.spdx_script COMMAND ${_pkg}/spdx_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(style.spdx package.spdx_script PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

# The desktop entry, the AppStream metainfo and the icons.
foreach(_check entry metainfo icons)
  add_test(NAME package.desktop_${_check}
           COMMAND ${_pkg}/desktop_test.sh ${_check} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(package.desktop_${_check} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endforeach()

# The man page renders cleanly and lists the options of --help.
add_test(NAME package.manpage COMMAND ${_pkg}/manpage_test.sh ${CMAKE_SOURCE_DIR}/docs/velmora.1
                                      ${CMAKE_BINARY_DIR}/velmora)
set_tests_properties(package.manpage PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

# debian/: its version is the program's, and its Depends hold every library
# the program opens at run time.
foreach(_check version dlopen)
  add_test(NAME package.debian_${_check}
           COMMAND ${_pkg}/debian_test.sh ${_check} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/velmora)
  set_tests_properties(package.debian_${_check} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endforeach()

# What make install and the package put where.
add_test(NAME package.install COMMAND ${_pkg}/install_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(package.install PROPERTIES TIMEOUT 120)

# The home address set at configure time, and the ones configure refuses.
add_test(NAME package.home_url COMMAND ${_pkg}/home_url_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(package.home_url PROPERTIES TIMEOUT 120)

# The monkey runs set every settings value the program reads.
add_test(NAME style.monkey_settings COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/monkey --check)
set_tests_properties(style.monkey_settings PROPERTIES TIMEOUT 120)

# A backend's folder is its own: the configure rule refuses a file that
# includes another backend's headers.
add_test(NAME style.backend_rules COMMAND ${_pkg}/backend_rules_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(style.backend_rules PROPERTIES TIMEOUT 120)
