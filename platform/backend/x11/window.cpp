// SPDX-License-Identifier: MIT
// The X11 backend's window: loading Xlib, opening the display, the window
// and what the desktop reads from it (title, class, icon, protocols, size
// hints), its scale and first size, full screen, raising, and the table of
// the backend's calls.
#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/backend/desktop_size.h"
#include "platform/backend/icon.h"
#include "platform/backend/visible_area.h"
#include "platform/backend/x11/x11.h"
#include "platform/sys/scope_guard.h"
#include "platform/sys/x11_errors.h"
#include "platform/sys/x11_loss.h"

namespace {

// X_CreateGC of X11/Xproto.h, whose types clash with the API's BOOL.
constexpr int kXCreateGC = 55;

void InternAtoms(X11* x) {
    const char* names[] = {"WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",
                           "_NET_WM_PING",
                           "_NET_WM_NAME",
                           "_NET_WM_ICON_NAME",
                           "_NET_WM_ICON",
                           "_NET_WM_PID",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_FULLSCREEN",
                           "_NET_ACTIVE_WINDOW",
                           "_NET_FRAME_EXTENTS",
                           "_NET_WORKAREA",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_SUPPORTING_WM_CHECK",
                           "UTF8_STRING",
                           "_NET_WM_STATE_MAXIMIZED_VERT",
                           "_NET_WM_STATE_MAXIMIZED_HORZ",
                           "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                           "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                           "_NET_WM_WINDOW_TYPE_TOOLTIP",
                           "_NET_WM_WINDOW_TYPE_DIALOG",
                           "_NET_WM_STATE_MODAL"};
    constexpr int kCount = sizeof names / sizeof names[0];
    Atom atoms[kCount] = {};
    xlib.InternAtoms(x->display, const_cast<char**>(names), kCount, False, atoms);
    X11Atoms& a = x->atoms;
    Atom* slots[kCount] = {&a.wmProtocols,
                           &a.wmDelete,
                           &a.netWmPing,
                           &a.netWmName,
                           &a.netWmIconName,
                           &a.netWmIcon,
                           &a.netWmPid,
                           &a.netWmState,
                           &a.netWmStateFullscreen,
                           &a.netActiveWindow,
                           &a.netFrameExtents,
                           &a.netWorkarea,
                           &a.netWmWindowType,
                           &a.netWmWindowTypeNormal,
                           &a.netSupportingWmCheck,
                           &a.utf8String,
                           &a.netWmStateMaximizedVert,
                           &a.netWmStateMaximizedHorz,
                           &a.netWmWindowTypePopupMenu,
                           &a.netWmWindowTypeDropdownMenu,
                           &a.netWmWindowTypeTooltip,
                           &a.netWmWindowTypeDialog,
                           &a.netWmStateModal};
    for (int i = 0; i < kCount; ++i) *slots[i] = atoms[i];
    a.cardinal = XA_CARDINAL;
}

// `count` 32-bit values of a window's property (as longs, Xlib's way).
std::vector<long> CardinalProperty(X11* x, Window w, Atom property, long count) {
    std::vector<long> values;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (xlib.GetWindowProperty(x->display, w, property, 0, count, False, AnyPropertyType, &type,
                               &format, &items, &after, &data) == Success &&
        data && format == 32) {
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + items);
    }
    if (data) xlib.Free(data);
    return values;
}

