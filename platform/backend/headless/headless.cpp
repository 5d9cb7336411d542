// SPDX-License-Identifier: MIT
// The headless backend: an in-memory screen, input from a script, frames
// saved as PNG on request.
#include "platform/backend/headless/headless.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>
#include <thread>

#include "platform/api/windows.h"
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

// buttons is the state after the event: 1 while the left button is down, 0 once it is up.
BackendEvent Mouse(BackendEventType t, int x, int y, int buttons) {
    BackendEvent e;
    e.type = t;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    return e;
}

// Turns the next step into events; returns false when the step gave none.
void RunStep(Headless* h, const ScriptStep& s) {
    using K = ScriptStep::Kind;
    BackendEvent e;
    switch (s.kind) {
    case K::Tap:
        h->pending.push_back(Mouse(BackendEventType::MouseDown, s.x, s.y, 1));
        h->pending.push_back(Mouse(BackendEventType::MouseUp, s.x, s.y, 0));
        break;
    case K::Press:
        h->pending.push_back(Mouse(BackendEventType::MouseDown, s.x, s.y, 1));
        break;
    case K::Release:
        h->pending.push_back(Mouse(BackendEventType::MouseUp, s.x, s.y, 0));
        break;
    case K::Move:
        h->pending.push_back(Mouse(BackendEventType::MouseMove, s.x, s.y, 0));
        break;
    case K::Drag: {
        h->pending.push_back(Mouse(BackendEventType::MouseDown, s.x, s.y, 1));
        const int steps = 8;
        // Multiplying before dividing keeps the path even and makes the last move land exactly on
        // the end point. From x 10 to 90 the moves are at 20, 30 and so on to 90. Script
        // coordinates end at 32767, so the product with 8 fits an int.
        for (int i = 1; i <= steps; ++i)
            h->pending.push_back(Mouse(BackendEventType::MouseMove, s.x + (s.x2 - s.x) * i / steps,
                                       s.y + (s.y2 - s.y) * i / steps, 1));
        h->pending.push_back(Mouse(BackendEventType::MouseUp, s.x2, s.y2, 0));
        break;
    }
    case K::Key:
        // F1 is the help key, as on the desktop backend.
        e.type = s.value == VK_F1 && !s.mods ? BackendEventType::Help : BackendEventType::KeyDown;
        e.vk = s.value;
        e.mods = s.mods;
        h->pending.push_back(e);
        // A modifier alone is pressed and let go again (Alt alone opens the
        // menu); other keys report only their press.
        if (s.value == VK_MENU || s.value == VK_SHIFT || s.value == VK_CONTROL) {
            // The queue holds its own copy of the press, so the same event can be changed into the
            // release. The modifiers are cleared because nothing is held any more.
            e.type = BackendEventType::KeyUp;
            e.mods = 0;
            h->pending.push_back(e);
        }
        break;
    case K::Wheel:
        e.type = BackendEventType::Wheel;
        e.x = s.x;
        e.y = s.y;
        // For a wheel step x2 and y2 are not a second point but the turn, 120 for each notch:
        // positive x2 is right, positive y2 is up.
        e.wheelX = s.x2;
        e.wheelY = s.y2;
        e.mods = s.mods;
        h->pending.push_back(e);
        break;
    case K::Type:
        e.type = BackendEventType::Text;
        e.text = s.text;
        h->pending.push_back(e);
        break;
    case K::Help:
        e.type = BackendEventType::Help;
        h->pending.push_back(e);
        break;
    case K::Close:
        e.type = BackendEventType::Close;
        h->pending.push_back(e);
        break;
    case K::Focus:
        e.type = s.value ? BackendEventType::FocusIn : BackendEventType::FocusOut;
        h->pending.push_back(e);
        break;
    case K::Resize:
        e.type = BackendEventType::Resize;
        e.width = s.value;
        e.height = s.value2;
        h->pending.push_back(e);
        break;
    // Without a window the step fails and leaves no event; WaitEvent then returns false and the
    // script goes on with the next step.
    case K::Command:
        // The window manager posts it to the foreground (or main) window.
        if (!GetForegroundWindow() && !PlatFirstTopLevelWindow()) {
            Fail(h, s.line, "no window takes the command");
            break;
        }
        e.type = BackendEventType::Command;
        e.command = s.value;
        h->pending.push_back(e);
        break;
    case K::Screenshot:
        SaveScreen(h, s.text, s.line);
        break;
    case K::Call:
        if (s.call) s.call();
        break;
    // Neither makes an event. Idle thereby gives the program a turn, since WaitEvent returns false
    // after it; Wait is handled in WaitEvent and does not get this far.
    case K::Idle:
    case K::Wait:
        break;
    }
}

