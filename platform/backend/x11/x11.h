// SPDX-License-Identifier: MIT
// Internal to the X11 backend: its Xlib calls, its state and what its files
// share. The backend talks to the X server itself (libX11, and MIT-SHM from
// libXext when the server shares memory with us) instead of through SDL:
// a window of our own, mapped with the first frame, the frame copied into a
// shared image and only the changed rectangles put on the screen. Both
// libraries are loaded when the backend starts.
#pragma once
// The backend interface first: Xlib's macros (None, FocusIn, ...) would
// otherwise rename its enumerators.
#include "platform/backend/backend.h"
#include "platform/backend/last_frame.h"
#include "platform/backend/title_bar.h"
// clang-format off
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
// clang-format on

#include <deque>
#include <string>

struct X11XlibCalls {
    decltype(&::XAllocSizeHints) AllocSizeHints;
    decltype(&::XChangeProperty) ChangeProperty;
    decltype(&::XCloseDisplay) CloseDisplay;
    decltype(&::XCloseIM) CloseIM;
    decltype(&::XCreateGC) CreateGC;
    decltype(&::XCreateIC) CreateIC;
    decltype(&::XCreateImage) CreateImage;
    decltype(&::XCreateWindow) CreateWindow;
    decltype(&::XDestroyIC) DestroyIC;
    decltype(&::XDestroyWindow) DestroyWindow;
    decltype(&::XFilterEvent) FilterEvent;
    decltype(&::XFlush) Flush;
    decltype(&::XFree) Free;
    decltype(&::XFreeGC) FreeGC;
    decltype(&::XGetICValues) GetICValues;
    decltype(&::XGetWindowAttributes) GetWindowAttributes;
    decltype(&::XGetWindowProperty) GetWindowProperty;
    decltype(&::XInternAtoms) InternAtoms;
    decltype(&::XListPixmapFormats) ListPixmapFormats;
    decltype(&::XLookupKeysym) LookupKeysym;
    decltype(&::XLookupString) LookupString;
    decltype(&::XMapWindow) MapWindow;
    decltype(&::XMoveResizeWindow) MoveResizeWindow;
    decltype(&::XNextEvent) NextEvent;
    decltype(&::XOpenDisplay) OpenDisplay;
    decltype(&::XOpenIM) OpenIM;
    decltype(&::XPending) Pending;
    decltype(&::XPutImage) PutImage;
    decltype(&::XRaiseWindow) RaiseWindow;
    decltype(&::XResourceManagerString) ResourceManagerString;
    decltype(&::XSelectInput) SelectInput;
    decltype(&::XSendEvent) SendEvent;
    decltype(&::XSetErrorHandler) SetErrorHandler;
    decltype(&::XSetICFocus) SetICFocus;
    decltype(&::XSetInputFocus) SetInputFocus;
    decltype(&::XSetLocaleModifiers) SetLocaleModifiers;
    decltype(&::XSetWMNormalHints) SetWMNormalHints;
    decltype(&::XSetWMProtocols) SetWMProtocols;
    decltype(&::XSync) Sync;
    decltype(&::XTranslateCoordinates) TranslateCoordinates;
    decltype(&::XUnsetICFocus) UnsetICFocus;
    decltype(&::Xutf8LookupString) Utf8LookupString;
    decltype(&::Xutf8SetWMProperties) Utf8SetWMProperties;
    decltype(&::XkbSetDetectableAutoRepeat) SetDetectableAutoRepeat;
};

struct X11ShmCalls {
    decltype(&::XShmAttach) ShmAttach;
    decltype(&::XShmCreateImage) ShmCreateImage;
    decltype(&::XShmDetach) ShmDetach;
    decltype(&::XShmPutImage) ShmPutImage;
    decltype(&::XShmQueryExtension) ShmQueryExtension;
};

extern X11XlibCalls xl;
extern X11ShmCalls xshm;

// The atoms the backend uses, interned in one round trip.
struct X11Atoms {
    Atom wmProtocols, wmDelete, netWmPing, netWmName, netWmIconName, netWmIcon, netWmPid,
        netWmState, netWmStateFullscreen, netActiveWindow, netFrameExtents, netWorkarea,
        netWmWindowType, netWmWindowTypeNormal, netSupportingWmCheck, utf8String, cardinal;
};

// The window's image: the screen's pixels at device size, in shared memory
// when the server can read it there, else in our own memory and sent.
struct X11Image {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shared = false;
    int width = 0, height = 0;
};

struct X11 {
    Display* display = nullptr;
    int screen = 0;
    Window root = 0, window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    X11Atoms atoms{};
    bool shmAvailable = false;
    X11Image image;

    int frameW = 480, frameH = 640;  // the screen in frame pixels
    int windowW = 0, windowH = 0;    // the window in device pixels
    int scale = 1;
    LastFrame last;
    bool wholeDue = true;  // the image lost its pixels: the next present puts it all
    bool shown = false;    // mapped with the first frame

    // Text typed while an edit box has the focus: through the input method
    // (opened on first use), else from the keysyms.
    bool textInput = false;
    bool imTried = false;
    XIM im = nullptr;
    XIC ic = nullptr;

    // Whether the window manager draws a title bar: looked at again when
    // the window's frame or state changes.
    TitleBarWatch titleBar;
    bool fullscreen = false;  // asked for; under no window manager we cover the screen ourselves
    int restoreX = 0, restoreY = 0, restoreW = 0, restoreH = 0;

    Time lastTime = CurrentTime;  // of the last input event
    std::deque<BackendEvent> pending;
    bool quitSent = false;
};

X11* X11Self(Backend* b);

// Present (present.cpp).
bool X11StartImages(X11* x);
void X11PresentRects(Backend* b, const PlatSurface& frame, const BackendRect* rects, int count);
void X11Redraw(X11* x);
void X11FreeImage(X11* x);

// Events (events.cpp).
bool X11WaitEvent(Backend* b, BackendEvent* ev, int timeout);
void X11SetTextInput(Backend* b, bool on);
void X11CloseInputMethod(X11* x);

// Errors the server sent on our connection so far (they are counted and
// otherwise ignored: a request on a window that is going away is not a
// reason to end the program).
unsigned X11ErrorCount();

// The window (window.cpp).
bool X11WindowTitled(X11* x);
