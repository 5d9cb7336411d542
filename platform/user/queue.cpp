// SPDX-License-Identifier: MIT
// The message queue: posted and sent messages, WM_PAINT and WM_TIMER
// generation, idle sources and the backend in use. Backend events become
// messages in input.cpp; each frame is composed in compose.cpp.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <new>

#include "platform/backend/backend.h"
#include "platform/sys/memory.h"
#include "platform/sys/remote.h"
#include "platform/user/hooks.h"
#include "platform/user/queue.h"
#include "platform/user/testing.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

// Made on first use: a deque takes memory as soon as it exists, and a
// failure before main() could only end in an abort (a start under a tight
// address-space limit); it is never taken down, as handlers at exit use it.
std::deque<MSG>& Queue() {
    static std::deque<MSG>& queue = *new std::deque<MSG>;
    return queue;
}
bool g_quitPending = false;
int g_quitCode = 0;
bool g_quitting = false;  // the backend went away: close everything, then WM_QUIT

// Identified by window and id together; SetTimer keeps at most one entry per pair. A null window
// is allowed.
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
    IdleRounds rounds;
};
std::vector<IdleSource> g_idle;
int g_idleWait = 50;  // ms between rounds of the idle sources while waiting

Backend* g_backend = nullptr;
Backend* g_ownBackend = nullptr;  // the offscreen one made when none was chosen
// Cleared again by DetachBackend and PlatUserReset, so start-up can run more than once; g_exitHook
// stays set, so the exit handler is registered once.
bool g_started = false;
bool g_exitHook = false;

// At exit the windows go (their procedures see WM_DESTROY) and the default
// backend is released, so nothing is left behind.
void CleanUpAtExit() {
    DestroyAll();
    ResetQueue();
    ResetDesktopTitle();
    SHSetNightDialogs(FALSE);
    if (g_ownBackend) {
        if (g_backend == g_ownBackend) g_backend = nullptr;
        g_ownBackend->destroy(g_ownBackend);
        g_ownBackend = nullptr;
    }
}

// A null window matches all windows and 0,0 matches all messages; otherwise both ends of the range
// are included.
bool MatchesFilter(const MSG& m, HWND h, UINT lo, UINT hi) {
    if (h && m.hwnd != h) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

bool TakePosted(MSG* msg, HWND h, UINT lo, UINT hi, bool remove) {
    std::deque<MSG>& queue = Queue();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!MatchesFilter(*it, h, lo, hi)) continue;
        *msg = *it;
        if (remove) queue.erase(it);
        return true;
    }
    return false;
}

bool TakeTimer(MSG* msg) {
    DWORD now = Now();
    for (Timer& t : g_timers) {
        // The signed difference survives the 32-bit clock wrapping: with due 0xFFFFFFFB and now 5
        // it is 10, so the timer fires.
        if (static_cast<int32_t>(now - t.due) >= 0) {
            // Counted from now, so missed ticks are not made up: a 100 ms timer due at 1000 and
            // found at 1350 gives one message and is next due at 1450.
            t.due = now + t.interval;
            *msg = MSG{t.window, WM_TIMER, t.id, 0, now, LastInputPoint()};
            return true;
        }
    }
    return false;
}

int WaitTimeout() {
    const bool periodic = std::any_of(g_idle.begin(), g_idle.end(), [](const IdleSource& s) {
        return s.rounds == IdleRounds::kPeriodic;
    });
    // The soonest timer is found in place: waiting must not need memory.
    DWORD now = Now();
    bool anyTimer = false;
    int32_t soonest = 0;
    for (const Timer& t : g_timers) {
        const int32_t left = static_cast<int32_t>(t.due - now);
        if (!anyTimer || left < soonest) soonest = left;
        anyTimer = true;
    }
    return LoopWaitTimeout(ScrollRepeatWait(), periodic ? g_idleWait : -1,
                           anyTimer ? std::max<int32_t>(soonest, 0) : -1);
}

// By index, without copying the list: a round must not need memory, or a
// run out of memory would fail here on every round and never reach its
// stop. A source that a poll adds is polled in this round; one that a
// poll removes lets the next one wait for the next round.
void PollIdle() {
    for (size_t i = 0; i < g_idle.size(); ++i) {
        const IdleSource s = g_idle[i];
        s.poll(s.context);
    }
}