// The icon as WM_HINTS' pixmap and mask, for the window managers, pagers
// and docks that read only the older hints: the colours in the window's
// depth, and a mask of the pixels at least half opaque.
void SetHintsIcon(X11* x, const ProgramIcon& icon) {
    const int w = icon.width, h = icon.height;
    const size_t count = static_cast<size_t>(w) * h;
    if (w <= 0 || h <= 0 || icon.argb.size() != count) return;
    // The image's pixels come from malloc: XDestroyImage frees them.
    auto* pixels = static_cast<uint32_t*>(std::malloc(count * 4));
    if (!pixels) return;
    const int rowBytes = (w + 7) / 8;
    std::vector<char> mask(static_cast<size_t>(rowBytes) * h, 0);
    const uint32_t opaque = x->depth == 32 ? 0xFF000000u : 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = icon.argb[i];
        pixels[i] = (p & 0xFFFFFF) | opaque;
        if ((p >> 24) >= 128) mask[(i / w) * rowBytes + (i % w) / 8] |= char(1 << (i % w % 8));
    }
    XImage* image = xlib.CreateImage(x->display, x->visual, static_cast<unsigned>(x->depth),
                                     ZPixmap, 0, reinterpret_cast<char*>(pixels),
                                     static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (!image) {
        std::free(pixels);
        return;
    }
    x->iconPixmap = xlib.CreatePixmap(x->display, x->window, static_cast<unsigned>(w),
                                      static_cast<unsigned>(h), static_cast<unsigned>(x->depth));
    xlib.PutImage(x->display, x->iconPixmap, x->gc, image, 0, 0, 0, 0, static_cast<unsigned>(w),
                  static_cast<unsigned>(h));
    XDestroyImage(image);
    x->iconMask = xlib.CreateBitmapFromData(x->display, x->window, mask.data(),
                                            static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (XWMHints* hints = xlib.AllocWMHints()) {
        // Input as well: the hints are written whole, and the window takes
        // the keyboard when it is clicked.
        hints->flags = InputHint | IconPixmapHint | IconMaskHint;
        hints->input = True;
        hints->icon_pixmap = x->iconPixmap;
        hints->icon_mask = x->iconMask;
        xlib.SetWMHints(x->display, x->window, hints);
        xlib.Free(hints);
    }
}

}  // namespace

// The program's icon as _NET_WM_ICON: at every size its width, height,
// then ARGB pixels, each in a long; and at 32 px in WM_HINTS.
void X11SetIcon(X11* x) {
    std::vector<long> icon;
    const std::vector<ProgramIcon> icons = PlatProgramIcons();
    for (const ProgramIcon& pixels : icons) {
        icon.insert(icon.end(), {pixels.width, pixels.height});
        icon.insert(icon.end(), pixels.argb.begin(), pixels.argb.end());
        if (pixels.width == 32 && !x->iconPixmap) SetHintsIcon(x, pixels);
    }
    if (icon.empty()) return;
    xlib.ChangeProperty(x->display, x->window, x->atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(icon.data()),
                        static_cast<int>(icon.size()));
}

namespace {

void SetUtf8Property(X11* x, Atom property, const char* text) {
    xlib.ChangeProperty(x->display, x->window, property, x->atoms.utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text),
                        static_cast<int>(std::strlen(text)));
}

void SetStringProperty(X11* x, Atom property, const char* bytes, size_t length) {
    xlib.ChangeProperty(x->display, x->window, property, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes), static_cast<int>(length));
}

