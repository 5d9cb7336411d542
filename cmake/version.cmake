# SPDX-License-Identifier: MIT
# The version and the home address, fixed at configure time and handed to
# the program (generated/velmora_version.h), to the resource script
# (generated/velmora_version.rc) and to the desktop metadata.

# The home address: scheme and host, optionally a port and a path, without a
# query and without the last slash. It goes into a C++ literal and into the
# resource script as it is, so only URL characters that need no quoting are
# taken.
string(REGEX REPLACE "/+$" "" VELMORA_HOME "${VELMORA_HOME_URL}")
if(NOT VELMORA_HOME MATCHES "^https?://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~%/-]*)?$")
  message(FATAL_ERROR "VELMORA_HOME_URL '${VELMORA_HOME_URL}' is not an address such as "
                      "https://host.example or https://host.example/path")
endif()
# The About box holds the link in 100 units and the update address in 200,
# both with their ending 0 (see shell/about.cpp).
set(VELMORA_UPDATE_URL "${VELMORA_HOME}/cgi-bin/upgrade?p=arm/Quillane/Velmora&v=${VELMORA_VERSION}")
string(LENGTH "${VELMORA_HOME}/" _site_length)
string(LENGTH "${VELMORA_UPDATE_URL}" _update_length)
if(_site_length GREATER 99 OR _update_length GREATER 199)
  message(FATAL_ERROR "VELMORA_HOME_URL '${VELMORA_HOME_URL}' is too long: the link may have "
                      "99 characters, the update address 199")
endif()

if(VELMORA_BUG_URL STREQUAL "")
  set(VELMORA_BUGS "${VELMORA_HOME}/")
else()
  set(VELMORA_BUGS "${VELMORA_BUG_URL}")
endif()
if(VELMORA_BUGS MATCHES "[\"\\\\]")
  message(FATAL_ERROR "VELMORA_BUG_URL '${VELMORA_BUG_URL}' may not hold quotes or backslashes")
endif()

configure_file(${CMAKE_SOURCE_DIR}/cmake/velmora_version.h.in
               ${CMAKE_BINARY_DIR}/generated/velmora_version.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/velmora_version.rc.in
               ${CMAKE_BINARY_DIR}/generated/velmora_version.rc @ONLY)
