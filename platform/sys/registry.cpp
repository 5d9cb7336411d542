// The settings store (first cut: nothing is stored yet).
#include "platform/api/registry.h"
#include "platform/sys/sys.h"

LONG RegOpenKeyExW(HKEY, LPCWSTR, DWORD, REGSAM, PHKEY result) {
    if (result) *result = nullptr;
    return ERROR_FILE_NOT_FOUND;
}
LONG RegCreateKeyExW(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                     LPDWORD) {
    if (result) *result = nullptr;
    return ERROR_ACCESS_DENIED;
}
LONG RegQueryValueExW(HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD) { return ERROR_INVALID_HANDLE; }
LONG RegSetValueExW(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD) { return ERROR_INVALID_HANDLE; }
LONG RegDeleteValueW(HKEY, LPCWSTR) { return ERROR_INVALID_HANDLE; }
LONG RegDeleteKeyW(HKEY, LPCWSTR) { return ERROR_INVALID_HANDLE; }
LONG RegCloseKey(HKEY) { return ERROR_SUCCESS; }
std::string PlatRegistryPath() { return {}; }
void PlatRegistryReset() {}
