// SPDX-License-Identifier: MIT
// Internal to the platform layer: what happens when the X server goes away.
//
// libX11's default answer to a lost connection is exit() from inside the
// Xlib call that noticed it, on whichever thread made it. With the window
// and the clipboard thread each holding a connection, both threads then
// run exit() at once and deadlock in the library's teardown, and the
// settings are never saved. Instead a lost connection is only noted here;
// the desktop backend in use sees the note on the UI thread and ends the
// program through its normal exit sequence (PlatWaitAfterDisplayLoss),
// and the clipboard thread stops by itself.
#pragma once

// Takes over libX11's I/O error handling for `display` (an Xlib Display*):
// once its connection breaks, Xlib calls on it return instead of ending the
// process. Safe to call from any thread, for any number of displays. False
// when libX11 is too old to let a lost connection return (before 1.7).
bool PlatWatchXDisplay(void* display);

// Whether the connection of a watched display has broken (any thread).
bool PlatXServerLost();
