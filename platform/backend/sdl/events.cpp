// SPDX-License-Identifier: MIT
// SDL events as backend events: mouse and touch (SDL turns touches into
// mouse events), keys through the shared keysym rules, typed text, the
// wheel, the window's size, exposure, focus and close button, and the title
// bar the window manager draws. A thread turns the message loop's wake
// descriptor into an SDL event, so a signal ends the wait at once.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <thread>

#include "platform/api/windows.h"
#include "platform/backend/desktop_size.h"
#include "platform/backend/keys.h"
#include "platform/backend/sdl/sdl.h"
#include "platform/sys/utf.h"
#include "platform/sys/wake.h"

namespace {

constexpr std::chrono::milliseconds kWatchedPause{20};

void WatchWakes(Sdl* s) {
    for (;;) {
        const WakeReason why = PlatWaitForWake(s->stopFds[0], -1);
        if (why == WakeReason::kOwnFd) return;
        if (why == WakeReason::kTimeout) continue;  // interrupted
        SDL_Event e{};
        e.type = s->wakeType;
        if (!SdlGone()) sdl.PushEvent(&e);
        // A watched descriptor stays readable until the loop has served
        // it: the thread lets the loop get there before it looks again.
        if (why == WakeReason::kWatchedFd) std::this_thread::sleep_for(kWatchedPause);
    }
}

// Device pixels to frame pixels, rounding toward minus infinity.
int ToFrame(int v, double scale) { return FrameSide(v, scale); }

// Where the pixels of window `windowId` begin, in device pixels from the
// frame's corner: 0, 0 for the frame's own window, a popup's place else.
SDL_Point Offset(Sdl* s, Uint32 windowId) {
    if (const SdlPopup* p = SdlPopupOf(s, windowId))
        return SDL_Point{DeviceSide(p->place.x, s->scale), DeviceSide(p->place.y, s->scale)};
    return SDL_Point{0, 0};
}

int Modifiers(Uint16 mod) {
    return ((mod & KMOD_SHIFT) ? kKeyModShift : 0) | ((mod & KMOD_CTRL) ? kKeyModCtrl : 0) |
           ((mod & KMOD_LALT) ? kKeyModAlt : 0);
}

bool OnWindowEvent(Sdl* s, const SDL_WindowEvent& e, BackendEvent* ev) {
    if (e.windowID == s->windowId) s->titleBar.lookAgain = true;
    // The focus of any window of ours (the frame's, a dialog's) is the
    // program's: moving from one to another is no loss.
    if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        const bool gained = e.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        if (!gained && SdlFocusIsOurs(s)) return false;
        ev->type = gained ? BackendEventType::FocusIn : BackendEventType::FocusOut;
        return true;
    }
    if (e.windowID != s->windowId) {
        // A popup's: its pixels to put back; a dialog's close button,
        // which cancels it.
        SdlPopup* p = SdlPopupOf(s, e.windowID);
        if (!p) return false;
        switch (e.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            SdlRedrawPopup(*p);
            return false;
        case SDL_WINDOWEVENT_CLOSE:
            ev->type = BackendEventType::Command;
            ev->command = kBackendCommandCancel;
            return true;
        }
        return false;
    }
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        ev->type = BackendEventType::Close;
        return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        const int w = FrameSide(e.data1, s->scale), h = FrameSide(e.data2, s->scale);
        if (w < 16 || h < 16 || (w == s->frameW && h == s->frameH)) return false;
        s->frameW = w;
        s->frameH = h;
        s->wholeDue = true;
        ev->type = BackendEventType::Resize;
        ev->width = w;
        ev->height = h;
        return true;
    }
    case SDL_WINDOWEVENT_EXPOSED:
        s->wholeDue = true;
        SdlDraw(s, nullptr, 0);
        return false;
    case SDL_WINDOWEVENT_LEAVE:
        // Into a menu of ours is no leave.
        if (SdlPointerOverPopup(s)) return false;
        ev->type = BackendEventType::PointerLeft;
        return true;
    }
    return false;
}

bool OnKeyDown(const SDL_Keysym& key, BackendEvent* ev) {
    const unsigned long keysym = SdlKeysym(key.sym);
    if (IsHelpKeysym(keysym) && !(key.mod & (KMOD_CTRL | KMOD_ALT))) {
        ev->type = BackendEventType::Help;
        return true;
    }
    // SDL gives the active layout's key; shortcuts fall back on the key's
    // place on a US keyboard when that is a letter of another script.
    const unsigned long groups[] = {keysym};
    const unsigned long base = ShortcutKeysym(groups, 1, SdlUsKeysym(key.scancode));
    const int vk = KeysymVirtualKey(keysym, base);
    if (!vk) return false;
    ev->type = BackendEventType::KeyDown;
    ev->vk = vk;
    ev->mods = Modifiers(key.mod);
    return true;
}

