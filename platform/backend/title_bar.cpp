// SPDX-License-Identifier: MIT
// The title-bar rule the desktop backends share.
#include "platform/backend/title_bar.h"

// Each due look clears its flag, then compares a fresh answer with the stored one. Since titled
// starts at -1, the first look reports even 0.
bool PlatTitleBarChanged(TitleBarWatch* watch, bool lookAnyway,
                         const std::function<bool()>& isTitled, BackendEvent* ev) {
    if (!watch->lookAgain && !lookAnyway) return false;
    watch->lookAgain = false;
    const int titled = isTitled() ? 1 : 0;
    if (titled == watch->titled) return false;
    watch->titled = titled;
    *ev = BackendEvent{};
    ev->type = BackendEventType::Decorations;
    ev->x = titled;
    return true;
}
