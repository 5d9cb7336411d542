// SPDX-License-Identifier: MIT
// Internal to the platform layer: read-only views of controls whose state
// the API does not show (the bars' buttons, a message box's text), for the
// accessibility bridge.
#pragma once
#include <string>
#include <vector>

#include "platform/api/windows.h"

namespace wm {

struct BarItem {
    enum Kind { Menu, Tool, Help, Ok };
    Kind kind = Tool;
    int index = 0;  // the button's place among the bar's buttons and adornments
    int command = 0;
    bool enabled = true;
    bool checked = false;
    bool hasKeys = false;   // reached by keys (F6): it shows the focus
    std::u16string name;    // a tool's tool tip, a menu button's label without "&"
    RECT rect{};            // in the bar's client pixels
    HMENU popup = nullptr;  // menu buttons: the menu they drop down
};

// The buttons of a menu bar or command bar, separators left out, and the
// window their commands go to; false when `bar` is not a bar.
bool InspectBar(HWND bar, std::vector<BarItem>* items, HWND* notify);

// A drop-down menu being shown: its menu, the row it marks (-1 for none)
// and each row's rectangle in the drop-down's client pixels; false when
// `popup` is not one.
bool InspectPopup(HWND popup, HMENU* menu, int* hot, std::vector<RECT>* rows);

// The text of a message box; false when `box` is not one.
bool InspectMessageBox(HWND box, std::u16string* text);

}  // namespace wm
