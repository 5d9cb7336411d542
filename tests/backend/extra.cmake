# SPDX-License-Identifier: MIT
# The backend contract runs once more on a private X server, where every
# row of the table can start; the test reads the screen and ends clients
# through libX11 itself.
pkg_check_modules(TEST_BACKEND_X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(${VELMORA_TEST} PRIVATE PkgConfig::TEST_BACKEND_X11)
find_program(VELMORA_XVFB Xvfb)
if(VELMORA_XVFB)
  add_test(NAME backend_contract_desktop
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/on-xvfb $<TARGET_FILE:${VELMORA_TEST}>
                   --gtest_filter=Rows/Backend*)
  set_tests_properties(backend_contract_desktop PROPERTIES
      ENVIRONMENT "${VELMORA_TEST_ENV};VELMORA_TEST_X11=1" TIMEOUT 120 SKIP_RETURN_CODE 77
      RESOURCE_LOCK xserver)
endif()
# The SDL backend's key conversion is tested with SDL's own key codes.
target_include_directories(${VELMORA_TEST} PRIVATE ${SDL2_INCLUDE_DIRS})
target_compile_options(${VELMORA_TEST} PRIVATE ${SDL2_CFLAGS_OTHER})
