// The message queue: posted and sent messages, WM_PAINT and WM_TIMER
// generation, idle sources, the translation of backend events into input
// messages, and the compositor that builds each frame for the backend.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>

#include "platform/backend/backend.h"
#include "platform/sys/remote.h"
#include "platform/sys/utf.h"
#include "platform/user/hooks.h"
#include "platform/user/testing.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

std::deque<MSG> g_queue;
bool g_quitPending = false;
int g_quitCode = 0;
bool g_quitting = false;  // the backend went away: close everything, then WM_QUIT

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT interval;
    DWORD due;
};
std::vector<Timer> g_timers;

struct IdleSource {
    void (*poll)(void*);
    void* context;
};
std::vector<IdleSource> g_idle;

Backend* g_backend = nullptr;
Backend* g_ownBackend = nullptr;  // the headless one made when none was chosen
bool g_started = false;
bool g_exitHook = false;
int g_startWidth = 480, g_startHeight = 640;  // the screen size the run began with

// At exit the windows go (their procedures see WM_DESTROY) and the default
// backend is released, so nothing is left behind.
void CleanUpAtExit() {
    DestroyAll();
    ResetQueue();
    if (g_ownBackend) {
        if (g_backend == g_ownBackend) g_backend = nullptr;
        g_ownBackend->destroy(g_ownBackend);
        g_ownBackend = nullptr;
    }
}
PlatSurface g_screen;  // its pixels are composed afresh for every present

// What the left button went down on, so that its moves and release go to
// the same place.
enum class Press { None, Client, CaptionOk, ScrollBar };
Press g_press = Press::None;
HWND g_pressWindow = nullptr;
HWND g_hover = nullptr;
POINT g_lastPoint{0, 0};

void PostInput(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    MSG m{h, msg, wp, lp, Now(), g_lastPoint};
    g_queue.push_back(m);
}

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

POINT ToWindow(Window* w, POINT screen) {
    RECT r = ScreenRect(w);
    return POINT{screen.x - r.left, screen.y - r.top};
}

LPARAM PointParam(POINT p) {
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(p.x)),
                      static_cast<WORD>(static_cast<SHORT>(p.y)));
}

