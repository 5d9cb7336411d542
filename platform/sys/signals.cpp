// SPDX-License-Identifier: MIT
// SIGTERM, SIGHUP and SIGINT end the program the orderly way: the handler
// only notes the signal; an idle source of the message loop then posts
// 0x3FF to the main window, whose exit sequence saves the settings.
//
// A session manager sends SIGTERM and SIGHUP together at logout: a second
// signal therefore waits for the save, bounded by an alarm of a few
// seconds; a third one (or the alarm) ends a program stuck somewhere with
// the default action of the last signal.
#include <signal.h>
#include <unistd.h>

#include "platform/api/user.h"
#include "platform/sys/sys.h"
#include "platform/sys/uithread.h"
#include "platform/sys/wake.h"

namespace {

constexpr UINT kExitMessage = 0x3FF;

constexpr unsigned kSaveBoundSeconds = 3;

volatile sig_atomic_t g_signals = 0;  // signals received
volatile sig_atomic_t g_last = 0;     // the last one
bool g_posted = false;

void EndByLastSignal() {
    int number = g_last;
    signal(number, SIG_DFL);
    raise(number);
}

void OnAlarm(int) { EndByLastSignal(); }

void OnSignal(int number) {
    g_last = number;
    sig_atomic_t seen = g_signals;
    g_signals = seen + 1;
    PlatWakeLoop();  // the loop serves the flag now, not at its next idle poll
    if (seen == 1) {
        signal(SIGALRM, OnAlarm);
        alarm(kSaveBoundSeconds);
    } else if (seen > 1) {
        EndByLastSignal();
    }
}

void PostExit(void*) {
    if (g_signals == 0 || g_posted) return;
    HWND main = PlatFirstTopLevelWindow();
    if (!main) {
        // No window to close: end as the signal would have.
        EndByLastSignal();
        return;
    }
    g_posted = PostMessageW(main, kExitMessage, 0, 0) != 0;
}

}  // namespace

void PlatInstallExitSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGHUP, SIGINT}) sigaction(number, &action, nullptr);
    // The handler writes the wake pipe, made here so that no signal is
    // missed while the loop sleeps.
    PlatLoopWakeFd();
    PlatAddIdleSource(PostExit, nullptr, IdleRounds::kOnWake);
}
