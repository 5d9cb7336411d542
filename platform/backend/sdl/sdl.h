// SPDX-License-Identifier: MIT
// Internal to the SDL backend: its SDL calls, its state and what its files
// share. The backend shows a resizable desktop window of the composed
// screen at its scale, through SDL2, loaded when the backend starts:
// its library pulls in dozens of desktop libraries whose loading would
// otherwise be paid by every start, also by the headless backend, --print
// and --calendar.
#pragma once
#include <SDL.h>

#include <thread>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/last_frame.h"
#include "platform/backend/title_bar.h"
#include "platform/gdi/surface.h"

// The SDL calls the backend makes, each written once: the list expands into
// the table's members and into the loader's names ("SDL_" + the member).
#define VELMORA_SDL_CALLS(CALL)          \
    CALL(CaptureMouse)                   \
    CALL(CreateRGBSurfaceWithFormat)     \
    CALL(CreateRGBSurfaceWithFormatFrom) \
    CALL(CreateRenderer)                 \
    CALL(CreateTexture)                  \
    CALL(CreateWindow)                   \
    CALL(DestroyRenderer)                \
    CALL(DestroyTexture)                 \
    CALL(DestroyWindow)                  \
    CALL(FillRect)                       \
    CALL(FreeSurface)                    \
    CALL(GetClipboardText)               \
    CALL(GetCurrentVideoDriver)          \
    CALL(GetError)                       \
    CALL(GetGlobalMouseState)            \
    CALL(GetKeyboardFocus)               \
    CALL(GetModState)                    \
    CALL(GetMouseState)                  \
    CALL(GetNumVideoDrivers)             \
    CALL(GetTicks)                       \
    CALL(GetVideoDriver)                 \
    CALL(GetWindowSurface)               \
    CALL(GetWindowPosition)              \
    CALL(GetDisplayDPI)                  \
    CALL(GetDisplayUsableBounds)         \
    CALL(GetWindowBordersSize)           \
    CALL(GetWindowDisplayIndex)          \
    CALL(GetWindowFlags)                 \
    CALL(GetWindowID)                    \
    CALL(HasClipboardText)               \
    CALL(InitSubSystem)                  \
    CALL(PollEvent)                      \
    CALL(PushEvent)                      \
    CALL(QuitSubSystem)                  \
    CALL(RaiseWindow)                    \
    CALL(RenderClear)                    \
    CALL(RegisterEvents)                 \
    CALL(RenderCopy)                     \
    CALL(RenderPresent)                  \
    CALL(SetClipboardText)               \
    CALL(SetHint)                        \
    CALL(SetRenderDrawColor)             \
    CALL(SetWindowFullscreen)            \
    CALL(SetWindowIcon)                  \
    CALL(SetWindowInputFocus)            \
    CALL(SetWindowMinimumSize)           \
    CALL(SetWindowModalFor)              \
    CALL(SetWindowPosition)              \
    CALL(SetWindowSize)                  \
    CALL(ShowWindow)                     \
    CALL(SetWindowTitle)                 \
    CALL(StartTextInput)                 \
    CALL(StopTextInput)                  \
    CALL(UpdateTexture)                  \
    CALL(UpdateWindowSurfaceRects)       \
    CALL(UpperBlit)                      \
    CALL(VideoInit)                      \
    CALL(VideoQuit)                      \
    CALL(WaitEvent)                      \
    CALL(WaitEventTimeout)               \
    CALL(free)

struct SdlApi {
#define VELMORA_SDL_MEMBER(name) decltype(&SDL_##name) name;
    VELMORA_SDL_CALLS(VELMORA_SDL_MEMBER)
#undef VELMORA_SDL_MEMBER
    void* GetWindowWMInfo;  // declared with the X11 headers: see sdl_x11.h
};
extern SdlApi sdl;

// Loads the library once; false (with a message) when it is missing or
// lacks a call.
bool SdlLoad();

// A popup of the program as an SDL window of its own (popup.cpp): a popup
// menu or a tool tip (override redirect on X11), or a dialog, modal for the
// frame's window; placed by us, its last pixels kept for exposures.
struct SdlPopup {
    uintptr_t id = 0;
    SDL_Window* window = nullptr;
    Uint32 windowId = 0;
    BackendRect place;      // frame pixels from the frame's corner
    PlatSurface pixels;     // the last pixels shown
    bool captured = false;  // a menu: the pointer is ours wherever it goes
    bool dialog = false;
    std::string title;  // a dialog's
};

