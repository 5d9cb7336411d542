# SPDX-License-Identifier: MIT
# The book compiler's refusals are tested by running it.
add_dependencies(${VELMORA_TEST} bookc)
target_compile_definitions(${VELMORA_TEST} PRIVATE BOOKC_PATH="$<TARGET_FILE:bookc>")
# The compressor itself is tested against a greedy parse.
target_sources(${VELMORA_TEST} PRIVATE ${CMAKE_SOURCE_DIR}/tools/bookc/compress.cpp)
# The generator's reading of the source database, on hand-made rows.
find_program(VELMORA_PYTHON3 python3)
if(VELMORA_PYTHON3)
  add_test(NAME genbook.source
           COMMAND ${VELMORA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/genbook_source_test.py)
endif()
