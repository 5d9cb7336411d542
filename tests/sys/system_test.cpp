// SPDX-License-Identifier: MIT
// Time, time zone names, the program file, the system version and the exit
// signals.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "platform/api/windows.h"
#include "platform/sys/sys.h"

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so it must outlive the object; the callers pass string
    // literals. A null value unsets the variable, which differs from setting it to an empty
    // string.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv can invalidate the pointer from getenv. had_ tells
        // a variable that was set but empty from one that was unset, so the destructor can restore
        // either state.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
        // The C library caches the zone, so it has to reread TZ once the old value is back.
        tzset();
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

std::u16string StandardName() {
    TIME_ZONE_INFORMATION info;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_NE(GetTimeZoneInformation(&info), TIME_ZONE_ID_INVALID);
    return info.StandardName;
}

TEST(TimeZoneTest, StandardNamesComeFromTheIanaZone) {
    // The first six rows spell one zone differently: an alias, a leading colon, an absolute path
    // and a posix/ folder must all give the same name. An unknown zone and EST5EDT are expected to
    // fall back to the UTC name.
    struct Case {
        const char* tz;
        const char16_t* name;
    } cases[] = {
        {"Asia/Jerusalem", u"Israel Standard Time"},
        {"Asia/Tel_Aviv", u"Israel Standard Time"},
        {"Israel", u"Israel Standard Time"},
        {":Asia/Jerusalem", u"Israel Standard Time"},
        {"/usr/share/zoneinfo/Asia/Jerusalem", u"Israel Standard Time"},
        {"/usr/share/zoneinfo/posix/Israel", u"Israel Standard Time"},
        {"America/New_York", u"Eastern Standard Time"},
        {"Europe/London", u"GMT Standard Time"},
        {"Asia/Tokyo", u"Tokyo Standard Time"},
        {"UTC", u"Coordinated Universal Time"},
        {"Mars/Olympus_Mons", u"Coordinated Universal Time"},
        {"EST5EDT", u"Coordinated Universal Time"},
    };
    for (const Case& c : cases) {
        ScopedEnv tz("TZ", c.tz);
        EXPECT_EQ(StandardName(), c.name) << c.tz;
    }
}

TEST(TimeZoneTest, BiasAndDaylightNameFollowTheZone) {
    ScopedEnv tz("TZ", "Asia/Tokyo");
    TIME_ZONE_INFORMATION info;
    // Tokyo has no daylight saving, so the result is the same on whatever date the test runs.
    EXPECT_EQ(GetTimeZoneInformation(&info), static_cast<DWORD>(TIME_ZONE_ID_STANDARD));
    // Bias is the minutes to add to local time to get UTC: nine hours ahead gives -9 * 60 = -540.
    EXPECT_EQ(info.Bias, -540);
    EXPECT_EQ(std::u16string(info.DaylightName), u"Tokyo Daylight Time");
    EXPECT_EQ(GetTimeZoneInformation(nullptr), TIME_ZONE_ID_INVALID);
}

TEST(TimeZoneTest, WithoutTzTheLocaltimeLinkDecides) {
    ScopedEnv tz("TZ", nullptr);
    char link[PATH_MAX] = {};
    // readlink adds no terminator, so n alone marks the end of the target.
    ssize_t n = ::readlink("/etc/localtime", link, sizeof link - 1);
    if (n <= 0) GTEST_SKIP() << "/etc/localtime is not a link here";
    std::string target(link, n);
    // "zoneinfo/" is 9 characters long, so /usr/share/zoneinfo/Asia/Tokyo leaves Asia/Tokyo.
    std::string zone = target.substr(target.find("zoneinfo/") + 9);
    EXPECT_EQ(PlatLocalZoneName(), zone);
    std::u16string expected;
    // The expected name comes from the zone table itself, so the test suits whatever zone the
    // machine is in. Widening char by char is enough for ASCII names.
    for (const char* p = PlatWindowsZoneName(zone); *p; ++p) expected += static_cast<char16_t>(*p);
    EXPECT_EQ(StandardName(), expected);
}

