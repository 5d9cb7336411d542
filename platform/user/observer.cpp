// SPDX-License-Identifier: MIT
// The window observer (see observer.h).
#include "platform/user/observer.h"

namespace wm {
const PlatWindowObserver* g_windowObserver = nullptr;
}

void PlatSetWindowObserver(const PlatWindowObserver* observer) { wm::g_windowObserver = observer; }
