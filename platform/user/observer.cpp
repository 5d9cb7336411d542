// SPDX-License-Identifier: MIT
// The window observer (see observer.h).
#include "platform/user/observer.h"

namespace wm {
const PlatWindowObserver* g_windowObserver = nullptr;
PlatKeyObserver g_keyObserver = nullptr;
}  // namespace wm

void PlatSetWindowObserver(const PlatWindowObserver* observer) { wm::g_windowObserver = observer; }

void PlatSetKeyObserver(PlatKeyObserver observer) { wm::g_keyObserver = observer; }
