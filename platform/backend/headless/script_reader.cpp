// SPDX-License-Identifier: MIT
// The script reader: a script's text into steps, key names into virtual
// keys, and a script file read whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "platform/api/windows.h"
#include "platform/backend/headless/script.h"

namespace {

// Changes ASCII letters only, whatever the locale; bytes of UTF-8 text pass through unchanged.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// Takes plain digits only, so a sign or a blank inside the word fails. *out is written only on
// success, which lets a caller keep a default in it.
bool ParseInt(const std::string& word, int lo, int hi, int* out) {
    // Nine digits give at most 999999999, so v cannot overflow a 32-bit int. Leading zeros count
    // too: ten characters fail even when their value is small.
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

// One line's words after its verb.
struct Line {
    std::string verb;
    std::string args;  // everything after the verb and its blanks
    // args split at white space. The type and screenshot steps take args itself, so blanks inside
    // and after their text survive.
    std::vector<std::string> words;
};

// `count` whole numbers from 0 to 32767, into a, b, c, d.
bool Ints(const Line& l, size_t count, int* a, int* b, int* c, int* d) {
    // The count must match exactly, so an extra word is an error. Callers pass nullptr for the
    // slots past count, which the loop never reaches.
    if (l.words.size() != count) return false;
    int* slots[] = {a, b, c, d};
    for (size_t i = 0; i < count; ++i)
        if (!ParseInt(l.words[i], 0, 32767, slots[i])) return false;
    return true;
}

// tap, press, release, move: X Y; drag: X1 Y1 X2 Y2.
bool ReadPointer(const Line& l, ScriptStep* s, std::string* what) {
    using K = ScriptStep::Kind;
    if (l.verb == "drag") {
        if (!Ints(l, 4, &s->x, &s->y, &s->x2, &s->y2)) {
            *what = "drag needs X1 Y1 X2 Y2 (pixels)";
            return false;
        }
        s->kind = K::Drag;
        return true;
    }
    if (!Ints(l, 2, &s->x, &s->y, nullptr, nullptr)) {
        *what = l.verb + " needs X Y (pixels)";
        return false;
    }
    // Move is what remains after the other names, so a new verb sent to this reader needs its own
    // branch or it becomes a move.
    s->kind = l.verb == "tap"       ? K::Tap
              : l.verb == "press"   ? K::Press
              : l.verb == "release" ? K::Release
                                    : K::Move;
    return true;
}

// click right|back|forward X Y: another button than the left pressed and
// let go.
bool ReadClick(const Line& l, ScriptStep* s, std::string* what) {
    const std::vector<std::string>& words = l.words;
    const BackendButton button = words.empty()           ? BackendButton::Unset
                                 : words[0] == "right"   ? BackendButton::Right
                                 : words[0] == "back"    ? BackendButton::Back
                                 : words[0] == "forward" ? BackendButton::Forward
                                                         : BackendButton::Unset;
    // Unset stands for both a missing and an unknown button name. The size test comes before
    // words[1] and words[2] are read, and that order must stay.
    if (button == BackendButton::Unset || words.size() != 3 ||
        !ParseInt(words[1], 0, 32767, &s->x) || !ParseInt(words[2], 0, 32767, &s->y)) {
        *what = "click needs right, back or forward and X Y (pixels)";
        return false;
    }
    s->kind = ScriptStep::Kind::Click;
    s->value = static_cast<int>(button);
    return true;
}

// wheel X Y [MODIFIERS+]up|down|left|right [NOTCHES]
bool ReadWheel(const Line& l, ScriptStep* s, std::string* what) {
    const std::vector<std::string>& words = l.words;
    // Stays 1 when the line gives no number, since ParseInt then never runs on it.
    int notches = 1;
    // The tests run left to right: the word count first, then the words it proves to exist.
    if (words.size() < 3 || words.size() > 4 || !ParseInt(words[0], 0, 32767, &s->x) ||
        !ParseInt(words[1], 0, 32767, &s->y) ||
        (words.size() == 4 && !ParseInt(words[3], 1, 100, &notches))) {
        *what = "wheel needs X Y up|down|left|right and a number of notches";
        return false;
    }
    std::string direction = Upper(words[2]);
    // The last plus parts the direction from its modifiers: "ctrl+shift+up" splits into CTRL+SHIFT
    // and UP.
    const size_t plus = direction.rfind('+');
    if (plus != std::string::npos) {
        // The chord parser wants a key at the end, so "+A" supplies one. Only the modifiers are
        // used; a 0 result can then only mean a bad modifier.
        if (!PlatKeyChordFromName(direction.substr(0, plus) + "+A", &s->mods)) {
            *what = "unknown modifier in \"" + words[2] + "\"";
            return false;
        }
        direction = direction.substr(plus + 1);
    }
    // One notch is 120 units; down and left are negative. "wheel 5 5 down 3" stores y2 = -360 and
    // leaves x2 at 0.
    const int turn = 120 * notches;
    if (direction == "UP")
        s->y2 = turn;
    else if (direction == "DOWN")
        s->y2 = -turn;
    else if (direction == "RIGHT")
        s->x2 = turn;
    else if (direction == "LEFT")
        s->x2 = -turn;
    else {
        *what = "wheel turns up, down, left or right";
        return false;
    }
    s->kind = ScriptStep::Kind::Wheel;
    return true;
}

// A step with one argument (key, type, command, resize, screenshot, wait,
// focus).
bool ReadValue(const Line& l, ScriptStep* s, std::string* what) {
    using K = ScriptStep::Kind;
    const std::vector<std::string>& words = l.words;
    // Returns false so that a bad value can set its message and leave in one statement.
    auto fail = [what](const char* why) {
        *what = why;
        return false;
    };
    if (l.verb == "key") {
        if (words.size() != 1) return fail("key needs one key name");
        // 0 is no valid key here, so value itself shows whether the name was known.
        s->value = PlatKeyChordFromName(words[0], &s->mods);
        if (!s->value) {
            *what = "unknown key \"" + words[0] + "\"";
            return false;
        }
        s->kind = K::Key;
    } else if (l.verb == "type") {
        if (l.args.empty()) return fail("type needs the text to type");
        s->kind = K::Type;
        s->text = l.args;
    } else if (l.verb == "command") {
        if (words.size() != 1 || !ParseInt(words[0], 0, 65535, &s->value))
            return fail("command needs one id from 0 to 65535");
        s->kind = K::Command;
    } else if (l.verb == "resize") {
        // Ints enforces the upper limit of 32767; the lower limit of 16 is added here for both
        // sides.
        if (!Ints(l, 2, &s->value, &s->value2, nullptr, nullptr) || s->value < 16 || s->value2 < 16)
            return fail("resize needs W H (16 to 32767 pixels)");
        s->kind = K::Resize;
    } else if (l.verb == "screenshot") {
        if (l.args.empty()) return fail("screenshot needs a file name");
        s->kind = K::Screenshot;
        s->text = l.args;
    } else if (l.verb == "wait") {
        if (words.size() != 1 || !ParseInt(words[0], 0, 60000, &s->value))
            return fail("wait needs milliseconds from 0 to 60000");
        s->kind = K::Wait;
    } else {  // focus
        // Last branch of the chain: any other verb the table sends to ReadValue would be read as
        // focus.
        if (words.size() != 1 || (words[0] != "in" && words[0] != "out"))
            return fail("focus needs in or out");
        s->kind = K::Focus;
        s->value = words[0] == "in";
    }
    return true;
}

// The steps that take nothing after their verb.
bool ReadBare(const Line& l, ScriptStep* s, std::string* what) {
    if (!l.words.empty()) {
        *what = l.verb + " takes nothing";
        return false;
    }
    // Close is the remaining case, so a new bare verb needs its own branch before it.
    s->kind = l.verb == "idle"    ? ScriptStep::Kind::Idle
              : l.verb == "help"  ? ScriptStep::Kind::Help
              : l.verb == "leave" ? ScriptStep::Kind::Leave
                                  : ScriptStep::Kind::Close;
    return true;
}

// Links a verb to its reader. A reader that returns false has put the reason in *what; on success
// it has set the step's kind and values.
struct Verb {
    const char* name;
    bool (*read)(const Line& line, ScriptStep* step, std::string* what);
};

// Verbs are compared as written, so "Tap" is unknown although key names ignore case. A new verb
// needs a row here, a branch in its reader and a case in PlatScriptStepEvents.
constexpr Verb kVerbs[] = {
    {"tap", ReadPointer},  {"press", ReadPointer},    {"release", ReadPointer},
    {"move", ReadPointer}, {"drag", ReadPointer},     {"key", ReadValue},
    {"wheel", ReadWheel},  {"type", ReadValue},       {"command", ReadValue},
    {"resize", ReadValue}, {"screenshot", ReadValue}, {"idle", ReadBare},
    {"wait", ReadValue},   {"help", ReadBare},        {"focus", ReadValue},
    {"close", ReadBare},   {"click", ReadClick},      {"leave", ReadBare},
};

// Splits a line into its verb, the text after it and its words; false for
// blank lines and comments.
bool SplitLine(std::string line, Line* out) {
    // std::getline removes only the line feed. Without this, a script with CRLF line ends would
    // type the carriage return or put it in a file name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    // Only a # that opens the line starts a comment; "type #1" types "#1".
    if (start == std::string::npos || line[start] == '#') return false;
    const std::string rest = line.substr(start);
    const size_t blank = rest.find_first_of(" \t");
    out->verb = rest.substr(0, blank);
    // Blanks after the verb alone ("idle ") leave no arguments.
    const size_t from = blank == std::string::npos ? blank : rest.find_first_not_of(" \t", blank);
    out->args = from == std::string::npos ? "" : rest.substr(from);
    // For "  type a  b" the verb is "type", args is "a  b" with both blanks, and words holds "a"
    // and "b".
    std::istringstream words(out->args);
    for (std::string w; words >> w;) out->words.push_back(w);
    return true;
}

}  // namespace

// Tries the named keys first, then F1 to F12, then single letters and digits. Case does not
// matter, and several names may share one key.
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
        {"PLUS", VK_OEM_PLUS},   {"MINUS", VK_OEM_MINUS}, {"APPS", VK_APPS},
    };
    for (const K& k : kKeys)
        if (n == k.name) return k.vk;
    // The length test leaves a lone "F" to the letter case below. "F3" gives VK_F1 + 2, while
    // "F13" fails the range, falls through and ends as 0.
    if (n.size() >= 2 && n[0] == 'F') {
        int f;
        if (ParseInt(n.substr(1), 1, 12, &f)) return VK_F1 + f - 1;
    }
    // The virtual keys of letters and digits equal their upper-case ASCII codes, so the character
    // itself is the result.
    if (n.size() == 1 && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= '0' && n[0] <= '9')))
        return n[0];
    return 0;
}