// Screenshots read the window manager's frame itself: it stays as it is
// until the next present, and a copy of the screen per frame would cost
// as much as composing it.
void Present(Backend* b, const PlatSurface& frame) { Self(b)->frame = &frame; }

// Pending events go first, then a running wait, and only then the next step, so input keeps the
// order of the script. False means no event this time. The timeout limits only the sleep of a wait
// step; nothing else here blocks.
bool WaitEvent(Backend* b, BackendEvent* ev, int timeout) {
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
                // Whole milliseconds are rounded down, so the sleep may end just before waitUntil;
                // the check after it then returns false and the next call finishes the wait.
                auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(h->waitUntil - now)
                        .count();
                // With 500 ms left and a timeout of 100 this sleeps 100 ms and returns false. The
                // wait stays active with the same end time, so short timeouts do not lengthen it.
                if (timeout >= 0 && timeout < left) left = timeout;
                std::this_thread::sleep_for(std::chrono::milliseconds(left));
                if (std::chrono::steady_clock::now() < h->waitUntil) return false;
            }
            h->waiting = false;
        }
        if (h->steps.empty()) {
            if (h->finished) {
                // Nothing more will come; the window manager ends its loops.
                return false;
            }
            // Set before Quit goes out so that it is sent once per run; later calls return false
            // until Reopen clears the flag.
            h->finished = true;
            // Saved before Quit is reported, while the screen still shows the result of the last
            // step and not the windows closing.
            if (!h->screenshot.empty()) SaveScreen(h, h->screenshot, 0);
            ev->type = BackendEventType::Quit;
            return true;
        }
        // The step is copied and removed before it runs, because a call step may itself add steps
        // or reset the queue. A step it puts in front is then truly the next one.
        ScriptStep s = h->steps.front();
        h->steps.pop_front();
        if (s.kind == ScriptStep::Kind::Wait) {
            h->waiting = true;
            // The time counts from when the step is reached. A wait of 0 has already ended on the
            // next turn of the loop, and the following step runs in the same call.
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

// Changes ASCII letters only, independent of the locale; the bytes of other UTF-8 characters pass
// through unchanged.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// Accepts plain decimal digits from lo to hi, without sign or blanks; leading zeros are fine. On
// failure *out keeps its value, so callers can set a default first.
bool ParseInt(const std::string& word, int lo, int hi, int* out) {
    // Nine digits give at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow.
    if (word.empty() || word.size() > 9) return false;
    int v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

}  // namespace

// Upper and lower case are equal. The table is searched first, then F1 to F12, then single letters
// and digits; "F" alone is the letter, while "F13" gives 0.
int PlatKeyFromName(const std::string& raw) {
    std::string n = Upper(raw);
    struct K {
        const char* name;
        int vk;
    };
    static const K kKeys[] = {
        {"ENTER", VK_RETURN},    {"RETURN", VK_RETURN},   {"ESC", VK_ESCAPE},
        {"ESCAPE", VK_ESCAPE},   {"TAB", VK_TAB},         {"BACK", VK_BACK},
        {"BACKSPACE", VK_BACK},  {"SPACE", VK_SPACE},     {"LEFT", VK_LEFT},
        {"RIGHT", VK_RIGHT},     {"UP", VK_UP},           {"DOWN", VK_DOWN},
        {"HOME", VK_HOME},       {"END", VK_END},         {"PGUP", VK_PRIOR},
        {"PAGEUP", VK_PRIOR},    {"PRIOR", VK_PRIOR},     {"PGDN", VK_NEXT},
        {"PAGEDOWN", VK_NEXT},   {"NEXT", VK_NEXT},       {"DELETE", VK_DELETE},
        {"DEL", VK_DELETE},      {"INSERT", VK_INSERT},   {"SHIFT", VK_SHIFT},
        {"CONTROL", VK_CONTROL}, {"CTRL", VK_CONTROL},    {"ALT", VK_MENU},
        {"PLUS", VK_OEM_PLUS},   {"MINUS", VK_OEM_MINUS},
    };
    for (const K& k : kKeys)
        if (n == k.name) return k.vk;
    if (n.size() >= 2 && n[0] == 'F') {
        int f;
        // The function keys have consecutive codes, so F3 is VK_F1 + 2.
        if (ParseInt(n.substr(1), 1, 12, &f)) return VK_F1 + f - 1;
    }
    if (n.size() == 1 && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= '0' && n[0] <= '9')))
        return n[0];
    return 0;
}

