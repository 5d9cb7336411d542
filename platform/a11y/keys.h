// SPDX-License-Identifier: MIT
// Internal to platform/a11y/: the key listeners of ATK. The AT-SPI bridge
// adds one when it knows of a client on the bus (a screen reader), with
// the listeners that send its events, and passes every key to it, which
// may keep it for a command of its own; the program acts only on the keys
// no listener kept. The bridge removes it when its last client goes.
#pragma once
#include "platform/backend/backend.h"

typedef struct _AtkUtilClass AtkUtilClass;

namespace a11y {

// Lets ATK's key listeners be added to and removed from this program.
void HookKeyListeners(AtkUtilClass* util);
// Passes a key to every listener; true when one kept it.
bool KeyToListeners(const BackendRawKey& key);
// Whether a listener came while there was none, since the last call: the
// bridge has begun to send its events to a client.
bool KeyListenersCame();
// Forgets every listener (the bridge stops).
void ForgetKeyListeners();

}  // namespace a11y
