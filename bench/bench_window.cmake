# SPDX-License-Identifier: MIT
# The window benchmark drives an X display itself (XTest for keys, DAMAGE
# and MIT-SHM to see what is drawn) and starts the bare Xlib peer beside the
# reader. Its self-check runs with the tests.
find_package(X11 REQUIRED)
# libxtst-dev and libxdamage-dev (in scripts/packages.txt) provide XTest and
# DAMAGE.
target_sources(${_name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/window_screen.cpp)
target_link_libraries(${_name} PRIVATE X11::X11 X11::Xtst X11::Xext X11::Xdamage)
add_executable(peer_xlib ${CMAKE_CURRENT_SOURCE_DIR}/peer_xlib.cpp)
target_link_libraries(peer_xlib PRIVATE X11::X11)
add_dependencies(${_name} peer_xlib velmora)
add_test(NAME bench_window.self_check COMMAND ${_name} --self-check)
set_tests_properties(bench_window.self_check PROPERTIES TIMEOUT 60)
