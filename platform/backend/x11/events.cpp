// SPDX-License-Identifier: MIT
// X events as backend events: keys, typed text, the pointer and its wheel,
// the window's size, exposure, focus and close button, and the title bar
// the window manager draws. The wait watches the X connection and the
// message loop's wake descriptor together, so a signal ends it at once.
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>

#include "platform/backend/desktop_size.h"
#include "platform/backend/keys.h"
#include "platform/backend/title_bar.h"
#include "platform/backend/x11/x11.h"
#include "platform/sys/wake.h"
#include "platform/sys/x11_loss.h"

// Xlib's event types FocusIn and FocusOut are macros that would rename
// the backend's events of those names.
constexpr int kXFocusIn = FocusIn, kXFocusOut = FocusOut;
#undef FocusIn
#undef FocusOut

namespace {

using Clock = std::chrono::steady_clock;

int Modifiers(unsigned state) {
    return ((state & ShiftMask) ? kKeyModShift : 0) | ((state & ControlMask) ? kKeyModCtrl : 0) |
           ((state & Mod1Mask) ? kKeyModAlt : 0);
}

// Device pixels to frame pixels, rounding toward minus infinity (a point
// left of the frame, over a popup or under a menu's grab).
int ToFrame(int v, double scale) { return FrameSide(v, scale); }

// The input method for typed text, opened the first time an edit box wants
// text: dead keys and compose sequences work as in other programs. Without
// one, the keysyms' own characters are typed.
void OpenInputMethod(X11* x) {
    if (x->imTried) return;
    x->imTried = true;
    // The input method reads the locale's character set; the program itself
    // keeps the C locale for everything else.
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = before ? before : "C";
    std::setlocale(LC_CTYPE, "");
    xlib.SetLocaleModifiers("");
    x->im = xlib.OpenIM(x->display, nullptr, nullptr, nullptr);
    if (x->im) {
        x->ic = xlib.CreateIC(x->im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                              XNClientWindow, x->window, XNFocusWindow, x->window, nullptr);
        if (!x->ic) {
            xlib.CloseIM(x->im);
            x->im = nullptr;
        }
    }
    std::setlocale(LC_CTYPE, saved.c_str());
    if (!x->ic) return;
    // The input method may want more events than we asked for.
    unsigned long wanted = 0;
    xlib.GetICValues(x->ic, XNFilterEvents, &wanted, nullptr);
    XWindowAttributes a;
    if (xlib.GetWindowAttributes(x->display, x->window, &a))
        xlib.SelectInput(x->display, x->window, a.your_event_mask | static_cast<long>(wanted));
    xlib.SetICFocus(x->ic);
}

// The text a key press types, when an edit box takes text.
std::string TypedText(X11* x, XKeyEvent* key, KeySym current) {
    if (x->ic) {
        char buffer[64];
        KeySym sym = NoSymbol;
        Status status = 0;
        const int n = xlib.Utf8LookupString(x->ic, key, buffer, sizeof buffer - 1, &sym, &status);
        if ((status == XLookupChars || status == XLookupBoth) && n > 0)
            return std::string(buffer, static_cast<size_t>(n));
        return std::string();
    }
    return KeysymText(current);
}

// The key as X reports it, for those who see every key before the program.
void PushRawKey(X11* x, const XKeyEvent* key, KeySym current, bool pressed) {
    BackendEvent ev;
    ev.type = BackendEventType::RawKey;
    ev.key.pressed = pressed;
    ev.key.keysym = static_cast<unsigned>(current);
    ev.key.keycode = static_cast<int>(key->keycode);
    ev.key.state = key->state;
    ev.key.time = static_cast<unsigned>(key->time);
    ev.key.text = KeysymText(current);
    x->pending.push_back(std::move(ev));
}

KeySym CurrentKeysym(XKeyEvent* key) {
    char ignored[8];
    KeySym current = NoSymbol;
    xlib.LookupString(key, ignored, sizeof ignored, &current, nullptr);
    return current;
}

void OnKeyPress(X11* x, XKeyEvent* key) {
    const KeySym current = CurrentKeysym(key);
    // The key in each group at its first level (the core key map holds
    // group g at index 2g): shortcuts go by the first Latin one.
    unsigned long groups[4];
    int count = 0;
    for (int g = 0; g < 4; ++g) groups[count++] = xlib.LookupKeysym(key, 2 * g);
    const KeySym base =
        ShortcutKeysym(groups, count, UsKeysymAtKeycode(static_cast<int>(key->keycode)));
    const bool ctrlOrAlt = (key->state & (ControlMask | Mod1Mask)) != 0;
    PushRawKey(x, key, current, true);
    BackendEvent ev;
    if (IsHelpKeysym(base) && !ctrlOrAlt) {
        ev.type = BackendEventType::Help;
        x->pending.push_back(ev);
        return;
    }
    if (const int vk = KeysymVirtualKey(current, base)) {
        ev.type = BackendEventType::KeyDown;
        ev.vk = vk;
        ev.mods = Modifiers(key->state);
        x->pending.push_back(ev);
    }
    if (!x->textInput) return;
    std::string text = TypedText(x, key, current);
    if (!IsTypedText(text)) return;
    BackendEvent typed;
    typed.type = BackendEventType::Text;
    typed.text = std::move(text);
    x->pending.push_back(std::move(typed));
}

// Where a popup's pixels begin, in device pixels from the frame's corner
// (0, 0 for the frame's own window).
void PopupOffset(X11* x, Window window, int* dx, int* dy) {
    *dx = *dy = 0;
    if (const X11Popup* p = X11PopupOf(x, window)) {
        *dx = p->place.x * x->scale;
        *dy = p->place.y * x->scale;
    }
}

void Pointer(X11* x, const XEvent& e) {
    BackendEvent ev;
    int dx = 0, dy = 0;
    PopupOffset(x, e.xany.window, &dx, &dy);
    if (e.type == MotionNotify) {
        ev.type = BackendEventType::MouseMove;
        ev.x = ToFrame(e.xmotion.x + dx, x->scale);
        ev.y = ToFrame(e.xmotion.y + dy, x->scale);
        ev.buttons = (e.xmotion.state & Button1Mask) ? 1 : 0;
        x->pending.push_back(ev);
        return;
    }
    const XButtonEvent& b = e.xbutton;
    ev.x = ToFrame(b.x + dx, x->scale);
    ev.y = ToFrame(b.y + dy, x->scale);
    if (b.button == Button1) {
        ev.type = e.type == ButtonPress ? BackendEventType::MouseDown : BackendEventType::MouseUp;
        ev.buttons = e.type == ButtonPress ? 1 : 0;
        x->pending.push_back(ev);
        return;
    }
    // Button 3 is the right one; 8 and 9 the side buttons, back and forward.
    const BackendButton other = b.button == Button3 ? BackendButton::Right
                                : b.button == 8     ? BackendButton::Back
                                : b.button == 9     ? BackendButton::Forward
                                                    : BackendButton::Unset;
    if (other != BackendButton::Unset) {
        ev.type = e.type == ButtonPress ? BackendEventType::ButtonDown : BackendEventType::ButtonUp;
        ev.button = other;
        x->pending.push_back(ev);
        return;
    }
    // Buttons 4 to 7 are the wheel's notches: up, down, left, right.
    if (e.type != ButtonPress || b.button < 4 || b.button > 7) return;
    ev.type = BackendEventType::Wheel;
    ev.wheelY = b.button == 4 ? 120 : b.button == 5 ? -120 : 0;
    ev.wheelX = b.button == 6 ? -120 : b.button == 7 ? 120 : 0;
    ev.mods = Modifiers(b.state);
    x->pending.push_back(ev);
}

void Configure(X11* x, const XConfigureEvent& c) {
    // A ConfigureNotify that a client sent (the window manager tells of a
    // move that way, and any client may send one) says nothing true of our
    // size; only the server's own count.
    if (c.send_event || c.window != x->window) return;
    // Another client may size the window far beyond the screen: the frame
    // (and its image) never grows past the screen, nor past X's limit.
    const int width = std::clamp(c.width, 1, std::min(DisplayWidth(x->display, x->screen), 32767));
    const int height =
        std::clamp(c.height, 1, std::min(DisplayHeight(x->display, x->screen), 32767));
    if (width == x->windowW && height == x->windowH) return;
    x->windowW = width;
    x->windowH = height;
    x->wholeDue = true;
    const int w = FrameSide(width, x->scale), h = FrameSide(height, x->scale);
    if (w < 16 || h < 16 || (w == x->frameW && h == x->frameH)) return;
    x->frameW = w;
    x->frameH = h;
    BackendEvent ev;
    ev.type = BackendEventType::Resize;
    ev.width = w;
    ev.height = h;
    x->pending.push_back(ev);
}

void OnClientMessage(X11* x, XClientMessageEvent& m) {
    if (m.message_type != x->atoms.wmProtocols || m.format != 32) return;
    const auto what = static_cast<Atom>(m.data.l[0]);
    if (what == x->atoms.wmDelete) {
        // A dialog's close button cancels the dialog, as its Escape does.
        BackendEvent ev;
        ev.type = BackendEventType::Close;
        if (m.window != x->window && X11PopupOf(x, m.window)) {
            ev.type = BackendEventType::Command;
            ev.command = kBackendCommandCancel;
        }
        x->pending.push_back(ev);
    } else if (what == x->atoms.netWmPing) {
        // The window manager asks whether we still answer.
        m.window = x->root;
        xlib.SendEvent(x->display, x->root, False,
                       SubstructureNotifyMask | SubstructureRedirectMask,
                       reinterpret_cast<XEvent*>(&m));
    }
}

// Key, button and pointer events that a client sent with XSendEvent, not
// the server: any program on the display can make them, so they are not
// obeyed (as terminal emulators do by default). Input through the server,
// XTEST among it, has send_event clear.
bool IsSentInput(const XEvent& e) {
    switch (e.type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
        return e.xany.send_event != 0;
    default:
        return false;
    }
}

// One X event into the pending backend events.
void Dispatch(X11* x, XEvent& e) {
    if (IsSentInput(e)) return;
    if (x->ic && xlib.FilterEvent(&e, None)) return;  // taken by the input method
    switch (e.type) {
    case KeyPress:
        x->lastTime = e.xkey.time;
        OnKeyPress(x, &e.xkey);
        break;
    case KeyRelease:
        // Only Alt's release matters to the program (Alt alone opens the
        // menu); listeners hear of every release.
        x->lastTime = e.xkey.time;
        PushRawKey(x, &e.xkey, CurrentKeysym(&e.xkey), false);
        if (xlib.LookupKeysym(&e.xkey, 0) == XK_Alt_L) {
            BackendEvent ev;
            ev.type = BackendEventType::KeyUp;
            ev.vk = KeysymVirtualKey(XK_Alt_L, XK_Alt_L);
            ev.mods = Modifiers(e.xkey.state);
            x->pending.push_back(ev);
        }
        break;
    case ButtonPress:
    case ButtonRelease:
        x->lastTime = e.xbutton.time;
        Pointer(x, e);
        break;
    case MotionNotify:
        Pointer(x, e);
        break;
    case ConfigureNotify:
        Configure(x, e.xconfigure);
        x->titleBar.lookAgain = true;
        break;
    case Expose:
        if (X11Popup* p = X11PopupOf(x, e.xexpose.window)) {
            if (e.xexpose.count == 0) X11RedrawPopup(x, *p);
            break;
        }
        // Redrawn once the events that have come are read: a flood of
        // exposures costs one redraw.
        x->redrawDue = true;
        break;
    case DestroyNotify:
        if (e.xdestroywindow.window == x->window && !e.xany.send_event) x->windowGone = true;
        break;
    case kXFocusIn:
    case kXFocusOut: {
        // Focus moving between our own window's parts is not the desktop's.
        if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab ||
            e.xfocus.detail == NotifyInferior)
            break;
        const bool in = e.type == kXFocusIn;
        if (x->ic && e.xfocus.window == x->window)
            (in ? xlib.SetICFocus : xlib.UnsetICFocus)(x->ic);
        // The focus moving from the frame to a dialog of ours and back is
        // not the desktop's: told once the events that have come are read.
        if (in && X11OwnWindow(x, e.xfocus.window))
            x->focusOn = e.xfocus.window;
        else if (!in && x->focusOn == e.xfocus.window)
            x->focusOn = 0;
        break;
    }
    case LeaveNotify:
        // A grab (a window manager's move) is no leave of the user's, nor
        // is a move between the frame and a popup of ours.
        if (e.xcrossing.mode == NotifyNormal && e.xcrossing.detail != NotifyInferior &&
            !X11PointerOverOwnWindow(x)) {
            BackendEvent ev;
            ev.type = BackendEventType::PointerLeft;
            x->pending.push_back(ev);
        }
        break;
    case PropertyNotify:
        if (e.xproperty.atom == x->atoms.netFrameExtents || e.xproperty.atom == x->atoms.netWmState)
            x->titleBar.lookAgain = true;
        break;
    case ReparentNotify:
    case MapNotify:
        x->titleBar.lookAgain = true;
        break;
    case ClientMessage:
        OnClientMessage(x, e.xclient);
        break;
    }
}

