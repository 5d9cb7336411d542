# SPDX-License-Identifier: MIT
# Find All is measured beside PCRE2's JIT (libpcre2-dev, in
# scripts/packages.txt).
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
target_link_libraries(${_name} PRIVATE PkgConfig::PCRE2)
