// SPDX-License-Identifier: MIT
// Loading the program's values at start-up and the exit sequence that
// saves them.
#pragma once
#include "platform/api/windows.h"

// Fills the AppState fields from the product key (and writes
// "Program Path"); loads the bookmark list and the index bitmaps.
void LoadSettings();

// Values changed while the program runs reach the disk soon, so a crash
// or a power cut loses at most the last second or two: the main window's
// timer looks every kSessionLookMs and stores a change once it has rested
// for one look, or at the kSessionBurstLooks-th look while changes go on:
// one durable rewrite per burst, at most 1.5 s after the change.
enum : UINT_PTR { kSessionSaveTimer = 0x5E55 };
enum : UINT { kSessionLookMs = 500 };
enum : int { kSessionBurstLooks = 3 };

// Starts the timer on `window` (its WM_TIMER with kSessionSaveTimer calls
// SessionSaveTick). The first store compares every value with the file,
// so what the start changed (This Week's article) is kept too.
void StartSessionSaving(HWND window);
void SessionSaveTick();

// The exit sequence: writes the settings and bookmarks, releases the
// reading view, the bitmaps and the bookmark list, posts the quit message.
// Runs at most once per run; later calls do nothing.
void SaveSettingsAndQuit();