// One round of message retrieval. Returns 1 with a message, 0 for WM_QUIT,
// -1 when nothing is there and `wait` is false.
int NextMessageUnguarded(MSG* msg, HWND h, UINT lo, UINT hi, bool remove, bool wait) {
    EnsureStarted();
    for (int round = 0;; ++round) {
        PlatHandleOutOfMemory();
        if (TakePosted(msg, h, lo, hi, remove)) return 1;
        if (g_quitPending) {
            if (remove) g_quitPending = false;
            *msg =
                MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0, Now(), LastInputPoint()};
            return 0;
        }
        if (Window* p = FindWindowToPaint()) {
            if (!h || p->handle == h) {
                *msg = MSG{p->handle, WM_PAINT, 0, 0, Now(), LastInputPoint()};
                return 1;
            }
        }
        if (TakeTimer(msg)) return 1;
        if (ScrollRepeatDue()) continue;
        // What was painted reaches the screen before the idle sources run:
        // the first frame does not wait for the single-copy socket to be
        // made, and a poll that posts messages is followed by another frame.
        ComposeAndPresent();
        PollIdle();
        if (!Queue().empty() || g_quitPending) continue;
        if (g_quitting && Queue().empty()) {
            // Nothing will come any more: end every loop.
            *msg = MSG{nullptr, WM_QUIT, 0, 0, Now(), LastInputPoint()};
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

// A std::bad_alloc from anything done while waiting (a resize, a paint)
// ends that round only; the next one runs the out-of-memory stop.
int NextMessage(MSG* msg, HWND h, UINT lo, UINT hi, bool remove, bool wait) {
    for (;;) {
        try {
            return NextMessageUnguarded(msg, h, lo, hi, remove, wait);
        } catch (const std::bad_alloc&) {
            PlatNoteOutOfMemory();
        }
    }
}

}  // namespace

int LoopWaitTimeout(int scrollWaitMs, int idleWaitMs, int timerLeftMs) {
    int timeout = -1;
    for (int ms : {scrollWaitMs, idleWaitMs, timerLeftMs})
        if (ms >= 0 && (timeout < 0 || ms < timeout)) timeout = ms;
    return timeout;
}

// Milliseconds cut to 32 bits, which wrap after about 49.7 days. Compare two values by their
// signed difference, not with < or >.
DWORD Now() {
    using namespace std::chrono;
    return static_cast<DWORD>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool Quitting() { return g_quitting; }

void StopTakingInput() { g_quitting = true; }

void PostInput(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Queue().push_back(MSG{h, msg, wp, lp, Now(), LastInputPoint()});
}

// Does not start anything, so the result can be null; CurrentBackend runs start-up first.
Backend* BackendIfAny() { return g_backend; }

Backend* CurrentBackend() {
    EnsureStarted();
    return g_backend;
}

// A backend passed in is not destroyed when another replaces it; only the default one made by
// EnsureStarted is. Null is ignored.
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
        if (const BackendEntry* e = PlatBackendWithRoles(kBackendOffscreen)) {
            g_backend = PlatCreateBackend(*e, BackendOptions{});
            g_ownBackend = g_backend;
        }
        if (g_backend) PlatFillBackendDefaults(g_backend);
    }
    if (!g_exitHook) {
        g_exitHook = true;
        std::atexit(CleanUpAtExit);
    }
    RegisterBuiltinClasses();
    if (ScreenSize().cx == 0) ResizeScreen(480, 640);
    CreateWindowExW(WS_EX_TOPMOST, u"HHTaskBar", u"", WS_POPUP | WS_VISIBLE, 0, 0, ScreenSize().cx,
                    kTaskbarHeight, nullptr, nullptr, nullptr, nullptr);
}

