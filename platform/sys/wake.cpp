// SPDX-License-Identifier: MIT
// The loop's wake pipe: a non-blocking pipe whose read end backends watch
// and whose write end a signal handler may write.
#include "platform/sys/wake.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<int> g_writeEnd{-1};
int g_readEnd = -1;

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
