# SPDX-License-Identifier: MIT
# Find All is measured beside PCRE2's JIT (libpcre2-dev, in
# scripts/packages.txt); without it the peer's figures are left out.
pkg_check_modules(PCRE2 QUIET IMPORTED_TARGET libpcre2-8)
if(PCRE2_FOUND)
  target_link_libraries(${_name} PRIVATE PkgConfig::PCRE2)
  target_compile_definitions(${_name} PRIVATE VELMORA_BENCH_PCRE2=1)
else()
  message(STATUS "bench_findall: PCRE2 (libpcre2-dev) not found; its figures are left out")
endif()
