// SPDX-License-Identifier: MIT
// Our own owner of the X11 CLIPBOARD selection (see x11_selection.h).
// Every X call happens on the selection thread, on a connection of its own;
// the program's thread only swaps data under the mutex and waits for short
// answers. (libX11 1.8 and later initialise their thread support by
// themselves, so this connection and SDL's may be used from two threads.)
#include "platform/sys/x11_selection.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/sys/x11_errors.h"
#include "platform/sys/x11_loss.h"
#include "platform/sys/xlib.h"

namespace {

// Text for clients that read only Latin-1 (STRING, TEXT): each character
// up to U+00FF as its byte, every other one (and any malformed UTF-8) as
// "?".
std::string Latin1Of(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead < 0x80         ? 1
                        : (lead >> 5) == 6  ? 2
                        : (lead >> 4) == 14 ? 3
                        : (lead >> 3) == 30 ? 4
                                            : 0;
        bool whole = length > 0 && i + length <= utf8.size();
        for (size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            out += '?';
            ++i;
            continue;
        }
        unsigned code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += code <= 0xFF ? static_cast<char>(code) : '?';
        i += length;
    }
    return out;
}

// What a stopped or stuck selection thread leaves behind, kept reachable to
// the end of the process.
Display* g_abandoned_display = nullptr;
void* g_abandoned = nullptr;

}  // namespace

struct X11Selection::Impl {
    Display* display = nullptr;
    Window window = 0;
    Atom clipboard = 0, targets = 0, timestamp = 0, utf8 = 0, text_plain = 0, rtf = 0, app_rtf = 0,
         incr_type = 0, transfer = 0, clock = 0, text_atom = 0, multiple = 0, atom_pair = 0,
         manager = 0, save_targets = 0, save_list = 0;
    int wake[2] = {-1, -1};
    std::thread thread;

    std::mutex mutex;
    std::condition_variable changed;
    bool started = false, start_ok = false, stop = false, finished = false;
    std::optional<std::string> text, rich;
    unsigned offers_asked = 0, offers_done = 0;
    unsigned fetches_asked = 0, fetches_done = 0;
    Foreign fetched;
    unsigned handovers_asked = 0, handovers_done = 0;
    bool handed_over = false;
    std::atomic<bool> lost{true};

    // Selection thread only.
    bool owned = false;
    Time owned_since = CurrentTime;
    // A fetch asks for text/rtf, then for UTF8_STRING; `fetch_target` is
    // the one awaited (None: no fetch under way).
    Atom fetch_target = None;
    // A transfer in pieces (INCR) under way, and what came of it so far.
    bool incr = false;
    bool incr_unwanted = false;  // of another form or too large: read to its end, then dropped
    std::string incr_data;
    Foreign fetch_result;
    std::chrono::steady_clock::time_point fetch_deadline;
    std::chrono::steady_clock::time_point fetch_end;  // of the whole fetch
    bool handing_over = false;

    void Wake() {
        char c = 1;
        (void)!::write(wake[1], &c, 1);
    }

    bool Connect(const char* name) {
        display = xlib.OpenDisplay(name);
        if (!display) return false;
        PlatWatchXDisplay(display);
        // A requestor may go away before we answer it: errors on our
        // connection are no reason to end the program.
        PlatOwnXErrors(display);
        window = xlib.CreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        xlib.SelectInput(display, window, PropertyChangeMask);
        clipboard = xlib.InternAtom(display, "CLIPBOARD", False);
        targets = xlib.InternAtom(display, "TARGETS", False);
        timestamp = xlib.InternAtom(display, "TIMESTAMP", False);
        utf8 = xlib.InternAtom(display, "UTF8_STRING", False);
        text_plain = xlib.InternAtom(display, "text/plain;charset=utf-8", False);
        rtf = xlib.InternAtom(display, "text/rtf", False);
        app_rtf = xlib.InternAtom(display, "application/rtf", False);
        incr_type = xlib.InternAtom(display, "INCR", False);
        transfer = xlib.InternAtom(display, "VELMORA_SELECTION", False);
        clock = xlib.InternAtom(display, "VELMORA_CLOCK", False);
        text_atom = xlib.InternAtom(display, "TEXT", False);
        multiple = xlib.InternAtom(display, "MULTIPLE", False);
        atom_pair = xlib.InternAtom(display, "ATOM_PAIR", False);
        manager = xlib.InternAtom(display, "CLIPBOARD_MANAGER", False);
        save_targets = xlib.InternAtom(display, "SAVE_TARGETS", False);
        save_list = xlib.InternAtom(display, "VELMORA_SAVE_TARGETS", False);
        return true;
    }

