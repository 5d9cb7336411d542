// SPDX-License-Identifier: MIT
// Window longs (style, procedure, user data) and window text.
#include "platform/user/hooks.h"
#include "platform/user/observer.h"
#include "platform/user/wm.h"

using namespace wm;

// Reads and writes the values kept in a window's record and passes window text by message. An
// unknown or destroyed handle gives 0 or FALSE. The setter gets the old value through the getter,
// so both must map an index to the same field. Text is not read from the record here: the window's
// procedure answers the text messages.
LONG_PTR GetWindowLongPtrW(HWND h, int index) {
    Window* w = FromHandle(h);
    if (!w) return 0;
    // Dialog indexes are tested before the extra slots, so on a dialog they win over a slot at the
    // same offset.
    if (w->isDialog) {
        if (index == DWL_MSGRESULT) return w->msgResult;
        if (index == DWL_DLGPROC) return reinterpret_cast<LONG_PTR>(w->dlgProc);
        if (index == DWL_USER) return w->dlgUser;
    }
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(GetParent(h));
    case GWL_ID:
        return w->id;
    case GWL_STYLE:
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA:
        return w->userData;
    }
    // The index is a byte offset into 8-byte slots: 8 reads slot 1, while 4 is refused. Testing
    // for a negative first keeps the cast from wrapping.
    if (index >= 0 && static_cast<size_t>(index / 8) < w->extra.size() && index % 8 == 0)
        return w->extra[static_cast<size_t>(index / 8)];
    return 0;
}

LONG_PTR SetWindowLongPtrW(HWND h, int index, LONG_PTR value) {
    Window* w = FromHandle(h);
    if (!w) return 0;
    // Must come before any store. Subclassing relies on it: the search dialog keeps the returned
    // procedure and calls it for messages it does not handle.
    LONG_PTR old = GetWindowLongPtrW(h, index);
    if (w->isDialog) {
        if (index == DWL_MSGRESULT) {
            w->msgResult = value;
            return old;
        }
        if (index == DWL_DLGPROC) {
            w->dlgProc = reinterpret_cast<DLGPROC>(value);
            return old;
        }
        if (index == DWL_USER) {
            w->dlgUser = value;
            return old;
        }
    }
    switch (index) {
    case GWL_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWL_ID:
        w->id = static_cast<int>(value);
        return old;
    case GWL_STYLE:
        w->style = static_cast<DWORD>(value);
        // A style can change both frame and contents, so the client area is invalidated too,
        // children excepted; an extended style marks only the frame.
        w->ncDirty = true;
        InvalidateWindow(w, nullptr, true, false);
        return old;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        w->ncDirty = true;
        return old;
    case GWL_USERDATA:
        w->userData = value;
        return old;
    }
    if (index >= 0 && static_cast<size_t>(index / 8) < w->extra.size() && index % 8 == 0)
        w->extra[static_cast<size_t>(index / 8)] = value;
    return old;
}

LONG GetWindowLongW(HWND h, int index) { return static_cast<LONG>(GetWindowLongPtrW(h, index)); }
LONG SetWindowLongW(HWND h, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrW(h, index, value));
}

BOOL SetWindowTextW(HWND h, LPCWSTR text) {
    if (!FromHandle(h)) return FALSE;
    const BOOL done =
        static_cast<BOOL>(SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
    // Handling WM_SETTEXT may destroy the window, so the handle is looked up again. Observers are
    // told even when the result is FALSE.
    if (FromHandle(h)) NotifyTextChanged(h);
    return done;
}

int GetWindowTextW(HWND h, LPWSTR buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    // Leaves an empty string if the handle is unknown or the procedure writes nothing.
    buffer[0] = 0;
    if (!FromHandle(h)) return 0;
    return static_cast<int>(SendMessageW(h, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                         reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND h) {
    if (!FromHandle(h)) return 0;
    return static_cast<int>(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0));
}
