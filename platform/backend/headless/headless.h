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
#include "platform/gdi/surface.h"

struct ScriptStep {
    enum class Kind {
        Tap,
        Press,
        Release,
        Move,
        Drag,
        Key,
        Type,
        Command,
        Resize,
        Screenshot,
        Idle,
        Wait,
        Help,
        Close,
        Focus,
        Wheel,
        Call
    };
    Kind kind = Kind::Idle;
    int line = 0;  // line of the script (0 for steps added by code)
    int x = 0, y = 0, x2 = 0, y2 = 0;
    int value = 0;     // key, command id, milliseconds, width, focus (1 in, 0 out)
    int value2 = 0;    // height
    int mods = 0;      // kKeyMod* held with a key or a wheel turn
    std::string text;  // typed text or file name
    std::function<void()> call;
};

// Parses a whole script. On the first bad line returns false with
// "line N: what is wrong" in *error.
bool PlatParseScript(const std::string& text, std::vector<ScriptStep>* steps, std::string* error);
// The virtual key of a key name of the script ("ENTER", "PGDN", "F3", "A",
// ...), or 0 for an unknown name.
int PlatKeyFromName(const std::string& name);
// A key name with modifiers before it ("CTRL+F", "SHIFT+SPACE",
// "CTRL+ALT+F3"): the key, and the modifiers in *mods; 0 for a bad name.
int PlatKeyChordFromName(const std::string& name, int* mods);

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