struct Sdl {
    SDL_Window* window = nullptr;
    Uint32 windowId = 0;
    std::vector<SdlPopup> popups;
    SDL_Renderer* renderer = nullptr;  // null: presenting through the window surface
    SDL_Texture* texture = nullptr;
    int textureW = 0, textureH = 0;
    int frameW = 480, frameH = 640;
    double scale = 1;  // device pixels a screen pixel
    bool iconSet = false;
    LastFrame last;
    // The window surface lost its pixels (resize, expose): the next present
    // copies the whole frame.
    bool wholeDue = true;
    // The loop's wake descriptor is watched on a thread that turns each wake
    // into an SDL event of type wakeType: SDL's wait ends, and the loop serves
    // a signal at once. stopFds end that thread.
    Uint32 wakeType = static_cast<Uint32>(-1);
    int stopFds[2] = {-1, -1};
    std::thread waker;
    bool shown = false;     // the window appears with the first frame
    bool quitSent = false;  // the X server went away and Quit went out
    // Whether the window manager draws a title bar: looked at again after
    // window events and, while the manager may still be taking the new
    // window in (its first 3 s), on every wait.
    TitleBarWatch titleBar;
    Uint32 created_ms = 0;  // SDL_GetTicks when the window was made
    // A key comes as two events, the raw key and what it means: the second
    // waits here for the next call.
    BackendEvent held;
    bool holding = false;
};

Sdl* SdlSelf(Backend* b);

// The window's icon from the program's icon resource (window.cpp), set
// with the first frame.
void SdlSetIcon(Sdl* s);

// Once the X server is gone every SDL call would only fail (or spin inside
// SDL): the backend stops making them and the program ends on its own.
bool SdlGone();

// Present (present.cpp).
bool SdlStartPresenting(Sdl* s);
void SdlPresentRects(Backend* b, const PlatSurface& frame, const BackendRect* rects, int count);
// Draws the last frame again: `rects` of it, or all of it when the window
// lost its pixels.
void SdlDraw(Sdl* s, const BackendRect* rects, int count);

// Popups (popup.cpp).
bool SdlPopupArea(Backend* b, BackendRect* area);
void SdlPopupShow(Backend* b, const BackendPopup& popup, const PlatSurface& pixels,
                  const BackendRect* rects, int count);
void SdlPopupHide(Backend* b, uintptr_t id);
void SdlDestroyPopups(Sdl* s);
SdlPopup* SdlPopupOf(Sdl* s, Uint32 windowId);
void SdlRedrawPopup(SdlPopup& popup);
// Whether the pointer is over one of the popups (it left the frame for it).
bool SdlPointerOverPopup(Sdl* s);
// Whether the keyboard focus is on a window of ours (the frame's, a dialog's).
bool SdlFocusIsOurs(Sdl* s);

// Events (events.cpp).
void SdlStartWaker(Sdl* s);
void SdlStopWaker(Sdl* s);
bool SdlWaitEvent(Backend* b, BackendEvent* ev, int timeout_ms);
void SdlSetTextInput(Backend* b, bool on);

// The desktop clipboard (clipboard.cpp).
void SdlSetClipboard(Backend* b, const std::string* text, const std::string* rtf);
bool SdlGetClipboardText(Backend* b, std::string* text);

// Keys (keys.cpp): the keysym of an SDL key code, so that the shared key
// rules of platform/backend/keys.h apply; 0 for keys the program does not
// use.
unsigned long SdlKeysym(SDL_Keycode key);
// The keysym a US keyboard has at an SDL scan code (a key's place), for
// letters, digits and the punctuation keys among them; 0 elsewhere.
unsigned long SdlUsKeysym(SDL_Scancode place);
// The X key code of a key's place as an X server on evdev (and Wayland's
// keymaps) numbers it, the code a screen reader matches its commands by;
// 0 for a place that is no key of a PC keyboard.
int SdlX11Keycode(SDL_Scancode place);
