// SPDX-License-Identifier: MIT
// The face a first start reads in, and the first window's width: a
// settings file without a face gets the desktop's serif Hebrew face, and
// a first window is as wide as a comfortable line of it.
#pragma once
#include "app/appstate.h"
#include "platform/api/windows.h"

// The family the page's body font of `font` resolves to (the chosen face,
// or the desktop's serif Hebrew face for a record without one), in `name`
// of LF_FACESIZE units; empty when no face is installed.
void PageFaceName(const FontSettings& font, WCHAR* name);

// The name of the desktop's serif Hebrew face (the platform's default
// Hebrew face when the desktop has none) in `name`, LF_FACESIZE units;
// false, with name empty, when no face is installed.
bool DefaultReadingFace(WCHAR* name);

// The width (screen pixels) of a main window whose page holds a line of
// the line measure (LineLength, or its default for a full-width page) in
// the stored face at the stored size, or in the default reading face at
// the default size, with the page's margins and its scroll bar; 0 when no
// face can be measured.
int ReadingWindowWidth();
