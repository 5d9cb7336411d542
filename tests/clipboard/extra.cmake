# SPDX-License-Identifier: MIT
# The desktop tests run this test program once more on a private X server.
find_program(VELMORA_XVFB Xvfb)
if(VELMORA_XVFB)
  add_test(NAME clipboard_desktop
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/on-xvfb $<TARGET_FILE:${VELMORA_TEST}>
                   --gtest_filter=Desktop*)
  set_tests_properties(clipboard_desktop PROPERTIES
      ENVIRONMENT "${VELMORA_TEST_ENV};VELMORA_TEST_X11=1" TIMEOUT 120 SKIP_RETURN_CODE 77
      RESOURCE_LOCK xserver)
endif()
# Mixed runs are stored by the book compiler's own bidi step (FriBidi).
target_sources(${VELMORA_TEST} PRIVATE ${CMAKE_SOURCE_DIR}/tools/bookc/source.cpp
               ${CMAKE_SOURCE_DIR}/tools/bookc/compress.cpp)
target_link_libraries(${VELMORA_TEST} PRIVATE PkgConfig::FRIBIDI)
# A clipboard manager of our own for the hand-over at exit.
pkg_check_modules(TEST_X11 REQUIRED IMPORTED_TARGET x11)
add_executable(test_clipboard_manager ${CMAKE_CURRENT_LIST_DIR}/manager/clipboard_manager.cpp)
target_link_libraries(test_clipboard_manager PRIVATE PkgConfig::TEST_X11)
add_dependencies(${VELMORA_TEST} test_clipboard_manager)
target_compile_definitions(${VELMORA_TEST} PRIVATE
    CLIPBOARD_MANAGER_PATH="$<TARGET_FILE:test_clipboard_manager>")
