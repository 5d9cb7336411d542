// SPDX-License-Identifier: MIT
// A small clipboard manager for the desktop clipboard tests: it owns
// CLIPBOARD_MANAGER and, when a program asks it to SAVE_TARGETS, copies
// each listed target of CLIPBOARD, confirms, takes CLIPBOARD and serves the
// copies from then on. With --silent it owns CLIPBOARD_MANAGER but never
// answers, like a manager that hangs. With --hold-clipboard it takes
// CLIPBOARD instead and never answers a request for it, like a program
// that copied something and then hung (it prints "asked TARGET" for each
// request it leaves unanswered). With --keep-multiple it asks for
// all targets in one MULTIPLE request, as some managers do.
//
// It prints "ready" once it owns CLIPBOARD_MANAGER and "saved N" after
// saving N targets, one line each, on standard output.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Runs a single-threaded X11 event loop whose selection requests end in a save, a served copy, a
// refusal or silence. main sets up the connection, the window and the atoms below, which the other
// functions read as shared state, so it must do that before any of them runs. A save fills the map
// of copies through one conversion per target or one batched conversion, each waiting for its
// notification outside the main loop. Later requests for the clipboard are answered from that map
// alone, without going back to the program that supplied the data.
Display* display;
Window window;
Atom clipboard, manager, save_targets, targets, incoming;
// The type is kept beside the bytes because the owner may answer with a type that differs from the
// target's name, and a later requestor must be given the same one.
std::map<Atom, std::pair<Atom, std::string>> saved;  // target: type, data
bool use_multiple = false;

// Xlib's default handler ends the process on a protocol error. A requestor may destroy its window
// before we write to it, and that must not stop the manager.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Waits up to a second for the SelectionNotify of our conversion.
bool WaitForNotify(XEvent* event) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < deadline) {
        // Takes only SelectionNotify events out of the queue. Requests that arrive meanwhile stay
        // queued for the loop in main.
        if (XCheckTypedWindowEvent(display, window, SelectionNotify, event)) return true;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        // Sleeps until the server sends something, but at most 10 ms, so that the deadline is
        // checked again even when nothing arrives.
        poll(&fd, 1, 10);
    }
    return false;
}

// Reads and deletes a property of our window: its type and bytes.
bool Take(Atom property, Atom* type, std::string* bytes) {
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 64 MiB is read. Data of format 16 or 32 is refused,
    // since it could not be replayed as plain bytes. An empty property still succeeds, because
    // Xlib allocates one byte more than the data.
    const bool ok = XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType,
                                       type, &format, &count, &after, &data) == Success &&
                    data && format == 8;
    if (ok) bytes->assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return ok;
}

// All targets at once: (target, property) pairs in one MULTIPLE request.
void SaveMultiple(const std::vector<Atom>& list, Time time) {
    const Atom multiple = XInternAtom(display, "MULTIPLE", False);
    const Atom pairs_property = XInternAtom(display, "TEST_MANAGER_PAIRS", False);
    std::vector<Atom> pairs;
    for (size_t i = 0; i < list.size(); ++i) {
        pairs.push_back(list[i]);
        // Each target gets a property of its own, so the answers cannot overwrite each other. Two
        // targets A and B give A, TEST_MANAGER_0, B, TEST_MANAGER_1.
        pairs.push_back(XInternAtom(display, ("TEST_MANAGER_" + std::to_string(i)).c_str(), False));
    }
    XChangeProperty(display, window, pairs_property, XInternAtom(display, "ATOM_PAIR", False), 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(pairs.data()),
                    static_cast<int>(pairs.size()));
    XConvertSelection(display, clipboard, multiple, pairs_property, window, time);
    XFlush(display);
    XEvent event;
    if (!WaitForNotify(&event) || event.xselection.property == None) return;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<Atom> answered;
    // The pair list is read back because the owner marks a target it could not convert by
    // replacing that pair's property with None.
    if (XGetWindowProperty(display, window, pairs_property, 0, 1024, True, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32)
        answered.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
    if (data) XFree(data);
    // Steps by whole pairs; the i + 1 bound drops an odd atom at the end.
    for (size_t i = 0; i + 1 < answered.size(); i += 2) {
        std::string bytes;
        if (answered[i + 1] != None && Take(answered[i + 1], &type, &bytes))
            saved[answered[i]] = {type, bytes};
    }
}

// Every call uses the same property, so targets are converted one at a time, and reading with
// deletion empties it for the next. A target that is refused, times out or is not of format 8
// simply gets no entry.
void Save(Atom target, Time time) {
    XConvertSelection(display, clipboard, target, incoming, window, time);
    XFlush(display);
    XEvent event;
    if (!WaitForNotify(&event) || event.xselection.property == None) return;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, incoming, 0, 1 << 24, True, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 8)
        saved[target] = {type, std::string(reinterpret_cast<char*>(data), count)};
    if (data) XFree(data);
}

