// SPDX-License-Identifier: MIT
// Internal to the platform layer: pieces of the system services that other
// platform folders and the tests use.
#pragma once
#include <string>

#include "platform/api/wintypes.h"

// --- time (system.cpp) ---
// Parses YYYY-MM-DD (a real Gregorian date from 1601 on).
bool PlatParseIsoDate(const char* text, int* year, int* month, int* day);
// The IANA name of the local zone: TZ, else the /etc/localtime link.
std::string PlatLocalZoneName();
// The Windows standard name of an IANA zone, "Coordinated Universal Time"
// when the zone is not in the table.
const char* PlatWindowsZoneName(const std::string& iana);

// --- settings store (registry.cpp) ---
// The settings file in use: VELMORA_REGISTRY, else
// $XDG_CONFIG_HOME/velmora/registry.reg, else ~/.config/velmora/registry.reg.
std::string PlatRegistryPath();
// Forgets what was read so the next call reads the file again (the store
// also rereads by itself when the path or the file changes).
void PlatRegistryReset();

// --- clipboard (clipboard.cpp) ---
// Empties the in-process clipboard and the desktop's (the backend's) one;
// for tests.
void PlatClipboardReset();
// Serves the clipboard through our own X11 selection owner on `display`
// whatever the backend (null: stop doing so); false when no X server
// answers. For tests; the program decides by itself.
bool PlatClipboardUseX11(const char* display);
// At the end of the program: hands what we copied to the desktop's
// clipboard manager so that it stays pasteable (X11), waiting at most
// kHandOverMilliseconds. True when a manager took it.
constexpr int kHandOverMilliseconds = 1500;
bool PlatClipboardHandOver();

// --- single copy (single_copy.cpp) ---
// What the running copy does for a request of another copy. The defaults
// are the window manager's GetForegroundWindow, PostMessageW and
// SetForegroundWindow; tests replace them.
struct PlatSingleCopyActions {
    PlatSingleCopyActions();
    HWND (*foreground)();
    BOOL (*post)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL (*raise)(HWND window);
};
void PlatSetSingleCopyActions(const PlatSingleCopyActions& actions);
// Answers the requests waiting on the socket (the idle source calls it).
void PlatServeSingleCopy();
// The socket the copies of the current settings file meet on ("" when no
// private folder can be had).
std::string PlatSingleCopySocketPath();
// A connection to that socket (reached through its folder when the path is
// too long for a socket address), or -1; the caller closes it.
int PlatConnectSingleCopySocket();
// Stops serving, lets the lock go and forgets every proxy; for tests.
void PlatSingleCopyReset();

// --- signals (signals.cpp) ---
// Installs the SIGTERM, SIGHUP and SIGINT handlers (once); each signal posts
// 0x3FF to the main window from an idle source. Called when the first
// top-level window is published.
void PlatInstallExitSignals();
