// SPDX-License-Identifier: MIT
// Internal to the backends: following whether the window manager draws a
// title bar on a desktop window, so that each change reaches the program as
// one Decorations event (the taskbar strip steps aside while there is one).
#pragma once
#include <functional>

#include "platform/backend/backend.h"

struct TitleBarWatch {
    int titled = -1;        // the last answer: -1 before the first look, else 0 or 1
    bool lookAgain = true;  // the window's frame or state may have changed
};

// Looks at the title bar when a look is due (`watch->lookAgain`, or
// `lookAnyway` while the window manager may still be taking the window in)
// by asking `isTitled`. True with a Decorations event in *ev when the
// answer differs from the last one.
bool PlatTitleBarChanged(TitleBarWatch* watch, bool lookAnyway,
                         const std::function<bool()>& isTitled, BackendEvent* ev);