// The precise turn in 1/120 notches (touchpads turn in fractions); a
// "flipped" wheel (natural scrolling) reports its direction the other way
// round.
bool OnWheel(Sdl* s, const SDL_MouseWheelEvent& e, BackendEvent* ev) {
    const float sign = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    ev->type = BackendEventType::Wheel;
    ev->wheelX = static_cast<int>(std::lround(sign * e.preciseX * 120.0f));
    ev->wheelY = static_cast<int>(std::lround(sign * e.preciseY * 120.0f));
    if (!ev->wheelX && !ev->wheelY) return false;
    int x = 0, y = 0;
    sdl.GetMouseState(&x, &y);
    const SDL_Point at = Offset(s, e.windowID);
    ev->x = ToFrame(x + at.x, s->scale);
    ev->y = ToFrame(y + at.y, s->scale);
    ev->mods = Modifiers(static_cast<Uint16>(sdl.GetModState()));
    return true;
}

// The right button and the side buttons (back, forward); None for others.
BackendButton OtherButton(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_RIGHT:
        return BackendButton::Right;
    case SDL_BUTTON_X1:
        return BackendButton::Back;
    case SDL_BUTTON_X2:
        return BackendButton::Forward;
    default:
        return BackendButton::Unset;
    }
}

bool OnButton(Sdl* s, const SDL_MouseButtonEvent& e, BackendEvent* ev) {
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    const SDL_Point at = Offset(s, e.windowID);
    ev->x = ToFrame(e.x + at.x, s->scale);
    ev->y = ToFrame(e.y + at.y, s->scale);
    if (e.button != SDL_BUTTON_LEFT) {
        ev->button = OtherButton(e.button);
        ev->type = down ? BackendEventType::ButtonDown : BackendEventType::ButtonUp;
        return ev->button != BackendButton::Unset;
    }
    ev->type = down ? BackendEventType::MouseDown : BackendEventType::MouseUp;
    ev->buttons = down ? 1 : 0;
    return true;
}

// The key as the desktop would report it, for those who see every key
// before the program. SDL gives no hardware code of the desktop's: the
// code is the one an evdev X server gives the key's place.
BackendEvent RawKeyOf(const SDL_KeyboardEvent& e) {
    BackendEvent ev;
    ev.type = BackendEventType::RawKey;
    ev.key.pressed = e.type == SDL_KEYDOWN;
    ev.key.keysym = static_cast<unsigned>(SdlKeysym(e.keysym.sym));
    ev.key.keycode = SdlX11Keycode(e.keysym.scancode);
    // The X modifier mask: Shift 1, Lock 2, Control 4, Alt (Mod1) 8.
    const Uint16 mod = e.keysym.mod;
    ev.key.state = ((mod & KMOD_SHIFT) ? 1u : 0u) | ((mod & KMOD_CAPS) ? 2u : 0u) |
                   ((mod & KMOD_CTRL) ? 4u : 0u) | ((mod & KMOD_ALT) ? 8u : 0u);
    ev.key.time = e.timestamp;
    const SDL_Keycode sym = e.keysym.sym;
    if (sym >= SDLK_SPACE && sym != SDLK_DELETE && !(sym & SDLK_SCANCODE_MASK))
        PlatAppendUtf8(ev.key.text, static_cast<char32_t>(sym));
    return ev;
}

// A key's raw record now and what it means (if anything) at the next call.
bool OnKey(Sdl* s, const SDL_KeyboardEvent& e, BackendEvent* ev) {
    BackendEvent meaning;
    if (e.type == SDL_KEYDOWN) {
        s->holding = OnKeyDown(e.keysym, &meaning);
    } else if (e.keysym.sym == SDLK_LALT) {
        // Only Alt's release matters (Alt alone opens the menu).
        meaning.type = BackendEventType::KeyUp;
        meaning.vk = VK_MENU;
        meaning.mods = Modifiers(e.keysym.mod);
        s->holding = true;
    }
    if (s->holding) s->held = std::move(meaning);
    *ev = RawKeyOf(e);
    return true;
}

