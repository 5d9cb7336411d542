// SPDX-License-Identifier: MIT
// The resources the build generates, registered with the platform layer.
#include "platform/res/restable.h"

// Each generator defines one table; list it here when it lands.
extern const ResourceEntry kBookResources[];
extern const ResourceEntry kUiResources[];

void VelmoraRegisterBuiltinResources() {
    static bool done = false;
    if (done) return;
    done = true;
    PlatAddResourceTable(kUiResources);
    PlatAddResourceTable(kBookResources);
}
