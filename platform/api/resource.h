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