// One SDL event as a backend event; false for events of no interest.
bool Convert(Sdl* s, const SDL_Event& e, BackendEvent* ev) {
    switch (e.type) {
    case SDL_QUIT:
        ev->type = BackendEventType::Close;
        return true;
    case SDL_WINDOWEVENT:
        return OnWindowEvent(s, e.window, ev);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return OnButton(s, e.button, ev);
    case SDL_MOUSEMOTION: {
        const SDL_Point at = Offset(s, e.motion.windowID);
        ev->type = BackendEventType::MouseMove;
        ev->x = ToFrame(e.motion.x + at.x, s->scale);
        ev->y = ToFrame(e.motion.y + at.y, s->scale);
        ev->buttons = (e.motion.state & SDL_BUTTON_LMASK) ? 1 : 0;
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return OnKey(s, e.key, ev);
    case SDL_MOUSEWHEEL:
        return OnWheel(s, e.wheel, ev);
    case SDL_TEXTINPUT:
        ev->type = BackendEventType::Text;
        ev->text = e.text.text;
        return !ev->text.empty();
    }
    return false;
}

// Whether the window has a frame with a top border (the title bar) and is
// not full screen.
bool WindowTitled(Sdl* s) {
    if (sdl.GetWindowFlags(s->window) & SDL_WINDOW_FULLSCREEN) return false;
    int top = 0;
    return sdl.GetWindowBordersSize(s->window, &top, nullptr, nullptr, nullptr) == 0 && top > 0;
}

// A change of the window manager's title bar as an event; while the
// manager may still be taking the new window in, looked at on every wait.
bool TitleBarChange(Sdl* s, BackendEvent* ev) {
    const bool settling = sdl.GetTicks() - s->created_ms < 3000;
    return PlatTitleBarChanged(
        &s->titleBar, settling, [s] { return WindowTitled(s); }, ev);
}

}  // namespace

void SdlStartWaker(Sdl* s) {
    const int wakeFd = PlatLoopWakeFd();
    if (wakeFd < 0) return;
    s->wakeType = sdl.RegisterEvents(1);
    if (s->wakeType == static_cast<Uint32>(-1)) return;
    if (::pipe2(s->stopFds, O_CLOEXEC) != 0) return;
    try {
        s->waker = std::thread(WatchWakes, s);
    } catch (const std::system_error& e) {
        // No room for a thread (a tight ulimit): the wait is kept short
        // instead (SdlWaitEvent).
        std::fprintf(stderr, "velmora: cannot start SDL's wake thread (%s); going on without it\n",
                     e.code().message().c_str());
        for (int& fd : s->stopFds) {
            ::close(fd);
            fd = -1;
        }
    }
}

void SdlStopWaker(Sdl* s) {
    if (s->waker.joinable()) {
        char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(s->stopFds[1], &byte, 1);
        s->waker.join();
    }
    for (int& fd : s->stopFds)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

bool SdlWaitEvent(Backend* b, BackendEvent* ev, int timeout_ms) {
    Sdl* s = SdlSelf(b);
    // Without the wake thread nothing interrupts SDL's wait: it is kept
    // short, so that a signal or a posted message is seen soon.
    constexpr int kWakeLessWaitMs = 100;
    if (!s->waker.joinable() && (timeout_ms < 0 || timeout_ms > kWakeLessWaitMs))
        timeout_ms = kWakeLessWaitMs;
    // While the window manager may still be framing the new window its
    // title bar is looked at regularly, not only when an event comes.
    constexpr int kSettlingWaitMs = 50;
    if (sdl.GetTicks() - s->created_ms < 3000 && (timeout_ms < 0 || timeout_ms > kSettlingWaitMs))
        timeout_ms = kSettlingWaitMs;
    const Uint32 start_ms = sdl.GetTicks();
    if (s->holding) {
        s->holding = false;
        *ev = std::move(s->held);
        return true;
    }
    for (;;) {
        if (SdlGone()) return PlatWaitAfterDisplayLoss(&s->quitSent, ev, timeout_ms);
        if (TitleBarChange(s, ev)) return true;
        SDL_Event e;
        int got;
        if (timeout_ms < 0) {
            got = sdl.WaitEvent(&e);
        } else {
            int left_ms = timeout_ms - static_cast<int>(sdl.GetTicks() - start_ms);
            if (left_ms < 0) left_ms = 0;
            got = left_ms == 0 ? sdl.PollEvent(&e) : sdl.WaitEventTimeout(&e, left_ms);
        }
        if (!got) return false;
        if (e.type == s->wakeType) return false;  // the loop has something to serve
        *ev = BackendEvent{};
        if (Convert(s, e, ev)) return true;
        if (timeout_ms >= 0 && static_cast<int>(sdl.GetTicks() - start_ms) >= timeout_ms)
            return false;
    }
}

void SdlSetTextInput(Backend*, bool on) {
    if (SdlGone()) return;
    if (on)
        sdl.StartTextInput();
    else
        sdl.StopTextInput();
}
