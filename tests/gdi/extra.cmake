# SPDX-License-Identifier: MIT
# The font tests ask fontconfig themselves which file a family resolves to;
# the platform layer only loads the library at run time.
target_link_libraries(${VELMORA_TEST} PRIVATE PkgConfig::FONTCONFIG)
