// SPDX-License-Identifier: MIT
// Choosing the current article: explicit choices, this week's article, the
// device's date (VELMORA_TODAY) and place (time zone, maker key).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/appstate.h"
#include "app/settings.h"
#include "calendar/thisweek.h"
#include "index/navigation.h"
#include "platform/api/windows.h"
#include "platform/sys/sys.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied before setenv, because the pointer from getenv may not outlive the
    // change.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        setenv(name, value, 1);
    }
    // Scopes may nest: a date set inside a loop is undone first and gives back the fixture's date,
    // which is undone in its turn after the test.
    ~ScopedEnv() {
        if (hadOld_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Kept as a pointer, so the name must outlive the object; the callers pass string literals.
    const char* name_;
    std::string old_;
    // Tells a variable that was set to nothing from one that was not set; old_ is empty in both
    // cases.
    bool hadOld_ = false;
};

// The environment members are built before SetUp runs and destroyed after the test body, so each
// test sees the fixed date and zone throughout.
class ArticleChoice : public testing::Test {
protected:
    void SetUp() override {
        AppState = AppStateRecord{};
        AppState.Flags = kFlagsDefault;
    }
    // A fixed date in a zone outside Israel, and no maker-key override.
    ScopedEnv zone_{"TZ", "Europe/London"};
    // This date falls in the week of 2025-01-12 to 2025-01-18, whose article is 4, the number that
    // the tests below expect for this week.
    ScopedEnv today_{"VELMORA_TODAY", "2025-01-15"};
};

TEST_F(ArticleChoice, StartUpOpensThisWeeksArticle) {
    AppState.Lesson = 20;
    AppState.LastPosition = 33;
    // Article 0 asks for this week's article, and false lets an earlier explicit choice win. No
    // such choice is set here, so 20 gives way to 4 and its position is dropped.
    MakeArticleCurrent(0, false);
    EXPECT_EQ(AppState.Lesson, 4);
    EXPECT_EQ(AppState.LastPosition, 0);
    EXPECT_EQ(AppState.Flags, kFlagsDefault);  // only bit 0x4 is touched, and it is clear
}

TEST_F(ArticleChoice, SameArticleKeepsTheReadingPosition) {
    AppState.Lesson = 4;
    AppState.LastPosition = 33;
    MakeArticleCurrent(0, false);
    EXPECT_EQ(AppState.Lesson, 4);
    EXPECT_EQ(AppState.LastPosition, 33);
}

// The two calls build on each other: the first must leave the explicit flag set, so that the
// second can show it being cleared.
TEST_F(ArticleChoice, ExplicitChoiceSurvivesStartUpButNotThisWeek) {
    AppState.Flags |= kFlagExplicitArticle;
    AppState.Lesson = 20;
    AppState.LastPosition = 33;
    MakeArticleCurrent(0, false);  // start-up without "/today"
    EXPECT_EQ(AppState.Lesson, 20);
    EXPECT_EQ(AppState.LastPosition, 33);
    EXPECT_TRUE(AppState.Flags & kFlagExplicitArticle);

    MakeArticleCurrent(0, true);  // "/today" or the This Week command
    EXPECT_EQ(AppState.Lesson, 4);
    EXPECT_EQ(AppState.LastPosition, 0);
    EXPECT_EQ(AppState.Flags, kFlagsDefault);
}

TEST_F(ArticleChoice, OpeningAnArticleMarksItExplicit) {
    AppState.Lesson = 4;
    AppState.LastPosition = 33;
    // The explicit mark is set even though the article does not change, so the flag cannot depend
    // on a change of article.
    MakeArticleCurrent(4, true);  // the same article: position kept
    EXPECT_EQ(AppState.Lesson, 4);
    EXPECT_EQ(AppState.LastPosition, 33);
    EXPECT_EQ(AppState.Flags, kFlagsDefault | kFlagExplicitArticle);

    MakeArticleCurrent(56, true);
    EXPECT_EQ(AppState.Lesson, 56);
    EXPECT_EQ(AppState.LastPosition, 0);
    EXPECT_EQ(AppState.Flags, kFlagsDefault | kFlagExplicitArticle);
}

TEST_F(ArticleChoice, WeekWithoutArticleOpensTheFirst) {
    for (const char* date : {"2024-10-19", "2024-10-14", "2025-05-01"}) {
        SCOPED_TRACE(date);
        ScopedEnv today("VELMORA_TODAY", date);
        // Starting from 1 matters most: the article stays the same, yet the position must still go
        // to 0, unlike an ordinary choice of the same article.
        for (uint16_t before : {uint16_t(0), uint16_t(1), uint16_t(12)}) {
            AppState.Lesson = before;
            AppState.LastPosition = 33;
            AppState.Flags = kFlagsDefault | kFlagExplicitArticle;
            MakeArticleCurrent(0, true);
            EXPECT_EQ(AppState.Lesson, 1);
            EXPECT_EQ(AppState.LastPosition, 0);
            EXPECT_EQ(AppState.Flags, kFlagsDefault);
        }
    }
}

TEST_F(ArticleChoice, ThisWeekFollowsTheDeviceDate) {
    // The week turns between Saturday 2025-01-18 and Sunday 2025-01-19. Article numbers need not
    // be consecutive from week to week: here 4 is followed by 7.
    const struct {
        const char* date;
        uint16_t article;
    } cases[] = {
        {"2025-01-12", 4},  {"2025-01-18", 4},  {"2025-01-19", 7},
        {"2026-03-10", 32}, {"2025-03-22", 31},
    };
    for (const auto& c : cases) {
        ScopedEnv today("VELMORA_TODAY", c.date);
        MakeArticleCurrent(0, true);
        EXPECT_EQ(AppState.Lesson, c.article) << c.date;
        GregorianDate g = LocalToday();
        // Works out the article straight from the date as well, so the navigation and the calendar
        // must agree. The arguments go month, day, year.
        EXPECT_EQ(ThisWeekArticle(GregorianToAbsolute(g.month, g.day, g.year)), c.article)
            << c.date;
    }
}

TEST(IsInIsrael, FollowsTheTimeZone) {
    const struct {
        const char* zone;
        bool israel;
    } cases[] = {
        {"Asia/Jerusalem", true}, {"Asia/Tel_Aviv", true},     {"Israel", true},
        {"Europe/London", false}, {"America/New_York", false}, {"UTC", false},
    };
    for (const auto& c : cases) {
        ScopedEnv zone("TZ", c.zone);
        EXPECT_EQ(IsInIsrael(), c.israel) << c.zone;
    }
}

// The maker key's "Israel" value chooses the Israel schedule outside
// Israel's time zone.
TEST(IsInIsrael, FollowsTheMakerKey) {
    // mkstemp rewrites the X's, so this must be a writable array. The file is removed at once:
    // only its unique name is wanted, and the store starts without a file.
    char path[] = "/tmp/velmora-calendar-registry-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    unlink(path);
    ScopedEnv registry("VELMORA_REGISTRY", path);
    ScopedEnv zone("TZ", "Europe/London");
    PlatRegistryReset();

    // The starting point: false in this zone, so a later true can only come from the stored value.
    EXPECT_FALSE(IsInIsrael());
    HKEY key = nullptr;
    LONG stored = RegCreateKeyExW(HKEY_CURRENT_USER, kMakerKey, 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, &key, nullptr);
    if (stored == ERROR_SUCCESS) {
        DWORD one = 1;
        stored = RegSetValueExW(key, u"Israel", 0, REG_DWORD, (const BYTE*)&one, sizeof one);
        RegCloseKey(key);
    }
    // The value is read back first, to tell a store that keeps nothing from a key that IsInIsrael
    // does not follow.
    bool readBack = stored == ERROR_SUCCESS && ReadRegistryNumber(kMakerKey, u"Israel", 0) == 1;
    // Taken before the cleanup, which removes the stored value. The checks come last because
    // GTEST_SKIP returns from the test and would otherwise leave the file behind.
    bool israel = IsInIsrael();
    unlink(path);
    PlatRegistryReset();
    if (!readBack) GTEST_SKIP() << "the settings store does not keep values yet";
    EXPECT_TRUE(israel);
}

}  // namespace