// The names, class, protocols, type and process the desktop reads. Each is
// written as the property itself: the text-property helpers of Xlib would
// load and parse its locale database (twice) for a name that is ASCII.
void DescribeWindow(X11* x, int left, int top, const BackendOptions& options) {
    const char* name = "Velmora";
    SetUtf8Property(x, XA_WM_NAME, name);
    SetUtf8Property(x, XA_WM_ICON_NAME, name);
    SetUtf8Property(x, x->atoms.netWmName, name);
    SetUtf8Property(x, x->atoms.netWmIconName, name);
    // Instance and class, each ending in a NUL.
    static constexpr char kClass[] = "velmora\0velmora";
    SetStringProperty(x, XA_WM_CLASS, kClass, sizeof kClass);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0])
        SetStringProperty(x, XA_WM_CLIENT_MACHINE, host, std::strlen(host));
    if (XSizeHints* hints = xlib.AllocSizeHints()) {
        // A stored place is the user's own choice: the window manager
        // keeps it instead of placing the window itself.
        hints->flags =
            (options.lastPlace.known ? USPosition : PPosition) | PSize | PMinSize | PWinGravity;
        hints->x = left;
        hints->y = top;
        hints->width = x->windowW;
        hints->height = x->windowH;
        hints->min_width =
            std::min(x->windowW, DeviceSide(std::max(16, options.minWidth), x->scale));
        hints->min_height =
            std::min(x->windowH, DeviceSide(std::max(16, options.minHeight), x->scale));
        hints->win_gravity = NorthWestGravity;  // x, y are the frame's corner
        xlib.SetWMNormalHints(x->display, x->window, hints);
        xlib.Free(hints);
    }
    Atom protocols[] = {x->atoms.wmDelete, x->atoms.netWmPing};
    xlib.SetWMProtocols(x->display, x->window, protocols, 2);
    long type = static_cast<long>(x->atoms.netWmWindowTypeNormal);
    xlib.ChangeProperty(x->display, x->window, x->atoms.netWmWindowType, XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    long pid = static_cast<long>(getpid());
    xlib.ChangeProperty(x->display, x->window, x->atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&pid), 1);
    // The states the last window had, read by the window manager as it
    // takes the window in.
    std::vector<long> states;
    if (options.lastPlace.maximized)
        states.insert(states.end(), {static_cast<long>(x->atoms.netWmStateMaximizedVert),
                                     static_cast<long>(x->atoms.netWmStateMaximizedHorz)});
    if (options.lastPlace.fullScreen)
        states.push_back(static_cast<long>(x->atoms.netWmStateFullscreen));
    if (!states.empty())
        xlib.ChangeProperty(x->display, x->window, x->atoms.netWmState, XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(states.data()),
                            static_cast<int>(states.size()));
}

// The work area of the first desktop (_NET_WORKAREA), else the screen.
// Another client sets it: it counts only within the screen.
BackendRect WorkArea(X11* x) {
    const BackendRect screen{0, 0, DisplayWidth(x->display, x->screen),
                             DisplayHeight(x->display, x->screen)};
    const std::vector<long> area = CardinalProperty(x, x->root, x->atoms.netWorkarea, 4);
    if (area.size() != 4) return screen;
    auto side = [](long v) { return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX)); };
    const BackendRect seen =
        VisiblePart({side(area[0]), side(area[1]), side(area[2]), side(area[3])}, screen);
    return seen.width > 0 && seen.height > 0 ? seen : screen;
}

// The scale from Xft.dpi, else the screen's own size in millimetres; the
// window's size fitted into the work area.
void FitToDesktop(X11* x, const BackendOptions& options) {
    const int screenW = DisplayWidth(x->display, x->screen);
    DesktopQueries ask;
    ask.dpi = [x, screenW] {
        const double dpi = XftDpiFromResources(xlib.ResourceManagerString(x->display));
        const int mm = DisplayWidthMM(x->display, x->screen);
        return dpi <= 0 && mm > 0 ? screenW * 25.4 / mm : dpi;
    };
    ask.workArea = [x](int* width, int* height) {
        const BackendRect area = WorkArea(x);
        *width = area.width;
        *height = area.height;
        return true;
    };
    const DesktopScreen screen = PlatFitToDesktop(options, ask);
    x->scale = screen.scale;
    x->frameW = screen.size.width;
    x->frameH = screen.size.height;
}

// The frames are 0x00RRGGBB in 32 bits: the visual must take them as they
// are (24-bit true colour, 32 bits a pixel, the server's byte order ours).
bool VisualTakesFrames(X11* x) {
    Visual* v = DefaultVisual(x->display, x->screen);
    const int depth = DefaultDepth(x->display, x->screen);
    if ((depth != 24 && depth != 32) || v->red_mask != 0xFF0000 || v->green_mask != 0xFF00 ||
        v->blue_mask != 0xFF)
        return false;
    int formats = 0;
    XPixmapFormatValues* list = xlib.ListPixmapFormats(x->display, &formats);
    bool bits32 = false;
    for (int i = 0; list && i < formats; ++i)
        if (list[i].depth == depth) bits32 = list[i].bits_per_pixel == 32;
    if (list) xlib.Free(list);
    const uint16_t probe = 1;
    const bool littleEndian = *reinterpret_cast<const unsigned char*>(&probe) == 1;
    x->visual = v;
    x->depth = depth;
    return bits32 && (ImageByteOrder(x->display) == LSBFirst) == littleEndian;
}