// A property of None tells the requestor that the conversion failed. Otherwise the data must
// already be in the property, since the requestor may read it as soon as this event arrives.
void Reply(const XSelectionRequestEvent& request, Atom property) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.property = property;
    reply.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
}

void SaveTargets(const XSelectionRequestEvent& request) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    std::vector<Atom> list;
    // The list lies on the requestor's window, so it is read without deleting it. With no property
    // the list stays empty: nothing is saved, yet the request is still confirmed.
    if (request.property != None &&
        XGetWindowProperty(display, request.requestor, request.property, 0, 1024, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data)
        list.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
    if (data) XFree(data);
    saved.clear();
    if (use_multiple)
        SaveMultiple(list, request.time);
    else
        for (Atom target : list) Save(target, request.time);
    Reply(request, request.property);
    // Ownership is taken only after the copying, because until then the conversions must reach the
    // program that holds the data.
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    // Counts the copies actually held, not the targets asked for: three listed with one refused
    // prints "saved 2".
    printf("saved %zu\n", saved.size());
    fflush(stdout);
}

void Serve(const XSelectionRequestEvent& request) {
    // Older clients may send None as the property; the convention is then to use the target atom
    // as its name.
    const Atom property = request.property == None ? request.target : request.property;
    if (request.target == targets) {
        // TARGETS is listed first although it is not in the map, since it is answered here rather
        // than from a copy.
        std::vector<Atom> list = {targets};
        for (const auto& [target, value] : saved) list.push_back(target);
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(list.data()),
                        static_cast<int>(list.size()));
        return Reply(request, property);
    }
    auto it = saved.find(request.target);
    if (it == saved.end()) return Reply(request, None);
    const std::string& bytes = it->second.second;
    XChangeProperty(display, request.requestor, property, it->second.first, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
    Reply(request, property);
}

}  // namespace

int main(int argc, char** argv) {
    const bool silent = argc > 1 && strcmp(argv[1], "--silent") == 0;
    const bool hold = argc > 1 && strcmp(argv[1], "--hold-clipboard") == 0;
    use_multiple = argc > 1 && strcmp(argv[1], "--keep-multiple") == 0;
    display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "clipboard manager: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    clipboard = XInternAtom(display, "CLIPBOARD", False);
    manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    save_targets = XInternAtom(display, "SAVE_TARGETS", False);
    targets = XInternAtom(display, "TARGETS", False);
    incoming = XInternAtom(display, "TEST_MANAGER_DATA", False);
    const Atom mine = hold ? clipboard : manager;
    XSetSelectionOwner(display, mine, window, CurrentTime);
    if (XGetSelectionOwner(display, mine) != window) {
        fprintf(stderr, "clipboard manager: another client holds the selection\n");
        return 1;
    }
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest) continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        if (hold) {
            // Never answered, but told: a test counts the questions.
            char* name = XGetAtomName(display, request.target);
            printf("asked %s\n", name ? name : "?");
            fflush(stdout);
            if (name) XFree(name);
            continue;
        }
        if (request.selection == manager && request.target == save_targets) {
            if (!silent) SaveTargets(request);
        } else if (request.selection == clipboard) {
            Serve(request);
        } else {
            Reply(request, None);
        }
    }
}
