// SPDX-License-Identifier: MIT
// Internal to the platform layer: an observer of the window manager. The
// accessibility bridge follows windows through it (so that assistive
// technologies hear of new windows, focus moves and changed texts) without
// the window manager knowing who listens. Every slot may be null.
#pragma once
#include "platform/api/wintypes.h"
#include "platform/backend/backend.h"

struct PlatWindowObserver {
    void (*created)(HWND window);    // after WM_CREATE (dialogs: before WM_INITDIALOG)
    void (*destroyed)(HWND window);  // before WM_DESTROY; the window is still there
    void (*shown)(HWND window, bool visible);
    void (*activated)(HWND previous, HWND now);  // top-level windows
    // The keyboard focus moved: to another window, or among the buttons
    // of a bar reached by keys (then both are the bar).
    void (*focused)(HWND previous, HWND now);
    void (*textChanged)(HWND window);   // the window text, an edit box's text, a list's items
    void (*stateChanged)(HWND window);  // enabled, checked, or a list's selection
};

// Sets or (with null) clears the observer; the record must outlive its use.
void PlatSetWindowObserver(const PlatWindowObserver* observer);

// Sees every key the desktop reports, pressed or let go, before the
// program acts on it; true takes the key, which the program then never
// sees. A screen reader hears keys this way and keeps its own commands.
typedef bool (*PlatKeyObserver)(const BackendRawKey& key);
// Sets or (with null) clears the key observer.
void PlatSetKeyObserver(PlatKeyObserver observer);

namespace wm {
extern const PlatWindowObserver* g_windowObserver;
extern PlatKeyObserver g_keyObserver;

// Whether the key observer takes a key.
inline bool KeyTaken(const BackendRawKey& key) { return g_keyObserver && g_keyObserver(key); }

inline void NotifyCreated(HWND h) {
    if (g_windowObserver && g_windowObserver->created) g_windowObserver->created(h);
}
inline void NotifyDestroyed(HWND h) {
    if (g_windowObserver && g_windowObserver->destroyed) g_windowObserver->destroyed(h);
}
inline void NotifyShown(HWND h, bool visible) {
    if (g_windowObserver && g_windowObserver->shown) g_windowObserver->shown(h, visible);
}
inline void NotifyActivated(HWND previous, HWND now) {
    if (g_windowObserver && g_windowObserver->activated) g_windowObserver->activated(previous, now);
}
inline void NotifyFocused(HWND previous, HWND now) {
    if (g_windowObserver && g_windowObserver->focused) g_windowObserver->focused(previous, now);
}
inline void NotifyTextChanged(HWND h) {
    if (g_windowObserver && g_windowObserver->textChanged) g_windowObserver->textChanged(h);
}
inline void NotifyStateChanged(HWND h) {
    if (g_windowObserver && g_windowObserver->stateChanged) g_windowObserver->stateChanged(h);
}
}  // namespace wm
