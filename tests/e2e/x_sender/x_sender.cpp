// SPDX-License-Identifier: MIT
// Another client on the display, as the desktop tests need one: it sends
// the reader's window what any program could.
//   x_sender expose WINDOW N        N exposures, sent with XSendEvent
//   x_sender extents WINDOW N       N changes of _NET_FRAME_EXTENTS on it
//   x_sender configure WINDOW W H   a ConfigureNotify of W x H, sent
//   x_sender hints-icon WINDOW      reads WM_HINTS' icon pixmap and mask as a
//                                   pager does and prints "W H SHOWN DIFFER":
//                                   the mask's pixels, and how many of them
//                                   differ from _NET_WM_ICON's at that size
//                                   or are masked otherwise than its alpha
// It ends once the server has taken everything.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The icon of WM_HINTS against the same size in _NET_WM_ICON.
int HintsIcon(Display* display, Window window) {
    XWMHints* hints = XGetWMHints(display, window);
    if (!hints || !(hints->flags & IconPixmapHint) || !(hints->flags & IconMaskHint)) {
        std::printf("no icon hints\n");
        return 1;
    }
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    XGetGeometry(display, hints->icon_pixmap, &root, &x, &y, &w, &h, &border, &depth);
    XImage* colours = XGetImage(display, hints->icon_pixmap, 0, 0, w, h, AllPlanes, ZPixmap);
    XImage* mask = XGetImage(display, hints->icon_mask, 0, 0, w, h, 1, XYPixmap);
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20,
                       False, XA_CARDINAL, &type, &format, &count, &after, &data);
    const long* icon = reinterpret_cast<const long*>(data);
    const long* pixels = nullptr;
    for (unsigned long at = 0; icon && at + 2 <= count;) {
        const unsigned long size = static_cast<unsigned long>(icon[at] * icon[at + 1]);
        if (icon[at] == long(w) && icon[at + 1] == long(h)) pixels = icon + at + 2;
        at += 2 + size;
    }
    if (!colours || !mask || !pixels) {
        std::printf("no pixmap, mask or icon of %ux%u\n", w, h);
        return 1;
    }
    long shown = 0, differ = 0;
    for (unsigned j = 0; j < h; ++j)
        for (unsigned i = 0; i < w; ++i) {
            const unsigned long argb = static_cast<unsigned long>(pixels[j * w + i]);
            const bool masked = XGetPixel(mask, int(i), int(j)) != 0;
            shown += masked;
            if (masked != ((argb >> 24 & 0xFF) >= 128) ||
                (masked && (XGetPixel(colours, int(i), int(j)) & 0xFFFFFF) != (argb & 0xFFFFFF)))
                ++differ;
        }
    std::printf("%u %u %ld %ld\n", w, h, shown, differ);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (argc < 4 && std::strcmp(argv[1], "hints-icon"))) {
        std::fprintf(stderr, "usage: x_sender expose|extents|configure WINDOW N [H]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_sender: cannot open the display\n");
        return 1;
    }
    const Window window = std::strtoul(argv[2], nullptr, 0);
    const long n = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0;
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
    } else if (!std::strcmp(argv[1], "hints-icon")) {
        return HintsIcon(display, window);
    } else {
        std::fprintf(stderr, "x_sender: unknown request %s\n", argv[1]);
        return 2;
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
