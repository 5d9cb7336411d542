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
# Another client that sends the window what any program on the display could.
if(NOT TARGET PkgConfig::TEST_X11)
  pkg_check_modules(TEST_X11 REQUIRED IMPORTED_TARGET x11)
endif()
add_executable(test_x_sender ${CMAKE_CURRENT_LIST_DIR}/x_sender/x_sender.cpp)
target_link_libraries(test_x_sender PRIVATE PkgConfig::TEST_X11)
add_dependencies(${VELMORA_TEST} test_x_sender)
target_compile_definitions(${VELMORA_TEST} PRIVATE X_SENDER_PATH="$<TARGET_FILE:test_x_sender>")