bool CreateTheWindow(X11* x, const BackendOptions& options) {
    x->windowW = DeviceSide(x->frameW, x->scale);
    x->windowH = DeviceSide(x->frameH, x->scale);
    const ScreenPoint place =
        PlaceOnScreen(options.lastPlace, x->windowW, x->windowH,
                      DisplayWidth(x->display, x->screen), DisplayHeight(x->display, x->screen));
    const int left = place.x, top = place.y;
    XSetWindowAttributes attributes{};
    // No background: the server does not clear the window before our frame.
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | LeaveWindowMask | ExposureMask |
                            StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
    x->window = xlib.CreateWindow(
        x->display, x->root, left > 0 ? left : 0, top > 0 ? top : 0,
        static_cast<unsigned>(x->windowW), static_cast<unsigned>(x->windowH), 0, x->depth,
        InputOutput, x->visual, CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
    if (!x->window) return false;
    DescribeWindow(x, left, top, options);
    return true;
}

// Opens the display, checks its visual and makes the window with its
// graphics context; null with the reason in *why. Each step's undoing is
// written beside it and runs unless the whole start succeeds.
X11* Open(const BackendOptions& options, std::string* why) {
    if (!PlatLoadXlib()) {
        *why = "libX11 could not be loaded";
        return nullptr;
    }
    PlatLoadXext();
    auto x = std::make_unique<X11>();
    x->display = xlib.OpenDisplay(nullptr);
    if (!x->display) {
        const char* name = std::getenv("DISPLAY");
        *why = std::string("cannot open the X display \"") + (name ? name : "") + "\"";
        return nullptr;
    }
    PlatWatchXDisplay(x->display);
    PlatOwnXErrors(x->display);
    PlatScopeGuard closeDisplay([&x] {
        PlatDisownXErrors(x->display);
        xlib.CloseDisplay(x->display);
    });
    x->screen = DefaultScreen(x->display);
    x->root = RootWindow(x->display, x->screen);
    if (!VisualTakesFrames(x.get())) {
        *why = "the display's default visual is not 24-bit true colour";
        return nullptr;
    }
    InternAtoms(x.get());
    FitToDesktop(x.get(), options);
    // One round trip tells whether the server made the window and its
    // graphics context, and if not which of them failed and why.
    PlatXErrorTrap trap(x->display);
    const bool made = CreateTheWindow(x.get(), options) && X11StartImages(x.get());
    if (const std::string error = trap.Check(); !made || !error.empty()) {
        const bool gcFailed = x->window && (!x->gc || trap.FailedRequest() == kXCreateGC);
        *why = std::string(gcFailed ? "cannot create the window's graphics context"
                                    : "cannot create the window") +
               (error.empty() ? "" : ": " + error);
        return nullptr;
    }
    // The image the first frame is composed in, made while the font code
    // may still be loading on its own thread (a first start).
    X11PrepareImage(x.get());
    xlib.Flush(x->display);
    closeDisplay.Keep();
    return x.release();
}

bool Gone() { return PlatXServerLost(); }

void SetTitle(Backend* b, const char* title) {
    X11* x = X11Self(b);
    if (Gone()) return;
    const char* text = title ? title : "";
    // WM_NAME in UTF-8 as well: a title with Hebrew and a dash fits no
    // single legacy character set, and compound text would drop the dash.
    SetUtf8Property(x, XA_WM_NAME, text);
    SetUtf8Property(x, x->atoms.netWmName, text);
    xlib.Flush(x->display);
}

// Asks the window manager to add or remove a state of the window.
void SendWmState(X11* x, Atom property, bool on) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = x->window;
    e.xclient.message_type = x->atoms.netWmState;
    e.xclient.format = 32;
    e.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    e.xclient.data.l[1] = static_cast<long>(property);
    e.xclient.data.l[3] = 1;  // from an application
    xlib.SendEvent(x->display, x->root, False, SubstructureNotifyMask | SubstructureRedirectMask,
                   &e);
}

