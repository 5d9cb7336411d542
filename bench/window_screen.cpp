// SPDX-License-Identifier: MIT
// Xvfb, DAMAGE on the root window and shared-memory read-back for the
// window benchmark (window_screen.h).
#include "window_screen.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace bench {

namespace {

// Runs a private X server and gives the benchmark a way to time, read and drive whatever is drawn
// on it. Start has to succeed before the other methods are used, since they share its display
// connection, damage object and shared image. Waiting rests on WaitDamage: WaitFor and
// WaitForQuiet sleep there until something is drawn, and Read then copies the whole root window. A
// timed step calls Settle first, so that damage left from earlier drawing cannot wake the wait.
pid_t SpawnXvfb(int width, int height, std::string* display) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen",    "0",      size.c_str(),
                          "-wr",  "-nolisten",  "tcp",      "+extension", "DAMAGE", nullptr};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execvp(argv[0], const_cast<char**>(argv));
        _exit(127);
    }
    // With the parent's write end closed, a child that fails to exec leaves the pipe at end of
    // file, so the read below returns 0 instead of blocking. Xvfb writes its display number there
    // once it is ready: "99\n" becomes ":99".
    close(fds[1]);
    char buf[32] = {};
    ssize_t n = pid > 0 ? read(fds[0], buf, sizeof buf - 1) : -1;
    close(fds[0]);
    if (n <= 0) return pid > 0 ? (kill(pid, SIGKILL), waitpid(pid, nullptr, 0), -1) : -1;
    *display = ":" + std::string(buf, strcspn(buf, "\n"));
    return pid;
}

}  // namespace

// The order matters: the server is detached from the segment while the connection is still open,
// and Xvfb is stopped last because closing the display still talks to it.
Screen::~Screen() {
    if (display_) {
        if (image_) {
            XShmDetach(display_, &shm_);
            XDestroyImage(image_);
        }
        XCloseDisplay(display_);
    }
    if (shm_.shmaddr) shmdt(shm_.shmaddr);
    if (xvfb_ > 0) {
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
    }
}

bool Screen::Start() {
    std::string name;
    xvfb_ = SpawnXvfb(width_, height_, &name);
    if (xvfb_ < 0) return error_ = "Xvfb did not start", false;
    // Programs spawned later inherit this variable, and so does the XOpenDisplay(nullptr) below,
    // which is tried for about 2 s (100 times 20 ms).
    setenv("DISPLAY", name.c_str(), 1);
    for (int i = 0; i < 100 && !display_; ++i) {
        display_ = XOpenDisplay(nullptr);
        if (!display_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!display_) return error_ = "cannot open " + name, false;
    root_ = DefaultRootWindow(display_);
    int damageError = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &damageError))
        return error_ = "the X server has no DAMAGE extension", false;
    if (!XShmQueryExtension(display_)) return error_ = "the X server has no MIT-SHM", false;
    // Damage on the root window reports drawing in every window on it.
    damage_ = XDamageCreate(display_, root_, XDamageReportNonEmpty);
    Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
    image_ = XShmCreateImage(display_, visual, 24, ZPixmap, nullptr, &shm_, width_, height_);
    if (!image_) return error_ = "cannot create a shared image", false;
    shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height_,
                        IPC_CREAT | 0600);
    if (shm_.shmid < 0) return error_ = "cannot create a shared segment", false;
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    bool attached = XShmAttach(display_, &shm_);
    // XShmAttach only queues a request. The sync makes the server attach before the segment is
    // marked for removal; the mapping then lives until both sides detach, and no segment outlasts
    // a killed benchmark.
    XSync(display_, False);
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    if (!attached) return error_ = "cannot attach the shared segment", false;
    return true;
}