int PlatKeyChordFromName(const std::string& raw, int* mods) {
    std::string n = Upper(raw);
    int held = 0;
    size_t start = 0;
    for (;;) {
        size_t plus = n.find('+', start);
        // A plus at the very end is no separator but part of the key name, so "CTRL+" is looked up
        // whole and gives 0. The plus key is written PLUS, as in "CTRL+PLUS".
        if (plus == std::string::npos || plus + 1 == n.size()) break;
        const std::string part = n.substr(start, plus - start);
        if (part == "CTRL" || part == "CONTROL")
            held |= kKeyModCtrl;
        else if (part == "ALT")
            held |= kKeyModAlt;
        else if (part == "SHIFT")
            held |= kKeyModShift;
        else
            return 0;
        start = plus + 1;
    }
    const int vk = PlatKeyFromName(n.substr(start));
    // The modifiers are written only for a known key, and the caller may pass null if it does not
    // want them.
    if (vk && mods) *mods = held;
    return vk;
}

// All or nothing: the steps are gathered in a local list and appended to *steps only after the
// last line parsed, so a bad script leaves the caller's list as it was. error may be null.
bool PlatParseScript(const std::string& text, std::vector<ScriptStep>* steps, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::vector<ScriptStep> out;
    auto fail = [&](const std::string& what) {
        if (error) *error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        // Blank lines and comments count too, so the number in a message matches the line in the
        // file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::string rest = line.substr(start);
        size_t sp = rest.find_first_of(" \t");
        std::string verb = rest.substr(0, sp);
        // Blanks after the verb alone ("idle ") leave no arguments.
        size_t from = sp == std::string::npos ? sp : rest.find_first_not_of(" \t", sp);
        // The arguments are kept as written, with inner and trailing blanks, for the text of type
        // and the file name of screenshot; the other steps use the split words.
        std::string args = from == std::string::npos ? "" : rest.substr(from);
        std::vector<std::string> words;
        {
            std::istringstream ws(args);
            std::string w;
            while (ws >> w) words.push_back(w);
        }
        ScriptStep s;
        s.line = number;
        using K = ScriptStep::Kind;
        // Reads exactly count numbers from 0 to 32767; one word too many is as wrong as one too
        // few. With a count of 2 the null pointers for c and d are not touched.
        auto ints = [&](size_t count, int* a, int* b, int* c, int* d) {
            if (words.size() != count) return false;
            int* dst[] = {a, b, c, d};
            for (size_t i = 0; i < count; ++i)
                if (!ParseInt(words[i], 0, 32767, dst[i])) return false;
            return true;
        };
        if (verb == "tap" || verb == "press" || verb == "release" || verb == "move") {
            if (!ints(2, &s.x, &s.y, nullptr, nullptr)) return fail(verb + " needs X Y (pixels)");
            s.kind = verb == "tap"       ? K::Tap
                     : verb == "press"   ? K::Press
                     : verb == "release" ? K::Release
                                         : K::Move;
        } else if (verb == "drag") {
            if (!ints(4, &s.x, &s.y, &s.x2, &s.y2)) return fail("drag needs X1 Y1 X2 Y2 (pixels)");
            s.kind = K::Drag;
        } else if (verb == "key") {
            if (words.size() != 1) return fail("key needs one key name");
            s.value = PlatKeyChordFromName(words[0], &s.mods);
            if (!s.value) return fail("unknown key \"" + words[0] + "\"");
            s.kind = K::Key;
        } else if (verb == "wheel") {
            // wheel X Y [MODIFIERS+]up|down|left|right [NOTCHES]
            int notches = 1;
            if (words.size() < 3 || words.size() > 4 || !ParseInt(words[0], 0, 32767, &s.x) ||
                !ParseInt(words[1], 0, 32767, &s.y) ||
                (words.size() == 4 && !ParseInt(words[3], 1, 100, &notches)))
                return fail("wheel needs X Y up|down|left|right and a number of notches");
            std::string direction = Upper(words[2]);
            const size_t plus = direction.rfind('+');
            if (plus != std::string::npos) {
                // Only modifiers stand before the last plus, so a dummy key A completes them for
                // the chord parser and its result serves only as a check. "ctrl+shift+up" is
                // parsed as "CTRL+SHIFT+A", then leaves "UP" as the direction.
                if (!PlatKeyChordFromName(direction.substr(0, plus) + "+A", &s.mods))
                    return fail("unknown modifier in \"" + words[2] + "\"");
                direction = direction.substr(plus + 1);
            }
            // "wheel 10 20 down 3" gives y2 = -360, the same 1/120 notches that the SDL backend
            // reports.
            const int turn = 120 * notches;
            if (direction == "UP")
                s.y2 = turn;
            else if (direction == "DOWN")
                s.y2 = -turn;
            else if (direction == "RIGHT")
                s.x2 = turn;
            else if (direction == "LEFT")
                s.x2 = -turn;
            else
                return fail("wheel turns up, down, left or right");
            s.kind = K::Wheel;
        } else if (verb == "type") {
            if (args.empty()) return fail("type needs the text to type");
            s.kind = K::Type;
            s.text = args;
        } else if (verb == "command") {
            if (words.size() != 1 || !ParseInt(words[0], 0, 65535, &s.value))
                return fail("command needs one id from 0 to 65535");
            s.kind = K::Command;
        } else if (verb == "resize") {
            // The lower limit of 16 matches the SDL backend, which ignores window sizes below it.
            if (!ints(2, &s.value, &s.value2, nullptr, nullptr) || s.value < 16 || s.value2 < 16)
                return fail("resize needs W H (16 to 32767 pixels)");
            s.kind = K::Resize;
        } else if (verb == "screenshot") {
            if (args.empty()) return fail("screenshot needs a file name");
            s.kind = K::Screenshot;
            s.text = args;
        } else if (verb == "idle") {
            if (!words.empty()) return fail("idle takes nothing");
            s.kind = K::Idle;
        } else if (verb == "wait") {
            if (words.size() != 1 || !ParseInt(words[0], 0, 60000, &s.value))
                return fail("wait needs milliseconds from 0 to 60000");
            s.kind = K::Wait;
        } else if (verb == "help") {
            if (!words.empty()) return fail("help takes nothing");
            s.kind = K::Help;
        } else if (verb == "focus") {
            if (words.size() != 1 || (words[0] != "in" && words[0] != "out"))
                return fail("focus needs in or out");
            s.kind = K::Focus;
            s.value = words[0] == "in";
        } else if (verb == "close") {
            if (!words.empty()) return fail("close takes nothing");
            s.kind = K::Close;
        } else {
            return fail("unknown step \"" + verb + "\"");
        }
        out.push_back(std::move(s));
    }
    steps->insert(steps->end(), out.begin(), out.end());
    return true;
}

