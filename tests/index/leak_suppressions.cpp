// SPDX-License-Identifier: MIT
// Fontconfig keeps its configuration for the life of the process; the leak
// checker of the sanitizer build leaves that library's blocks alone.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
