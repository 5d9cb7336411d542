# SPDX-License-Identifier: MIT
# The end-to-end run starts the real program.
add_dependencies(${VELMORA_TEST} velmora)
