// Our own owner of the X11 CLIPBOARD selection (see x11_selection.h).
// Every X call happens on the selection thread, on a connection of its own;
// the program's thread only swaps data under the mutex and waits for short
// answers. (libX11 1.8 and later initialise their thread support by
// themselves, so this connection and SDL's may be used from two threads.)
#include "platform/sys/x11_selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>
#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::atomic<Display*> g_our_display{nullptr};
XErrorHandler g_previous_handler = nullptr;

// A requestor may go away before we answer it: errors on our connection are
// ignored; errors of any other connection (the SDL window's) go on to the
// handler that was there before.
int IgnoreOurErrors(Display* display, XErrorEvent* error) {
    if (display == g_our_display.load()) return 0;
    return g_previous_handler ? g_previous_handler(display, error) : 0;
}

}  // namespace

struct X11Selection::Impl {
    Display* display = nullptr;
    Window window = 0;
    Atom clipboard = 0, targets = 0, timestamp = 0, utf8 = 0, text_plain = 0, rtf = 0, app_rtf = 0,
         incr = 0, transfer = 0, clock = 0;
    int wake[2] = {-1, -1};
    std::thread thread;

    std::mutex mutex;
    std::condition_variable changed;
    bool started = false, start_ok = false, stop = false;
    std::optional<std::string> text, rich;
    unsigned offers_asked = 0, offers_done = 0;
    unsigned fetches_asked = 0, fetches_done = 0;
    std::optional<std::string> fetched;
    std::atomic<bool> lost{true};

    // Selection thread only.
    bool owned = false;
    Time owned_since = CurrentTime;
    bool fetching = false;
    std::chrono::steady_clock::time_point fetch_deadline;

    void Wake() {
        char c = 1;
        (void)!::write(wake[1], &c, 1);
    }

    bool Connect(const char* name) {
        display = XOpenDisplay(name);
        if (!display) return false;
        g_our_display.store(display);
        XErrorHandler previous = XSetErrorHandler(IgnoreOurErrors);
        if (previous != IgnoreOurErrors) g_previous_handler = previous;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display, window, PropertyChangeMask);
        clipboard = XInternAtom(display, "CLIPBOARD", False);
        targets = XInternAtom(display, "TARGETS", False);
        timestamp = XInternAtom(display, "TIMESTAMP", False);
        utf8 = XInternAtom(display, "UTF8_STRING", False);
        text_plain = XInternAtom(display, "text/plain;charset=utf-8", False);
        rtf = XInternAtom(display, "text/rtf", False);
        app_rtf = XInternAtom(display, "application/rtf", False);
        incr = XInternAtom(display, "INCR", False);
        transfer = XInternAtom(display, "VELMORA_SELECTION", False);
        clock = XInternAtom(display, "VELMORA_CLOCK", False);
        return true;
    }

    // The server's time now: a zero-length append to a property of our
    // window comes back as a PropertyNotify that carries the time.
    Time ServerTime() {
        XChangeProperty(display, window, clock, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent event;
        auto is_clock = [](Display*, XEvent* e, XPointer arg) -> Bool {
            auto* self = reinterpret_cast<Impl*>(arg);
            return e->type == PropertyNotify && e->xproperty.window == self->window &&
                   e->xproperty.atom == self->clock;
        };
        XIfEvent(display, &event, is_clock, reinterpret_cast<XPointer>(this));
        return event.xproperty.time;
    }

    size_t MaxPropertyBytes() {
        long units = XExtendedMaxRequestSize(display);
        if (units == 0) units = XMaxRequestSize(display);
        return static_cast<size_t>(units) * 4 - 1024;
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
        auto put = [&](Atom type, const std::string& data) {
            if (data.size() > MaxPropertyBytes()) return;  // too big for one request
            XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
            reply.property = property;
        };
        if (owned && request.selection == clipboard) {
            if (request.target == targets) {
                std::vector<Atom> list = {targets, timestamp};
                if (plain) list.insert(list.end(), {utf8, text_plain});
                if (rich_text) list.insert(list.end(), {rtf, app_rtf});
                XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
                reply.property = property;
            } else if (request.target == timestamp) {
                long when = static_cast<long>(owned_since);
                XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&when), 1);
                reply.property = property;
            } else if ((request.target == utf8 || request.target == text_plain) && plain) {
                put(request.target, *plain);
            } else if ((request.target == rtf || request.target == app_rtf) && rich_text) {
                put(request.target, *rich_text);
            }
        }
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    }

    void FinishFetch(std::optional<std::string> result) {
        fetching = false;
        std::lock_guard<std::mutex> lock(mutex);
        fetched = std::move(result);
        fetches_done = fetches_asked;
        changed.notify_all();
    }

    void ReceiveFetched(const XSelectionEvent& notify) {
        if (!fetching || notify.selection != clipboard) return;
        if (notify.property == None) return FinishFetch(std::nullopt);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<std::string> result;
        if (XGetWindowProperty(display, window, transfer, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success) {
            // Transfers in pieces (INCR) are not taken: text that large is
            // not pasted into the reader.
            if (type != incr && format == 8 && data) result = std::string(reinterpret_cast<char*>(data), count);
            if (data) XFree(data);
        }
        FinishFetch(std::move(result));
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
        case SelectionNotify:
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
        if (!ok) return;
        for (;;) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                Handle(event);
            }
            bool own = false, fetch = false;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stop) break;
                own = offers_done != offers_asked;
                fetch = fetches_done != fetches_asked && !fetching;
            }
            if (own) {
                owned_since = ServerTime();
                XSetSelectionOwner(display, clipboard, window, owned_since);
                owned = XGetSelectionOwner(display, clipboard) == window;
                lost.store(!owned);
                std::lock_guard<std::mutex> lock(mutex);
                offers_done = offers_asked;
                changed.notify_all();
            }
            if (fetch) {
                if (XGetSelectionOwner(display, clipboard) == None) {
                    FinishFetch(std::nullopt);
                } else {
                    XConvertSelection(display, clipboard, utf8, transfer, window, CurrentTime);
                    fetching = true;
                    fetch_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
                }
            }
            if (fetching && std::chrono::steady_clock::now() > fetch_deadline) FinishFetch(std::nullopt);
            XFlush(display);
            if (XPending(display)) continue;
            pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake[0], POLLIN, 0}};
            ::poll(fds, 2, 50);
            char drain[64];
            while (::read(wake[0], drain, sizeof drain) > 0) {
            }
        }
        g_our_display.store(nullptr);
        XCloseDisplay(display);
    }
};

X11Selection::X11Selection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<X11Selection> X11Selection::Open(const char* display) {
    auto impl = std::make_unique<Impl>();
    if (::pipe2(impl->wake, O_NONBLOCK | O_CLOEXEC) != 0) return nullptr;
    std::string name = display ? display : "";
    Impl* raw = impl.get();
    raw->thread = std::thread([raw, name] { raw->Run(name.empty() ? nullptr : name.c_str()); });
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
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stop = true;
    }
    impl_->Wake();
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
    impl_->changed.wait_for(lock, std::chrono::seconds(1), [&] { return impl_->offers_done >= ticket; });
}

bool X11Selection::Lost() const { return impl_->lost.load(); }

std::optional<std::string> X11Selection::FetchText() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    unsigned ticket = ++impl_->fetches_asked;
    impl_->Wake();
    if (!impl_->changed.wait_for(lock, std::chrono::seconds(1), [&] { return impl_->fetches_done >= ticket; }))
        return std::nullopt;
    return impl_->fetched;
}
