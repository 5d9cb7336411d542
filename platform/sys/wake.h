// SPDX-License-Identifier: MIT
// Internal to the platform layer: waking the message loop from a signal
// handler or another thread. A backend that waits for its own events
// watches the wake descriptor and ends its wait when it becomes readable,
// so the loop serves its idle sources (the signal flag) at once instead of
// at its next idle poll.
#pragma once

// The end to watch (readable after a wake); made on first use, -1 when no
// pipe could be made. Reading it empties it.
int PlatLoopWakeFd();
// Async-signal-safe: makes the wake descriptor readable. Does nothing
// before the descriptor exists.
void PlatWakeLoop();

// Watched descriptors (the single-copy socket): a backend's wait ends when
// one becomes readable as it does for the wake pipe, so an idle source
// that serves it needs no periodic rounds. Adding or removing one wakes
// the loop, so that a waiting thread takes up the new list.
void PlatWatchFd(int fd);
void PlatUnwatchFd(int fd);

enum class WakeReason { kTimeout, kOwnFd, kWakePipe, kWatchedFd };
// Waits up to `timeout_ms` (-1: no bound) for `ownFd` (-1: none; a
// backend's display connection), the wake pipe or a watched descriptor.
// The wake pipe is emptied; a watched descriptor is left for its idle
// source to serve. kOwnFd wins over the others.
WakeReason PlatWaitForWake(int ownFd, int timeout_ms);
