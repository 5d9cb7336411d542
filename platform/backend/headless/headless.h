// SPDX-License-Identifier: MIT
// Internal to the platform layer: the headless backend, an in-memory screen
// driven by a script of input steps (docs/script.md). Tests use it through
// these calls; the program through --script and --screenshot.
//
// Each step runs when the program is idle (its queue empty and everything
// painted), so a step sees the effect of the one before. When the steps run
// out, the screenshot of BackendOptions::screenshot is saved and the
// backend reports Quit: open dialogs end with IDCANCEL, the main window is
// sent WM_CLOSE and every message loop ends.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/headless/script.h"
#include "platform/gdi/surface.h"

Backend* PlatCreateHeadlessBackend(const BackendOptions& options);
// Checks the options before anything starts: the whole script is read and
// parsed, so a bad line is reported with its line number.
bool PlatHeadlessCheckOptions(const BackendOptions& options, std::string* error);

// The calls below work on the headless backend in use (a new one is
// started when none runs yet). Adding steps also starts a new run: the
// window manager accepts input again after an earlier run's Quit.
bool PlatHeadlessAddScript(const std::string& text, std::string* error);
void PlatHeadlessAddStep(const ScriptStep& step);
// Puts a step before every other waiting step (a call step uses it to act
// on what it found).
void PlatHeadlessAddStepNext(const ScriptStep& step);
// Runs fn at idle, in order with the other steps.
void PlatHeadlessAddCall(std::function<void()> fn);
// The last frame presented (the whole screen).
const PlatSurface& PlatHeadlessScreen();
// 0, or 1 after a step failed (its message went to stderr).
int PlatHeadlessStatus();
// Forgets the steps and the status (tests call it between runs).
void PlatHeadlessReset();