void SetFullscreen(Backend* b, bool on) {
    X11* x = X11Self(b);
    if (Gone() || on == x->fullscreen) return;
    x->fullscreen = on;
    if (X11HasWindowManager(x)) {
        SendWmState(x, x->atoms.netWmStateFullscreen, on);
    } else if (on) {
        // Nobody manages the window: it covers the screen itself.
        Window child;
        xlib.TranslateCoordinates(x->display, x->window, x->root, 0, 0, &x->restoreX, &x->restoreY,
                                  &child);
        x->restoreW = x->windowW;
        x->restoreH = x->windowH;
        xlib.MoveResizeWindow(x->display, x->window, 0, 0,
                              static_cast<unsigned>(DisplayWidth(x->display, x->screen)),
                              static_cast<unsigned>(DisplayHeight(x->display, x->screen)));
    } else if (x->restoreW > 0) {
        xlib.MoveResizeWindow(x->display, x->window, x->restoreX, x->restoreY,
                              static_cast<unsigned>(x->restoreW),
                              static_cast<unsigned>(x->restoreH));
    }
    x->titleBar.lookAgain = true;
    xlib.Flush(x->display);
}

// Raising alone leaves the keyboard where it was when no window manager
// runs (or one that does not focus raised windows): the focus is asked for
// as well, once the window can take it.
void Raise(Backend* b) {
    X11* x = X11Self(b);
    if (Gone()) return;
    if (X11HasWindowManager(x)) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = x->window;
        e.xclient.message_type = x->atoms.netActiveWindow;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;  // from an application
        e.xclient.data.l[1] = static_cast<long>(x->lastTime);
        xlib.SendEvent(x->display, x->root, False,
                       SubstructureNotifyMask | SubstructureRedirectMask, &e);
    }
    xlib.RaiseWindow(x->display, x->window);
    XWindowAttributes a;
    if (x->shown && xlib.GetWindowAttributes(x->display, x->window, &a) &&
        a.map_state == IsViewable)
        xlib.SetInputFocus(x->display, x->window, RevertToParent, CurrentTime);
    xlib.Flush(x->display);
}

double FrameScale(Backend* b) { return X11Self(b)->scale; }

void DesktopPlace(Backend* b, int* left, int* top, int* scale) {
    X11* x = X11Self(b);
    *scale = static_cast<int>(std::lround(x->scale));
    *left = *top = 0;
    if (Gone()) return;
    Window child;
    xlib.TranslateCoordinates(x->display, x->window, x->root, 0, 0, left, top, &child);
}

// What shows of the frame: the window's place on the root against the
// work area, in frame pixels.
void VisibleArea(Backend* b, BackendRect* area) {
    X11* x = X11Self(b);
    if (Gone()) return;
    int left = 0, top = 0;
    Window child;
    xlib.TranslateCoordinates(x->display, x->window, x->root, 0, 0, &left, &top, &child);
    const BackendRect window{left, top, DeviceSide(x->frameW, x->scale),
                             DeviceSide(x->frameH, x->scale)};
    *area =
        VisiblePart(*area, FrameVisibleArea(window, WorkArea(x), x->scale, x->frameW, x->frameH));
}

void ScreenSize(Backend* b, int* width, int* height) {
    *width = X11Self(b)->frameW;
    *height = X11Self(b)->frameH;
}

