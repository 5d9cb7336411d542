# The desktop tests run this test program once more on a private X server.
find_program(VELMORA_XVFB_RUN xvfb-run)
if(VELMORA_XVFB_RUN)
  add_test(NAME clipboard_desktop
           COMMAND ${VELMORA_XVFB_RUN} -a $<TARGET_FILE:${VELMORA_TEST}> --gtest_filter=DesktopClipboard.*)
  set_tests_properties(clipboard_desktop PROPERTIES
      ENVIRONMENT "${VELMORA_TEST_ENV};VELMORA_TEST_X11=1" TIMEOUT 120)
endif()
# Mixed runs are stored by the book compiler's own bidi step (FriBidi).
target_sources(${VELMORA_TEST} PRIVATE ${CMAKE_SOURCE_DIR}/tools/bookc/source.cpp
               ${CMAKE_SOURCE_DIR}/tools/bookc/compress.cpp)
target_link_libraries(${VELMORA_TEST} PRIVATE PkgConfig::FRIBIDI)