    // The server's time now: a zero-length append to a property of our
    // window comes back as a PropertyNotify that carries the time.
    Time ServerTime() {
        xlib.ChangeProperty(display, window, clock, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent event;
        auto is_clock = [](Display*, XEvent* e, XPointer arg) -> Bool {
            auto* self = reinterpret_cast<Impl*>(arg);
            return e->type == PropertyNotify && e->xproperty.window == self->window &&
                   e->xproperty.atom == self->clock;
        };
        xlib.IfEvent(display, &event, is_clock, reinterpret_cast<XPointer>(this));
        return event.xproperty.time;
    }

    size_t MaxPropertyBytes() {
        long units = xlib.ExtendedMaxRequestSize(display);
        if (units == 0) units = xlib.MaxRequestSize(display);
        return static_cast<size_t>(units) * 4 - 1024;
    }

    // The forms we offer, by the data we hold: text as UTF-8 and, for
    // old clients, as Latin-1 (STRING, TEXT); Rich Text under both names.
    std::vector<Atom> DataTargets(bool plain, bool rich_text) const {
        std::vector<Atom> list;
        if (plain) list.insert(list.end(), {utf8, text_plain, XA_STRING, text_atom});
        if (rich_text) list.insert(list.end(), {rtf, app_rtf});
        return list;
    }

    // Puts `target` of our data into `property` of `requestor`; false when
    // we do not have it (or it is too big for one request).
    bool Convert(Atom target, Window requestor, Atom property,
                 const std::optional<std::string>& plain,
                 const std::optional<std::string>& rich_text) {
        auto put = [&](Atom type, int format, const void* data, size_t count) {
            if (count * static_cast<size_t>(format / 8) > MaxPropertyBytes()) return false;
            xlib.ChangeProperty(display, requestor, property, type, format, PropModeReplace,
                                static_cast<const unsigned char*>(data), static_cast<int>(count));
            return true;
        };
        if (target == targets) {
            std::vector<Atom> list = {targets, timestamp, multiple};
            for (Atom a : DataTargets(plain.has_value(), rich_text.has_value())) list.push_back(a);
            return put(XA_ATOM, 32, list.data(), list.size());
        }
        if (target == timestamp) {
            long when = static_cast<long>(owned_since);
            return put(XA_INTEGER, 32, &when, 1);
        }
        if ((target == utf8 || target == text_plain) && plain)
            return put(target, 8, plain->data(), plain->size());
        if ((target == XA_STRING || target == text_atom) && plain) {
            const std::string latin1 = Latin1Of(*plain);
            return put(XA_STRING, 8, latin1.data(), latin1.size());
        }
        if ((target == rtf || target == app_rtf) && rich_text)
            return put(target, 8, rich_text->data(), rich_text->size());
        return false;
    }

    // MULTIPLE: the requestor's property holds (target, property) pairs;
    // each is converted, and a pair we cannot give gets the property None.
    bool ConvertMultiple(Window requestor, Atom property, const std::optional<std::string>& plain,
                         const std::optional<std::string>& rich_text) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (property == None ||
            xlib.GetWindowProperty(display, requestor, property, 0, 1024, False, AnyPropertyType,
                                   &type, &format, &count, &after, &data) != Success)
            return false;
        bool ok = data && format == 32;
        if (ok) {
            // Format-32 data comes as longs, whatever their size on the wire.
            auto* pairs = reinterpret_cast<Atom*>(data);
            for (unsigned long i = 0; i + 1 < count; i += 2)
                if (pairs[i] == multiple || pairs[i + 1] == None ||
                    !Convert(pairs[i], requestor, pairs[i + 1], plain, rich_text))
                    pairs[i + 1] = None;
            xlib.ChangeProperty(display, requestor, property, type, 32, PropModeReplace, data,
                                static_cast<int>(count));
        }
        if (data) xlib.Free(data);
        return ok;
    }

