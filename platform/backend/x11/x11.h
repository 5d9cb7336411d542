// SPDX-License-Identifier: MIT
// Internal to the X11 backend: its state and what its files share. The
// backend talks to the X server itself (libX11, and MIT-SHM from libXext
// when the server shares memory with us, through the calls listed in
// platform/sys/xlib.h) instead of through SDL: a window of our own, mapped
// with the first frame, the frame composed in a shared image and only the
// changed rectangles put on the screen. Both libraries are loaded when the
// backend starts.
#pragma once
// The backend interface first: Xlib's macros (None, FocusIn, ...) would
// otherwise rename its enumerators.
#include "platform/backend/backend.h"
#include "platform/backend/last_frame.h"
#include "platform/backend/title_bar.h"
#include "platform/sys/xlib.h"

#include <deque>
#include <string>
#include <vector>

// The atoms the backend uses, interned in one round trip.
struct X11Atoms {
    Atom wmProtocols, wmDelete, netWmPing, netWmName, netWmIconName, netWmIcon, netWmPid,
        netWmState, netWmStateFullscreen, netWmStateMaximizedVert, netWmStateMaximizedHorz,
        netActiveWindow, netFrameExtents, netWorkarea, netWmWindowType, netWmWindowTypeNormal,
        netSupportingWmCheck, utf8String, cardinal, netWmWindowTypePopupMenu,
        netWmWindowTypeDropdownMenu, netWmWindowTypeTooltip, netWmWindowTypeDialog, netWmStateModal;
};

// A popup of the program as a window of its own (popup.cpp): a menu or a
// tool tip override redirect, a dialog a modal transient of the frame's
// window that the window manager frames; placed by us, its pixels kept in a
// plain image for exposures.
struct X11Popup {
    uintptr_t id = 0;
    BackendPopupKind kind = BackendPopupKind::Menu;
    Window window = 0;
    BackendRect place;  // frame pixels from the frame's corner
    std::string title;  // a dialog's
    XImage* image = nullptr;
    bool grabbed = false;  // holds the pointer and the keyboard (a menu)
};

// The window's image: the screen's pixels at device size, in shared memory
// when the server can read it there, else in our own memory and sent. When
// its size is the screen's, the compositor composes the frame straight
// into it, and it is the frame's one copy.
struct X11Image {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shared = false;
    int width = 0, height = 0;
    // Given to the compositor as the screen's memory (X11ScreenMemory), and
    // the last frame composed in it.
    bool handedOut = false, isScreen = false;
};

struct X11 {
    Display* display = nullptr;
    int screen = 0;
    Window root = 0, window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    // WM_HINTS' icon and its mask, kept while the window lives.
    Pixmap iconPixmap = 0, iconMask = 0;
    X11Atoms atoms{};
    bool shmAvailable = false;
    X11Image image;

    int frameW = 480, frameH = 640;  // the screen in frame pixels
    int windowW = 0, windowH = 0;    // the window in device pixels
    double scale = 1;                // device pixels a screen pixel
    LastFrame last;
    bool wholeDue = true;             // the image lost its pixels: the next present puts it all
    bool shown = false;               // mapped with the first frame
    bool firstFrameFollowed = false;  // what waits for the first frame was done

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
    bool redrawDue = false;   // exposed: redrawn once the events that have come are read
    bool windowGone = false;  // destroyed by another client: the program saves and ends
    std::vector<X11Popup> popups;
    // The window of ours that has the keyboard focus (the frame's or a
    // dialog's), 0 for none; the program hears of a change only when the
    // focus comes to all of them or leaves all of them.
    Window focusOn = 0;
    bool focusReported = false;
};

X11* X11Self(Backend* b);

// Present (present.cpp).
bool X11StartImages(X11* x);
void X11PresentRects(Backend* b, const PlatSurface& frame, const BackendRect* rects, int count);
uint32_t* X11ScreenMemory(Backend* b, int width, int height, bool* fresh);
// Makes the window's image for its present size (false when none could be
// made; the first present tries again).
bool X11PrepareImage(X11* x);
void X11Redraw(X11* x);
void X11FreeImage(X11* x);

// Events (events.cpp).
bool X11WaitEvent(Backend* b, BackendEvent* ev, int timeout_ms);
void X11SetTextInput(Backend* b, bool on);
void X11CloseInputMethod(X11* x);

// Popups (popup.cpp).
bool X11PopupArea(Backend* b, BackendRect* area);
void X11PopupShow(Backend* b, const BackendPopup& popup, const PlatSurface& pixels,
                  const BackendRect* rects, int count);
void X11PopupHide(Backend* b, uintptr_t id);
void X11DestroyPopups(X11* x);
// The popup that `window` is, or null.
X11Popup* X11PopupOf(X11* x, Window window);
void X11RedrawPopup(X11* x, X11Popup& popup);
// The desktop's own Xlib window of the program: the frame's or a popup's.
bool X11OwnWindow(X11* x, Window window);
// Whether a window manager that follows the desktop conventions runs.
bool X11HasWindowManager(X11* x);
// Whether the pointer, which left one of the program's windows, is now over
// another of them (a menu over the frame, the frame beside a menu).
bool X11PointerOverOwnWindow(X11* x);

// The window (window.cpp).
bool X11WindowTitled(X11* x);
// Sets the window's icon (_NET_WM_ICON at every size, and WM_HINTS' icon
// pixmap and mask at 32 px).
void X11SetIcon(X11* x);
