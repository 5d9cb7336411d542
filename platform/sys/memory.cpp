// SPDX-License-Identifier: MIT
// The out-of-memory stop of the platform (see memory.h).
#include "platform/sys/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <new>

namespace {

void (*g_handler)() = nullptr;
std::atomic<bool> g_noted{false};
bool g_handled = false;
bool g_running = false;

// Enough for a message box, its font and the settings file.
constexpr size_t kReserveBytes = 4u << 20;
std::atomic<void*> g_reserve{nullptr};

// The first failure gives up the reserve and lets the allocation try again;
// later ones throw as usual, to be caught at the message loop.
void OnNewFailure() {
    PlatNoteOutOfMemory();
    if (void* reserve = g_reserve.exchange(nullptr)) {
        std::free(reserve);
        return;
    }
    throw std::bad_alloc();
}

std::terminate_handler g_runtimeTerminate = nullptr;

// Without memory even the exception for the failure may not be made (the
// runtime's emergency pool is itself taken from the heap at start-up, and a
// tight limit leaves it empty): the runtime then ends the run through
// std::terminate. After a noted failure that end is the same as any other
// lack of memory, the message and status 1, not an abort; any other
// terminate is the runtime's own.
[[noreturn]] void OnTerminate() {
    if (g_noted.load()) {
        static const char kText[] = "velmora: There is not enough memory, aborting\n";
        if (write(STDERR_FILENO, kText, sizeof kText - 1) < 0) {
        }
        _exit(1);
    }
    g_runtimeTerminate();
    std::abort();
}

}  // namespace

void PlatWatchForLackOfMemory() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    std::set_new_handler(OnNewFailure);
    g_runtimeTerminate = std::set_terminate(OnTerminate);
}

void PlatSetOutOfMemoryHandler(void (*handler)()) { g_handler = handler; }

void PlatInstallMemoryReserve() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    g_reserve.store(std::malloc(kReserveBytes));
    std::set_new_handler(OnNewFailure);
}

void PlatNoteOutOfMemory() { g_noted.store(true); }

bool PlatOutOfMemoryNoted() { return g_noted.load(); }

void PlatHandleOutOfMemory() {
    if (!g_noted.load() || g_handled || g_running) return;
    g_running = true;
    if (g_handler) g_handler();
    g_running = false;
    g_handled = true;
}

void PlatResetOutOfMemory() {
    g_noted.store(false);
    g_handled = false;
}

void PlatPrefault(void* p, size_t bytes) {
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + page - 1) / page * page;
    const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) / page * page;
#ifdef MADV_POPULATE_WRITE
    // An older kernel refuses the advice; the pages then come as they are touched.
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)to;
#endif
}
