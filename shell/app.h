// SPDX-License-Identifier: MIT
// Start-up: the entry function, the single copy, the main window class and
// window, the bar with the "Go" menu and the tool buttons, the message loop.
#pragma once
#include "platform/api/windows.h"

// Class name and title of the main window.
extern const WCHAR kMainWindowName[];  // u"Velmora"

// Runs the program; the exit code (0 when it stops before the loop, else
// the quit message's code).
int AppMain(HINSTANCE instance, HINSTANCE previous, LPCWSTR commandLine, int showState);

// The main window, or none when another copy runs or the window cannot be
// created.
HWND InitInstance(int showState);

void RegisterMainClass(HINSTANCE instance, LPCWSTR className);

// Builds the menu bar (or the command bar on old systems) with its tool
// buttons; sets AppState.bar and AppState.barHeight.
void CreateMenuBar();

// Whether a command line asks for this week's article: "/today" (any
// case) or "--today", the whole line.
bool IsTodayCommandLine(LPCWSTR commandLine);
