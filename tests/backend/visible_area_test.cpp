// SPDX-License-Identifier: MIT
// Where a message box or a dialog goes so that it shows on the screen.
#include "platform/backend/visible_area.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Puts a rectangle into one string, such as "0,24 1280x776", so that one comparison covers all
// four values and a failure prints both rectangles whole.
std::string Text(const BackendRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// A 1280 x 800 screen with a 24-pixel panel along its top, unless a case
// names another work area.
TEST(VisibleArea, ABoxIsCentredOnWhatShowsOfItsOwnerAndStaysOnTheScreen) {
    const BackendRect panelled{0, 24, 1280, 776};
    // The expected points follow from cutting the owner to the work area, centring the box on what
    // is left and pushing it back inside. Off the left, 0 to 180 of the owner shows, so a 100-wide
    // box goes to (180 - 100) / 2 = 40. Off the bottom right, 1100 to 1280 shows; centring a
    // 200-wide box gives 1090, which would end at 1290, so it moves to 1280 - 200 = 1080.
    const struct {
        const char* what;
        BackendRect owner;
        int width, height;
        // A zero-sized area means unknown: the box is centred on the whole owner with no limit, so
        // x may be negative, as -300 + (480 - 100) / 2 = -110. When nothing of the owner shows,
        // the box is centred on the area itself: 24 + (776 - 100) / 2 = 362.
        BackendRect area;
        ScreenPoint expected;
    } cases[] = {
        {"owner on the screen", {100, 100, 480, 640}, 200, 100, panelled, {240, 370}},
        {"owner partly off the left", {-300, 100, 480, 640}, 100, 100, panelled, {40, 370}},
        {"owner partly off the top", {100, -500, 480, 640}, 200, 100, panelled, {240, 32}},
        {"too wide for what shows", {-300, 100, 480, 640}, 200, 100, panelled, {0, 370}},
        {"owner off the bottom right", {1100, 700, 480, 640}, 200, 100, panelled, {1080, 700}},
        {"owner larger than the screen",
         {-500, -400, 30000, 40000},
         200,
         100,
         panelled,
         {540, 362}},
        {"owner wholly off the screen", {3000, 2000, 480, 640}, 200, 100, panelled, {540, 362}},
        {"box larger than the screen", {100, 100, 480, 640}, 2000, 1000, panelled, {0, 24}},
        {"a second monitor's work area",
         {1200, 100, 480, 640},
         200,
         100,
         {1280, 0, 1024, 768},
         {1380, 370}},
        {"work area unknown", {-300, 100, 480, 640}, 100, 100, {0, 0, 0, 0}, {-110, 370}},
        {"the extremes of int",
         {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         200,
         100,
         panelled,
         {540, 362}},
        {"an owner ending past INT_MAX",
         {INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX},
         200,
         100,
         panelled,
         {540, 362}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenPoint p = PlaceOnVisibleArea(c.owner, c.width, c.height, c.area);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
}

// What shows of a window, counted in its frame's pixels from the frame's
// corner: at scale 2 a frame pixel counts only when both its device pixels
// are on the work area.
TEST(VisibleArea, TheFrameShowsWhereTheWindowMeetsTheWorkArea) {
    const BackendRect panelled{0, 24, 1280, 776};
    // At scale 2 a window at -301 hides 301 device pixels, so the first whole frame pixel is 151
    // and 480 - 151 = 329 columns remain. Downwards 800 - 100 = 700 device pixels show, which is
    // 350 rows.
    const struct {
        const char* what;
        BackendRect window;
        // A zero-sized area makes the whole frame count as showing, while a known area that the
        // window misses gives an empty rectangle.
        BackendRect workArea;
        int scale, frameWidth, frameHeight;
        BackendRect expected;
    } cases[] = {
        {"on the screen", {100, 100, 480, 640}, panelled, 1, 480, 640, {0, 0, 480, 640}},
        {"under the panel", {100, 0, 480, 640}, panelled, 1, 480, 640, {0, 24, 480, 616}},
        {"off the top left at scale 2",
         {-300, -200, 960, 1280},
         panelled,
         2,
         480,
         640,
         {150, 112, 330, 388}},
        {"half a frame pixel off",
         {-301, 100, 960, 1280},
         panelled,
         2,
         480,
         640,
         {151, 0, 329, 350}},
        {"wholly off", {3000, 100, 480, 640}, panelled, 1, 480, 640, {0, 0, 0, 0}},
        {"work area unknown", {-300, 100, 480, 640}, {0, 0, 0, 0}, 1, 480, 640, {0, 0, 480, 640}},
        {"larger than the screen",
         {-20000, -20000, 32767, 32767},
         panelled,
         1,
         32767,
         32767,
         {20000, 20024, 1280, 776}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BackendRect r =
            FrameVisibleArea(c.window, c.workArea, c.scale, c.frameWidth, c.frameHeight);
        EXPECT_EQ(Text(r), Text(c.expected));
    }
}

}  // namespace
