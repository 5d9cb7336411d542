// Composing the screen: the surfaces of the visible top-level windows,
// back to front, make the frame the backend presents.
#include <algorithm>
#include <cstring>

#include "platform/backend/backend.h"
#include "platform/user/queue.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

PlatSurface g_screen;                         // its pixels are composed afresh for every present
int g_startWidth = 480, g_startHeight = 640;  // the screen size the run began with

}  // namespace

const PlatSurface& Screen() { return g_screen; }

bool ResizeScreen(int width, int height) {
    if (width <= 0 || height <= 0 || (width == g_screen.width && height == g_screen.height))
        return false;
    g_screen.SetSize(width, height);
    return true;
}

void RestoreStartScreenSize() { g_screen.SetSize(g_startWidth, g_startHeight); }

// Sets the screen size the backend starts with (before the first window).
void SetScreenSize(int width, int height) {
    if (width > 0 && height > 0) {
        g_screen.SetSize(width, height);
        g_startWidth = width;
        g_startHeight = height;
    }
}

void ComposeAndPresent() {
    Backend* backend = BackendIfAny();
    if (!backend) return;
    if (!g_screen.Fill(static_cast<size_t>(g_screen.width) * g_screen.height, 0x00FFFFFFu)) {
        // No memory for a screen of this size: nothing is shown until the
        // out-of-memory stop ends the run (its pixels stay empty).
        g_screen.pixels.clear();
        return;
    }
    for (Window* w : ZOrder()) {
        if (!(w->style & WS_VISIBLE) || !w->surface) continue;
        const PlatSurface& s = *w->surface;
        int x0 = w->rect.left, y0 = w->rect.top;
        for (int y = 0; y < s.height; ++y) {
            int sy = y0 + y;
            if (sy < 0 || sy >= g_screen.height) continue;
            int from = std::max(0, -x0);
            int to = std::min(s.width, g_screen.width - x0);
            if (to <= from) continue;
            std::memcpy(&g_screen.pixels[static_cast<size_t>(sy) * g_screen.width + x0 + from],
                        &s.pixels[static_cast<size_t>(y) * s.width + from],
                        static_cast<size_t>(to - from) * sizeof(uint32_t));
        }
    }
    // The backend leaves out a frame like its last one.
    backend->present(backend, g_screen);
}
}  // namespace wm
