// SPDX-License-Identifier: MIT
// Today's Reading in the running program: the day's reading opens at its
// first verse with its verses marked, a chooser offers the Torah and the
// scroll, the evening shows the next day's, and a day without a reading
// offers the next one.
#include <cstdlib>

#include "app/appstate.h"
#include "app/palette.h"
#include "content/book.h"
#include "platform/backend/headless/headless.h"
#include "platform/backend/headless/script.h"
#include "platform/gdi/surface.h"
#include "search/reference.h"
#include "shell/mainwnd.h"
#include "shell/todaysreading.h"
#include "tests/app/app_fixture.h"
#include "view/textview.h"

namespace apptest {
namespace {

// The schedule setting: 1 Israel, 2 outside Israel.
constexpr uint32_t kIsraelSetting = 1;
constexpr uint32_t kAbroadSetting = 2;

class TodaysReading : public AppTest {
protected:
    void TearDown() override {
        unsetenv("VELMORA_TODAY");
        AppTest::TearDown();
    }
    // Runs Today's Reading at the local time `now`; with a chooser, picks
    // its item `pick` (0 the first) by the keyboard.
    void RunAt(const char* now, uint32_t schedule, int pick = -1) {
        setenv("VELMORA_TODAY", now, 1);
        StoreFaceName();
        StoreNumber(u"Schedule", schedule);
        Step([this] { Command(kCmdTodaysReading); });
        if (pick >= 0) {
            // Inside the chooser's loop: Down `pick + 1` times, then Enter;
            // each goes before the steps still waiting, so the last first.
            Step([pick] {
                for (int vk : {VK_RETURN}) PlatHeadlessAddStepNext(KeyStep(vk));
                for (int i = 0; i <= pick; ++i) PlatHeadlessAddStepNext(KeyStep(VK_DOWN));
            });
        }
        Step([this] { Look(); });
        Run();
    }
    static ScriptStep KeyStep(int vk) {
        ScriptStep s;
        s.kind = ScriptStep::Kind::Key;
        s.value = vk;
        return s;
    }
    // What the view shows after the command.
    void Look() {
        TextView* v = AppState.view;
        article = AppState.Lesson;
        topLine = v ? v->topLine : 0xFFFF;
        marked = v && (v->hitStart != 0 || v->hitEnd != 0);
        markedPixels = 0;
        const PlatSurface& screen = PlatHeadlessScreen();
        const COLORREF back = CurrentPalette().highlightBack;
        const uint32_t rgb = (GetRValue(back) << 16) | (GetGValue(back) << 8) | GetBValue(back);
        for (size_t i = 0; i < screen.pixels.size(); ++i)
            markedPixels += (screen.pixels[i] & 0xFFFFFF) == rgb;
        if (marked)
            first = FindVerseReference(v->text, v->textLength, RecordOfOffset(v, v->hitStart));
    }
    // The offset of the record whose string starts at `offset`.
    static uint16_t RecordOfOffset(TextView* v, uint16_t offset) {
        TextRecord r;
        for (uint32_t at = 0; ReadRecord(v->text, v->textLength, at, &r); at = r.next)
            if (r.textOffset == offset) return r.offset;
        return 0;
    }
    uint16_t article = 0;
    uint16_t topLine = 0;
    bool marked = false;
    int markedPixels = 0;  // of the screen in the marking's colour
    VerseReference first{kBookNone, 0, 0};
};

TEST_F(TodaysReading, PurimOffersTheTorahAndTheScroll) {
    const struct {
        const char* now;
        int pick;
        uint16_t article;
        VerseReference first;
    } cases[] = {
        {"2027-03-23 09:00", 0, 15, {kBookExodus, 17, 8}},
        {"2027-03-23 09:00", 1, 35, {kBookEsther, 1, 1}},
        // The evening before is already Purim.
        {"2027-03-22 19:30", 1, 35, {kBookEsther, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.now << " pick " << c.pick);
        RunAt(c.now, kIsraelSetting, c.pick);
        EXPECT_EQ(article, c.article);
        ASSERT_TRUE(marked);
        EXPECT_GT(markedPixels, 1000);
        EXPECT_EQ(first.book, c.first.book);
        EXPECT_EQ(first.chapter, c.first.chapter);
        EXPECT_EQ(first.verse, c.first.verse);
    }
}

TEST_F(TodaysReading, ShavuotAndItsScrollByTheSchedule) {
    RunAt("2027-06-11 09:00", kIsraelSetting, 1);
    EXPECT_EQ(article, 45);  // Ruth in Israel, on the festival's one day
    EXPECT_TRUE(marked);
    EXPECT_EQ(topLine, 0);  // its first verse opens at the top, with the heading
    // Outside Israel Ruth is the second day's only reading: no chooser.
    RunAt("2027-06-12 09:00", kAbroadSetting);
    EXPECT_EQ(article, 45);
    EXPECT_TRUE(marked);
    RunAt("2027-06-11 09:00", kAbroadSetting);
    EXPECT_EQ(article, 17);
    EXPECT_EQ(first.chapter, 19);
}

// A range that starts inside an article scrolls to its first verse.
TEST_F(TodaysReading, OpensAtTheFirstVerseInsideAnArticle) {
    RunAt("2027-03-06 09:00", kAbroadSetting, 1);  // Vayakhel, then Shekalim's 30:11-16
    EXPECT_EQ(article, 29);
    EXPECT_EQ(first.chapter, 30);
    EXPECT_EQ(first.verse, 11);
    RunAt("2027-07-22 09:00", kAbroadSetting, 0);  // the fast: Exodus 32:11-14 first
    EXPECT_EQ(article, 29);
    EXPECT_EQ(first.chapter, 32);
    EXPECT_EQ(first.verse, 11);
    EXPECT_GT(topLine, 0);
}

TEST_F(TodaysReading, ADayWithoutAReadingOffersTheNextOne) {
    messageAnswer = IDYES;
    RunAt("2027-01-05 09:00", kAbroadSetting);  // Tuesday; Thursday reads Vaera's opening
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find(u"2027-01-07"), std::u16string::npos);
    EXPECT_EQ(article, 7);
    EXPECT_TRUE(marked);

    messages.clear();
    messageAnswer = IDNO;
    StoreNumber(u"Lesson", 20);
    RunAt("2027-01-05 09:00", kAbroadSetting);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(marked);
    EXPECT_EQ(markedPixels, 0);
}

TEST(ReadingDay, TheEveningBelongsToTheNextDay) {
    const struct {
        WORD hour;
        AbsoluteDay day;
    } cases[] = {{0, 0}, {kEveningHour - 1, 0}, {kEveningHour, 1}, {23, 1}};
    for (const auto& c : cases) {
        SYSTEMTIME now{};
        now.wYear = 2027;
        now.wMonth = 12;
        now.wDay = 31;
        now.wHour = c.hour;
        EXPECT_EQ(ReadingDayAt(now), GregorianToAbsolute(12, 31, 2027) + c.day) << c.hour;
    }
}

}  // namespace
}  // namespace apptest