// A change of the window manager's title bar as an event, once the window
// is mapped.
bool TitleBarChange(X11* x, BackendEvent* ev) {
    if (!x->shown) return false;
    return PlatTitleBarChanged(
        &x->titleBar, false, [x] { return X11WindowTitled(x); }, ev);
}

// Waits for the connection, the wake descriptor or a watched one; false
// when the loop was woken or the time ran out.
bool WaitReadable(X11* x, int timeout_ms) {
    return PlatWaitForWake(ConnectionNumber(x->display), timeout_ms) == WakeReason::kOwnFd;
}

}  // namespace

bool X11WaitEvent(Backend* b, BackendEvent* ev, int timeout_ms) {
    X11* x = X11Self(b);
    const Clock::time_point start = Clock::now();
    for (;;) {
        // Without the server or without our window there is nothing to
        // show: the program is told to end, and it saves on the way.
        if (PlatXServerLost() || x->windowGone)
            return PlatWaitAfterDisplayLoss(&x->quitSent, ev, timeout_ms);
        if (!x->pending.empty()) {
            *ev = std::move(x->pending.front());
            x->pending.pop_front();
            return true;
        }
        if (xlib.Pending(x->display) > 0) {
            XEvent e;
            xlib.NextEvent(x->display, &e);
            Dispatch(x, e);
            continue;
        }
        // Every event that has come is read: what a batch of them asked for
        // is done once (a redraw, a look at the window manager's frame).
        if (x->redrawDue && !x->windowGone) {
            x->redrawDue = false;
            X11Redraw(x);
        }
        if (const bool focused = x->focusOn != 0; focused != x->focusReported) {
            x->focusReported = focused;
            ev->type = focused ? BackendEventType::FocusIn : BackendEventType::FocusOut;
            return true;
        }
        if (TitleBarChange(x, ev)) return true;
        int left_ms = -1;
        if (timeout_ms >= 0) {
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            left_ms = timeout_ms - static_cast<int>(spent.count());
            if (left_ms <= 0) return false;
        }
        // Woken (a signal, a posted message) or out of time: back to the loop.
        if (!WaitReadable(x, left_ms)) return false;
    }
}

void X11SetTextInput(Backend* b, bool on) {
    X11* x = X11Self(b);
    x->textInput = on;
    if (on && !PlatXServerLost()) OpenInputMethod(x);
}

void X11CloseInputMethod(X11* x) {
    if (x->ic) xlib.DestroyIC(x->ic);
    if (x->im) xlib.CloseIM(x->im);
    x->ic = nullptr;
    x->im = nullptr;
}
