// SPDX-License-Identifier: MIT
// The bar's tool images have no background of their own: around each
// picture the bar's colour shows, in the day palette and the night one.
#include <gtest/gtest.h>

#include "app/appstate.h"
#include "app_fixture.h"
#include "platform/backend/headless/headless.h"
#include "shell/mainwnd.h"

namespace {

using ToolImages = apptest::AppTest;

// A pixel of the screen as the reader sees it (the night palette applied).
uint32_t Shown(int x, int y) {
    const PlatSurface& screen = PlatHeadlessScreen();
    return screen.pixels[static_cast<size_t>(y) * screen.width + x];
}

TEST_F(ToolImages, TheBarShowsAroundEveryPictureInBothPalettes) {
    for (const bool night : {false, true}) {
        StoreFaceName();
        StoreNumber(u"NightPage", night ? 1 : 0);
        Step([night] {
            ASSERT_NE(AppState.bar, nullptr);
            for (int command : {kCmdPreviousArticle, kCmdThisWeek, kCmdNextArticle, kCmdFont,
                                kCmdSearch, kCmdSearchAgain, kCmdChooseArticle}) {
                RECT r{};
                ASSERT_TRUE(
                    SendMessageW(AppState.bar, TB_GETRECT, command, reinterpret_cast<LPARAM>(&r)));
                POINT origin{r.left, r.top};
                ClientToScreen(AppState.bar, &origin);
                const int width = r.right - r.left, height = r.bottom - r.top;
                // The picture's 16 x 16 square is centred in the button;
                // the button's own corner is the bar's colour.
                const int x = origin.x + (width - 16) / 2, y = origin.y + (height - 16) / 2;
                const uint32_t bar = Shown(origin.x + 1, origin.y + 1);
                EXPECT_EQ(Shown(x, y), bar) << "night " << night << " tool " << command;
                EXPECT_EQ(Shown(x + 15, y), bar) << "night " << night << " tool " << command;
                int ink = 0;
                for (int dy = 0; dy < 16; ++dy)
                    for (int dx = 0; dx < 16; ++dx) ink += Shown(x + dx, y + dy) != bar;
                EXPECT_GT(ink, 20) << "the picture itself is drawn, tool " << command;
                EXPECT_LT(ink, 200) << "no square behind it, tool " << command;
            }
        });
        EXPECT_EQ(Run(), 0);
    }
}

}  // namespace