    void Answer(const XSelectionRequestEvent& request) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = request.display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.property = None;
        reply.time = request.time;
        Atom property = request.property == None ? request.target : request.property;

        std::optional<std::string> plain, rich_text;
        {
            std::lock_guard<std::mutex> lock(mutex);
            plain = text;
            rich_text = rich;
        }
        if (owned && request.selection == clipboard) {
            const bool ok =
                request.target == multiple
                    ? ConvertMultiple(request.requestor, request.property, plain, rich_text)
                    : Convert(request.target, request.requestor, property, plain, rich_text);
            if (ok) reply.property = property;
        }
        xlib.SendEvent(display, request.requestor, False, NoEventMask,
                       reinterpret_cast<XEvent*>(&reply));
    }

    // Half a second for each answer or piece, and never past the end of
    // the whole fetch's time.
    void ExtendFetchDeadline() {
        fetch_deadline =
            std::min(std::chrono::steady_clock::now() + std::chrono::milliseconds(500), fetch_end);
    }

    void StartFetchStep(Atom target) {
        xlib.ConvertSelection(display, clipboard, target, transfer, window, CurrentTime);
        fetch_target = target;
        ExtendFetchDeadline();
    }

    void StartFetch() {
        fetch_result = Foreign{};
        // The poll below wakes every 50 ms: the fetch ends within its time.
        fetch_end = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(X11Selection::kForeignWaitMs - 60);
        if (xlib.GetSelectionOwner(display, clipboard) == None) return FinishFetch();
        StartFetchStep(rtf);
    }

    void FinishFetch() {
        fetch_target = None;
        std::lock_guard<std::mutex> lock(mutex);
        fetched = std::move(fetch_result);
        fetches_done = fetches_asked;
        changed.notify_all();
    }

    // After the Rich Text the text; an owner that has not answered the
    // first question is not asked the second.
    void NextFetchStep(bool answered, std::optional<std::string> data) {
        incr = false;
        incr_unwanted = false;
        incr_data.clear();
        fetch_result.answered = fetch_result.answered || answered;
        if (fetch_target == rtf) {
            fetch_result.rtf = std::move(data);
            if (answered) return StartFetchStep(utf8);
        } else {
            fetch_result.text = std::move(data);
        }
        FinishFetch();
    }

    // Whether data of `type` is the form the fetch asked for. Some owners
    // (xclip) give their one form whatever is asked for.
    bool IsAsked(Atom type) const {
        return fetch_target == rtf ? (type == rtf || type == app_rtf)
                                   : (type == utf8 || type == text_plain);
    }

    // Takes the property the owner put on our window.
    struct Piece {
        bool ok = false;     // read, of the form asked for (or INCR), within the bound
        bool empty = false;  // read, and nothing in it: the end of a transfer in pieces
        Atom type = None;
        std::string data;
    };
    Piece TakeTransfer() {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Piece piece;
        if (xlib.GetWindowProperty(display, window, transfer, 0,
                                   X11Selection::kMaxForeignBytes / 4 + 1, True, AnyPropertyType,
                                   &type, &format, &count, &after, &data) == Success) {
            piece.type = type;
            piece.empty = count == 0;
            piece.ok = (type == incr_type || IsAsked(type)) && data && after == 0 &&
                       (type == incr_type || format == 8) &&
                       count <= X11Selection::kMaxForeignBytes;
            if (piece.ok && type != incr_type)
                piece.data.assign(reinterpret_cast<char*>(data), count);
            if (data) xlib.Free(data);
        }
        return piece;
    }

    void ReceiveFetched(const XSelectionEvent& notify) {
        if (fetch_target == None || incr || notify.selection != clipboard ||
            notify.target != fetch_target)
            return;
        if (notify.property == None) return NextFetchStep(true, std::nullopt);
        Piece piece = TakeTransfer();
        if (!piece.ok) return NextFetchStep(true, std::nullopt);
        if (piece.type != incr_type) return NextFetchStep(true, std::move(piece.data));
        // In pieces: deleting the property (done) asks for the next one;
        // an empty piece ends the transfer. Each piece has its own wait.
        incr = true;
        incr_unwanted = false;
        incr_data.clear();
        ExtendFetchDeadline();
    }

    // A piece that is not wanted is still taken to the end of the transfer,
    // so that the owner is done with it before the next question.
    void ReceivePiece(const XPropertyEvent& event) {
        if (!incr || event.window != window || event.atom != transfer ||
            event.state != PropertyNewValue)
            return;
        Piece piece = TakeTransfer();
        ExtendFetchDeadline();
        if (piece.empty)
            return NextFetchStep(
                true, incr_unwanted ? std::nullopt : std::optional<std::string>(incr_data));
        if (!piece.ok || piece.type == incr_type ||
            incr_data.size() + piece.data.size() > X11Selection::kMaxForeignBytes) {
            incr_unwanted = true;
            incr_data.clear();
        }
        if (!incr_unwanted) incr_data += piece.data;
    }

    // SAVE_TARGETS: the manager is told which of our targets to keep and
    // asks us for each before it answers.
    void StartHandOver() {
        bool plain, rich_text;
        {
            std::lock_guard<std::mutex> lock(mutex);
            plain = text.has_value();
            rich_text = rich.has_value();
        }
        std::vector<Atom> list = DataTargets(plain, rich_text);
        if (!owned || list.empty() || xlib.GetSelectionOwner(display, manager) == None)
            return FinishHandOver(false);
        xlib.ChangeProperty(display, window, save_list, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()),
                            static_cast<int>(list.size()));
        xlib.ConvertSelection(display, manager, save_targets, save_list, window, owned_since);
        handing_over = true;
    }

    void FinishHandOver(bool confirmed) {
        handing_over = false;
        std::lock_guard<std::mutex> lock(mutex);
        handed_over = confirmed;
        handovers_done = handovers_asked;
        changed.notify_all();
    }

    void Handle(XEvent& event) {
        switch (event.type) {
        case SelectionRequest:
            Answer(event.xselectionrequest);
            break;
        case SelectionClear:
            if (event.xselectionclear.selection == clipboard) {
                owned = false;
                lost.store(true);
            }
            break;
        case PropertyNotify:
            ReceivePiece(event.xproperty);
            break;
        case SelectionNotify:
            if (handing_over && event.xselection.selection == manager)
                FinishHandOver(event.xselection.property != None);
            else
                ReceiveFetched(event.xselection);
            break;
        default:
            break;
        }
    }

    void Run(const char* name) {
        bool ok = Connect(name);
        {
            std::lock_guard<std::mutex> lock(mutex);
            started = true;
            start_ok = ok;
            changed.notify_all();
        }
        if (ok) Serve();
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        changed.notify_all();
    }

    void Serve() {
        for (;;) {
            // A lost server: stop at once, leaving the broken connection
            // alone (closing it would only meet the loss again).
            if (PlatXServerLost()) {
                g_abandoned_display = display;
                PlatDisownXErrors(display);
                return;
            }
            while (xlib.Pending(display)) {
                XEvent event;
                xlib.NextEvent(display, &event);
                Handle(event);
            }
            bool own = false, fetch = false, hand_over = false;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stop) break;
                own = offers_done != offers_asked;
                fetch = fetches_done != fetches_asked && fetch_target == None;
                hand_over = handovers_done != handovers_asked && !handing_over;
            }
            if (own) {
                owned_since = ServerTime();
                xlib.SetSelectionOwner(display, clipboard, window, owned_since);
                owned = xlib.GetSelectionOwner(display, clipboard) == window;
                lost.store(!owned);
                std::lock_guard<std::mutex> lock(mutex);
                offers_done = offers_asked;
                changed.notify_all();
            }
            if (fetch) StartFetch();
            if (fetch_target != None && std::chrono::steady_clock::now() > fetch_deadline)
                NextFetchStep(false, std::nullopt);
            if (hand_over) StartHandOver();
            xlib.Flush(display);
            if (xlib.Pending(display)) continue;
            pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake[0], POLLIN, 0}};
            ::poll(fds, 2, 50);
            char drain[64];
            while (::read(wake[0], drain, sizeof drain) > 0) {
            }
        }
        PlatDisownXErrors(display);
        xlib.CloseDisplay(display);
    }
};

