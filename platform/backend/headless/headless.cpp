// SPDX-License-Identifier: MIT
// The headless backend: an in-memory screen, input from a script (read by
// script_reader.cpp, its input steps made events by script_commands.cpp),
// frames saved as PNG on request.
#include "platform/backend/headless/headless.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <thread>

#include "platform/api/windows.h"
#include "platform/sys/wake.h"
#include "platform/user/hooks.h"
#include "platform/user/testing.h"

namespace {

// Plays a list of input steps as backend events and keeps hold of the last frame presented, so a
// program can run without a display. Script text is parsed into steps, which wait in a queue;
// WaitEvent takes the next one only when no event is pending, and RunStep turns it into events
// that go out one per call. When the steps run out, the final screenshot is saved and Quit is
// reported once; adding steps later opens a new run. The PlatHeadless calls find the backend
// through g_current and may start one. A script that passed the option check is held in g_checked
// until the backend is created.
struct Headless {
    BackendOptions options;
    std::string screenshot;
    std::deque<ScriptStep> steps;
    // Events already made but not yet handed out. One step can leave several here: a drag leaves
    // ten, the press, eight moves and the release.
    std::deque<BackendEvent> pending;
    // Borrowed from the caller of Present and not freed here, so the surface must outlive each
    // screenshot and each look at the screen.
    const PlatSurface* frame = nullptr;  // the last frame presented
    PlatSurface blank;                   // the screen before the first frame
    bool finished = false;               // the steps ran out and Quit went out
    // Once a step has failed this stays 1 until PlatHeadlessReset, whatever later steps do.
    int status = 0;
    // True while a wait step is running; waitUntil has a meaning only then.
    bool waiting = false;
    std::chrono::steady_clock::time_point waitUntil;
};

// The headless backend created last, which the PlatHeadless calls work on. The pointer does not
// own it: Destroy frees the backend.
Headless* g_current = nullptr;

Headless* Self(Backend* b) { return static_cast<Headless*>(b->impl); }

// The screen is drawn at the options' scale (1 unless asked): a screenshot
// holds its device pixels.
double FrameScale(Backend* b) { return Self(b)->options.scale; }

void Fail(Headless* h, int line, const std::string& what) {
    if (line > 0)
        std::fprintf(stderr, "velmora: script line %d: %s\n", line, what.c_str());
    else
        std::fprintf(stderr, "velmora: %s\n", what.c_str());
    h->status = 1;
}

// The last frame; a white screen before the first one.
const PlatSurface& ScreenOf(Headless* h) {
    const PlatSurface* f = h->frame;
    // A frame whose pixel count does not match its size is not handed out; the blank screen stands
    // in for it, in the frame's own size.
    if (f && f->width > 0 && f->pixels.size() == static_cast<size_t>(f->width) * f->height)
        return *f;
    // The size comes from the frame if there is one, then from the options if positive, then falls
    // back to 480 by 640.
    const int width = f ? f->width : h->options.width > 0 ? h->options.width : 480;
    const int height = f ? f->height : h->options.height > 0 ? h->options.height : 640;
    PlatSurface& s = h->blank;
    // The blank screen is allocated on first use and kept, so repeated calls return the same
    // surface until the size changes.
    if (s.width != width || s.height != height || s.pixels.empty()) s.Resize(width, height);
    return s;
}

void SaveScreen(Headless* h, const std::string& file, int line) {
    std::string why;
    if (!PlatWritePng(ScreenOf(h), file.c_str(), &why))
        Fail(h, line, "cannot write the screenshot " + file + ": " + why);
}

// Carries out a step: an input step as its events, the others here.
void RunStep(Headless* h, const ScriptStep& s) {
    if (PlatScriptStepEvents(s, &h->pending)) return;
    switch (s.kind) {
    case ScriptStep::Kind::Command: {
        // The window manager posts it to the foreground (or main) window.
        if (!GetForegroundWindow() && !PlatFirstTopLevelWindow()) {
            Fail(h, s.line, "no window takes the command");
            break;
        }
        BackendEvent e;
        e.type = BackendEventType::Command;
        e.command = s.value;
        h->pending.push_back(e);
        break;
    }
    case ScriptStep::Kind::Screenshot:
        SaveScreen(h, s.text, s.line);
        break;
    case ScriptStep::Kind::Call:
        if (s.call) s.call();
        break;
    default:
        break;
    }
}

// Screenshots read the window manager's frame itself: it stays as it is
// until the next present, and a copy of the screen per frame would cost
// as much as composing it.
void Present(Backend* b, const PlatSurface& frame) { Self(b)->frame = &frame; }

bool WaitEvent(Backend* b, BackendEvent* ev, int timeout_ms) {
    Headless* h = Self(b);
    for (;;) {
        if (!h->pending.empty()) {
            *ev = h->pending.front();
            h->pending.pop_front();
            return true;
        }
        if (h->waiting) {
            auto now = std::chrono::steady_clock::now();
            if (now < h->waitUntil) {
                auto left_ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(h->waitUntil - now)
                        .count();
                if (timeout_ms >= 0 && timeout_ms < left_ms) left_ms = timeout_ms;
                // A wake (a signal, a second start at the socket) ends the
                // wait early; the script's wait goes on at the next call.
                PlatWaitForWake(-1, static_cast<int>(left_ms));
                if (std::chrono::steady_clock::now() < h->waitUntil) return false;
            }
            h->waiting = false;
        }
        if (h->steps.empty()) {
            if (h->finished) {
                // Nothing more will come; the window manager ends its loops.
                return false;
            }
            h->finished = true;
            if (!h->screenshot.empty()) SaveScreen(h, h->screenshot, 0);
            ev->type = BackendEventType::Quit;
            return true;
        }
        ScriptStep s = h->steps.front();
        h->steps.pop_front();
        if (s.kind == ScriptStep::Kind::Wait) {
            h->waiting = true;
            h->waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(s.value);
            continue;
        }
        RunStep(h, s);
        // A step that made no event (screenshot, idle, call) lets
        // the program run before the next one.
        if (h->pending.empty()) return false;
    }
}

// The desktop hands the focus over at once.
void Raise(Backend* b) {
    BackendEvent e;
    e.type = BackendEventType::FocusIn;
    // The focus event queues behind events already pending: a window raised between the press and
    // the release of a tap sees the release first.
    Self(b)->pending.push_back(e);
}

void Destroy(Backend* b) {
    Headless* h = Self(b);
    // Another headless backend may have been created since; its pointer must survive the end of
    // this one.
    if (g_current == h) g_current = nullptr;
    delete h;
    delete b;
}

Headless* Current() {
    if (!g_current) {
        // Starts the window manager, which makes a headless backend when
        // none was chosen.
        PlatCurrentBackend();
    }
    if (!g_current) {
        BackendOptions options;
        PlatCreateHeadlessBackend(options);
    }
    return g_current;
}

// New steps after the script ran out: the window manager takes input
// again.
void Reopen(Headless* h) {
    // During a run that has not ended there is nothing to reopen. After one, clearing the flag
    // also lets the new run end with its own screenshot and Quit.
    if (!h->finished) return;
    h->finished = false;
    PlatUserAcceptInputAgain();
}

// The script the start checked, kept for the backend it then creates: a
// pipe or /dev/stdin has nothing left for a second reading.
struct CheckedScript {
    std::string path;
    std::vector<ScriptStep> steps;
    // Needed beside the list, since a script of nothing but comments is valid and has no steps.
    bool held = false;
};
CheckedScript g_checked;

// Reads and parses a whole script file once; on failure the message names
// the file (and the bad line).
bool LoadScript(const char* path, std::vector<ScriptStep>* steps, std::string* error) {
    if (g_checked.held && g_checked.path == path) {
        *steps = std::move(g_checked.steps);
        g_checked = CheckedScript{};
        return true;
    }
    return PlatReadScriptFile(path, steps, error);
}

}  // namespace

