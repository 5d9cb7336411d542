// SPDX-License-Identifier: MIT
// Work of the font code that a start can begin before its first page needs
// it, called by the backend's start.
#pragma once

// When the faces of this start are not known from an earlier run, loads
// fontconfig and its configuration on a thread of its own while the window
// opens. Once per run; nothing when they are known.
void PlatPrefetchFonts();
