// SPDX-License-Identifier: MIT
// Windows of another copy of the program, reached through a Unix socket.
//
// One copy per settings file runs: two copies would each write their
// settings at exit over the other's. The copies of one settings file share
// a lock file and a socket, named after that file, in $XDG_RUNTIME_DIR (or
// a private folder under /tmp). The first FindWindowW of a process decides
// its part atomically:
//   - it takes the lock (flock, never blocking): it is the running copy and
//     no other copy exists; later it serves its published window on the
//     socket;
//   - the lock is held: another copy runs (or is starting). It connects to
//     the socket (waiting a moment while that copy starts) and talks to it.
// A socket file left by a copy that crashed is stale by definition when we
// hold the lock, so the running copy removes it before it binds.
//
// Only peers of the same user are served (SO_PEERCRED). A request names the
// window by the token the running copy gave out; the one message that is
// delivered is what a second start sends, WM_COMMAND 108 (This Week),
// posted with lParam 0.
//
// The running copy serves the socket from the UI thread without ever
// waiting on it: connections are read as far as their data has come, each
// has one deadline for its whole request, and a client that trickles its
// bytes is dropped at that deadline instead of holding the UI.
#include "platform/sys/remote.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/api/user.h"
#include "platform/sys/sys.h"
#include "platform/sys/uithread.h"
#include "platform/sys/wake.h"

