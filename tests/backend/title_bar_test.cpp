// SPDX-License-Identifier: MIT
// The title-bar rule of the desktop backends: one Decorations event per
// change, the window manager asked only when a look is due.
#include "platform/backend/title_bar.h"

#include <gtest/gtest.h>

namespace {

TEST(TitleBar, OneEventPerChangeAndOnlyWhenALookIsDue) {
    const struct {
        bool lookAgain, lookAnyway, titled;
        bool asked, event;
        int x;  // the event's value when there is one
    } looks[] = {
        {true, false, true, true, true, 1},      // the first look reports what it sees
        {false, false, false, false, false, 0},  // no look due: the manager is not asked
        {true, false, true, true, false, 0},     // looked again, no change: no event
        {false, true, false, true, true, 0},     // settling: looked at anyway, it went away
        {false, true, false, true, false, 0},   {true, false, true, true, true, 1},
    };
    TitleBarWatch watch;
    for (const auto& l : looks) {
        const int line = static_cast<int>(&l - looks);
        watch.lookAgain = l.lookAgain;
        bool asked = false;
        BackendEvent ev;
        ev.type = BackendEventType::MouseMove;
        ev.y = 7;
        const bool event = PlatTitleBarChanged(
            &watch, l.lookAnyway,
            [&] {
                asked = true;
                return l.titled;
            },
            &ev);
        EXPECT_EQ(asked, l.asked) << "look " << line;
        EXPECT_EQ(event, l.event) << "look " << line;
        EXPECT_FALSE(watch.lookAgain) << "look " << line;
        if (!event) continue;
        EXPECT_EQ(ev.type, BackendEventType::Decorations) << "look " << line;
        EXPECT_EQ(ev.x, l.x) << "look " << line;
        EXPECT_EQ(ev.y, 0) << "the event starts empty, look " << line;
    }
}

}  // namespace