void UpdateHover(Window* w) {
    HWND h = w ? w->handle : nullptr;
    if (h == g_hover) return;
    HWND old = g_hover;
    g_hover = h;
    if (FromHandle(old)) PostInput(old, kMsgMouseLeave, 0, 0);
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
    if ((top->style & WS_DISABLED) || !TakesInput(top)) {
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
    PostInput(target->handle, WM_LBUTTONDOWN, 1, PointParam(ToClient(target, p)));
}

void MouseMove(POINT p, int buttons) {
    g_lastPoint = p;
    if (g_press == Press::ScrollBar) {
        if (Window* w = FromHandle(g_pressWindow)) ScrollBarMouseMove(w, ToWindow(w, p));
        return;
    }
    if (g_press == Press::CaptionOk) return;
    Window* target = FromHandle(GetCapture());
    if (!target) {
        Window* top = TopAt(p);
        target = top ? ChildAt(top, p, true) : nullptr;
        if (target && buttons && g_press == Press::Client && FromHandle(g_pressWindow) &&
            target != FromHandle(g_pressWindow))
            target = nullptr;                                 // a drag that left its window
        if (target && !TakesInput(target)) target = nullptr;  // no tooltips under a dialog
    }
    UpdateHover(target);
    if (target)
        PostInput(target->handle, WM_MOUSEMOVE, buttons ? 1 : 0, PointParam(ToClient(target, p)));
}

void MouseUp(POINT p) {
    g_lastPoint = p;
    Press press = g_press;
    HWND pressed = g_pressWindow;
    g_press = Press::None;
    g_pressWindow = nullptr;
    if (press == Press::CaptionOk) {
        Window* top = FromHandle(pressed);
        if (!top) return;
        RECT ok = CaptionOkRect(top);
        if (PtInRect(&ok, ToWindow(top, p)))
            PostMessageW(top->handle, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
    }
    if (press == Press::ScrollBar) {
        if (Window* w = FromHandle(pressed)) ScrollBarMouseUp(w, ToWindow(w, p));
        return;
    }
    Window* target = FromHandle(GetCapture());
    if (!target) target = FromHandle(pressed);
    if (!target) {
        Window* top = TopAt(p);
        target =
            top && !(top->style & WS_DISABLED) && TakesInput(top) ? ChildAt(top, p, true) : nullptr;
    }
    if (target) PostInput(target->handle, WM_LBUTTONUP, 0, PointParam(ToClient(target, p)));
}

HWND KeyTarget() {
    if (HWND menu = TrackingPopup()) return menu;
    Window* f = FocusWindow();
    Window* a = ActiveWindow();
    if (Window* modal = InnermostModal(); modal && !(a && TakesInput(a))) {
        // Keys never reach a window behind the dialog that holds the program.
        if (f && TopLevelOf(f) == modal) return f->handle;
        return modal->handle;
    }
    if (f && TopLevelOf(f) == a) return f->handle;
    return a ? a->handle : nullptr;
}

void HandleEvent(const BackendEvent& ev) {
    switch (ev.type) {
    case BackendEventType::None:
        break;
    case BackendEventType::MouseDown:
        MouseDown(POINT{ev.x, ev.y});
        break;
    case BackendEventType::MouseMove:
        MouseMove(POINT{ev.x, ev.y}, ev.buttons);
        break;
    case BackendEventType::MouseUp:
        MouseUp(POINT{ev.x, ev.y});
        break;
    case BackendEventType::KeyDown:
    case BackendEventType::KeyUp:
        if (KeyboardTakes(ev)) break;
        if (HWND h = KeyTarget())
            PostInput(h, WM_KEYDOWN, static_cast<WPARAM>(ev.vk), KeyParam(ev.mods));
        break;
    case BackendEventType::Text: {
        HWND h = KeyTarget();
        if (!h) break;
        for (char16_t c : PlatUtf8ToWide(ev.text)) PostInput(h, WM_CHAR, c, 1);
        break;
    }
    case BackendEventType::Resize:
        if (ev.width > 0 && ev.height > 0 &&
            (ev.width != g_screen.width || ev.height != g_screen.height)) {
            g_screen.SetSize(ev.width, ev.height);
            ScreenResized(ev.width, ev.height);
        }
        break;
    case BackendEventType::Close:
        if (HWND main = PlatFirstTopLevelWindow())
            PostMessageW(main, WM_CLOSE, 0, 0);
        else
            g_quitting = true;
        break;
    case BackendEventType::Help: {
        Window* a = InnermostModal();
        if (!a) a = ActiveWindow();
        HWND h = a ? a->handle : PlatFirstTopLevelWindow();
        if (h) PostInput(h, WM_HELP, 0, 0);
        break;
    }
    case BackendEventType::Wheel: {
        const POINT p{ev.x, ev.y};
        Window* top = TopAt(p);
        if (top && !(top->style & WS_DISABLED) && TakesInput(top))
            PostWheel(ChildAt(top, p, true), ev);
        break;
    }
    case BackendEventType::FocusIn:
    case BackendEventType::FocusOut:
        SetDesktopFocus(ev.type == BackendEventType::FocusIn);
        break;
    case BackendEventType::Quit:
        g_quitting = true;
        EndAllDialogs();
        if (HWND main = PlatFirstTopLevelWindow()) PostMessageW(main, WM_CLOSE, 0, 0);
        break;
    }
}

bool MatchesFilter(const MSG& m, HWND h, UINT lo, UINT hi) {
    if (h && m.hwnd != h) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

bool TakePosted(MSG* msg, HWND h, UINT lo, UINT hi, bool remove) {
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
        if (!MatchesFilter(*it, h, lo, hi)) continue;
        *msg = *it;
        if (remove) g_queue.erase(it);
        return true;
    }
    return false;
}

bool TakeTimer(MSG* msg) {
    DWORD now = Now();
    for (Timer& t : g_timers) {
        if (static_cast<int32_t>(now - t.due) >= 0) {
            t.due = now + t.interval;
            *msg = MSG{t.window, WM_TIMER, t.id, 0, now, g_lastPoint};
            return true;
        }
    }
    return false;
}

int WaitTimeout() {
    int timeout = ScrollRepeatWait();
    if (!g_idle.empty() && (timeout < 0 || timeout > 50)) timeout = 50;
    DWORD now = Now();
    for (const Timer& t : g_timers) {
        int32_t left = static_cast<int32_t>(t.due - now);
        if (left < 0) left = 0;
        if (timeout < 0 || left < timeout) timeout = left;
    }
    return timeout;
}

void PollIdle() {
    std::vector<IdleSource> sources = g_idle;
    for (const IdleSource& s : sources) s.poll(s.context);
}

// One round of message retrieval. Returns 1 with a message, 0 for WM_QUIT,
// -1 when nothing is there and `wait` is false.
int NextMessage(MSG* msg, HWND h, UINT lo, UINT hi, bool remove, bool wait) {
    EnsureStarted();
    for (int round = 0;; ++round) {
        if (TakePosted(msg, h, lo, hi, remove)) return 1;
        if (g_quitPending) {
            if (remove) g_quitPending = false;
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0, Now(), g_lastPoint};
            return 0;
        }
        if (Window* p = FindWindowToPaint()) {
            if (!h || p->handle == h) {
                *msg = MSG{p->handle, WM_PAINT, 0, 0, Now(), g_lastPoint};
                return 1;
            }
        }
        if (TakeTimer(msg)) return 1;
        if (ScrollRepeatDue()) continue;
        PollIdle();
        if (!g_queue.empty() || g_quitPending) continue;
        ComposeAndPresent();
        if (g_quitting && g_queue.empty()) {
            // Nothing will come any more: end every loop.
            *msg = MSG{nullptr, WM_QUIT, 0, 0, Now(), g_lastPoint};
            return 0;
        }
        BackendEvent ev;
        int timeout = wait ? WaitTimeout() : 0;
        if (g_backend->wait_event(g_backend, &ev, timeout)) {
            // One event at a time: its messages are handled before the
            // backend is asked again.
            HandleEvent(ev);
        } else if (!wait) {
            return -1;
        }
    }
}

}  // namespace