namespace {

constexpr uint32_t kMagic = 0x564C4D31;  // "VLM1"
enum Op : uint32_t { kFind = 1, kIsForeground = 2, kPost = 3, kRaise = 4 };
constexpr size_t kMaxName = 256;
constexpr auto kStartWait = std::chrono::seconds(5);  // how long a starting copy may take to answer
constexpr int kReplyWaitMs = 2000;
constexpr auto kRequestDeadline = std::chrono::milliseconds(500);  // a whole request, from accept
constexpr size_t kMaxPending = 8;           // connections read at once; more wait in the backlog
constexpr uint64_t kThisWeekCommand = 108;  // the one command a second start sends

struct Request {
    uint32_t magic = kMagic;
    uint32_t op = 0;
    uint64_t window = 0;
    uint32_t message = 0;
    uint32_t class_units = 0;
    uint64_t wparam = 0;
    uint32_t title_units = 0;
    uint32_t reserved = 0;
    char16_t class_name[kMaxName] = {};
    char16_t title[kMaxName] = {};
};

struct Reply {
    uint32_t magic = kMagic;
    uint32_t ok = 0;
    uint64_t window = 0;
};

struct RemoteWindow {
    uint64_t token;
};

// A connection whose request is still coming in.
struct Pending {
    int fd = -1;
    size_t got = 0;
    Request request;
    std::chrono::steady_clock::time_point deadline;
};

struct SingleCopy {
    bool primary = false;  // we hold the lock
    int lock_fd = -1;
    std::string lock_path;
    int listen_fd = -1;
    std::string socket_path;  // where listen_fd is bound
    HWND published = nullptr;
    std::u16string published_class, published_title;
    std::unordered_set<RemoteWindow*> proxies;
    PlatSingleCopyActions actions;
    std::vector<Pending> pending;
};

SingleCopy& State() {
    static SingleCopy state;
    return state;
}

uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// A folder only we can use: $XDG_RUNTIME_DIR when it is ours and private
// (0700), else /tmp/velmora-<uid>.
bool PrivateFolder(std::string* folder) {
    uid_t uid = ::getuid();
    struct stat st {};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && ::lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == uid && (st.st_mode & 077) == 0) {
        *folder = runtime;
        return true;
    }
    std::string fallback = "/tmp/velmora-" + std::to_string(uid);
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // Someone else may have made it first: take it only if it is ours and private.
    if (::lstat(fallback.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid ||
        (st.st_mode & 077))
        return false;
    *folder = fallback;
    return true;
}

// The lock and socket of the current settings file.
bool Names(std::string* lock_path, std::string* socket_path) {
    std::string folder;
    if (!PrivateFolder(&folder)) return false;
    char tag[32];
    std::snprintf(tag, sizeof tag, "velmora-%016llx",
                  static_cast<unsigned long long>(Fnv1a(PlatRegistryPath())));
    *lock_path = folder + "/" + tag + ".lock";
    *socket_path = folder + "/" + tag + ".sock";
    return true;
}

// The address of the socket at `socket_path`. A path too long for a socket
// address (a deep runtime folder) is reached through the folder opened
// here: "/proc/self/fd/N/NAME" names the same file in a few characters.
// *folder_fd is that folder, to be closed once the socket is bound or
// connected (-1 when none was needed).
bool SocketAddress(const std::string& socket_path, sockaddr_un* address, int* folder_fd) {
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    *folder_fd = -1;
    std::string name = socket_path;
    if (name.size() >= sizeof address->sun_path) {
        const size_t slash = socket_path.rfind('/');
        const std::string folder = socket_path.substr(0, slash);
        *folder_fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (*folder_fd < 0) return false;
        name = "/proc/self/fd/" + std::to_string(*folder_fd) + socket_path.substr(slash);
        if (name.size() >= sizeof address->sun_path) {
            ::close(*folder_fd);
            *folder_fd = -1;
            return false;
        }
    }
    std::memcpy(address->sun_path, name.c_str(), name.size() + 1);
    return true;
}

void ReportOnce(const char* what) {
    static bool reported = false;
    if (reported) return;
    reported = true;
    std::fprintf(stderr, "velmora: %s; another copy of the program cannot be found\n", what);
}

// What a try of the lock found.
enum class Lock {
    kOurs,      // this process is (now) the running copy
    kHeld,      // another copy holds it: it runs, or is starting
    kUnusable,  // no lock can be had at all: no other copy can be found either
};

// Tries the lock once.
Lock TakeLock(SingleCopy& s) {
    std::string lock_path, socket_path;
    if (!Names(&lock_path, &socket_path)) {
        ReportOnce("no private runtime folder for the single-copy socket");
        return Lock::kUnusable;
    }
    // Another settings file (tests run the program many times in one
    // process) is another set of copies: the lock of the old one goes.
    if (s.lock_fd >= 0 && s.lock_path != lock_path) {
        ::close(s.lock_fd);
        s.lock_fd = -1;
        s.primary = false;
    }
    s.lock_path = lock_path;
    if (s.primary) return Lock::kOurs;
    if (s.lock_fd < 0) {
        s.lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (s.lock_fd < 0) {
            ReportOnce("the single-copy lock file cannot be opened");
            return Lock::kUnusable;
        }
    }
    if (::flock(s.lock_fd, LOCK_EX | LOCK_NB) == 0) s.primary = true;
    return s.primary ? Lock::kOurs : Lock::kHeld;
}

bool WaitFor(int fd, short events, int timeout_ms) {
    pollfd p{fd, events, 0};
    for (;;) {
        int n = ::poll(&p, 1, timeout_ms);
        if (n < 0 && errno == EINTR) continue;
        return n > 0 && (p.revents & events);
    }
}

bool SendAll(int fd, const void* data, size_t size, int timeout_ms) {
    const char* p = static_cast<const char*>(data);
    while (size) {
        if (!WaitFor(fd, POLLOUT, timeout_ms)) return false;
        ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReceiveAll(int fd, void* data, size_t size, int timeout_ms) {
    char* p = static_cast<char*>(data);
    while (size) {
        if (!WaitFor(fd, POLLIN, timeout_ms)) return false;
        ssize_t n = ::recv(fd, p, size, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool SameUser(int fd) {
    ucred cred{};
    socklen_t length = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == ::getuid();
}

int Connect(const std::string& socket_path) {
    sockaddr_un address;
    int folder_fd = -1;
    if (!SocketAddress(socket_path, &address, &folder_fd)) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = fd >= 0 &&
                    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    SameUser(fd);
    if (folder_fd >= 0) ::close(folder_fd);
    if (!ok && fd >= 0) ::close(fd);
    return ok ? fd : -1;
}

// One request to the running copy; false when it did not answer.
bool Ask(const Request& request, Reply* reply) {
    std::string lock_path, socket_path;
    if (!Names(&lock_path, &socket_path)) return false;
    int fd = Connect(socket_path);
    if (fd < 0) return false;
    bool ok = SendAll(fd, &request, sizeof request, kReplyWaitMs) &&
              ReceiveAll(fd, reply, sizeof *reply, kReplyWaitMs) && reply->magic == kMagic;
    ::close(fd);
    return ok;
}

void CopyName(LPCWSTR name, char16_t* out, uint32_t* units) {
    *units = 0;
    if (!name) return;
    while (name[*units] && *units < kMaxName - 1) {
        out[*units] = name[*units];
        ++*units;
    }
}

bool NameMatches(const std::u16string& published, const char16_t* asked, uint32_t units) {
    return units == 0 || published == std::u16string(asked, units);
}

RemoteWindow* Proxy(HWND window) {
    auto* proxy = reinterpret_cast<RemoteWindow*>(window);
    return State().proxies.count(proxy) ? proxy : nullptr;
}

// ---------------------------------------------------------------- server

uint64_t TokenOf(HWND window) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window)); }

Reply Respond(SingleCopy& s, const Request& request) {
    Reply reply;
    if (request.magic != kMagic || request.class_units >= kMaxName ||
        request.title_units >= kMaxName)
        return reply;
    HWND window = s.published;
    bool known = window && request.window == TokenOf(window);
    switch (request.op) {
    case kFind:
        if (window && NameMatches(s.published_class, request.class_name, request.class_units) &&
            NameMatches(s.published_title, request.title, request.title_units)) {
            reply.ok = 1;
            reply.window = TokenOf(window);
        }
        break;
    case kIsForeground:
        reply.ok = known && s.actions.foreground() == window;
        break;
    case kPost:
        // Only what a second start sends crosses: This Week. Other commands
        // (and a pointer in lParam) are not for another process to give.
        if (known && request.message == WM_COMMAND && request.wparam == kThisWeekCommand)
            reply.ok =
                s.actions.post(window, WM_COMMAND, static_cast<WPARAM>(request.wparam), 0) ? 1 : 0;
        break;
    case kRaise:
        reply.ok = known && s.actions.raise(window);
        break;
    default:
        break;
    }
    return reply;
}

// Reads what has come of a pending request, without waiting. True when the
// connection is done with (answered, closed by the client, or late).
bool Advance(SingleCopy& s, Pending& p, std::chrono::steady_clock::time_point now) {
    auto* bytes = reinterpret_cast<char*>(&p.request);
    while (p.got < sizeof p.request) {
        ssize_t n = ::recv(p.fd, bytes + p.got, sizeof p.request - p.got, MSG_DONTWAIT);
        if (n > 0) {
            p.got += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return now >= p.deadline;
        return true;  // closed or failed
    }
    Reply reply = Respond(s, p.request);
    // The reply fits any socket buffer; a client that reads nothing loses it.
    (void)!::send(p.fd, &reply, sizeof reply, MSG_DONTWAIT | MSG_NOSIGNAL);
    return true;
}

void StopListening(SingleCopy& s);

void Listen(SingleCopy& s) {
    std::string lock_path, socket_path;
    if (s.listen_fd >= 0 || TakeLock(s) != Lock::kOurs || !Names(&lock_path, &socket_path)) return;
    // We hold the lock: a socket file here was left by a copy that is gone.
    ::unlink(socket_path.c_str());
    sockaddr_un address;
    int folder_fd = -1;
    if (!SocketAddress(socket_path, &address, &folder_fd)) {
        ReportOnce("the single-copy socket's folder cannot be opened");
        return;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    mode_t old = ::umask(077);
    bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(fd, 16) == 0;
    ::umask(old);
    if (folder_fd >= 0) ::close(folder_fd);
    if (!ok) {
        if (fd >= 0) ::close(fd);
        return;
    }
    s.listen_fd = fd;
    s.socket_path = socket_path;
}

void StopListening(SingleCopy& s) {
    for (Pending& p : s.pending) ::close(p.fd);
    s.pending.clear();
    if (s.listen_fd < 0) return;
    PlatUnwatchFd(s.listen_fd);
    ::close(s.listen_fd);
    s.listen_fd = -1;
    ::unlink(s.socket_path.c_str());
}

void ServeIdle(void*) { PlatServeSingleCopy(); }

HWND DefaultForeground() { return GetForegroundWindow(); }
// A command from a second start is refused while a modal dialog holds the
// window: it would act behind the dialog (or open a second one over it).
BOOL DefaultPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!PlatWindowTakesInput(window)) return FALSE;
    return PostMessageW(window, message, wParam, lParam);
}
BOOL DefaultRaise(HWND window) { return SetForegroundWindow(window); }

}  // namespace

PlatSingleCopyActions::PlatSingleCopyActions()
    : foreground(DefaultForeground), post(DefaultPost), raise(DefaultRaise) {}

void PlatSetSingleCopyActions(const PlatSingleCopyActions& actions) { State().actions = actions; }

void PlatServeSingleCopy() {
    SingleCopy& s = State();
    if (s.listen_fd < 0) return;
    auto now = std::chrono::steady_clock::now();
    while (s.pending.size() < kMaxPending) {
        int fd = ::accept4(s.listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) break;
        if (!SameUser(fd)) {
            ::close(fd);
            continue;
        }
        Pending p;
        p.fd = fd;
        p.deadline = now + kRequestDeadline;
        s.pending.push_back(p);
    }
    for (size_t i = 0; i < s.pending.size();) {
        if (Advance(s, s.pending[i], now)) {
            ::close(s.pending[i].fd);
            s.pending.erase(s.pending.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // A request read in part has a deadline that no descriptor announces.
    PlatSetIdleRounds(ServeIdle, nullptr,
                      s.pending.empty() ? IdleRounds::kOnWake : IdleRounds::kPeriodic);
}

HWND PlatRemoteFindWindow(LPCWSTR className, LPCWSTR title) {
    SingleCopy& s = State();
    // We are the running copy, or no copy can be found: there is no other
    // to wait for.
    if (TakeLock(s) != Lock::kHeld) return nullptr;
    Request request;
    request.op = kFind;
    CopyName(className, request.class_name, &request.class_units);
    CopyName(title, request.title, &request.title_units);
    // The lock holder may still be starting (its window not made yet) or
    // ending; wait for its answer, or for the lock to become free.
    auto deadline = std::chrono::steady_clock::now() + kStartWait;
    while (std::chrono::steady_clock::now() < deadline) {
        Reply reply;
        if (Ask(request, &reply)) {
            if (!reply.ok) return nullptr;
            auto* proxy = new RemoteWindow{reply.window};
            s.proxies.insert(proxy);
            return reinterpret_cast<HWND>(proxy);
        }
        if (TakeLock(s) != Lock::kHeld) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ReportOnce("the running copy does not answer");
    return nullptr;
}

bool PlatIsRemoteWindow(HWND window) { return Proxy(window) != nullptr; }

namespace {
bool AskAbout(HWND window, uint32_t op, uint32_t message = 0, WPARAM wParam = 0) {
    RemoteWindow* proxy = Proxy(window);
    if (!proxy) return false;
    Request request;
    request.op = op;
    request.window = proxy->token;
    request.message = message;
    request.wparam = wParam;
    Reply reply;
    return Ask(request, &reply) && reply.ok;
}
}  // namespace

bool PlatRemoteIsForeground(HWND window) { return AskAbout(window, kIsForeground); }

LRESULT PlatRemoteSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM) {
    AskAbout(window, kPost, message, wParam);
    return 0;
}

BOOL PlatRemoteSetForeground(HWND window) { return AskAbout(window, kRaise) ? TRUE : FALSE; }

void PlatPublishTopLevelWindow(HWND window, LPCWSTR className, LPCWSTR title) {
    PlatInstallExitSignals();
    SingleCopy& s = State();
    if (s.published || !className || std::u16string(className) != u"Velmora") return;
    Listen(s);
    if (s.listen_fd < 0) return;
    s.published = window;
    s.published_class = className;
    s.published_title = title ? title : u"";
    // A second start's connection wakes the loop; the socket is not
    // polled while the program sits idle.
    PlatWatchFd(s.listen_fd);
    PlatAddIdleSource(ServeIdle, nullptr, IdleRounds::kOnWake);
}

void PlatUnpublishTopLevelWindow(HWND window) {
    SingleCopy& s = State();
    if (!window || window != s.published) return;
    PlatRemoveIdleSource(ServeIdle, nullptr);
    StopListening(s);
    s.published = nullptr;
}

std::string PlatSingleCopySocketPath() {
    std::string lock_path, socket_path;
    return Names(&lock_path, &socket_path) ? socket_path : std::string();
}

int PlatConnectSingleCopySocket() {
    std::string lock_path, socket_path;
    return Names(&lock_path, &socket_path) ? Connect(socket_path) : -1;
}

void PlatSingleCopyReset() {
    SingleCopy& s = State();
    if (s.published) PlatUnpublishTopLevelWindow(s.published);
    if (s.lock_fd >= 0) ::close(s.lock_fd);
    s.lock_fd = -1;
    s.primary = false;
    for (RemoteWindow* proxy : s.proxies) delete proxy;
    s.proxies.clear();
    s.actions = PlatSingleCopyActions();
}
