// SPDX-License-Identifier: MIT
// Internal to the platform layer: the headless backend's script language
// (docs/script.md), a list of input steps, one a line. The reader turns a
// script's text into steps; the commands turn an input step into the
// backend events a user's action would make. Used by the headless backend,
// the tests and the script fuzz target.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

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
        Leave,
        Wheel,
        Click,
        Call
    };
    Kind kind = Kind::Idle;
    int line = 0;  // line of the script (0 for steps added by code)
    int x = 0, y = 0, x2 = 0, y2 = 0;
    int value = 0;     // key, command id, milliseconds, width, focus (1 in, 0 out), button
    int value2 = 0;    // height
    int mods = 0;      // kKeyMod* held with a key or a wheel turn
    std::string text;  // typed text or file name
    std::function<void()> call;
};

// The reader (script_reader.cpp).

// Parses a whole script. On the first bad line returns false with
// "line N: what is wrong" in *error.
bool PlatParseScript(const std::string& text, std::vector<ScriptStep>* steps, std::string* error);
// The virtual key of a key name of the script ("ENTER", "PGDN", "F3", "A",
// ...), or 0 for an unknown name.
int PlatKeyFromName(const std::string& name);
// A key name with modifiers before it ("CTRL+F", "SHIFT+SPACE",
// "CTRL+ALT+F3"): the key, and the modifiers in *mods; 0 for a bad name.
int PlatKeyChordFromName(const std::string& name, int* mods);

// Reads a script file whole and parses it; on failure the message names
// the file (and the bad line). A folder or a read error is an error, not
// an empty run.
bool PlatReadScriptFile(const char* path, std::vector<ScriptStep>* steps, std::string* error);

// The commands (script_commands.cpp).

// Appends the events of an input step (tap, press, release, move, drag,
// click, key, wheel, type, help, close, focus, resize) to *events; false, with
// nothing appended, for the steps the backend carries out itself (command,
// screenshot, call, idle, wait).
bool PlatScriptStepEvents(const ScriptStep& step, std::deque<BackendEvent>* events);