// Each part before a plus must be a modifier, and what follows the last one is the key. A modifier
// name on its own, such as "ALT", is therefore the key, with no modifiers held.
int PlatKeyChordFromName(const std::string& raw, int* mods) {
    std::string n = Upper(raw);
    int held = 0;
    size_t start = 0;
    for (;;) {
        size_t plus = n.find('+', start);
        // A plus at the very end separates nothing, so it stays in the key name. "CTRL++" leaves
        // "+", which is no key name and gives 0; the plus key is written "CTRL+PLUS".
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
    // *mods is left alone for a bad name, and a caller that does not need the modifiers may pass
    // null.
    if (vk && mods) *mods = held;
    return vk;
}

// Steps gather in a local list and join *steps only when every line was good, so a bad script adds
// nothing. Steps already in *steps stay in front. error may be null.
bool PlatParseScript(const std::string& text, std::vector<ScriptStep>* steps, std::string* error) {
    std::istringstream in(text);
    std::vector<ScriptStep> out;
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Blank lines and comments are counted too, so the number matches the line in the file.
        ++number;
        Line line;
        if (!SplitLine(raw, &line)) continue;
        ScriptStep s;
        s.line = number;
        const Verb* verb = nullptr;
        for (const Verb& v : kVerbs)
            if (line.verb == v.name) verb = &v;
        // Set in advance for the case where no verb matches; a reader that fails replaces it with
        // its own reason.
        std::string what = "unknown step \"" + line.verb + "\"";
        if (!verb || !verb->read(line, &s, &what)) {
            if (error) *error = "line " + std::to_string(number) + ": " + what;
            return false;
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
    // Takes the error code as an argument, because a close between the failed call and the message
    // may change errno.
    auto fail = [&](int code) {
        *error = std::string("cannot read the script ") + path + ": " + std::strerror(code);
        return false;
    };
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    struct stat st {};
    // Opening a folder read-only succeeds, so it has to be recognised here. If fstat itself fails,
    // the read below still decides.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(EISDIR);
    }
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal interrupted the read before any data came; nothing is lost by trying again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int code = errno;
            ::close(fd);
            return fail(code);
        }
        // 0 marks the end of the file. A short read is no end, so the loop goes on until this.
        if (n == 0) break;
        text->append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

bool PlatReadScriptFile(const char* path, std::vector<ScriptStep>* steps, std::string* error) {
    std::string text;
    if (!ReadScript(path, &text, error)) return false;
    std::string why;
    if (!PlatParseScript(text, steps, &why)) {
        *error = std::string(path) + ": " + why;
        return false;
    }
    return true;
}
