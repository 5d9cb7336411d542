# SPDX-License-Identifier: MIT
# The X error tests run this test program once more on a private X server.
find_program(VELMORA_XVFB Xvfb)
if(VELMORA_XVFB)
  add_test(NAME sys_x11_errors
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/on-xvfb $<TARGET_FILE:${VELMORA_TEST}>
                   --gtest_filter=XErrors.*)
  set_tests_properties(sys_x11_errors PROPERTIES
      ENVIRONMENT "${VELMORA_TEST_ENV};VELMORA_TEST_X11=1" TIMEOUT 120 SKIP_RETURN_CODE 77
      RESOURCE_LOCK xserver)
endif()
