# SPDX-License-Identifier: MIT
# One test starts the real program as a second copy.
add_dependencies(${VELMORA_TEST} velmora)
