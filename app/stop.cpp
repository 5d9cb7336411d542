// SPDX-License-Identifier: MIT
// The stop hook run when memory is lacking, and the once-only exit sequence.
#include "app/stop.h"

#include <cstdio>
#include <cstdlib>

#include "app/uistring.h"
#include "platform/api/windows.h"

namespace {

// Set once the exit sequence has run: the view, the bitmaps and the
// bookmark list are gone and the quit message is on its way.
bool exitSequenceDone = false;

StopHook stopHook = nullptr;

}  // namespace

void SetStopHook(StopHook hook) { stopHook = hook; }

void QuitForLackOfMemory() {
    if (exitSequenceDone) return;
    // Said on stderr as well: the box may be too much for the memory left,
    // and without a desktop (the headless backend) nobody sees it.
    fputs("velmora: There is not enough memory, aborting\n", stderr);
    MessageBoxW(nullptr, LoadUiString(IDS_NO_MEMORY, u"There is not enough memory, aborting").text,
                LoadUiString(IDS_ERROR, u"Error").text, MB_ICONHAND | MB_OK);
    if (stopHook) stopHook();
}

void* AllocateOrQuit(size_t size) {
    // malloc(0) may give none without any lack of memory.
    void* block = malloc(size ? size : 1);
    if (block) return block;
    QuitForLackOfMemory();
    return nullptr;
}

bool ExitSequenceDone() { return exitSequenceDone; }

bool BeginExitSequence() {
    if (exitSequenceDone) return false;
    exitSequenceDone = true;
    return true;
}

void ResetSettingsState() { exitSequenceDone = false; }
