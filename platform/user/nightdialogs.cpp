// SPDX-License-Identifier: MIT
// Dialogs, message boxes, menus, the bar and the scroll bar on a night page: their surfaces are
// drawn in the day's colours and shown through a colour map that turns
// lightness around and keeps the hue (white paper becomes the near-black
// page, black ink light grey, navy selections light blue), so every control
// follows without a second set of colours. The program's own page draws
// its night colours itself and is never mapped.
#include <algorithm>

#include "platform/api/windows.h"
#include "platform/user/wm.h"

namespace wm {

namespace {

bool g_night = false;

// Lightness ends of the night page: the page and the body text.
constexpr int kDarkest = 18;
constexpr int kLightest = 224;
// Saturated colours are lifted to at least this lightness (of 255), so
// blue text stays readable on the dark page.
constexpr int kColourFloor = 245;

uint32_t NightPixel(uint32_t p) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    // HSL lightness turned around: adding (255 - hi - lo) to every channel
    // maps lightness L to 255 - L and keeps hue and chroma.
    int shift = 255 - hi - lo;
    const int chroma = hi - lo;
    const int lightness = (255 * 2 - hi - lo) / 2;  // after the turn
    if (chroma > 96 && lightness < kColourFloor) shift += kColourFloor - lightness;
    auto channel = [&](int c) {
        const int v = std::clamp(c + shift, 0, 255);
        return kDarkest + v * (kLightest - kDarkest) / 255;
    };
    return static_cast<uint32_t>(channel(r) << 16 | channel(g) << 8 | channel(b));
}

}  // namespace

bool NightMapped(const Window* w) {
    return g_night && (w->isDialog || w->placement == Placement::BottomBar ||
                       w->cls->name == u"#32768" || w->cls->name == u"tooltips_class32");
}

RECT NightMappedPart(const Window* w) {
    if (!g_night || NightMapped(w)) return RECT{};
    return VScrollRect(w);
}

void MapNightRow(uint32_t* pixels, int count) {
    uint32_t lastIn = 0x00FFFFFF, lastOut = NightPixel(0x00FFFFFF);
    for (int i = 0; i < count; ++i) {
        const uint32_t p = pixels[i] & 0x00FFFFFF;
        if (p != lastIn) {
            lastIn = p;
            lastOut = NightPixel(p);
        }
        pixels[i] = lastOut;
    }
}

}  // namespace wm

BOOL SHSetNightDialogs(BOOL night) {
    if (wm::g_night == (night != 0)) return TRUE;
    wm::g_night = night != 0;
    wm::ComposeAllAgain();
    return TRUE;
}
