// SPDX-License-Identifier: MIT
// The draw observer (see observer.h).
#include "platform/gdi/observer.h"

namespace gdi {
const PlatDrawObserver* g_drawObserver = nullptr;
}

void PlatSetDrawObserver(const PlatDrawObserver* observer) { gdi::g_drawObserver = observer; }
