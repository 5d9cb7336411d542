// SPDX-License-Identifier: MIT
// Internal to the platform layer: how a desktop window chooses its scale
// and its first size. The rules are plain arithmetic so that they
// are tested without a display; the desktop backends feed them the X
// resource Xft.dpi, the display's own DPI and the work area.
#pragma once
#include <functional>

#include "platform/backend/backend.h"

// The DPI from an X resource string (the RESOURCE_MANAGER property, lines
// "name:\tvalue"): the value of Xft.dpi, or 0 when it is missing or bad.
double XftDpiFromResources(const char* resources);

// The scale of a screen of `dpi` dots per inch: dpi / 96 rounded to a
// quarter (120 gives 1.25, 144 1.5), at least 1 and at most 8. A DPI of 0
// or less (unknown) gives 1.
double ScaleForDpi(double dpi);

// The scale --scale and VELMORA_SCALE ask for: a number from 1 to 8 with
// at most two decimals ("2", "1.5", "1.25"), else 0.
double ScaleFromText(const char* text);

// A side of screen pixels in device pixels at `scale` (rounded), and a side
// of device pixels as the whole screen pixels it holds (rounded toward
// minus infinity, for a point left of or above the frame).
int DeviceSide(int screenPixels, double scale);
int FrameSide(int devicePixels, double scale);

// A size in screen (unscaled) pixels.
struct FrameSize {
    int width, height;
};

// The first window of a work area (device pixels) at `scale`: two thirds
// of its height, `readingWidth` screen pixels wide (a comfortable line of
// the reading face) or, without one (0), in the handheld's 3 : 4
// proportions; never larger than the work area; in screen pixels (device
// pixels / scale).
FrameSize FirstWindowSize(int workWidth, int workHeight, double scale, int readingWidth = 0);

// A stored size (screen pixels) fitted into the work area at `scale`;
// none stored (0) gives the first window's size.
FrameSize FitStoredSize(int width, int height, int workWidth, int workHeight, double scale);

// The top-left corner (device pixels) of a window of width x height on a
// screen of screenWidth x screenHeight: the stored place moved just far
// enough to lie on the screen (as much of the window as fits), or centred
// when none is known.
struct ScreenPoint {
    int x, y;
};
ScreenPoint PlaceOnScreen(const BackendPlacement& last, int width, int height, int screenWidth,
                          int screenHeight);

// What a desktop backend asks of its display, each only when the options
// want it (a look may cost a round trip or a connection).
struct DesktopQueries {
    // Dots per inch: Xft.dpi first, else the display's own; 0 when unknown.
    std::function<double()> dpi;
    // The work area in device pixels; false when the display cannot tell.
    std::function<bool(int* width, int* height)> workArea;
};

// The scale and screen size a desktop window starts with.
struct DesktopScreen {
    double scale;
    FrameSize size;
};

// The options' scale and size; with options.desktopScale the scale of the
// display's DPI, and with options.desktopSize the stored size fitted into
// the work area, or with none stored the first window of options'
// readingWidth (an unknown work area counts as 480 x 960 screen pixels,
// whose first window is 480 x 640, whatever the reading width).
DesktopScreen PlatFitToDesktop(const BackendOptions& options, const DesktopQueries& ask);

// Xft.dpi of the X display (DISPLAY), 0 when there is none or it is unset.
double DesktopXftDpi();

// The desktop's work area (device pixels on the desktop) in frame pixels
// from the frame's corner, which lies at frameLeft, frameTop: the whole
// frame pixels inside it, where popups may lie (Backend::popup_area).
BackendRect WorkAreaInFrame(const BackendRect& work, int frameLeft, int frameTop, double scale);
