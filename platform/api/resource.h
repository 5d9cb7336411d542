// SPDX-License-Identifier: MIT
// Program resources, read in place from the tables linked into the program.
#pragma once
#include "platform/api/wintypes.h"

// The program's module handle (there is one module: the program itself).
HINSTANCE GetModuleHandleW(LPCWSTR moduleName);

// Finds resource `name` (MAKEINTRESOURCEW(id)) of `type` (RT_*). Named
// (string) resources are not supported and are never found.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// The resource's bytes, valid and read-only for the whole run.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);

// Copies string `id` of the STRINGTABLE resources into `buffer` (at most
// bufferMax - 1 units and a 0) and returns its length; 0 when it is
// missing. With bufferMax 0, stores a pointer to the read-only string
// (not 0-terminated) in *(LPCWSTR*)buffer and returns its length.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
