// SPDX-License-Identifier: MIT
// Internal to platform/user: what the message queue (queue.cpp), input
// translation (input.cpp) and the compositor (compose.cpp) ask of each
// other.
#pragma once
#include "platform/api/user.h"

struct BackendEvent;

namespace wm {

// queue.cpp: appends an input message, stamped with the time and the last
// pointer position.
void PostInput(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// queue.cpp: the backend went away; every window closes, then WM_QUIT.
void StopTakingInput();

// queue.cpp: how long the loop waits for the backend, in ms, -1 for no
// bound (until an event or a wake): the soonest of the scroll repeat
// (`scrollWaitMs`, -1 when none), the idle wait (`idleWaitMs`, -1 when no
// periodic idle source is there) and the soonest timer (`timerLeftMs`, 0
// when one is due, -1 when there is none).
int LoopWaitTimeout(int scrollWaitMs, int idleWaitMs, int timerLeftMs);

// input.cpp: turns one backend event into messages.
void HandleEvent(const BackendEvent& ev);
POINT LastInputPoint();
void ResetInput();               // no button held, nothing hovered
void ForgetInputWindow(HWND h);  // h is going away

// compose.cpp: a new screen size; false when it is invalid or unchanged.
bool ResizeScreen(int width, int height);
void RestoreStartScreenSize();  // the size the run began with

}  // namespace wm
