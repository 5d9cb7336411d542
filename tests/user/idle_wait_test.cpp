// SPDX-License-Identifier: MIT
// How long the message loop waits for the backend: bounded by the scroll
// repeat, the due timers and periodic idle sources only, so an idle
// program with nothing due sleeps until an event or a wake.
#include <gtest/gtest.h>

#include "platform/backend/backend.h"
#include "platform/sys/uithread.h"
#include "platform/user/queue.h"
#include "tests/user/user_fixture.h"

namespace {

TEST(LoopWaitTimeout, TheSoonestBoundWinsAndNoBoundMeansNoTimeout) {
    struct Case {
        const char* what;
        int scrollMs, idleMs, timerMs, expected;
    } cases[] = {
        {"nothing due: no bound", -1, -1, -1, -1},
        {"a periodic idle source", -1, 50, -1, 50},
        {"a timer only", -1, -1, 1200, 1200},
        {"a due timer", -1, 50, 0, 0},
        {"the timer is sooner than the idle round", -1, 50, 20, 20},
        {"the scroll repeat is soonest", 30, 50, 200, 30},
        {"the idle round is soonest", 80, 50, 200, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wm::LoopWaitTimeout(c.scrollMs, c.idleMs, c.timerMs), c.expected);
    }
}

int g_lastTimeout = -2;
bool RecordWait(Backend*, BackendEvent*, int timeout) {
    g_lastTimeout = timeout;
    PostQuitMessage(0);
    return false;
}
void Nothing(void*) {}

class IdleWaitTest : public UserTest {
protected:
    // The timeout of the wait GetMessageW ends in once everything is
    // painted and nothing is posted.
    int IdleTimeout() {
        Backend* b = PlatCurrentBackend();
        auto realWait = b->wait_event;
        b->wait_event = RecordWait;
        g_lastTimeout = -2;
        MSG m;
        while (GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
        b->wait_event = realWait;
        return g_lastTimeout;
    }
};

TEST_F(IdleWaitTest, OnlyPeriodicSourcesAndTimersBoundTheWait) {
    PlatAddIdleSource(Nothing, nullptr, IdleRounds::kOnWake);
    EXPECT_EQ(IdleTimeout(), -1) << "a source served on wakes made the loop poll";

    PlatSetIdleRounds(Nothing, nullptr, IdleRounds::kPeriodic);
    EXPECT_EQ(IdleTimeout(), 50);

    PlatSetIdleRounds(Nothing, nullptr, IdleRounds::kOnWake);
    ASSERT_TRUE(SetTimer(nullptr, 7, 60000, nullptr));
    const int timeout = IdleTimeout();
    EXPECT_GT(timeout, 50000);
    EXPECT_LE(timeout, 60000);
    KillTimer(nullptr, 7);
    PlatRemoveIdleSource(Nothing, nullptr);
}

}  // namespace
