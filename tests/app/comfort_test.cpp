// SPDX-License-Identifier: MIT
// Reading comfort in the whole program: the night page read from the
// painted pixels, compact verses with a position that survives a restart,
// and the reading schedule chosen in the Go menu.
#include <cmath>
#include <cstdlib>
#include <map>

#include "app/appstate.h"
#include "app/comfort.h"
#include "app/resource_ids.h"
#include "index/navigation.h"
#include "platform/backend/headless/headless.h"
#include "platform/gdi/surface.h"
#include "shell/mainwnd.h"
#include "tests/app/app_fixture.h"
#include "view/textview.h"

namespace apptest {
namespace {

// WCAG relative luminance of a COLORREF.
double Luminance(COLORREF c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) +
           0.0722 * channel(GetBValue(c));
}

double Contrast(COLORREF a, COLORREF b) {
    const double x = Luminance(a), y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The page colour (the most common pixel of the page) and the body text's
// colour (the pixel farthest from it in luminance: the full ink of a stem).
struct PageColours {
    COLORREF page, text;
};

class ComfortTest : public AppTest {
protected:
    PageColours ReadPage(const TextView* view) {
        std::map<COLORREF, int> counts;
        for (int y = view->y; y < view->y + view->height; ++y)
            for (int x = view->x; x < view->x + view->width; ++x) ++counts[ScreenPixel(x, y)];
        PageColours c{};
        int most = 0;
        for (const auto& [colour, n] : counts)
            if (n > most) most = n, c.page = colour;
        double farthest = -1;
        for (const auto& [colour, n] : counts) {
            const double d = std::fabs(Luminance(colour) - Luminance(c.page));
            if (n >= 20 && d > farthest) farthest = d, c.text = colour;
        }
        return c;
    }
    // Article 5 (verses with a blank line after each), opened explicitly.
    void StoreVerses() {
        StoreNumber(u"Lesson", 5);
        StoreNumber(u"Flags", kFlagsDefault | kFlagExplicitArticle);
    }
};

TEST_F(ComfortTest, NightPageKeepsBodyTextContrastAndIsStored) {
    StoreFaceName();
    StoreVerses();
    PageColours day{}, night{};
    Step([&] {
        day = ReadPage(AppState.view);
        Command(IDM_NIGHT_PAGE);
    });
    Step([&] { night = ReadPage(AppState.view); });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(StoredNumber(u"NightPage"), 1u);

    EXPECT_EQ(day.page, RGB(255, 255, 255));
    EXPECT_LT(Luminance(night.page), 0.02) << std::hex << night.page;  // near black
    EXPECT_GT(Luminance(night.text), 0.5) << std::hex << night.text;   // light text
    EXPECT_GE(Contrast(day.page, day.text), 7.0);
    EXPECT_GE(Contrast(night.page, night.text), 7.0);

    // The next start opens on the night page, and the check mark says so.
    COLORREF again = 0;
    Step([&] {
        again = ReadPage(AppState.view).page;
        EXPECT_TRUE(GetMenuState(GetGoMenu(), IDM_NIGHT_PAGE, MF_BYCOMMAND) & MF_CHECKED);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(again, night.page);
}

// Dialogs follow the page: the About box's paper is near black and its
// text light on the night page, white and black by day (read from the
// composed screen, where the dialog is shown).
TEST_F(ComfortTest, DialogsFollowTheNightPage) {
    StoreFaceName();
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night);
        Step([&] {
            if (night) Command(IDM_NIGHT_PAGE);
        });
        Step([&] { Command(kCmdAbout); });
        Step([&] {
            HWND dialog = GetActiveWindow();
            ASSERT_NE(dialog, AppState.mainWindow);
            RECT r{};
            GetWindowRect(dialog, &r);
            const PlatSurface& screen = PlatHeadlessScreen();
            std::map<uint32_t, int> counts;
            for (int y = r.top + 30; y < r.bottom - 2; ++y)
                for (int x = r.left + 2; x < r.right - 2; ++x)
                    ++counts[screen.pixels[size_t(y) * screen.width + x] & 0xFFFFFF];
            uint32_t paper = 0;
            int most = 0;
            for (const auto& [pixel, n] : counts)
                if (n > most) most = n, paper = pixel;
            const COLORREF paperColour = RGB(paper >> 16, (paper >> 8) & 0xFF, paper & 0xFF);
            if (night)
                EXPECT_LT(Luminance(paperColour), 0.02) << std::hex << paper;
            else
                EXPECT_EQ(paper, 0xFFFFFFu);
            // The ink that is farthest from the paper keeps 7:1.
            double best = 0;
            for (const auto& [pixel, n] : counts) {
                const COLORREF c = RGB(pixel >> 16, (pixel >> 8) & 0xFF, pixel & 0xFF);
                if (n >= 10) best = std::max(best, Contrast(c, paperColour));
            }
            EXPECT_GE(best, 7.0);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(Run(), 0);
    }
}

// In both spacings: to the end and back, then a position in the middle
// that the next start reopens at the same text.
TEST_F(ComfortTest, CompactVersesScrollAndKeepThePosition) {
    StoreFaceName();
    StoreVerses();
    uint16_t bookLines = 0;
    for (const bool compact : {true, false}) {
        SCOPED_TRACE(compact);
        uint16_t top = 0, offset = 0;
        Step([&] {
            if (!bookLines) bookLines = AppState.view->displayLineCount;
            if (compact != (Comfort.CompactVerses != 0)) Command(IDM_COMPACT_VERSES);
        });
        Step([&] {
            TextView* v = AppState.view;
            EXPECT_EQ(v->displayLineCount < bookLines, compact);
            ScrollRows(v, 10000, 1, 0);
            EXPECT_EQ(v->topLine, v->largestTopLine);
            // The last page reaches the article's end; a hidden back link
            // there is a display line that takes no room.
            int hidden = 0;
            for (int i = v->lineCount - 1; i >= 0 && v->lines[i].linkTarget == kBackLinkTarget; --i)
                ++hidden;
            EXPECT_EQ(v->topLine + v->linesPerPage + hidden, v->displayLineCount);
            ScrollRows(v, -10000, 1, 0);
            EXPECT_EQ(v->topLine, 0);
            ScrollRows(v, v->largestTopLine / 2, 1, 0);
            top = v->topLine;
            uint32_t passed = 0, i = 0;
            while (passed < top) passed += (v->lines[i++].style & kStyleSpaceAfter) ? 2 : 1;
            offset = v->lines[i].offset;
        });
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(StoredNumber(u"LastPosition"), top);
        EXPECT_EQ(StoredNumber(u"CompactVerses"), compact ? 1u : 0u);
        Step([&] {
            TextView* v = AppState.view;
            EXPECT_EQ(v->topLine, top);
            EXPECT_EQ((v->viewFlags & kViewCompactVerses) != 0, compact);
            ScrollToOffset(v, offset);
            EXPECT_EQ(v->topLine, top);
        });
        EXPECT_EQ(Run(), 0);
    }
}

// Switching the spacing keeps the text at the top of the page.
TEST_F(ComfortTest, SwitchingTheSpacingKeepsTheTopLine) {
    StoreFaceName();
    StoreVerses();
    uint16_t offset = 0;
    Step([&] {
        ScrollRows(AppState.view, 21, 1, 0);
        const TextView* v = AppState.view;
        uint32_t passed = 0, i = 0;
        while (passed < v->topLine) passed += (v->lines[i++].style & kStyleSpaceAfter) ? 2 : 1;
        offset = v->lines[i].offset;
        Command(IDM_COMPACT_VERSES);
    });
    Step([&] {
        const TextView* v = AppState.view;
        uint32_t passed = 0, i = 0;
        while (passed < v->topLine) passed += (v->lines[i++].style & kStyleSpaceAfter) ? 2 : 1;
        EXPECT_EQ(v->lines[i].offset, offset);
    });
    EXPECT_EQ(Run(), 0);
}

// A settings file from before these values reads as the handheld's page,
// and a run that changes none of them writes none.
TEST_F(ComfortTest, AnOldSettingsFileReadsTheSameAndStaysSo) {
    StoreFaceName();
    Step([&] {
        EXPECT_EQ(Comfort.NightPage, 0);
        EXPECT_EQ(Comfort.CompactVerses, 0);
        EXPECT_EQ(Comfort.Schedule, kScheduleByTimeZone);
        EXPECT_EQ(Comfort.LineLength, kLineLengthDefault);
    });
    EXPECT_EQ(Run(), 0);
    for (const char16_t* name : {u"NightPage", u"CompactVerses", u"LineLength", u"Schedule"})
        EXPECT_FALSE(HasValue(name));
}

// The three choices against both time zones; the check marks follow and
// the choice is stored.
TEST_F(ComfortTest, TheScheduleChoiceDecidesIsrael) {
    StoreFaceName();
    const char* saved = getenv("TZ");
    const std::string zone = saved ? saved : "";
    const struct {
        int command;
        int32_t stored;
        bool inJerusalem, inNewYork;
    } cases[] = {
        {IDM_SCHEDULE_ISRAEL, kScheduleInIsrael, true, true},
        {IDM_SCHEDULE_OUTSIDE, kScheduleOutsideIsrael, false, false},
        {IDM_SCHEDULE_BY_ZONE, kScheduleByTimeZone, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Step([&] { Command(c.command); });
        Step([&] {
            EXPECT_EQ(Comfort.Schedule, c.stored);
            for (int item : {IDM_SCHEDULE_BY_ZONE, IDM_SCHEDULE_ISRAEL, IDM_SCHEDULE_OUTSIDE})
                EXPECT_EQ((GetMenuState(GetGoMenu(), item, MF_BYCOMMAND) & MF_CHECKED) != 0,
                          item == c.command);
            setenv("TZ", "Asia/Jerusalem", 1);
            EXPECT_EQ(IsInIsrael(), c.inJerusalem);
            setenv("TZ", "America/New_York", 1);
            EXPECT_EQ(IsInIsrael(), c.inNewYork);
        });
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(StoredNumber(u"Schedule"), uint32_t(c.stored));
    }
    if (saved)
        setenv("TZ", zone.c_str(), 1);
    else
        unsetenv("TZ");
}

}  // namespace
}  // namespace apptest