namespace {

// Reads a script whole. A folder or a read error is an error, not an
// empty run.
bool ReadScript(const char* path, std::string* text, std::string* error) {
    // Takes the error code as an argument because closing the file first could overwrite errno.
    auto fail = [&](int code) {
        *error = std::string("cannot read the script ") + path + ": " + std::strerror(code);
        return false;
    };
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    struct stat st {};
    // Opening a folder for reading succeeds, so it has to be recognised here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(EISDIR);
    }
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal that interrupts the read is not an error; the read is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int code = errno;
            ::close(fd);
            return fail(code);
        }
        if (n == 0) break;
        text->append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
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
    // The held steps are given out once and then forgotten; a later backend with the same path
    // reads the file again.
    if (g_checked.held && g_checked.path == path) {
        *steps = std::move(g_checked.steps);
        g_checked = CheckedScript{};
        return true;
    }
    std::string text;
    if (!ReadScript(path, &text, error)) return false;
    std::string why;
    if (!PlatParseScript(text, steps, &why)) {
        *error = std::string(path) + ": " + why;
        return false;
    }
    return true;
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

// Returns null when the script cannot be loaded; the message is not passed on here, so
// PlatHeadlessCheckOptions is the call that reports it. After a successful check the held steps
// are used without a second reading.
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
    // From here on the PlatHeadless calls work on this backend, even if an older one still exists.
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
