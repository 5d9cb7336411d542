// SPDX-License-Identifier: MIT
// Program resources, read in place from the tables linked into the program.
#pragma once
#include "platform/api/wintypes.h"

// Languages of resources: a primary language in the low 10 bits and a
// sublanguage above it.
typedef WORD LANGID;
#define MAKELANGID(primary, sub) ((LANGID)((((WORD)(sub)) << 10) | (WORD)(primary)))
#define PRIMARYLANGID(lang) ((WORD)(lang)&0x3FF)
#define SUBLANGID(lang) ((WORD)(lang) >> 10)
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_HEBREW 0x0D
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_ENGLISH_US 0x01
#define SUBLANG_HEBREW_ISRAEL 0x01

// The program's module handle (there is one module: the program itself).
HINSTANCE GetModuleHandleW(LPCWSTR moduleName);

// Finds resource `name` (MAKEINTRESOURCEW(id)) of `type` (RT_*). Named
// (string) resources are not supported and are never found. Of the
// languages a resource exists in, the one of the user interface
// (SetThreadUILanguage) is taken, else one of the same primary language,
// else the neutral one, else English, else the first.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// The resource in exactly `language`, or none.
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID language);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// The resource's bytes, valid and read-only for the whole run.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);

// The language of the user interface, which FindResourceW and LoadStringW
// prefer. SetThreadUILanguage returns the language it set; the default is
// English (United States).
LANGID SetThreadUILanguage(LANGID language);
LANGID GetThreadUILanguage();
// The language the desktop's locale asks for (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG), as PlatLanguageFromLocale decides it.
LANGID GetUserDefaultUILanguage();

// Copies string `id` of the STRINGTABLE resources into `buffer` (at most
// bufferMax - 1 units and a 0) and returns its length; 0 when it is
// missing. With bufferMax 0, stores a pointer to the read-only string
// (not 0-terminated) in *(LPCWSTR*)buffer and returns its length.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
