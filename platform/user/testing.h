// SPDX-License-Identifier: MIT
// Internal to the platform layer: resets of the window manager for the
// headless backend and the tests.
#pragma once

// After a run ended (the backend reported Quit), lets input in again so
// that a new run can start.
void PlatUserAcceptInputAgain();

// Destroys every window, empties the queue and forgets the timers, the
// quit state and the message-box hook (tests call it between cases).
void PlatUserReset();
