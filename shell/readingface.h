// SPDX-License-Identifier: MIT
// The face a first start reads in, and the first window's width: a
// settings file without a face gets the desktop's serif Hebrew face, and
// a first window is as wide as a comfortable line of it.
#pragma once
#include <cstddef>

#include "platform/api/windows.h"

// The name of the desktop's serif Hebrew face (the platform's default
// Hebrew face when the desktop has none) in name, at most `limit` units
// with the 0; false, with name empty, when no face is installed.
bool DefaultReadingFace(WCHAR* name, size_t limit);

// The width (screen pixels) of a main window whose page holds a line of
// the line measure (LineLength, or its default for a full-width page) in
// the stored face at the stored size, or in the default reading face at
// the default size, with the page's margins and its scroll bar; 0 when no
// face can be measured.
int ReadingWindowWidth();
