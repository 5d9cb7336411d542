# SPDX-License-Identifier: MIT
# libmobi's PalmDoc decoder is internal to the shared library; its static
# archive (also in libmobi-dev) provides it.
find_library(VELMORA_LIBMOBI_STATIC NAMES libmobi.a HINTS ${MOBI_LIBRARY_DIRS} REQUIRED)
target_link_libraries(${_name} PRIVATE ${VELMORA_LIBMOBI_STATIC})