void Destroy(Backend* b) {
    X11* x = X11Self(b);
    if (!Gone()) X11CloseInputMethod(x);
    X11DestroyPopups(x);
    // The image and the graphics context are memory of ours too, freed also
    // after a loss: Xlib sends nothing more on a connection it found broken.
    X11FreeImage(x);
    if (x->gc) xlib.FreeGC(x->display, x->gc);
    if (!Gone()) {
        if (x->iconPixmap) xlib.FreePixmap(x->display, x->iconPixmap);
        if (x->iconMask) xlib.FreePixmap(x->display, x->iconMask);
        // A window another client destroyed is not destroyed again.
        if (!x->windowGone) xlib.DestroyWindow(x->display, x->window);
        // The errors of these last requests are still ours.
        xlib.Sync(x->display, False);
        PlatDisownXErrors(x->display);
        xlib.CloseDisplay(x->display);
    }
    // A dead connection is not closed: that would only meet the loss again.
    delete x;
    delete b;
}

}  // namespace

X11* X11Self(Backend* b) { return static_cast<X11*>(b->impl); }

bool X11HasWindowManager(X11* x) {
    return !CardinalProperty(x, x->root, x->atoms.netSupportingWmCheck, 1).empty();
}

bool X11WindowTitled(X11* x) {
    if (x->fullscreen) return false;
    const std::vector<long> state = CardinalProperty(x, x->window, x->atoms.netWmState, 32);
    for (long atom : state)
        if (static_cast<Atom>(atom) == x->atoms.netWmStateFullscreen) return false;
    const std::vector<long> extents = CardinalProperty(x, x->window, x->atoms.netFrameExtents, 4);
    return extents.size() == 4 && extents[2] > 0;
}

namespace {

// Where the window's frame lies (its origin less the window manager's
// border) and whether it is maximised or covers the screen.
void Placement(Backend* b, BackendPlacement* place) {
    X11* x = X11Self(b);
    *place = BackendPlacement{};
    if (Gone()) return;
    Window child;
    int left = 0, top = 0;
    if (!xlib.TranslateCoordinates(x->display, x->window, x->root, 0, 0, &left, &top, &child))
        return;
    const std::vector<long> extents = CardinalProperty(x, x->window, x->atoms.netFrameExtents, 4);
    if (extents.size() == 4) {
        left -= static_cast<int>(std::clamp<long>(extents[0], 0, 0x7FFF));
        top -= static_cast<int>(std::clamp<long>(extents[2], 0, 0x7FFF));
    }
    place->known = true;
    place->x = left;
    place->y = top;
    bool vertical = false, horizontal = false;
    for (long atom : CardinalProperty(x, x->window, x->atoms.netWmState, 32)) {
        vertical |= static_cast<Atom>(atom) == x->atoms.netWmStateMaximizedVert;
        horizontal |= static_cast<Atom>(atom) == x->atoms.netWmStateMaximizedHorz;
        place->fullScreen |= static_cast<Atom>(atom) == x->atoms.netWmStateFullscreen;
    }
    place->maximized = vertical && horizontal;
}

}  // namespace

Backend* PlatCreateX11Backend(const BackendOptions& options) {
    std::string why;
    X11* x = Open(options, &why);
    if (!x) {
        if (options.failure) *options.failure = why;
        return nullptr;
    }
    auto* b = new Backend{};
    b->impl = x;
    b->present_rects = X11PresentRects;
    b->screen_memory = X11ScreenMemory;
    b->wait_event = X11WaitEvent;
    b->set_text_input = X11SetTextInput;
    b->set_fullscreen = SetFullscreen;
    b->set_title = SetTitle;
    b->raise = Raise;
    b->desktop_place = DesktopPlace;
    b->destroy = Destroy;
    b->screen_size = ScreenSize;
    b->placement = Placement;
    b->visible_area = VisibleArea;
    b->popup_area = X11PopupArea;
    b->popup_show = X11PopupShow;
    b->popup_hide = X11PopupHide;
    b->frame_scale = FrameScale;
    return b;
}
