// SPDX-License-Identifier: MIT
// Internal to the platform layer: windows of another copy of the program,
// reached through a Unix socket in $XDG_RUNTIME_DIR (sys/single_copy.cpp).
// The window manager (user/) calls these from FindWindowW,
// GetForegroundWindow, SendMessageW and SetForegroundWindow so that the
// single-copy logic works across processes.
#pragma once
#include "platform/api/wintypes.h"

// A proxy handle for a top-level window (class, title) of a running copy
// of this user, or null when none answers. Proxy handles are never
// dispatched locally.
HWND PlatRemoteFindWindow(LPCWSTR className, LPCWSTR title);
bool PlatIsRemoteWindow(HWND window);
// Whether the remote window says it is in front (the foreground window).
bool PlatRemoteIsForeground(HWND window);
// Delivers a message to the remote window (WM_COMMAND is what the program
// sends); returns 0.
LRESULT PlatRemoteSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Asks the remote copy to raise its window.
BOOL PlatRemoteSetForeground(HWND window);

// Server side: the window manager calls this when a top-level window is
// created; sys/ starts answering for it (only the program's "Velmora"
// window is published) and serves requests from an idle source.
void PlatPublishTopLevelWindow(HWND window, LPCWSTR className, LPCWSTR title);
void PlatUnpublishTopLevelWindow(HWND window);
