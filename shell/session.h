// SPDX-License-Identifier: MIT
// Loading the program's values at start-up and the exit sequence that
// saves them.
#pragma once

// Fills the AppState fields from the product key (and writes
// "Program Path"); loads the bookmark list and the index bitmaps.
void LoadSettings();

// The exit sequence: writes the settings and bookmarks, releases the
// reading view, the bitmaps and the bookmark list, posts the quit message.
// Runs at most once per run; later calls do nothing.
void SaveSettingsAndQuit();
