// SPDX-License-Identifier: MIT
// Internal to the platform layer: what the system services (sys/) ask of
// the user-interface thread. The window manager (user/) provides these, so
// sys/ needs no header of user/ and the two folders include each other in
// one direction only (user/ uses sys/).
#pragma once
#include "platform/api/wintypes.h"

struct Backend;

// Idle sources: GetMessageW calls every registered poll function while the
// queue is empty, before it waits for backend events and, for a periodic
// source, at least every 50 ms while it waits. A poll function may post messages (PostMessageW).
// The single-copy socket and the signal flag are served this way, so all
// program code still runs on the one user-interface thread.
//
// A source whose work always comes with a wake (a signal handler's
// PlatWakeLoop, a watched descriptor: platform/sys/wake.h) is kOnWake: it
// runs before every wait but does not bound it, so an idle program sleeps
// until something happens. A kPeriodic one bounds every wait.
enum class IdleRounds { kPeriodic, kOnWake };
void PlatAddIdleSource(void (*poll)(void* context), void* context,
                       IdleRounds rounds = IdleRounds::kPeriodic);
// Changes how an added source is served (kPeriodic while it has work that
// no descriptor announces, such as a half-read request with a deadline).
void PlatSetIdleRounds(void (*poll)(void* context), void* context, IdleRounds rounds);
void PlatRemoveIdleSource(void (*poll)(void* context), void* context);
// The longest the loop waits for backend events between two rounds of the
// idle sources: `ms` (at least 1), or the usual 50 ms for -1.
void PlatSetIdleWait(int ms);

// The oldest live top-level window of this process (the main window), or
// null. Signals post 0x3FF to it.
HWND PlatFirstTopLevelWindow();

// The backend in use (never null once the window manager has started; a
// headless backend is made on first use when none was chosen).
Backend* PlatCurrentBackend();

// Whether `window` (of this process) takes input now: it is enabled and no
// modal dialog that is not its own runs. Commands from a second start are
// refused while it does not.
bool PlatWindowTakesInput(HWND window);