DWORD Now() {
    using namespace std::chrono;
    return static_cast<DWORD>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool Quitting() { return g_quitting; }

const PlatSurface& Screen() { return g_screen; }

Backend* BackendIfAny() { return g_backend; }

Backend* CurrentBackend() {
    EnsureStarted();
    return g_backend;
}

void SetBackend(Backend* backend) {
    if (!backend) return;
    if (g_ownBackend && g_ownBackend != backend) {
        if (g_backend == g_ownBackend) g_backend = nullptr;
        g_ownBackend->destroy(g_ownBackend);
        g_ownBackend = nullptr;
    }
    PlatFillBackendDefaults(backend);
    g_backend = backend;
    g_quitting = false;
}

void EnsureStarted() {
    if (g_started) return;
    g_started = true;
    if (!g_backend) {
        for (const BackendEntry* e = kBackends; e->name; ++e)
            if (std::strcmp(e->name, "headless") == 0) {
                BackendOptions options;
                g_backend = e->create(options);
                g_ownBackend = g_backend;
                break;
            }
        if (g_backend) PlatFillBackendDefaults(g_backend);
    }
    if (!g_exitHook) {
        g_exitHook = true;
        std::atexit(CleanUpAtExit);
    }
    RegisterBuiltinClasses();
    if (g_screen.width == 0) g_screen.SetSize(480, 640);
    CreateWindowExW(WS_EX_TOPMOST, u"HHTaskBar", u"", WS_POPUP | WS_VISIBLE, 0, 0, g_screen.width,
                    kTaskbarHeight, nullptr, nullptr, nullptr, nullptr);
}

// Sets the screen size the backend starts with (before the first window).
void SetScreenSize(int width, int height) {
    if (width > 0 && height > 0) {
        g_screen.SetSize(width, height);
        g_startWidth = width;
        g_startHeight = height;
    }
}

void ComposeAndPresent() {
    if (!g_backend) return;
    g_screen.Fill(static_cast<size_t>(g_screen.width) * g_screen.height, 0x00FFFFFFu);
    for (Window* w : ZOrder()) {
        if (!(w->style & WS_VISIBLE) || !w->surface) continue;
        const PlatSurface& s = *w->surface;
        int x0 = w->rect.left, y0 = w->rect.top;
        for (int y = 0; y < s.height; ++y) {
            int sy = y0 + y;
            if (sy < 0 || sy >= g_screen.height) continue;
            int from = std::max(0, -x0);
            int to = std::min(s.width, g_screen.width - x0);
            if (to <= from) continue;
            std::memcpy(&g_screen.pixels[static_cast<size_t>(sy) * g_screen.width + x0 + from],
                        &s.pixels[static_cast<size_t>(y) * s.width + from],
                        static_cast<size_t>(to - from) * sizeof(uint32_t));
        }
    }
    // The backend leaves out a frame like its last one.
    g_backend->present(g_backend, g_screen);
}

bool RunModalLoop(HWND dialog, const std::function<bool()>& done) {
    MSG m;
    while (!done()) {
        if (!GetMessageW(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return false;
        }
        if (dialog && FromHandle(dialog) && IsDialogMessageW(dialog, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return true;
}

void DetachBackend(Backend* backend) {
    if (g_backend != backend) return;
    DestroyAll();
    ResetQueue();
    g_backend = nullptr;
    g_started = false;
}

// Forgets the queue, the timers and the quit state (tests start afresh).
void ResetQueue() {
    g_queue.clear();
    g_timers.clear();
    g_quitPending = false;
    g_quitting = false;
    g_press = Press::None;
    g_hover = nullptr;
    ResetModal();
    ResetKeyboard();
    SetDesktopFocus(true);
}

}  // namespace wm

using namespace wm;

void PlatUserAcceptInputAgain() { g_quitting = false; }

void PlatUserReset() {
    EndAllDialogs();
    DestroyAll();
    ResetQueue();
    PlatSetMessageBoxHook(nullptr);
    g_screen.SetSize(g_startWidth, g_startHeight);
    g_started = false;
    EnsureStarted();
}

Backend* PlatCurrentBackend() { return CurrentBackend(); }

void PlatAddIdleSource(void (*poll)(void*), void* context) {
    if (poll) g_idle.push_back(IdleSource{poll, context});
}

void PlatRemoveIdleSource(void (*poll)(void*), void* context) {
    g_idle.erase(
        std::remove_if(g_idle.begin(), g_idle.end(),
                       [&](const IdleSource& s) { return s.poll == poll && s.context == context; }),
        g_idle.end());
}

BOOL GetMessageW(MSG* msg, HWND h, UINT lo, UINT hi) {
    if (!msg) return -1;
    return NextMessage(msg, h, lo, hi, true, true) > 0;
}

BOOL PeekMessageW(MSG* msg, HWND h, UINT lo, UINT hi, UINT flags) {
    if (!msg) return FALSE;
    return NextMessage(msg, h, lo, hi, (flags & PM_REMOVE) != 0, false) >= 0;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    switch (msg->wParam) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
        PostInput(msg->hwnd, WM_CHAR, msg->wParam, msg->lParam);
        return TRUE;
    }
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg || !msg->hwnd || PlatIsRemoteWindow(msg->hwnd)) return 0;
    Window* w = FromHandle(msg->hwnd);
    if (!w) return 0;
    LRESULT r = SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT && (w = FromHandle(msg->hwnd)) && !IsRectEmpty(&w->update)) {
        // A procedure that did not validate its window would be asked to
        // paint forever; the request counts as answered.
        w->update = RECT{0, 0, 0, 0};
        w->erase = false;
    }
    return r;
}

BOOL PostMessageW(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (PlatIsRemoteWindow(h)) {
        PlatRemoteSendMessage(h, message, wParam, lParam);
        return TRUE;
    }
    if (h && !FromHandle(h)) return FALSE;
    g_queue.push_back(MSG{h, message, wParam, lParam, Now(), g_lastPoint});
    return TRUE;
}

LRESULT SendMessageW(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (PlatIsRemoteWindow(h)) return PlatRemoteSendMessage(h, message, wParam, lParam);
    Window* w = FromHandle(h);
    if (!w || !w->proc) return 0;
    return w->proc(h, message, wParam, lParam);
}

void PostQuitMessage(int code) {
    g_quitPending = true;
    g_quitCode = code;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(h, message, wParam, lParam) : 0;
}

UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT elapse, void*) {
    if (h && !FromHandle(h)) return 0;
    if (elapse == 0) elapse = 1;
    for (Timer& t : g_timers)
        if (t.window == h && t.id == id) {
            t.interval = elapse;
            t.due = Now() + elapse;
            return id ? id : 1;
        }
    g_timers.push_back(Timer{h, id, elapse, Now() + elapse});
    return id ? id : 1;
}

BOOL KillTimer(HWND h, UINT_PTR id) {
    auto before = g_timers.size();
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(),
                                  [&](const Timer& t) { return t.window == h && t.id == id; }),
                   g_timers.end());
    return before != g_timers.size();
}

namespace wm {
void KillWindowTimers(HWND h) {
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(),
                                  [&](const Timer& t) { return t.window == h; }),
                   g_timers.end());
    g_queue.erase(
        std::remove_if(g_queue.begin(), g_queue.end(), [&](const MSG& m) { return m.hwnd == h; }),
        g_queue.end());
    if (g_hover == h) g_hover = nullptr;
}
}  // namespace wm

BOOL MessageBeep(UINT) { return TRUE; }
