// SPDX-License-Identifier: MIT
// Internal to the window manager: right-to-left (mirrored) layout and the
// window manager's own texts in the interface language.
#pragma once
#include "platform/user/wm.h"

namespace wm {

// True for a window with WS_EX_LAYOUTRTL.
bool Mirrored(const Window* w);
// Gives a new window the layout it inherits: a child of a mirrored window
// is mirrored, and so is a dialog or a drop-down menu while the process
// default layout is LAYOUT_RTL.
void InheritLayout(Window* w);
// A child's rectangle as its mirrored parent's client has it, from the
// rectangle the program gives (x from the left) and back: the same
// operation both ways. Unchanged when the parent is not mirrored.
RECT MirrorInParent(const Window* parent, const RECT& r);
// Keeps the children of a mirrored window at their distance from its right
// edge when its client width changes from oldWidth.
void KeepChildrenRightAligned(Window* w, int oldWidth);
// A DrawTextW format for a text of w: left and right swapped when w is
// mirrored, DT_RTLREADING when it is mirrored or has WS_EX_RTLREADING.
UINT TextFormat(const Window* w, UINT format);
// The same for a drop-down menu or tooltip: by the process layout.
UINT ProcessTextFormat(UINT format);
bool ProcessMirrored();
// The width of the caption's OK button, which fits its word.
int CaptionOkWidth();

// The window manager's own words (buttons of message boxes, the caption's
// OK), in Hebrew when the interface language is Hebrew.
enum class UiWord { Ok, Cancel, Yes, No, Abort, Retry, Ignore, Error, CaptionOk, Help };
const char16_t* UiText(UiWord word);

}  // namespace wm
