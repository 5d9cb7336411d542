# SPDX-License-Identifier: MIT
# The volume: tools/bookc compiles resources/book/*.txt (and the marked
# texts of book/marked/) into a resource
# table (kBookResources) that is linked into velmora_resources.
file(GLOB _book_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/book/*.txt
     ${CMAKE_CURRENT_SOURCE_DIR}/book/marked/*.txt)
set(_book_cpp ${CMAKE_BINARY_DIR}/generated/book_resources.cpp)
add_custom_command(
  OUTPUT ${_book_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND bookc ${CMAKE_CURRENT_SOURCE_DIR}/book ${_book_cpp}
  DEPENDS bookc ${_book_sources}
  COMMENT "Compiling the volume (resources/book)"
  VERBATIM)
# velmora_resources lives in the top directory, so the rule reaches it
# through a target of this one.
add_custom_target(velmora_book DEPENDS ${_book_cpp})
add_dependencies(velmora_resources velmora_book)
set_source_files_properties(${_book_cpp} TARGET_DIRECTORY velmora_resources
                            PROPERTIES GENERATED TRUE)
target_sources(velmora_resources PRIVATE ${_book_cpp})