bool PlatHeadlessCheckOptions(const BackendOptions& options, std::string* error) {
    // Dropping an earlier result first makes LoadScript read the file now instead of returning
    // what a previous check held.
    g_checked = CheckedScript{};
    if (!options.script) return true;
    std::vector<ScriptStep> steps;
    if (!LoadScript(options.script, &steps, error)) return false;
    g_checked.path = options.script;
    g_checked.steps = std::move(steps);
    g_checked.held = true;
    return true;
}

Backend* PlatCreateHeadlessBackend(const BackendOptions& options) {
    auto* h = new Headless;
    h->options = options;
    if (options.screenshot) h->screenshot = options.screenshot;
    if (options.script) {
        std::vector<ScriptStep> steps;
        std::string error;
        if (!LoadScript(options.script, &steps, &error)) {
            delete h;
            return nullptr;
        }
        h->steps.assign(steps.begin(), steps.end());
    }
    auto* b = new Backend{};
    b->impl = h;
    b->present = Present;
    b->wait_event = WaitEvent;
    b->raise = Raise;
    b->destroy = Destroy;
    b->frame_scale = FrameScale;
    g_current = h;
    return b;
}

// The text is parsed as a whole before the first step is added, so a bad line adds nothing.
bool PlatHeadlessAddScript(const std::string& text, std::string* error) {
    std::vector<ScriptStep> steps;
    if (!PlatParseScript(text, &steps, error)) return false;
    for (const ScriptStep& s : steps) PlatHeadlessAddStep(s);
    return true;
}

void PlatHeadlessAddStep(const ScriptStep& step) {
    Headless* h = Current();
    if (!h) return;
    Reopen(h);
    h->steps.push_back(step);
}

// Steps added one after another through this call run in reverse order, as each goes in front of
// the one before.
void PlatHeadlessAddStepNext(const ScriptStep& step) {
    Headless* h = Current();
    if (!h) return;
    Reopen(h);
    h->steps.push_front(step);
}

void PlatHeadlessAddCall(std::function<void()> fn) {
    ScriptStep s;
    s.kind = ScriptStep::Kind::Call;
    s.call = std::move(fn);
    PlatHeadlessAddStep(s);
}

// The reference points at the live frame or the blank screen, not at a copy: a caller that
// compares two moments must copy the first.
const PlatSurface& PlatHeadlessScreen() {
    static const PlatSurface empty;
    Headless* h = Current();
    return h ? ScreenOf(h) : empty;
}

int PlatHeadlessStatus() {
    Headless* h = Current();
    return h ? h->status : 0;
}

// The last frame is kept, so the screen still shows it. If no step is added before the next
// WaitEvent, that call ends the run again with Quit.
void PlatHeadlessReset() {
    Headless* h = Current();
    if (!h) return;
    h->steps.clear();
    h->pending.clear();
    h->status = 0;
    h->waiting = false;
    Reopen(h);
}
