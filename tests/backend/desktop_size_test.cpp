// SPDX-License-Identifier: MIT
// How a desktop window picks its scale and its first size.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/desktop_size.h"

namespace {

TEST(DesktopSize, ScaleFromDpiRoundsToAQuarterAndStaysInRange) {
    const struct {
        double dpi;
        double scale;
    } cases[] = {
        {0, 1},      {-5, 1},     {72, 1},    {96, 1},     {107, 1},
        {108, 1.25}, {120, 1.25}, {144, 1.5}, {168, 1.75}, {192, 2},
        {239, 2.5},  {240, 2.5},  {288, 3},   {2000, 8},   {1e300, 8},
    };
    for (const auto& c : cases) EXPECT_EQ(ScaleForDpi(c.dpi), c.scale) << c.dpi;
}

TEST(DesktopSize, TheOverrideTakesOneToEightWithUpToTwoDecimals) {
    const struct {
        const char* text;
        double scale;
    } cases[] = {
        {"2", 2},     {"8", 8},      {"1.5", 1.5}, {"1.25", 1.25}, {"2.50", 2.5},
        {"8.00", 8},  {"01.5", 1.5}, {"1.0", 1},   {nullptr, 0},   {"", 0},
        {"0", 0},     {"0.99", 0},   {"9", 0},     {"8.01", 0},    {"12", 0},
        {"2x", 0},    {" 2", 0},     {"-1", 0},    {"1.", 0},      {".5", 0},
        {"1.255", 0}, {"1,5", 0},    {"1.5 ", 0},  {"1e0", 0},     {"99999999999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleFromText(c.text), c.scale) << (c.text ? c.text : "(none)");
}

TEST(DesktopSize, XftDpiIsReadFromTheResourceString) {
    EXPECT_EQ(XftDpiFromResources("Xft.dpi:\t192\n"), 192);
    EXPECT_EQ(XftDpiFromResources("*customization:\t-color\nXft.antialias:\t1\nXft.dpi:\t144.5\n"),
              144.5);
    EXPECT_EQ(XftDpiFromResources("Xft.antialias:\t1\n"), 0);
    EXPECT_EQ(XftDpiFromResources("Xft.dpi:\tlots\n"), 0);
    EXPECT_EQ(XftDpiFromResources("MyXft.dpi:\t200\n"), 0);  // only the whole name counts
    EXPECT_EQ(XftDpiFromResources(nullptr), 0);
}

// Two thirds of the work area's height, as wide as a line of the reading
// face or, without one, in the handheld's proportions, in screen pixels at
// the scale; a narrow work area bounds the width.
TEST(DesktopSize, TheFirstWindowFitsTheWorkArea) {
    const struct {
        int workWidth, workHeight;
        double scale;
        int readingWidth;
        FrameSize size;
    } cases[] = {
        {1280, 900, 1, 0, {450, 600}},
        {1920, 1050, 2, 0, {262, 350}},
        {1920, 1050, 1.5, 0, {350, 466}},  // whole screen pixels within the device ones
        {1920, 1050, 1.5, 540, {540, 466}},
        {3840, 2100, 2, 0, {525, 700}},
        {300, 1200, 1, 0, {300, 400}},  // narrow: the width decides
        {20, 20, 4, 0, {16, 16}},       // never below the smallest screen
        // A reading line sets the width; the height stays two thirds.
        {1280, 800, 1, 540, {540, 533}},
        {2560, 1600, 2, 540, {540, 533}},
        {500, 800, 1, 540, {500, 533}},  // no wider than the work area
        {1001, 800, 3, 540, {333, 177}},
        {20, 20, 4, 540, {16, 16}},
        {1280, 800, 1, -3, {399, 533}},  // a width that means nothing: proportions
        // Another program's work area, however large, gives a window within
        // X's limit of 32767 device pixels, with no overflow on the way.
        {1000, 2000000000, 1, 0, {1000, 1333}},
        {2147483647, 2147483647, 1, 0, {16383, 21844}},
        {2147483647, 2147483647, 8, 2147483647, {4095, 2730}},
        {-5, 900, 1, 0, {16, 16}},
        {-5, 900, 1, 540, {16, 600}},
    };
    for (const auto& c : cases) {
        const FrameSize s = FirstWindowSize(c.workWidth, c.workHeight, c.scale, c.readingWidth);
        const int line = static_cast<int>(&c - cases);
        EXPECT_EQ(s.width, c.size.width) << "case " << line;
        EXPECT_EQ(s.height, c.size.height) << "case " << line;
    }
}

TEST(DesktopSize, AStoredSizeIsKeptWhenItFits) {
    FrameSize s = FitStoredSize(700, 500, 1920, 1050, 1);
    EXPECT_EQ(s.width, 700);
    EXPECT_EQ(s.height, 500);
    s = FitStoredSize(1900, 1040, 1920, 1050, 2);  // stored at scale 1, now at 2
    EXPECT_EQ(s.width, 960);
    EXPECT_EQ(s.height, 525);
    s = FitStoredSize(0, 0, 1280, 900, 1);
    EXPECT_EQ(s.width, 450);
    EXPECT_EQ(s.height, 600);
    s = FitStoredSize(30000, 30000, 0, 0, 4);  // no work area: X's limit still holds
    EXPECT_EQ(s.width, 8191);
    EXPECT_EQ(s.height, 8191);
}

// The reading width a test's options offer, and how often it was asked.
int g_readingWidth = 0;
int g_readingAsked = 0;
int ReadingWidth() {
    ++g_readingAsked;
    return g_readingWidth;
}

// The start of a desktop window: the display is asked only for what the
// options want, the reading width only when no size is stored, and an
// unknown work area falls back to 480 x 960 device pixels at the scale,
// whose first window is 480 x 640.
TEST(DesktopSize, TheFitAsksTheDisplayOnlyForWhatTheOptionsWant) {
    const struct {
        bool desktopScale, desktopSize;
        double dpi;
        bool workKnown;
        int workWidth, workHeight;
        int lastWidth, lastHeight;
        int readingWidth;  // -1: the options offer none
        double scale;
        int width, height;
        int dpiAsked, workAsked, readingAsked;
    } cases[] = {
        {false, false, 192, true, 1920, 1050, 0, 0, -1, 3, 300, 400, 0, 0, 0},  // the options' own
        {true, false, 192, true, 1920, 1050, 0, 0, -1, 2, 300, 400, 1, 0, 0},
        {true, true, 192, true, 1920, 1050, 0, 0, -1, 2, 262, 350, 1, 1, 0},
        {true, true, 144, true, 1920, 1050, 0, 0, -1, 1.5, 350, 466, 1, 1, 0},   // Xft.dpi 144
        {false, true, 0, true, 1920, 1050, 700, 500, -1, 3, 640, 350, 0, 1, 0},  // fitted at 3
        {true, true, 0, false, 0, 0, 0, 0, -1, 1, 480, 640, 1, 1, 0},    // nothing known: scale 1
        {true, true, 96, true, 0, 900, 0, 0, -1, 1, 480, 640, 1, 1, 0},  // an empty work area
        {true, true, 192, false, 0, 0, 0, 0, -1, 2, 480, 640, 1, 1, 0},  // the same at scale 2
        // A first window is a reading line wide; a stored size is kept and
        // the face never measured; an unknown work area stays 480 x 640.
        {true, true, 96, true, 1280, 800, 0, 0, 540, 1, 540, 533, 1, 1, 1},
        {true, true, 192, true, 2560, 1600, 0, 0, 540, 2, 540, 533, 1, 1, 1},
        {true, true, 96, true, 1280, 800, 700, 500, 540, 1, 700, 500, 1, 1, 0},
        {true, true, 96, true, 1280, 800, 0, 0, 0, 1, 399, 533, 1, 1, 1},  // nothing measured
        {true, true, 96, false, 0, 0, 0, 0, 540, 1, 480, 640, 1, 1, 0},
    };
    for (const auto& c : cases) {
        BackendOptions options;
        options.scale = 3;
        options.width = 300;
        options.height = 400;
        options.desktopScale = c.desktopScale;
        options.desktopSize = c.desktopSize;
        options.lastWidth = c.lastWidth;
        options.lastHeight = c.lastHeight;
        if (c.readingWidth >= 0) options.readingWidth = ReadingWidth;
        g_readingWidth = c.readingWidth;
        g_readingAsked = 0;
        int dpiAsked = 0, workAsked = 0;
        DesktopQueries ask;
        ask.dpi = [&] {
            ++dpiAsked;
            return c.dpi;
        };
        ask.workArea = [&](int* width, int* height) {
            ++workAsked;
            *width = c.workWidth;
            *height = c.workHeight;
            return c.workKnown;
        };
        const DesktopScreen screen = PlatFitToDesktop(options, ask);
        const int line = static_cast<int>(&c - cases);
        EXPECT_EQ(screen.scale, c.scale) << "case " << line;
        EXPECT_EQ(screen.size.width, c.width) << "case " << line;
        EXPECT_EQ(screen.size.height, c.height) << "case " << line;
        EXPECT_EQ(dpiAsked, c.dpiAsked) << "case " << line;
        EXPECT_EQ(workAsked, c.workAsked) << "case " << line;
        EXPECT_EQ(g_readingAsked, c.readingAsked) << "case " << line;
    }
}

// A stored place is kept where the window fits, moved just onto the screen
// where it would lie off it (a screen gone smaller or a monitor unplugged),
// and a window larger than the screen keeps its corner at the screen's.
TEST(DesktopSize, AStoredPlaceIsKeptOnTheScreen) {
    const struct {
        bool known;
        int x, y, width, height;
        ScreenPoint expected;
    } cases[] = {
        {true, 100, 60, 400, 500, {100, 60}},   {true, 2000, 1500, 400, 500, {880, 300}},
        {true, -300, -40, 400, 500, {0, 0}},    {true, 50, 50, 2000, 900, {0, 0}},
        {false, 100, 60, 400, 500, {440, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        BackendPlacement last;
        last.known = c.known;
        last.x = c.x;
        last.y = c.y;
        const ScreenPoint p = PlaceOnScreen(last, c.width, c.height, 1280, 800);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
}

}  // namespace

namespace {

// The work area seen from the frame's corner, in whole frame pixels: a
// frame anywhere on the desktop, at scale 1 and 2, its corner on an odd
// device pixel, the work area starting below a panel.
TEST(WorkAreaInFrame, GivesTheWholeFramePixelsInsideTheWorkArea) {
    struct Case {
        BackendRect work;
        int left, top;
        double scale;
        BackendRect expected;
    } cases[] = {
        {{0, 0, 1280, 800}, 431, 260, 1, {-431, -260, 1280, 800}},
        {{0, 0, 1280, 800}, 0, 0, 1, {0, 0, 1280, 800}},
        {{0, 0, 1280, 800}, 431, 261, 2, {-215, -130, 639, 399}},
        {{0, 30, 1280, 770}, 100, 20, 1, {-100, 10, 1280, 770}},
        {{0, 0, 1280, 800}, -50, -40, 2, {25, 20, 640, 400}},
        {{0, 0, 1280, 800}, 431, 261, 1.5, {-287, -174, 853, 533}},  // whole frame pixels at 1.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top) + " x" +
                     std::to_string(c.scale));
        const BackendRect got = WorkAreaInFrame(c.work, c.left, c.top, c.scale);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
    }
}

}  // namespace