TEST(LocalTimeTest, TodayOverrideReplacesTheDateOnly) {
    ScopedEnv today("VELMORA_TODAY", "2026-04-03");
    SYSTEMTIME t{};
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, 2026);
    EXPECT_EQ(t.wMonth, 4);
    EXPECT_EQ(t.wDay, 3);
    EXPECT_EQ(t.wDayOfWeek, 5);  // a Friday
    // The time of day still comes from the clock, so only its range can be checked.
    EXPECT_LT(t.wHour, 24);
    EXPECT_LT(t.wMilliseconds, 1000);

    // This override nests in the first: it is destroyed first and puts back 2026-04-03, then the
    // outer one restores the original value.
    ScopedEnv leap("VELMORA_TODAY", "2024-02-29");
    GetLocalTime(&t);
    EXPECT_EQ(t.wMonth, 2);
    EXPECT_EQ(t.wDay, 29);
    EXPECT_EQ(t.wDayOfWeek, 4);  // a Thursday
}

TEST(LocalTimeTest, UnreadableTodayValuesLeaveTheClock) {
    // With local time set to UTC, the date from gmtime_r is also the date GetLocalTime should
    // give.
    ScopedEnv tz("TZ", "UTC");
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // Covers days missing from the month, a 29 February outside a leap year, month 13, missing
    // zero padding, plain text, an empty value, trailing text and year 0.
    for (const char* bad : {"2026-02-30", "2025-02-29", "2026-13-01", "2026-4-3", "tomorrow", "",
                            "2026-04-03x", "0000-01-01"}) {
        ScopedEnv today("VELMORA_TODAY", bad);
        SYSTEMTIME t{};
        GetLocalTime(&t);
        EXPECT_EQ(t.wYear, utc.tm_year + 1900) << bad;
        EXPECT_EQ(t.wDayOfWeek, utc.tm_wday) << bad;
    }
}

TEST(ModuleFileNameTest, GivesTheProgramPath) {
    char path[PATH_MAX] = {};
    ASSERT_GT(::readlink("/proc/self/exe", path, sizeof path - 1), 0);
    char16_t name[260];
    DWORD n = GetModuleFileNameW(nullptr, name, 260);
    std::u16string expected(path, path + std::char_traits<char>::length(path));
    // The returned length leaves out the terminator.
    EXPECT_EQ(n, expected.size());
    EXPECT_EQ(std::u16string(name), expected);

    char16_t small[5];
    // Five units hold four characters and the terminator, so the path is cut to its first four and
    // 4 is returned.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 4u);
    EXPECT_EQ(std::u16string(small), expected.substr(0, 4));
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 0), 0u);
}

// The minor part is read as a whole number, so "4.20" gives 20, and it is 0 when absent. Text or a
// third part rejects the whole setting and leaves 5.0.
TEST(VersionTest, ReportsFiveUnlessTold) {
    struct Case {
        const char* setting;
        DWORD major, minor;
    } cases[] = {
        {nullptr, 5, 0}, {"4.20", 4, 20}, {"4.21", 4, 21},
        {"6", 6, 0},     {"four", 5, 0},  {"4.20.1", 5, 0},
    };
    for (const Case& c : cases) {
        ScopedEnv version("VELMORA_OS_VERSION", c.setting);
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = 276;
        ASSERT_TRUE(GetVersionExW(&info));
        EXPECT_EQ(info.dwMajorVersion, c.major) << (c.setting ? c.setting : "(unset)");
        EXPECT_EQ(info.dwMinorVersion, c.minor) << (c.setting ? c.setting : "(unset)");
    }
    // Five 4-byte fields and 128 two-byte characters make 20 + 256 = 276; four-byte characters
    // would break this layout.
    static_assert(sizeof(OSVERSIONINFOW) == 276);
    OSVERSIONINFOW wrong{};
    wrong.dwOSVersionInfoSize = 100;
    EXPECT_FALSE(GetVersionExW(&wrong));
}

