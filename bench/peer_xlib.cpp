// SPDX-License-Identifier: MIT
// The bare peer of the window benchmark: an Xlib program that maps a
// 480 x 640 white window and draws one black rectangle, and moves the
// rectangle on every key press. It is the floor a desktop window can reach
// on this display: no toolkit, no fonts, one round trip to the server.
#include <X11/Xlib.h>

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    int screen = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 80, 40, 480, 640, 0,
                                   BlackPixel(d, screen), WhitePixel(d, screen));
    XSelectInput(d, w, ExposureMask | KeyPressMask);
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, nullptr);
    int at = 0;
    auto draw = [&] {
        XClearWindow(d, w);
        XSetForeground(d, gc, BlackPixel(d, screen));
        XFillRectangle(d, w, gc, 40 + at * 20, 40, 200, 100);
        XFlush(d);
    };
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == Expose && e.xexpose.count == 0) draw();
        if (e.type == KeyPress) {
            at = (at + 1) % 8;
            draw();
        }
    }
}
