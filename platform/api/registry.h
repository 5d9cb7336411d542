// SPDX-License-Identifier: MIT
// The settings store: HKEY_CURRENT_USER kept in one text file in the .reg
// export style (platform/sys/registry.cpp; the file is described in
// docs/settings.md). Every call returns ERROR_SUCCESS or an error code.
#pragma once
#include "platform/api/wintypes.h"

typedef DWORD REGSAM;
typedef HKEY* PHKEY;

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// The one root key the store holds.
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

// Access rights of a key handle. A handle without KEY_SET_VALUE cannot
// write values (ERROR_ACCESS_DENIED).
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

// RegCreateKeyExW options and dispositions.
#define REG_OPTION_NON_VOLATILE 0x0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

// Error codes beyond those in wintypes.h.
#define ERROR_WRITE_FAULT 29L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_KEY_DELETED 1018L

// Opens an existing key below `key` ("Software\\Quillane\\Velmora"; parts
// compare ignoring case). ERROR_FILE_NOT_FOUND when a part is missing.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Opens the key, creating every missing part; `disposition` (optional)
// tells which. A newly created key is saved at once.
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                     REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                     LPDWORD disposition);
// Reads a value (null or empty name: the key's default value). With a null
// `data` only the type and byte size are returned. A buffer smaller than
// the value gives ERROR_MORE_DATA with the needed size in *dataSize.
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize);
// Stores a value. Set through an open key, it counts at once for every read
// and is saved (the settings file rewritten atomically) when that key is
// closed or flushed, or the program ends; RegCloseKey and RegFlushKey then
// report a failed save. Set on HKEY_CURRENT_USER itself it is saved at once
// and on disk when the call returns ERROR_SUCCESS. A value set to what it
// already holds writes nothing.
LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Deletes a key that has no sub keys (with its values).
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// Saves the values set through open keys that still wait in memory, in
// one durable rewrite of the file. Closing a key through which values were
// set does the same.
LONG RegFlushKey(HKEY key);
LONG RegCloseKey(HKEY key);