namespace {

// Says once per run why the clipboard has no selection owner of its own.
void ReportNoSelectionOwner(const char* what, const char* reason) {
    static std::atomic<bool> reported{false};
    if (reported.exchange(true)) return;
    std::fprintf(stderr,
                 "velmora: cannot start the clipboard's X selection owner (%s: %s); "
                 "the clipboard goes on without it\n",
                 what, reason);
}

}  // namespace

X11Selection::X11Selection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<X11Selection> X11Selection::Open(const char* display) {
    // Without libX11 there is no X server to talk to: the clipboard then
    // goes through the backend alone.
    if (!PlatLoadXlib()) return nullptr;
    auto impl = std::make_unique<Impl>();
    if (::pipe2(impl->wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        ReportNoSelectionOwner("no pipe", std::strerror(errno));
        return nullptr;
    }
    std::string name = display ? display : "";
    Impl* raw = impl.get();
    try {
        raw->thread = std::thread([raw, name] { raw->Run(name.empty() ? nullptr : name.c_str()); });
    } catch (const std::system_error& e) {
        // Short of memory or of threads (a tight ulimit): the program goes
        // on with the backend's own clipboard.
        ReportNoSelectionOwner("no thread", e.code().message().c_str());
        ::close(raw->wake[0]);
        ::close(raw->wake[1]);
        return nullptr;
    }
    bool ok;
    {
        std::unique_lock<std::mutex> lock(raw->mutex);
        raw->changed.wait(lock, [raw] { return raw->started; });
        ok = raw->start_ok;
    }
    if (!ok) {
        raw->thread.join();
        ::close(raw->wake[0]);
        ::close(raw->wake[1]);
        return nullptr;
    }
    return std::unique_ptr<X11Selection>(new X11Selection(std::move(impl)));
}

X11Selection::~X11Selection() {
    bool finished;
    {
        std::unique_lock<std::mutex> lock(impl_->mutex);
        impl_->stop = true;
        impl_->Wake();
        // A thread blocked inside Xlib (a server that stopped answering) is
        // not waited for without end: it is left to the end of the process,
        // with the state it uses.
        finished =
            impl_->changed.wait_for(lock, std::chrono::seconds(2), [&] { return impl_->finished; });
    }
    if (!finished) {
        impl_->thread.detach();
        g_abandoned = impl_.release();
        return;
    }
    impl_->thread.join();
    ::close(impl_->wake[0]);
    ::close(impl_->wake[1]);
}

void X11Selection::Offer(std::optional<std::string> utf8_text, std::optional<std::string> rtf) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->text = std::move(utf8_text);
    impl_->rich = std::move(rtf);
    unsigned ticket = ++impl_->offers_asked;
    impl_->Wake();
    impl_->changed.wait_for(lock, std::chrono::seconds(1),
                            [&] { return impl_->offers_done >= ticket; });
}

bool X11Selection::Lost() const { return impl_->lost.load(); }

X11Selection::Foreign X11Selection::FetchForeign() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    unsigned ticket = ++impl_->fetches_asked;
    impl_->Wake();
    // The thread ends the fetch within its time; this wait is the bound
    // should it be held up inside Xlib.
    if (!impl_->changed.wait_for(lock, std::chrono::milliseconds(kForeignWaitMs),
                                 [&] { return impl_->fetches_done >= ticket; }))
        return Foreign{};
    return impl_->fetched;
}

bool X11Selection::HandOver(std::chrono::milliseconds limit) {
    if (PlatXServerLost()) return false;  // the thread has stopped: nothing to wait for
    std::unique_lock<std::mutex> lock(impl_->mutex);
    unsigned ticket = ++impl_->handovers_asked;
    impl_->Wake();
    if (impl_->changed.wait_for(lock, limit, [&] { return impl_->handovers_done >= ticket; }))
        return impl_->handed_over;
    return false;
}