bool Screen::WaitDamage(Clock::time_point deadline) {
    for (;;) {
        while (XPending(display_)) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type == damageEvent_ + XDamageNotify) {
                // Take every report that is already queued with this one.
                while (XCheckTypedEvent(display_, damageEvent_ + XDamageNotify, &e)) {
                }
                // With XDamageReportNonEmpty the server reports again only after the damage has
                // been emptied. Emptying it before the caller reads the screen means drawing
                // during that read raises a new report.
                XDamageSubtract(display_, damage_, None, None);
                return true;
            }
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{ConnectionNumber(display_), POLLIN, 0};
        // The cast above rounds down, so one millisecond is added: 2.7 ms left polls for 3. The
        // result is not needed, as the loop checks the queue and the deadline again.
        poll(&p, 1, static_cast<int>(left.count()) + 1);
    }
}

Pixels Screen::Read() {
    Pixels px(static_cast<size_t>(width_) * height_);
    if (!XShmGetImage(display_, root_, image_, 0, 0, AllPlanes)) return px;
    // Copied row by row because a row of the image may be padded beyond width * 4 bytes.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&px[static_cast<size_t>(y) * width_],
                    image_->data + static_cast<size_t>(y) * image_->bytes_per_line,
                    static_cast<size_t>(width_) * 4);
    return px;
}

void Screen::Settle() {
    XDamageSubtract(display_, damage_, None, None);
    // The round trip brings in reports the server had already sent, so the loop below can discard
    // them.
    XSync(display_, False);
    XEvent e;
    while (XCheckTypedEvent(display_, damageEvent_ + XDamageNotify, &e)) {
    }
}

Clock::time_point Screen::WaitFor(const Pixels& want, Clock::time_point deadline) {
    while (WaitDamage(deadline)) {
        // Taken before the read-back, so copying and comparing the matching frame is not counted.
        // A picture already on the screen is not noticed without new damage.
        Clock::time_point at = Clock::now();
        if (Read() == want) return at;
    }
    return {};
}

Pixels Screen::WaitForQuiet(std::chrono::milliseconds quiet, Clock::time_point deadline) {
    // Each drawing restarts the quiet period: with 400 ms, drawings at 0, 300 and 600 ms return at
    // about 1000 ms, unless the deadline comes first.
    while (Clock::now() < deadline && WaitDamage(std::min(deadline, Clock::now() + quiet))) {
    }
    return Read();
}

Window Screen::TopWindow() {
    Window rootOut, parent, *children = nullptr, top = 0;
    unsigned count = 0;
    if (XQueryTree(display_, root_, &rootOut, &parent, &children, &count) && count) {
        // XQueryTree lists children from bottom to top, so the scan runs backwards and stops at
        // the first viewable window that can show pixels.
        for (unsigned i = count; i-- > 0 && !top;) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
                a.c_class == InputOutput)
                top = children[i];
        }
    }
    if (children) XFree(children);
    return top;
}

void Screen::FocusTopWindow() {
    if (Window top = TopWindow()) XSetInputFocus(display_, top, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

void Screen::CloseTopWindow() {
    Window top = TopWindow();
    if (!top) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = top;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // An empty event mask delivers the message to the client that created the window, as a window
    // manager's close button would.
    XSendEvent(display_, top, False, NoEventMask, &e);
    XFlush(display_);
}

void Screen::Key(unsigned long keysym, bool withControl) {
    KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
    KeyCode key = XKeysymToKeycode(display_, keysym);
    if (withControl) XTestFakeKeyEvent(display_, control, True, CurrentTime);
    XTestFakeKeyEvent(display_, key, True, CurrentTime);
    // Without the release the server would hold the key down and could repeat it, turning more
    // than one page.
    XTestFakeKeyEvent(display_, key, False, CurrentTime);
    if (withControl) XTestFakeKeyEvent(display_, control, False, CurrentTime);
    XFlush(display_);
}

double Difference(const Pixels& a, const Pixels& b) {
    // Pictures of different sizes, or empty ones, count as wholly different. Otherwise the result
    // is the share of differing pixels: 1 of 4 gives 0.25.
    if (a.size() != b.size() || a.empty()) return 1;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return static_cast<double>(n) / static_cast<double>(a.size());
}

}  // namespace bench
