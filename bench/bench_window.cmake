# SPDX-License-Identifier: MIT
# The window benchmark drives an X display itself (XTest for keys) and
# starts the bare Xlib peer beside the reader.
find_package(X11 REQUIRED)
# libxtst-dev (in scripts/packages.txt) provides XTest.
target_link_libraries(${_name} PRIVATE X11::X11 X11::Xtst)
add_executable(peer_xlib ${CMAKE_CURRENT_SOURCE_DIR}/peer_xlib.cpp)
target_link_libraries(peer_xlib PRIVATE X11::X11)
add_dependencies(${_name} peer_xlib velmora)
