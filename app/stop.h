// SPDX-License-Identifier: MIT
// Stopping the program: the allocation whose failure ends the run, and the
// once-only state of the exit sequence. The sequence itself belongs to the
// shell, which installs it as the stop hook; lower layers only call
// AllocateOrQuit and never reach up into the shell.
#pragma once
#include <cstddef>

// The function that runs the exit sequence (none: a failed allocation only
// shows its message and returns none).
using StopHook = void (*)();
void SetStopHook(StopHook hook);

// malloc that stops the program when memory is lacking: shows "There is
// not enough memory, aborting", runs the stop hook and returns none.
// Once the exit sequence has run, a failure only returns none.
void* AllocateOrQuit(size_t size);

// The stop of AllocateOrQuit on its own: the message, then the stop hook
// (nothing once the exit sequence has run). The program's main hands it to
// the platform, whose own allocations throw instead of returning none.
void QuitForLackOfMemory();

// Marks the exit sequence as running: true the first time in a run, false
// when it has run already (the caller then does nothing).
bool BeginExitSequence();

// Whether the exit sequence has run in this run (the view, bitmaps and
// bookmarks are then gone; code that would touch them stands still).
bool ExitSequenceDone();

// Clears the once-only state of the exit sequence (AppMain at start, and
// tests that run the program several times in one process).
void ResetSettingsState();
