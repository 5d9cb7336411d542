// SPDX-License-Identifier: MIT
// The running copy's side of the single-copy socket on arbitrary request
// bytes, sent over a real connection as another process would: serving
// never blocks or crashes, answers at most one reply, and posts nothing
// but This Week (WM_COMMAND 108) to the window.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/api/windows.h"
#include "platform/sys/remote.h"
#include "platform/sys/sys.h"

namespace {

HWND const kWindow = reinterpret_cast<HWND>(0x5150);

HWND Foreground() { return kWindow; }
BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != kWindow || message != WM_COMMAND || wParam != 108 || lParam != 0) std::abort();
    return TRUE;
}
BOOL Raise(HWND window) {
    if (window != kWindow) std::abort();
    return TRUE;
}

// Publishes the window once, with a settings file and runtime folder of
// the fuzzer's own.
const std::string& SocketPath() {
    static const std::string path = [] {
        char pattern[] = "/tmp/velmora-fuzz-single-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        const std::string dir = pattern;
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        setenv("VELMORA_REGISTRY", (dir + "/registry.reg").c_str(), 1);
        PlatSingleCopyActions actions;
        actions.foreground = Foreground;
        actions.post = Post;
        actions.raise = Raise;
        PlatSetSingleCopyActions(actions);
        PlatPublishTopLevelWindow(kWindow, u"Velmora", u"Velmora");
        return PlatSingleCopySocketPath();
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = SocketPath();
    if (path.empty()) std::abort();
    const int fd = PlatConnectSingleCopySocket();
    if (fd < 0) std::abort();
    // Up to a little more than one request; the socket buffer takes it all.
    const size_t sent = size > 4096 ? 4096 : size;
    if (sent && ::send(fd, data, sent, MSG_NOSIGNAL) != static_cast<ssize_t>(sent)) std::abort();
    ::shutdown(fd, SHUT_WR);
    // Short or long, the request is done with within a few turns.
    char reply[64];
    ssize_t got = -1;
    for (int turn = 0; turn < 4 && got < 0; ++turn) {
        PlatServeSingleCopy();
        got = ::recv(fd, reply, sizeof reply, MSG_DONTWAIT);
    }
    if (got < 0) std::abort();   // neither answered nor closed
    if (got > 16) std::abort();  // one reply at most
    ::close(fd);
    return 0;
}
