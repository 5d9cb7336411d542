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
