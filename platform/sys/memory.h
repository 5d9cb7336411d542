// SPDX-License-Identifier: MIT
// Internal to the platform layer: running out of memory.
//
// The program's own blocks come from malloc and are checked where they are
// taken; the platform's containers (surfaces, lists, strings) throw
// std::bad_alloc. Neither may end the run with an abort that loses the
// reading position: every failure is noted here, and the message queue
// then runs the program's out-of-memory stop (a message and the exit
// sequence) once, at a point where no window procedure is half done.
#pragma once
#include <cstddef>

// The program's stop path (it tells the user and runs the exit sequence).
// Set by the program's main before its first window.
void PlatSetOutOfMemoryHandler(void (*handler)());

// From the start of main(): every failed allocation is noted, and a run
// that the runtime must end after one (no memory left even to throw the
// exception) ends with the out-of-memory message and status 1, not an
// abort. Once per process.
void PlatWatchForLackOfMemory();

// Sets aside a small reserve and installs a new-handler that gives it up
// at the first failed allocation, so the stop path itself has memory to
// show its message and save. Once per process.
void PlatInstallMemoryReserve();

// Notes that an allocation failed (any code that caught std::bad_alloc or
// got no block). Cheap; safe to call many times.
void PlatNoteOutOfMemory();

// Whether a failure was noted in this run.
bool PlatOutOfMemoryNoted();

// Runs the handler if a failure was noted and it has not run yet; the
// message queue calls it between messages.
void PlatHandleOutOfMemory();

// Maps the whole pages of [p, p + bytes) now, writable (where the system
// can), so that writing them first costs no page faults.
void PlatPrefault(void* p, size_t bytes);

// Grows (or shrinks) a buffer to `count` elements; false, with the failure
// noted and the buffer as it was, when memory is lacking.
template <typename Vector>
bool PlatTryResize(Vector& buffer, size_t count) {
    try {
        buffer.resize(count);
        return true;
    } catch (...) {  // std::bad_alloc or std::length_error
        PlatNoteOutOfMemory();
        return false;
    }
}

// Forgets a noted failure (tests start afresh).
void PlatResetOutOfMemory();