// Returns true once `done` holds, which is tested before each message, and false when WM_QUIT
// ended the loop.
bool RunModalLoop(HWND dialog, const std::function<bool()>& done) {
    MSG m;
    while (!done()) {
        if (!GetMessageW(&m, nullptr, 0, 0)) {
            // Fetching WM_QUIT cleared the pending flag; post it again with its code so the
            // enclosing loop ends as well.
            PostQuitMessage(static_cast<int>(m.wParam));
            return false;
        }
        // The dialog may have been destroyed by an earlier message, so its handle is looked up
        // each time.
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
    ResetDesktopTitle();
    SHSetNightDialogs(FALSE);
    g_backend = nullptr;
    g_started = false;
    SetScreenScale(1.0);
}

// Forgets the queue, the timers and the quit state (tests start afresh).
void ResetQueue() {
    Queue().clear();
    g_timers.clear();
    g_quitPending = false;
    g_quitting = false;
    ResetInput();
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
    ResetDesktopTitle();
    SHSetNightDialogs(FALSE);
    PlatSetMessageBoxHook(nullptr);
    RestoreStartScreenSize();
    g_started = false;
    EnsureStarted();
}

Backend* PlatCurrentBackend() { return CurrentBackend(); }

void PlatAddIdleSource(void (*poll)(void*), void* context, IdleRounds rounds) {
    if (poll) g_idle.push_back(IdleSource{poll, context, rounds});
}

void PlatSetIdleRounds(void (*poll)(void*), void* context, IdleRounds rounds) {
    for (IdleSource& s : g_idle)
        if (s.poll == poll && s.context == context) s.rounds = rounds;
}

void PlatSetIdleWait(int ms) { g_idleWait = ms < 1 ? 50 : ms; }

void PlatRemoveIdleSource(void (*poll)(void*), void* context) {
    g_idle.erase(
        std::remove_if(g_idle.begin(), g_idle.end(),
                       [&](const IdleSource& s) { return s.poll == poll && s.context == context; }),
        g_idle.end());
}

// Blocks until there is a message; 0 stands for WM_QUIT and -1 for a null `msg`.
BOOL GetMessageW(MSG* msg, HWND h, UINT lo, UINT hi) {
    if (!msg) return -1;
    return NextMessage(msg, h, lo, hi, true, true) > 0;
}

// WM_QUIT counts as a message here, hence >= 0. Even without waiting, a call can poll idle
// sources, compose a frame and handle backend events.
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
        // For these four keys the virtual key code equals the character code (VK_RETURN is 13), so
        // wParam passes unchanged.
        PostInput(msg->hwnd, WM_CHAR, msg->wParam, msg->lParam);
        return TRUE;
    }
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg || !msg->hwnd || PlatIsRemoteWindow(msg->hwnd)) return 0;
    Window* w = FromHandle(msg->hwnd);
    if (!w) return 0;
    LRESULT r = 0;
    try {
        r = SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    } catch (const std::bad_alloc&) {
        // The procedure is abandoned where it was, as after a failed
        // AllocateOrQuit; the queue runs the out-of-memory stop next.
        PlatNoteOutOfMemory();
    }
    // Looked up again because the procedure may have destroyed the window.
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
    Queue().push_back(MSG{h, message, wParam, lParam, Now(), LastInputPoint()});
    return TRUE;
}

// Calls the procedure directly, ahead of anything queued, and lets its exceptions through to the
// caller.
LRESULT SendMessageW(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (PlatIsRemoteWindow(h)) return PlatRemoteSendMessage(h, message, wParam, lParam);
    Window* w = FromHandle(h);
    if (!w || !w->proc) return 0;
    return w->proc(h, message, wParam, lParam);
}

// Sets a flag instead of queuing a message; a second call before retrieval replaces the code.
void PostQuitMessage(int code) {
    g_quitPending = true;
    g_quitCode = code;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(h, message, wParam, lParam) : 0;
}

UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT elapse, void*) {
    if (h && !FromHandle(h)) return 0;
    // With an interval of 0 the timer would be due in each round, and retrieval would never get as
    // far as the backend.
    if (elapse == 0) elapse = 1;
    for (Timer& t : g_timers)
        if (t.window == h && t.id == id) {
            // Setting an existing timer restarts its full wait from now.
            t.interval = elapse;
            t.due = Now() + elapse;
            return id ? id : 1;
        }
    g_timers.push_back(Timer{h, id, elapse, Now() + elapse});
    return id ? id : 1;
}

// TRUE if a timer was removed. Timer messages are made on retrieval, so no generated WM_TIMER is
// left in the queue.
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
    std::deque<MSG>& queue = Queue();
    queue.erase(
        std::remove_if(queue.begin(), queue.end(), [&](const MSG& m) { return m.hwnd == h; }),
        queue.end());
    ForgetInputWindow(h);
}
}  // namespace wm

BOOL MessageBeep(UINT) { return TRUE; }
