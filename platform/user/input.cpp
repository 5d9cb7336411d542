// SPDX-License-Identifier: MIT
// Input translation: backend events (pointer and buttons, keys, text,
// resizing, closing) become the messages of the window they are meant for.
#include <cstdlib>

#include "platform/backend/backend.h"
#include "platform/sys/utf.h"
#include "platform/user/hooks.h"
#include "platform/user/observer.h"
#include "platform/user/queue.h"
#include "platform/user/wm.h"

// A dialog's own close button cancels it.
static_assert(kBackendCommandCancel == IDCANCEL);

namespace wm {
namespace {

// What the left button went down on, so that its moves and release go to
// the same place.
enum class Press { None, Client, CaptionOk, ScrollBar };
// Set together with g_pressWindow on the press and cleared on the release. Windows are remembered
// as handles, not pointers, because they may be destroyed between two events; users go through
// FromHandle.
Press g_press = Press::None;
HWND g_pressWindow = nullptr;
HWND g_hover = nullptr;
POINT g_lastPoint{0, 0};

// Walks the z-order from its end, so the last window in the list is the frontmost and wins where
// windows overlap. Hidden windows are passed over.
Window* TopAt(POINT p) {
    const auto& z = ZOrder();
    for (auto it = z.rbegin(); it != z.rend(); ++it) {
        Window* w = *it;
        if ((w->style & WS_VISIBLE) && PtInRect(&w->rect, p)) return w;
    }
    return nullptr;
}

POINT ToClient(Window* w, POINT screen) {
    POINT p = screen;
    ScreenToClient(w->handle, &p);
    return p;
}

// Relative to the window's outer corner, caption included, which is the system CaptionOkRect,
// VScrollRect and ClientInWindow use.
POINT ToWindow(Window* w, POINT screen) {
    RECT r = ScreenRect(w);
    return POINT{screen.x - r.left, screen.y - r.top};
}

// Points left of or above the client area are negative, as can happen under capture. The cast
// through SHORT keeps their low 16 bits, so -5 becomes 0xFFFB and can be read back as signed.
LPARAM PointParam(POINT p) {
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(p.x)),
                      static_cast<WORD>(static_cast<SHORT>(p.y)));
}

void UpdateHover(Window* w) {
    HWND h = w ? w->handle : nullptr;
    // A leave message goes out only when the hovered window changes, and only if the old one still
    // exists.
    if (h == g_hover) return;
    HWND old = g_hover;
    g_hover = h;
    if (FromHandle(old)) PostInput(old, kMsgMouseLeave, 0, 0);
}

// The last press that reached a client window, for telling a double
// click: a second press on the same window, near the first and soon after
// it, in a class that asks for them (CS_DBLCLKS).
struct LastPress {
    HWND window = nullptr;
    POINT at{0, 0};
    DWORD time = 0;
};
LastPress g_lastPress;
constexpr DWORD kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;

}  // namespace
}  // namespace wm

UINT GetDoubleClickTime() { return wm::kDoubleClickMs; }

