// The clipboard (first cut: no data is kept yet) and the local heap.
#include "platform/api/clipboard.h"

#include <cstdlib>

#include "platform/sys/sys.h"

BOOL OpenClipboard(HWND) { return TRUE; }
BOOL CloseClipboard(void) { return TRUE; }
BOOL EmptyClipboard(void) { return TRUE; }
HANDLE GetClipboardData(UINT) { return nullptr; }
HANDLE SetClipboardData(UINT, HANDLE) { return nullptr; }
UINT RegisterClipboardFormatW(LPCWSTR) { return 0xC000; }
BOOL IsClipboardFormatAvailable(UINT) { return FALSE; }
HLOCAL LocalAlloc(UINT flags, size_t bytes) {
    return (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
}
HLOCAL LocalFree(HLOCAL block) {
    std::free(block);
    return nullptr;
}
LPVOID LocalLock(HLOCAL block) { return block; }
BOOL LocalUnlock(HLOCAL) { return TRUE; }
size_t LocalSize(HLOCAL) { return 0; }
HGLOBAL GlobalAlloc(UINT flags, size_t bytes) { return LocalAlloc(flags, bytes); }
HGLOBAL GlobalFree(HGLOBAL block) { return LocalFree(block); }
LPVOID GlobalLock(HGLOBAL block) { return block; }
BOOL GlobalUnlock(HGLOBAL) { return TRUE; }
size_t GlobalSize(HGLOBAL block) { return LocalSize(block); }
void PlatClipboardReset() {}