// The first exit signal only asks the program to end; a second one (as a
// logout sends SIGHUP right after SIGTERM) waits for the save too; a third
// ends the program at once, by its default action.
TEST(ExitSignalTest, TwoSignalsWaitForTheSaveAThirdEndsTheProgram) {
    const int orders[][3] = {
        {SIGTERM, SIGHUP, SIGINT}, {SIGHUP, SIGTERM, SIGTERM}, {SIGINT, SIGINT, SIGHUP}};
    for (const auto& order : orders) {
        SCOPED_TRACE(std::to_string(order[0]) + " " + std::to_string(order[1]) + " " +
                     std::to_string(order[2]));
        // The child writes one byte for each signal it survives, so the parent can count them
        // after its death.
        int alive[2];
        ASSERT_EQ(::pipe(alive), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(alive[0]);
            // Must come before the first raise, or that signal's default action would end the
            // child at once.
            PlatInstallExitSignals();
            for (int i = 0; i < 3; ++i) {
                ::raise(order[i]);
                // Still here: the signal waits for the message loop.
                if (::write(alive[1], "a", 1) != 1) ::_exit(2);
            }
            ::_exit(3);
        }
        ::close(alive[1]);
        char bytes[4] = {};
        // Reads until end of file, which comes when the child dies, as the parent has already
        // closed its own write end.
        ssize_t got = 0, n;
        while ((n = ::read(alive[0], bytes + got, sizeof bytes - got)) > 0) got += n;
        ::close(alive[0]);
        // Two bytes mean that the third raise never returned.
        EXPECT_EQ(got, 2) << "the program ended after " << got + 1 << " signals";
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), order[2]);
    }
}

// A save that never ends is bounded: a few seconds after the second
// signal the program ends by that signal's default action.
TEST(ExitSignalTest, AStuckSaveEndsAFewSecondsAfterTheSecondSignal) {
    const auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlatInstallExitSignals();
        ::raise(SIGTERM);
        ::raise(SIGHUP);
        // pause returns after a handled signal, hence the loop.
        for (;;) ::pause();  // stuck where the save would be
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
    // The lower bound shows that the second signal does not kill at once, the upper one that the
    // wait is limited.
    EXPECT_GE(seconds, 1.0);
    EXPECT_LT(seconds, 10.0);
}

// With a main window, SIGTERM (and the SIGHUP a logout sends with it)
// reaches its window procedure as 0x3FF through the message loop, where
// the exit sequence saves the settings.
bool g_exit_message = false;

// Both messages end the loop, and the loop drops the quit code, so g_exit_message alone decides
// the child's exit code.
LRESULT ExitProbe(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == 0x3FF) {
        g_exit_message = true;
        PostQuitMessage(0);
    }
    if (message == WM_TIMER) PostQuitMessage(1);  // the signal never came
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(ExitSignalTest, SignalPostsTheExitMessageToTheMainWindow) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // PlatInstallExitSignals is not called here: signal handling must already be in place when the
    // signals are sent, or the child would die by SIGTERM and fail the WIFEXITED check.
    if (child == 0) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ExitProbe;
        wc.lpszClassName = u"Velmora";
        RegisterClassW(&wc);
        HWND main = CreateWindowExW(0, u"Velmora", u"Velmora", WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                    nullptr, nullptr, nullptr);
        if (!main) ::_exit(2);
        // Without this 5-second timer a lost signal would leave GetMessageW waiting forever.
        SetTimer(main, 1, 5000, nullptr);
        ::kill(::getpid(), SIGTERM);
        ::kill(::getpid(), SIGHUP);  // as a logout sends them
        // Both signals arrive before the loop starts, so the request has to be kept until messages
        // are fetched.
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        ::_exit(g_exit_message ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no exit message came, 2: no window";
}

}  // namespace
