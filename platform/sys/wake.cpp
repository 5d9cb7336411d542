// SPDX-License-Identifier: MIT
// The loop's wake pipe: a non-blocking pipe whose read end backends watch
// and whose write end a signal handler may write.
#include "platform/sys/wake.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace {

std::atomic<int> g_writeEnd{-1};
int g_readEnd = -1;

// Read by the SDL backend's wake thread as well as by the loop.
std::mutex g_watchedLock;
std::vector<int> g_watched;

void DrainWakePipe(int fd) {
    char buffer[64];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace

int PlatLoopWakeFd() {
    if (g_readEnd >= 0) return g_readEnd;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    g_readEnd = fds[0];
    g_writeEnd.store(fds[1]);
    return g_readEnd;
}

void PlatWakeLoop() {
    int fd = g_writeEnd.load();
    if (fd < 0) return;
    int saved = errno;
    char byte = 1;
    // A full pipe already wakes the reader.
    [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
    errno = saved;
}

void PlatWatchFd(int fd) {
    if (fd < 0) return;
    {
        std::lock_guard<std::mutex> hold(g_watchedLock);
        if (std::find(g_watched.begin(), g_watched.end(), fd) == g_watched.end())
            g_watched.push_back(fd);
    }
    PlatLoopWakeFd();
    PlatWakeLoop();
}

void PlatUnwatchFd(int fd) {
    {
        std::lock_guard<std::mutex> hold(g_watchedLock);
        g_watched.erase(std::remove(g_watched.begin(), g_watched.end(), fd), g_watched.end());
    }
    PlatWakeLoop();
}

WakeReason PlatWaitForWake(int ownFd, int timeout_ms) {
    const int wakeFd = PlatLoopWakeFd();
    std::vector<pollfd> fds;
    fds.push_back(pollfd{ownFd, POLLIN, 0});  // poll skips a negative descriptor
    fds.push_back(pollfd{wakeFd, POLLIN, 0});
    {
        std::lock_guard<std::mutex> hold(g_watchedLock);
        for (int fd : g_watched) fds.push_back(pollfd{fd, POLLIN, 0});
    }
    const int n = ::poll(fds.data(), static_cast<nfds_t>(fds.size()), timeout_ms);
    if (n <= 0) return WakeReason::kTimeout;
    if (fds[1].revents) DrainWakePipe(wakeFd);
    if (fds[0].revents) return WakeReason::kOwnFd;
    if (fds[1].revents) return WakeReason::kWakePipe;
    return WakeReason::kWatchedFd;
}
