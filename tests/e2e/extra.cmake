# SPDX-License-Identifier: MIT
# The end-to-end run starts the real program.
add_dependencies(${VELMORA_TEST} velmora)
# The copy outlives the program under the clipboard tests' own manager.
add_dependencies(${VELMORA_TEST} test_clipboard_manager)
target_compile_definitions(${VELMORA_TEST} PRIVATE
    CLIPBOARD_MANAGER_PATH="$<TARGET_FILE:test_clipboard_manager>")
# The whole-program tests each start X servers, window managers and the
# program itself; run side by side under a full ctest -j they starve each
# other's start-up past the tests' waits. They take turns instead.
set(VELMORA_TEST_PROPERTIES RESOURCE_LOCK xserver)
