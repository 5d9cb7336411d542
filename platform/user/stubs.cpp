// Placeholder bodies while the window manager is written.
#include "platform/api/user.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "platform/user/hooks.h"
#include "platform/backend/backend.h"

// Gives the linker a body for the window, message, dialog, menu and shell calls without doing any
// work: no body reads an argument, writes through a pointer, calls back or keeps state. Bodies
// that return a value hand back `{}` or nullptr, which callers see as FALSE, 0 or a null handle.
// The calls therefore need no order and cannot affect each other. window.cpp defines several of
// the same functions, CreateWindowExW among them, so one program can link only one of the two.
ATOM RegisterClassW(const WNDCLASSW* windowClass) { return {}; }
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) { return {}; }
// Null is the failure result of this call, so a caller that checks it stops here. No window
// procedure ever receives WM_CREATE.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) { return {}; }
BOOL DestroyWindow(HWND window) { return {}; }
BOOL IsWindow(HWND window) { return {}; }
// The zero result describes the earlier state, not a failure: here it reads as "was hidden", and
// from EnableWindow as "was not disabled".
BOOL ShowWindow(HWND window, int command) { return {}; }
BOOL UpdateWindow(HWND window) { return {}; }
BOOL IsWindowVisible(HWND window) { return {}; }
BOOL EnableWindow(HWND window, BOOL enable) { return {}; }
BOOL IsWindowEnabled(HWND window) { return {}; }
HWND GetParent(HWND window) { return {}; }
HWND GetWindow(HWND window, UINT relation) { return {}; }
HWND GetDesktopWindow() { return {}; }
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) { return {}; }
HWND GetForegroundWindow() { return {}; }
BOOL SetForegroundWindow(HWND window) { return {}; }
HWND GetActiveWindow() { return {}; }
HWND SetActiveWindow(HWND window) { return {}; }
HWND GetFocus() { return {}; }
HWND SetFocus(HWND window) { return {}; }
HWND GetCapture() { return {}; }
HWND SetCapture(HWND window) { return {}; }
BOOL ReleaseCapture() { return {}; }
LONG GetWindowLongW(HWND window, int index) { return {}; }
LONG SetWindowLongW(HWND window, int index, LONG value) { return {}; }
// Zero is also a legal stored value. A caller that keeps an object pointer in a window long reads
// back null whatever it set before.
LONG_PTR GetWindowLongPtrW(HWND window, int index) { return {}; }
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) { return {}; }
BOOL SetWindowTextW(HWND window, LPCWSTR text) { return {}; }
// The buffer is not touched, not even with a terminating zero, so callers must go by the returned
// length of 0 or clear the buffer first.
int GetWindowTextW(HWND window, LPWSTR buffer, int maxCount) { return {}; }
int GetWindowTextLengthW(HWND window) { return {}; }
// The rectangle keeps what the caller had in it. A caller that starts from {0, 0, 0, 0} sees a
// window of size zero; the same holds for GetWindowRect.
BOOL GetClientRect(HWND window, LPRECT rect) { return {}; }
BOOL GetWindowRect(HWND window, LPRECT rect) { return {}; }
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) { return {}; }
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) { return {}; }
BOOL ClientToScreen(HWND window, POINT* point) { return {}; }
BOOL ScreenToClient(HWND window, POINT* point) { return {}; }
HWND WindowFromPoint(POINT point) { return {}; }
// The rectangle helpers leave their target alone as well: after SetRect(&r, 1, 2, 3, 4) r still
// has its old values.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) { return {}; }
BOOL SetRectEmpty(LPRECT rect) { return {}; }
BOOL CopyRect(LPRECT dst, const RECT* src) { return {}; }
BOOL InflateRect(LPRECT rect, int dx, int dy) { return {}; }
BOOL OffsetRect(LPRECT rect, int dx, int dy) { return {}; }
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) { return {}; }
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) { return {}; }
// FALSE is returned even for {0, 0, 0, 0}, and PtInRect and EqualRect likewise answer FALSE for
// any input, so hit tests built on them find nothing.
BOOL IsRectEmpty(const RECT* rect) { return {}; }
BOOL PtInRect(const RECT* rect, POINT point) { return {}; }
BOOL EqualRect(const RECT* a, const RECT* b) { return {}; }
HDC GetDC(HWND window) { return {}; }
int ReleaseDC(HWND window, HDC dc) { return {}; }
// The paint structure is not filled in, so its fields must not be used for drawing when the
// returned device context is null.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) { return {}; }
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) { return {}; }
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) { return {}; }
BOOL ValidateRect(HWND window, const RECT* rect) { return {}; }
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) { return {}; }
BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) { return {}; }
int SetScrollPos(HWND window, int bar, int pos, BOOL redraw) { return {}; }
int GetScrollPos(HWND window, int bar) { return {}; }
BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw) { return {}; }
// Each metric reads as 0, so code that divides by one has to test it first.
int GetSystemMetrics(int index) { return {}; }
SHORT GetKeyState(int virtualKey) { return {}; }
// Zero is the result that stands for WM_QUIT, so a loop on GetMessageW ends at its first call. msg
// is not written, so its wParam holds no exit code.
BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax) { return {}; }
BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) { return {}; }
BOOL TranslateMessage(const MSG* msg) { return {}; }
LRESULT DispatchMessageW(const MSG* msg) { return {}; }
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { return {}; }
// No window procedure runs. Where lParam points to a structure for the answer, that structure
// comes back unchanged.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { return {}; }
// No quit state is kept; GetMessageW returns 0 with or without this call.
void PostQuitMessage(int exitCode) {}
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { return {}; }
LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) { return {}; }
// An id of 0 means that no timer was made, and no WM_TIMER follows.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, void* reserved) { return {}; }
BOOL KillTimer(HWND window, UINT_PTR id) { return {}; }
BOOL MessageBeep(UINT type) { return {}; }
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name) { return {}; }
// Zero means the message was no accelerator, so a usual loop goes on to TranslateMessage and
// DispatchMessageW.
int TranslateAcceleratorW(HWND window, HACCEL table, MSG* msg) { return {}; }
// Returns at once instead of running a modal loop. The dialog procedure is never called, so the 0
// is not a value given to EndDialog.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc, LPARAM param) { return {}; }
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc, LPARAM param) { return {}; }
BOOL EndDialog(HWND dialog, INT_PTR result) { return {}; }
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) { return {}; }
BOOL IsDialogMessageW(HWND dialog, MSG* msg) { return {}; }
HWND GetDlgItem(HWND dialog, int id) { return {}; }
int GetDlgCtrlID(HWND control) { return {}; }
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) { return {}; }
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount) { return {}; }
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) { return {}; }
BOOL CheckDlgButton(HWND dialog, int id, UINT check) { return {}; }
UINT IsDlgButtonChecked(HWND dialog, int id) { return {}; }
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) { return {}; }
LONG GetDialogBaseUnits() { return {}; }
BOOL MapDialogRect(HWND dialog, LPRECT rect) { return {}; }
// Does not wait for the user. Zero is none of the button ids (IDOK is 1), so a test for a certain
// button fails.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) { return {}; }
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) { return {}; }
HMENU LoadMenuIndirectW(const void* menuTemplate) { return {}; }
HMENU CreateMenu() { return {}; }
HMENU CreatePopupMenu() { return {}; }
BOOL DestroyMenu(HMENU menu) { return {}; }
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) { return {}; }
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) { return {}; }
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return {}; }
HMENU GetSubMenu(HMENU menu, int position) { return {}; }
int GetMenuItemCount(HMENU menu) { return {}; }
UINT GetMenuItemID(HMENU menu, int position) { return {}; }
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) { return {}; }
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) { return {}; }
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info) { return {}; }
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) { return {}; }
// Read as flags, 0 is an enabled, unchecked item; a missing item would be reported as all bits
// set.
UINT GetMenuState(HMENU menu, UINT item, UINT flags) { return {}; }
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, void* reserved) { return {}; }
BOOL DrawMenuBar(HWND window) { return {}; }
void InitCommonControls() {}
HWND CommandBar_Create(HINSTANCE instance, HWND parent, int id) { return {}; }
int CommandBar_Height(HWND bar) { return {}; }
BOOL CommandBar_InsertMenubar(HWND bar, HINSTANCE instance, WORD menuId, WORD button) { return {}; }
int CommandBar_AddBitmap(HWND bar, HINSTANCE instance, int bitmapId, int images, int imageWidth, int imageHeight) { return {}; }
BOOL CommandBar_Show(HWND bar, BOOL show) { return {}; }
BOOL CommandBar_AddAdornments(HWND bar, DWORD flags, DWORD reserved) { return {}; }
HMENU CommandBar_GetMenu(HWND bar, WORD button) { return {}; }
BOOL CommandBar_Destroy(HWND bar) { return {}; }
BOOL SHCreateMenuBar(SHMENUBARINFO* info) { return {}; }
BOOL SHInitDialog(SHINITDLGINFO* info) { return {}; }
BOOL SHFullScreen(HWND window, DWORD state) { return {}; }
BOOL SHHandleWMSettingChange(HWND window, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info) { return {}; }
BOOL SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info, DWORD flags) { return {}; }
BOOL SHSipPreference(HWND window, SIPSTATE state) { return {}; }
BOOL SipShowIM(DWORD flags) { return {}; }
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) { return {}; }
// The callback and its context are dropped and never called, so no work may depend on an idle
// source here. Removing one that was never added does nothing.
void PlatAddIdleSource(void (*)(void*), void*) {}
void PlatRemoveIdleSource(void (*)(void*), void*) {}
HWND PlatFirstTopLevelWindow() { return nullptr; }
// Callers have to test for null before they use a backend function.
Backend* PlatCurrentBackend() { return nullptr; }
// The hook is not stored, and MessageBoxW above answers 0 without asking one.
void PlatSetMessageBoxHook(PlatMessageBoxHook) {}
