// SPDX-License-Identifier: MIT
// The bare peer of the window benchmark: an Xlib program that maps a
// window of the reader's size and puts one full frame of pixels into it
// (a white page with dark lines of "text"), and a new full frame on every
// key press. No toolkit, no fonts: the floor that a program drawing its own
// frames can reach on this display.
//
// Run: peer_xlib [WIDTH HEIGHT]  (default 480 640)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// A page of text lines; `page` moves the lines so each turn changes pixels.
void DrawPage(std::vector<uint32_t>& px, int width, int height, int page) {
    for (int y = 0; y < height; ++y) {
        const int inLine = (y + page * 7) % 24;
        for (int x = 0; x < width; ++x) {
            const bool ink = inLine >= 6 && inLine < 16 && x > 24 && x < width - 24 &&
                             ((x + y + page) / 5) % 3 != 0;
            px[static_cast<size_t>(y) * width + x] = ink ? 0x202020u : 0xFFFFFFu;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : 480;
    const int height = argc > 2 ? std::atoi(argv[2]) : 640;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    const int screen = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, width, height, 0,
                                   BlackPixel(d, screen), WhitePixel(d, screen));
    XSelectInput(d, w, ExposureMask | KeyPressMask);
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, nullptr);
    std::vector<uint32_t> px(static_cast<size_t>(width) * height);
    XImage* image = XCreateImage(d, DefaultVisual(d, screen), 24, ZPixmap, 0,
                                 reinterpret_cast<char*>(px.data()), width, height, 32, width * 4);
    int page = 0;
    DrawPage(px, width, height, page);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == KeyPress) DrawPage(px, width, height, ++page);
        if ((e.type == Expose && e.xexpose.count == 0) || e.type == KeyPress) {
            XPutImage(d, w, gc, image, 0, 0, 0, 0, width, height);
            XFlush(d);
        }
    }
}
