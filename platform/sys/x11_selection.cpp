// Our own owner of the X11 CLIPBOARD selection (see x11_selection.h).
// Every X call happens on the selection thread, on a connection of its own;
// the program's thread only swaps data under the mutex and waits for short
// answers. (libX11 1.8 and later initialise their thread support by
// themselves, so this connection and SDL's may be used from two threads.)
#include "platform/sys/x11_selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sys/dynlib.h"
#include "platform/sys/x11_loss.h"

namespace {

// libX11 is loaded on the first Open, not when the program starts: only
// the SDL backend on an X display uses it. These are the calls made here.
struct XlibApi {
    decltype(&::XChangeProperty) ChangeProperty;
    decltype(&::XCloseDisplay) CloseDisplay;
    decltype(&::XConvertSelection) ConvertSelection;
    decltype(&::XCreateSimpleWindow) CreateSimpleWindow;
    decltype(&::XExtendedMaxRequestSize) ExtendedMaxRequestSize;
    decltype(&::XFlush) Flush;
    decltype(&::XFree) Free;
    decltype(&::XGetSelectionOwner) GetSelectionOwner;
    decltype(&::XGetWindowProperty) GetWindowProperty;
    decltype(&::XIfEvent) IfEvent;
    decltype(&::XInternAtom) InternAtom;
    decltype(&::XMaxRequestSize) MaxRequestSize;
    decltype(&::XNextEvent) NextEvent;
    decltype(&::XOpenDisplay) OpenDisplay;
    decltype(&::XPending) Pending;
    decltype(&::XSelectInput) SelectInput;
    decltype(&::XSendEvent) SendEvent;
    decltype(&::XSetErrorHandler) SetErrorHandler;
    decltype(&::XSetSelectionOwner) SetSelectionOwner;
};
XlibApi xlib;

bool LoadXlib() {
    static PlatLibrary library{"libX11.so.6", "libX11"};
    const PlatLibrarySymbol calls[] = {
        {PlatSlot(xlib.ChangeProperty), "XChangeProperty"},
        {PlatSlot(xlib.CloseDisplay), "XCloseDisplay"},
        {PlatSlot(xlib.ConvertSelection), "XConvertSelection"},
        {PlatSlot(xlib.CreateSimpleWindow), "XCreateSimpleWindow"},
        {PlatSlot(xlib.ExtendedMaxRequestSize), "XExtendedMaxRequestSize"},
        {PlatSlot(xlib.Flush), "XFlush"},
        {PlatSlot(xlib.Free), "XFree"},
        {PlatSlot(xlib.GetSelectionOwner), "XGetSelectionOwner"},
        {PlatSlot(xlib.GetWindowProperty), "XGetWindowProperty"},
        {PlatSlot(xlib.IfEvent), "XIfEvent"},
        {PlatSlot(xlib.InternAtom), "XInternAtom"},
        {PlatSlot(xlib.MaxRequestSize), "XMaxRequestSize"},
        {PlatSlot(xlib.NextEvent), "XNextEvent"},
        {PlatSlot(xlib.OpenDisplay), "XOpenDisplay"},
        {PlatSlot(xlib.Pending), "XPending"},
        {PlatSlot(xlib.SelectInput), "XSelectInput"},
        {PlatSlot(xlib.SendEvent), "XSendEvent"},
        {PlatSlot(xlib.SetErrorHandler), "XSetErrorHandler"},
        {PlatSlot(xlib.SetSelectionOwner), "XSetSelectionOwner"},
    };
    return PlatLoadLibrary(library, calls);
}

std::atomic<Display*> g_our_display{nullptr};
XErrorHandler g_previous_handler = nullptr;
// What a stopped or stuck selection thread leaves behind, kept reachable to
// the end of the process.
Display* g_abandoned_display = nullptr;
void* g_abandoned = nullptr;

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
    bool started = false, start_ok = false, stop = false, finished = false;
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
        display = xlib.OpenDisplay(name);
        if (!display) return false;
        g_our_display.store(display);
        PlatWatchXDisplay(display);
        XErrorHandler previous = xlib.SetErrorHandler(IgnoreOurErrors);
        if (previous != IgnoreOurErrors) g_previous_handler = previous;
        window = xlib.CreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        xlib.SelectInput(display, window, PropertyChangeMask);
        clipboard = xlib.InternAtom(display, "CLIPBOARD", False);
        targets = xlib.InternAtom(display, "TARGETS", False);
        timestamp = xlib.InternAtom(display, "TIMESTAMP", False);
        utf8 = xlib.InternAtom(display, "UTF8_STRING", False);
        text_plain = xlib.InternAtom(display, "text/plain;charset=utf-8", False);
        rtf = xlib.InternAtom(display, "text/rtf", False);
        app_rtf = xlib.InternAtom(display, "application/rtf", False);
        incr = xlib.InternAtom(display, "INCR", False);
        transfer = xlib.InternAtom(display, "VELMORA_SELECTION", False);
        clock = xlib.InternAtom(display, "VELMORA_CLOCK", False);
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
            xlib.ChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data.data()),
                                static_cast<int>(data.size()));
            reply.property = property;
        };
        if (owned && request.selection == clipboard) {
            if (request.target == targets) {
                std::vector<Atom> list = {targets, timestamp};
                if (plain) list.insert(list.end(), {utf8, text_plain});
                if (rich_text) list.insert(list.end(), {rtf, app_rtf});
                xlib.ChangeProperty(display, request.requestor, property, XA_ATOM, 32,
                                    PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(list.data()),
                                    static_cast<int>(list.size()));
                reply.property = property;
            } else if (request.target == timestamp) {
                long when = static_cast<long>(owned_since);
                xlib.ChangeProperty(display, request.requestor, property, XA_INTEGER, 32,
                                    PropModeReplace, reinterpret_cast<const unsigned char*>(&when),
                                    1);
                reply.property = property;
            } else if ((request.target == utf8 || request.target == text_plain) && plain) {
                put(request.target, *plain);
            } else if ((request.target == rtf || request.target == app_rtf) && rich_text) {
                put(request.target, *rich_text);
            }
        }
        xlib.SendEvent(display, request.requestor, False, NoEventMask,
                       reinterpret_cast<XEvent*>(&reply));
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
        if (xlib.GetWindowProperty(display, window, transfer, 0, LONG_MAX / 4, True,
                                   AnyPropertyType, &type, &format, &count, &after,
                                   &data) == Success) {
            // Transfers in pieces (INCR) are not taken: text that large is
            // not pasted into the reader.
            if (type != incr && format == 8 && data)
                result = std::string(reinterpret_cast<char*>(data), count);
            if (data) xlib.Free(data);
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
                g_our_display.store(nullptr);
                return;
            }
            while (xlib.Pending(display)) {
                XEvent event;
                xlib.NextEvent(display, &event);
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
                xlib.SetSelectionOwner(display, clipboard, window, owned_since);
                owned = xlib.GetSelectionOwner(display, clipboard) == window;
                lost.store(!owned);
                std::lock_guard<std::mutex> lock(mutex);
                offers_done = offers_asked;
                changed.notify_all();
            }
            if (fetch) {
                if (xlib.GetSelectionOwner(display, clipboard) == None) {
                    FinishFetch(std::nullopt);
                } else {
                    xlib.ConvertSelection(display, clipboard, utf8, transfer, window, CurrentTime);
                    fetching = true;
                    fetch_deadline =
                        std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
                }
            }
            if (fetching && std::chrono::steady_clock::now() > fetch_deadline)
                FinishFetch(std::nullopt);
            xlib.Flush(display);
            if (xlib.Pending(display)) continue;
            pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake[0], POLLIN, 0}};
            ::poll(fds, 2, 50);
            char drain[64];
            while (::read(wake[0], drain, sizeof drain) > 0) {
            }
        }
        g_our_display.store(nullptr);
        xlib.CloseDisplay(display);
    }
};

X11Selection::X11Selection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<X11Selection> X11Selection::Open(const char* display) {
    // Without libX11 there is no X server to talk to: the clipboard then
    // goes through the backend alone.
    if (!LoadXlib()) return nullptr;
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

std::optional<std::string> X11Selection::FetchText() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    unsigned ticket = ++impl_->fetches_asked;
    impl_->Wake();
    if (!impl_->changed.wait_for(lock, std::chrono::seconds(1),
                                 [&] { return impl_->fetches_done >= ticket; }))
        return std::nullopt;
    return impl_->fetched;
}
