// SPDX-License-Identifier: MIT
// Internal to platform/a11y/: the key listeners of ATK. The AT-SPI bridge
// adds one when it starts and passes every key to the screen reader on
// the bus, which may keep it for a command of its own; the program acts
// only on the keys no listener kept.
#pragma once
#include "platform/backend/backend.h"

typedef struct _AtkUtilClass AtkUtilClass;

namespace a11y {

// Lets ATK's key listeners be added to and removed from this program.
void HookKeyListeners(AtkUtilClass* util);
// Passes a key to every listener; true when one kept it.
bool KeyToListeners(const BackendRawKey& key);
// Forgets every listener (the bridge stops).
void ForgetKeyListeners();

}  // namespace a11y
