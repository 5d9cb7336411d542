// Windows of another copy of the program (first cut: none is ever found).
#include "platform/sys/remote.h"
#include "platform/sys/sys.h"

HWND PlatRemoteFindWindow(LPCWSTR, LPCWSTR) { return nullptr; }
bool PlatIsRemoteWindow(HWND) { return false; }
bool PlatRemoteIsForeground(HWND) { return false; }
LRESULT PlatRemoteSendMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
BOOL PlatRemoteSetForeground(HWND) { return FALSE; }
void PlatPublishTopLevelWindow(HWND, LPCWSTR, LPCWSTR) {}
void PlatUnpublishTopLevelWindow(HWND) {}
void PlatInstallExitSignals() {}
