// SPDX-License-Identifier: MIT
// Another client on the display, as the desktop tests need one: it sends
// the reader's window what any program could.
//   x_sender expose WINDOW N        N exposures, sent with XSendEvent
//   x_sender extents WINDOW N       N changes of _NET_FRAME_EXTENTS on it
//   x_sender configure WINDOW W H   a ConfigureNotify of W x H, sent
// It ends once the server has taken everything.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: x_sender expose|extents|configure WINDOW N [H]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_sender: cannot open the display\n");
        return 1;
    }
    const Window window = std::strtoul(argv[2], nullptr, 0);
    const long n = std::strtol(argv[3], nullptr, 10);
    if (!std::strcmp(argv[1], "expose")) {
        for (long i = 0; i < n; ++i) {
            XEvent e{};
            e.xexpose.type = Expose;
            e.xexpose.window = window;
            e.xexpose.width = 100;
            e.xexpose.height = 100;
            XSendEvent(display, window, False, ExposureMask, &e);
        }
    } else if (!std::strcmp(argv[1], "extents")) {
        const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
        for (long i = 0; i < n; ++i) {
            long sides[4] = {i % 7, i % 5, 20 + i % 3, i % 2};
            XChangeProperty(display, window, extents, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(sides), 4);
        }
    } else if (!std::strcmp(argv[1], "configure") && argc > 4) {
        XEvent e{};
        e.xconfigure.type = ConfigureNotify;
        e.xconfigure.event = window;
        e.xconfigure.window = window;
        e.xconfigure.width = static_cast<int>(n);
        e.xconfigure.height = std::atoi(argv[4]);
        XSendEvent(display, window, False, StructureNotifyMask, &e);
    } else {
        std::fprintf(stderr, "x_sender: unknown request %s\n", argv[1]);
        return 2;
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
