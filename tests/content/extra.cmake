# The book compiler's refusals are tested by running it.
add_dependencies(${VELMORA_TEST} bookc)
target_compile_definitions(${VELMORA_TEST} PRIVATE BOOKC_PATH="$<TARGET_FILE:bookc>")
