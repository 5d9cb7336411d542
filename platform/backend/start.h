// SPDX-License-Identifier: MIT
// Start-up of the platform layer for the program's main() and the tests.
//
//   BackendOptions options;            // size, scale, script, screenshot
//   options.script = "steps.txt";      // offscreen backend only
//   options.screenshot = "out.png";    // the same: saved when the script is done
//   std::string error;
//   if (!PlatStartBackend(nullptr, options, &error)) { print error; return 2; }
//   int code = AppMain(...);           // the program's message loop
//   int status = PlatStopBackend();    // non-zero when a script step failed
//   return status ? status : code;
//
// A script is read and checked completely before anything runs,
// so a bad line is reported (with its line number) by PlatStartBackend and
// nothing starts. When the script is done, the offscreen backend saves the
// screenshot (if asked), then asks the program to close its windows; the
// message loop ends.
#pragma once
#include <string>
#include <vector>

#include "platform/backend/backend.h"

// Chooses and starts a backend. name: a name of the backend table, or null
// for the automatic choice: VELMORA_BACKEND when set, else the first
// backend of the table whose desktop is present and that starts (x11 on an
// X display, sdl under Wayland or when x11 cannot start), else an error
// that says so (with each tried backend's reason).
// Returns false with a message in *error when the backend cannot start
// (unknown name, no display, a bad script).
bool PlatStartBackend(const char* name, const BackendOptions& options, std::string* error);

// The rows of the table a start with `name` would try, in order: the one
// named (null or "": VELMORA_BACKEND when set), else the automatic choice.
// *asked gets the name that was asked for ("" for the automatic choice).
// Empty when that name is unknown or, for the automatic choice, no display
// is there.
std::vector<const BackendEntry*> PlatBackendsToTry(const char* name, std::string* asked);

// Ends the backend started by PlatStartBackend (closing its window) and
// returns the run's status: 0, or 1 when a script step failed at run time
// (a screenshot that could not be written, ...), after a message on stderr.
int PlatStopBackend();