namespace wm {
namespace {

UINT PressMessage(Window* target, POINT p) {
    const DWORD now = Now();
    const bool twice = (target->cls && (target->cls->style & CS_DBLCLKS)) &&
                       g_lastPress.window == target->handle &&
                       now - g_lastPress.time <= kDoubleClickMs &&
                       std::abs(p.x - g_lastPress.at.x) <= kDoubleClickSlop &&
                       std::abs(p.y - g_lastPress.at.y) <= kDoubleClickSlop;
    // After a double click the next press starts anew, as a single one.
    g_lastPress = twice ? LastPress{} : LastPress{target->handle, p, now};
    return twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
}

void MouseDown(POINT p) {
    g_lastPoint = p;
    if (Window* cap = FromHandle(GetCapture())) {
        g_press = Press::Client;
        g_pressWindow = cap->handle;
        PostInput(cap->handle, WM_LBUTTONDOWN, 1, PointParam(ToClient(cap, p)));
        return;
    }
    Window* top = TopAt(p);
    if (!top) return;
    if ((top->style & WS_DISABLED) || !(TakesInput(top) || SipButtonAt(top, p))) {
        // Under a modal dialog: the dialog comes forward instead.
        Window* a = InnermostModal();
        if (!a) a = ActiveWindow();
        if (a) BringToTop(a);
        return;
    }
    if (!IsShellWindow(top) && top != ActiveWindow()) Activate(top, WA_CLICKACTIVE);
    if (!FromHandle(top->handle)) return;
    POINT inTop = ToWindow(top, p);
    if (HasCaptionOk(top)) {
        RECT ok = CaptionOkRect(top);
        if (PtInRect(&ok, inTop)) {
            g_press = Press::CaptionOk;
            g_pressWindow = top->handle;
            return;
        }
    }
    Window* target = ChildAt(top, p, true);
    for (Window* x = target; x; x = x->parent)
        if (x->style & WS_DISABLED) return;
    POINT inTarget = ToWindow(target, p);
    if (target->style & WS_VSCROLL) {
        RECT sb = VScrollRect(target);
        if (PtInRect(&sb, inTarget)) {
            g_press = Press::ScrollBar;
            g_pressWindow = target->handle;
            ScrollBarMouseDown(target, inTarget);
            return;
        }
    }
    RECT c = ClientInWindow(target);
    if (!PtInRect(&c, inTarget)) return;
    g_press = Press::Client;
    g_pressWindow = target->handle;
    PostInput(target->handle, PressMessage(target, p), 1, PointParam(ToClient(target, p)));
}

void MouseMove(POINT p, int buttons) {
    g_lastPoint = p;
    // Once the bar is held, moves go to it even when the pointer has left it.
    if (g_press == Press::ScrollBar) {
        if (Window* w = FromHandle(g_pressWindow)) ScrollBarMouseMove(w, ToWindow(w, p));
        return;
    }
    if (g_press == Press::CaptionOk) return;
    Window* target = FromHandle(GetCapture());
    if (!target) {
        Window* top = TopAt(p);
        target = top ? ChildAt(top, p, true) : nullptr;
        // Without capture, a drag begun in one window sends nothing to the others it passes over.
        if (target && buttons && g_press == Press::Client && FromHandle(g_pressWindow) &&
            target != FromHandle(g_pressWindow))
            target = nullptr;                                 // a drag that left its window
        if (target && !TakesInput(target)) target = nullptr;  // no tooltips under a dialog
    }
    // Called with null as well, so the window the pointer left still gets its leave message.
    UpdateHover(target);
    if (target)
        PostInput(target->handle, WM_MOUSEMOVE, buttons ? 1 : 0, PointParam(ToClient(target, p)));
}

void MouseUp(POINT p) {
    g_lastPoint = p;
    // The press is copied and cleared first, so every path out of here leaves no button held.
    Press press = g_press;
    HWND pressed = g_pressWindow;
    g_press = Press::None;
    g_pressWindow = nullptr;
    if (press == Press::CaptionOk) {
        Window* top = FromHandle(pressed);
        if (!top) return;
        RECT ok = CaptionOkRect(top);
        // Releasing elsewhere cancels the button.
        if (PtInRect(&ok, ToWindow(top, p)))
            PostMessageW(top->handle, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
    }
    if (press == Press::ScrollBar) {
        if (Window* w = FromHandle(pressed)) ScrollBarMouseUp(w, ToWindow(w, p));
        return;
    }
    // The release goes to the capturing window, else to the one pressed, and to the window under
    // the pointer only if neither exists.
    Window* target = FromHandle(GetCapture());
    if (!target) target = FromHandle(pressed);
    if (!target) {
        Window* top = TopAt(p);
        target =
            top && !(top->style & WS_DISABLED) && TakesInput(top) ? ChildAt(top, p, true) : nullptr;
    }
    if (target) PostInput(target->handle, WM_LBUTTONUP, 0, PointParam(ToClient(target, p)));
}

// The client window under `p` that takes input there, or none: beside a
// modal dialog, over a title bar or a scroll bar, nothing.
Window* ClientAt(POINT p) {
    if (Window* cap = FromHandle(GetCapture())) return cap;
    Window* top = TopAt(p);
    if (!top || (top->style & WS_DISABLED) || !TakesInput(top)) return nullptr;
    Window* target = ChildAt(top, p, true);
    for (Window* x = target; x; x = x->parent)
        if (x->style & WS_DISABLED) return nullptr;
    RECT c = ClientInWindow(target);
    return PtInRect(&c, ToWindow(target, p)) ? target : nullptr;
}

// The right button and the side buttons: WM_RBUTTON* and WM_XBUTTON* to
// the client window under the pointer.
void OtherButton(const BackendEvent& ev) {
    const POINT p{ev.x, ev.y};
    g_lastPoint = p;
    const bool down = ev.type == BackendEventType::ButtonDown;
    Window* target = ClientAt(p);
    if (!target) return;
    if (down && !IsShellWindow(TopLevelOf(target)) && TopLevelOf(target) != ActiveWindow())
        Activate(TopLevelOf(target), WA_CLICKACTIVE);
    if (!FromHandle(target->handle)) return;
    const LPARAM at = PointParam(ToClient(target, p));
    if (ev.button == BackendButton::Right) {
        PostInput(target->handle, down ? WM_RBUTTONDOWN : WM_RBUTTONUP, down ? MK_RBUTTON : 0, at);
        return;
    }
    const WORD which = ev.button == BackendButton::Back ? XBUTTON1 : XBUTTON2;
    PostInput(target->handle, down ? WM_XBUTTONDOWN : WM_XBUTTONUP, MAKEWPARAM(0, which), at);
}

// An open popup comes first, then the key bar, then the modal dialog, then the focus window.
HWND KeyTarget() {
    if (HWND menu = TrackingPopup()) return menu;
    if (HWND bar = KeyBar()) return bar;
    Window* f = FocusWindow();
    Window* a = ActiveWindow();
    // The modal rule applies only when the active window does not take input itself. The focus
    // counts if it lies inside the dialog; otherwise the dialog gets the keys.
    if (Window* modal = InnermostModal(); modal && !(a && TakesInput(a))) {
        // Keys never reach a window behind the dialog that holds the program.
        if (f && TopLevelOf(f) == modal) return f->handle;
        return modal->handle;
    }
    // A focus window outside the active top-level window is ignored, and the active window gets
    // the keys itself.
    if (f && TopLevelOf(f) == a) return f->handle;
    return a ? a->handle : nullptr;
}

// Whether the key observer took the last raw key: the events that say
// what that key means are then dropped.
bool g_keyTaken = false;

bool IsKeyMeaning(BackendEventType type) {
    return type == BackendEventType::KeyDown || type == BackendEventType::KeyUp ||
           type == BackendEventType::Text || type == BackendEventType::Help;
}

}  // namespace

void HandleEvent(const BackendEvent& ev) {
    if (ev.type == BackendEventType::RawKey) {
        g_keyTaken = KeyTaken(ev.key);
        return;
    }
    if (g_keyTaken && IsKeyMeaning(ev.type)) return;
    g_keyTaken = false;
    switch (ev.type) {
    case BackendEventType::None:
    case BackendEventType::RawKey:
        break;
    case BackendEventType::MouseDown:
        LeaveBarKeys();
        MouseDown(POINT{ev.x, ev.y});
        break;
    case BackendEventType::MouseMove:
        MouseMove(POINT{ev.x, ev.y}, ev.buttons);
        break;
    case BackendEventType::MouseUp:
        MouseUp(POINT{ev.x, ev.y});
        break;
    case BackendEventType::ButtonDown:
    case BackendEventType::ButtonUp:
        LeaveBarKeys();
        OtherButton(ev);
        break;
    case BackendEventType::KeyDown:
    case BackendEventType::KeyUp:
        if (ev.type == BackendEventType::KeyDown && BarTakesKey(ev)) break;
        if (KeyboardTakes(ev)) break;
        if (HWND h = KeyTarget()) {
            // The Menu key asks the focused window for its context menu.
            if (ev.type == BackendEventType::KeyDown && ev.vk == VK_APPS)
                PostInput(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), LPARAM(-1));
            else
                PostInput(h, WM_KEYDOWN, static_cast<WPARAM>(ev.vk), KeyParam(ev.mods));
        }
        break;
    case BackendEventType::Text: {
        HWND h = KeyTarget();
        if (!h) break;
        for (char16_t c : PlatUtf8ToWide(ev.text)) PostInput(h, WM_CHAR, c, 1);
        break;
    }
    case BackendEventType::Resize:
        if (ResizeScreen(ev.width, ev.height)) ScreenResized(ev.width, ev.height);
        break;
    case BackendEventType::Decorations:
        SetDesktopTitle(ev.x != 0);
        break;
    case BackendEventType::Close:
        if (HWND main = PlatFirstTopLevelWindow())
            PostMessageW(main, WM_CLOSE, 0, 0);
        else
            StopTakingInput();
        break;
    case BackendEventType::Help: {
        Window* a = InnermostModal();
        if (!a) a = ActiveWindow();
        HWND h = a ? a->handle : PlatFirstTopLevelWindow();
        if (h) PostInput(h, WM_HELP, 0, 0);
        break;
    }
    case BackendEventType::Command: {
        // The window in front of the program's own: the dialog that runs,
        // whether or not the desktop has given the program the focus.
        Window* front = InnermostModal();
        if (!front) front = ActiveWindow();
        HWND target = front ? front->handle : PlatFirstTopLevelWindow();
        if (target) PostMessageW(target, WM_COMMAND, MAKEWPARAM(ev.command, 0), 0);
        break;
    }
    case BackendEventType::Wheel: {
        const POINT p{ev.x, ev.y};
        Window* top = TopAt(p);
        if (top && !(top->style & WS_DISABLED) && TakesInput(top))
            PostWheel(ChildAt(top, p, true), ev);
        break;
    }
    case BackendEventType::PointerLeft:
        UpdateHover(nullptr);
        break;
    case BackendEventType::FocusIn:
    case BackendEventType::FocusOut:
        // Away from the desktop's focus nothing stays hovered (a tooltip
        // would stay on over another program's window).
        // A menu that is up closes, as a click elsewhere would close it.
        if (ev.type == BackendEventType::FocusOut) {
            UpdateHover(nullptr);
            if (HWND menu = TrackingPopup()) PostInput(menu, WM_CANCELMODE, 0, 0);
        }
        SetDesktopFocus(ev.type == BackendEventType::FocusIn);
        // Keys held while the focus moved (Alt+Tab) are not this window's.
        ResetKeyboard();
        break;
    case BackendEventType::Quit:
        StopTakingInput();
        EndAllDialogs();
        if (HWND main = PlatFirstTopLevelWindow()) PostMessageW(main, WM_CLOSE, 0, 0);
        break;
    }
}

// In screen coordinates, as of the last press, move or release; wheel events do not update it.
POINT LastInputPoint() { return g_lastPoint; }

void ResetInput() {
    g_press = Press::None;
    g_hover = nullptr;
}

// Clears the hover so that no later comparison is made with a window that is gone.
void ForgetInputWindow(HWND h) {
    if (g_hover == h) g_hover = nullptr;
}

}  // namespace wm
