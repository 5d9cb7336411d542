# SPDX-License-Identifier: MIT
# The resource compiler's tests call its library directly.
target_link_libraries(${VELMORA_TEST} PRIVATE velmora_rc_lib)
# The icon converter's tests run the tool.
add_dependencies(${VELMORA_TEST} velmora_icon)
