// SPDX-License-Identifier: MIT
// Fontconfig keeps a few hundred bytes of its configuration for the life of
// the process (a plain FcFontMatch shows it); the leak checker of the
// sanitizer build is told to leave that library's blocks alone.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
