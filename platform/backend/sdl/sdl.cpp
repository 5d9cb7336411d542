// SPDX-License-Identifier: MIT
// The SDL2 backend: a resizable desktop window showing the composed screen
// at an integer scale, mouse and touch (SDL turns touches into mouse
// events), keys as virtual keys, text input as UTF-8, the window's close
// button, F1 as help, the desktop's keyboard focus, the desktop clipboard
// and full screen. The window stays hidden until the first frame, so a
// second start that only hands over to the running copy shows nothing and
// takes no focus. The only file of the program that includes SDL.
//
// Frames are presented through the window surface: SDL copies the changed
// rectangles to the window (MIT-SHM images on X11). A renderer would upload
// a texture per frame and, asking for an accelerated one, loads OpenGL and
// on a machine without a GPU a software rasteriser: about 145 ms and 88 MB
// before the first frame, for pixels we compose ourselves anyway.
// VELMORA_RENDERER=software, =auto (an accelerated renderer when there is
// one) or an SDL render driver's name chooses a renderer instead, as does
// SDL's own SDL_RENDER_DRIVER.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/api/windows.h"
#include "platform/backend/backend.h"
#include "platform/backend/desktop_size.h"
#include "platform/backend/icon.h"
#include "platform/backend/sdl/sdl_x11.h"
#include "platform/gdi/surface.h"
#include "platform/sys/dynlib.h"
#include "platform/sys/wake.h"
#include "platform/sys/x11_loss.h"

namespace {

// SDL2 is loaded when this backend is chosen, not when the program starts:
// its library pulls in dozens of desktop libraries whose loading would
// otherwise be paid by every start, also by the headless backend,
// --print and --calendar. These are the calls the backend makes.
struct SdlApi {
    decltype(&SDL_CreateRGBSurfaceWithFormat) CreateRGBSurfaceWithFormat;
    decltype(&SDL_CreateRGBSurfaceWithFormatFrom) CreateRGBSurfaceWithFormatFrom;
    decltype(&SDL_CreateRenderer) CreateRenderer;
    decltype(&SDL_CreateTexture) CreateTexture;
    decltype(&SDL_CreateWindow) CreateWindow;
    decltype(&SDL_DestroyRenderer) DestroyRenderer;
    decltype(&SDL_DestroyTexture) DestroyTexture;
    decltype(&SDL_DestroyWindow) DestroyWindow;
    decltype(&SDL_FillRect) FillRect;
    decltype(&SDL_FreeSurface) FreeSurface;
    decltype(&SDL_GetClipboardText) GetClipboardText;
    decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver;
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_GetModState) GetModState;
    decltype(&SDL_GetMouseState) GetMouseState;
    decltype(&SDL_GetNumVideoDrivers) GetNumVideoDrivers;
    decltype(&SDL_GetTicks) GetTicks;
    decltype(&SDL_GetVideoDriver) GetVideoDriver;
    decltype(&SDL_GetWindowSurface) GetWindowSurface;
    decltype(&SDL_GetWindowPosition) GetWindowPosition;
    decltype(&SDL_GetDisplayDPI) GetDisplayDPI;
    decltype(&SDL_GetDisplayUsableBounds) GetDisplayUsableBounds;
    decltype(&SDL_GetWindowBordersSize) GetWindowBordersSize;
    decltype(&SDL_GetWindowFlags) GetWindowFlags;
    void* GetWindowWMInfo;  // declared with the X11 headers: see sdl_x11.h
    decltype(&SDL_HasClipboardText) HasClipboardText;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_PollEvent) PollEvent;
    decltype(&SDL_PushEvent) PushEvent;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_RaiseWindow) RaiseWindow;
    decltype(&SDL_RenderClear) RenderClear;
    decltype(&SDL_RegisterEvents) RegisterEvents;
    decltype(&SDL_RenderCopy) RenderCopy;
    decltype(&SDL_RenderPresent) RenderPresent;
    decltype(&SDL_SetClipboardText) SetClipboardText;
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_SetRenderDrawColor) SetRenderDrawColor;
    decltype(&SDL_SetWindowFullscreen) SetWindowFullscreen;
    decltype(&SDL_SetWindowIcon) SetWindowIcon;
    decltype(&SDL_SetWindowInputFocus) SetWindowInputFocus;
    decltype(&SDL_ShowWindow) ShowWindow;
    decltype(&SDL_SetWindowTitle) SetWindowTitle;
    decltype(&SDL_StartTextInput) StartTextInput;
    decltype(&SDL_StopTextInput) StopTextInput;
    decltype(&SDL_UpdateTexture) UpdateTexture;
    decltype(&SDL_UpdateWindowSurfaceRects) UpdateWindowSurfaceRects;
    decltype(&SDL_UpperBlit) UpperBlit;
    decltype(&SDL_UpperBlitScaled) UpperBlitScaled;
    decltype(&SDL_VideoInit) VideoInit;
    decltype(&SDL_VideoQuit) VideoQuit;
    decltype(&SDL_WaitEvent) WaitEvent;
    decltype(&SDL_WaitEventTimeout) WaitEventTimeout;
    decltype(&SDL_free) free;
};
SdlApi sdl;

// Loads the library once; false (with a message) when it is missing or
// lacks a call.
bool LoadSdl() {
    static PlatLibrary library{"libSDL2-2.0.so.0", "SDL2"};
    const PlatLibrarySymbol calls[] = {
        {PlatSlot(sdl.CreateRGBSurfaceWithFormat), "SDL_CreateRGBSurfaceWithFormat"},
        {PlatSlot(sdl.CreateRGBSurfaceWithFormatFrom), "SDL_CreateRGBSurfaceWithFormatFrom"},
        {PlatSlot(sdl.CreateRenderer), "SDL_CreateRenderer"},
        {PlatSlot(sdl.CreateTexture), "SDL_CreateTexture"},
        {PlatSlot(sdl.CreateWindow), "SDL_CreateWindow"},
        {PlatSlot(sdl.DestroyRenderer), "SDL_DestroyRenderer"},
        {PlatSlot(sdl.DestroyTexture), "SDL_DestroyTexture"},
        {PlatSlot(sdl.DestroyWindow), "SDL_DestroyWindow"},
        {PlatSlot(sdl.FillRect), "SDL_FillRect"},
        {PlatSlot(sdl.FreeSurface), "SDL_FreeSurface"},
        {PlatSlot(sdl.GetClipboardText), "SDL_GetClipboardText"},
        {PlatSlot(sdl.GetCurrentVideoDriver), "SDL_GetCurrentVideoDriver"},
        {PlatSlot(sdl.GetError), "SDL_GetError"},
        {PlatSlot(sdl.GetModState), "SDL_GetModState"},
        {PlatSlot(sdl.GetMouseState), "SDL_GetMouseState"},
        {PlatSlot(sdl.GetNumVideoDrivers), "SDL_GetNumVideoDrivers"},
        {PlatSlot(sdl.GetTicks), "SDL_GetTicks"},
        {PlatSlot(sdl.GetVideoDriver), "SDL_GetVideoDriver"},
        {PlatSlot(sdl.GetWindowSurface), "SDL_GetWindowSurface"},
        {PlatSlot(sdl.GetWindowPosition), "SDL_GetWindowPosition"},
        {PlatSlot(sdl.GetDisplayDPI), "SDL_GetDisplayDPI"},
        {PlatSlot(sdl.GetDisplayUsableBounds), "SDL_GetDisplayUsableBounds"},
        {PlatSlot(sdl.GetWindowBordersSize), "SDL_GetWindowBordersSize"},
        {PlatSlot(sdl.GetWindowFlags), "SDL_GetWindowFlags"},
        {PlatSlot(sdl.GetWindowWMInfo), "SDL_GetWindowWMInfo"},
        {PlatSlot(sdl.HasClipboardText), "SDL_HasClipboardText"},
        {PlatSlot(sdl.InitSubSystem), "SDL_InitSubSystem"},
        {PlatSlot(sdl.PollEvent), "SDL_PollEvent"},
        {PlatSlot(sdl.PushEvent), "SDL_PushEvent"},
        {PlatSlot(sdl.QuitSubSystem), "SDL_QuitSubSystem"},
        {PlatSlot(sdl.RaiseWindow), "SDL_RaiseWindow"},
        {PlatSlot(sdl.RenderClear), "SDL_RenderClear"},
        {PlatSlot(sdl.RegisterEvents), "SDL_RegisterEvents"},
        {PlatSlot(sdl.RenderCopy), "SDL_RenderCopy"},
        {PlatSlot(sdl.RenderPresent), "SDL_RenderPresent"},
        {PlatSlot(sdl.SetClipboardText), "SDL_SetClipboardText"},
        {PlatSlot(sdl.SetHint), "SDL_SetHint"},
        {PlatSlot(sdl.SetRenderDrawColor), "SDL_SetRenderDrawColor"},
        {PlatSlot(sdl.SetWindowFullscreen), "SDL_SetWindowFullscreen"},
        {PlatSlot(sdl.SetWindowIcon), "SDL_SetWindowIcon"},
        {PlatSlot(sdl.SetWindowInputFocus), "SDL_SetWindowInputFocus"},
        {PlatSlot(sdl.ShowWindow), "SDL_ShowWindow"},
        {PlatSlot(sdl.SetWindowTitle), "SDL_SetWindowTitle"},
        {PlatSlot(sdl.StartTextInput), "SDL_StartTextInput"},
        {PlatSlot(sdl.StopTextInput), "SDL_StopTextInput"},
        {PlatSlot(sdl.UpdateTexture), "SDL_UpdateTexture"},
        {PlatSlot(sdl.UpdateWindowSurfaceRects), "SDL_UpdateWindowSurfaceRects"},
        {PlatSlot(sdl.UpperBlit), "SDL_UpperBlit"},
        {PlatSlot(sdl.UpperBlitScaled), "SDL_UpperBlitScaled"},
        {PlatSlot(sdl.VideoInit), "SDL_VideoInit"},
        {PlatSlot(sdl.VideoQuit), "SDL_VideoQuit"},
        {PlatSlot(sdl.WaitEvent), "SDL_WaitEvent"},
        {PlatSlot(sdl.WaitEventTimeout), "SDL_WaitEventTimeout"},
        {PlatSlot(sdl.free), "SDL_free"},
    };
    return PlatLoadLibrary(library, calls);
}

struct Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;  // null: presenting through the window surface
    SDL_Texture* texture = nullptr;
    int textureW = 0, textureH = 0;
    int frameW = 480, frameH = 640;
    int scale = 1;
    bool iconSet = false;
    // The last frame presented; it stays valid until the next present.
    const PlatSurface* last = nullptr;
    int lastW = 0, lastH = 0;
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
    // Whether the window manager draws a title bar: -1 before the first
    // look; looked at again after window events and, while the manager
    // may still be taking the new window in, on every wait.
    int titled = -1;
    bool lookAtFrame = true;
    Uint32 created = 0;
};

// Once the X server is gone every SDL call would only fail (or spin inside
// SDL): the backend stops making them and the program ends on its own.
bool Gone() { return PlatXServerLost(); }

void WatchWakes(Sdl* s, int wakeFd) {
    for (;;) {
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {s->stopFds[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        char buf[64];
        while (::read(wakeFd, buf, sizeof buf) > 0) {
        }
        SDL_Event e{};
        e.type = s->wakeType;
        if (!Gone()) sdl.PushEvent(&e);
    }
}

void StartWaker(Sdl* s) {
    int wakeFd = PlatLoopWakeFd();
    if (wakeFd < 0) return;
    s->wakeType = sdl.RegisterEvents(1);
    if (s->wakeType == static_cast<Uint32>(-1)) return;
    if (::pipe2(s->stopFds, O_CLOEXEC) != 0) return;
    s->waker = std::thread(WatchWakes, s, wakeFd);
}

void StopWaker(Sdl* s) {
    if (s->waker.joinable()) {
        char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(s->stopFds[1], &byte, 1);
        s->waker.join();
    }
    for (int& fd : s->stopFds)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

Sdl* Self(Backend* b) { return static_cast<Sdl*>(b->impl); }

int VirtualKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_EQUALS:
    case SDLK_PLUS:
        return VK_OEM_PLUS;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
        // The right Alt is AltGr on many layouts: a way to type, not the menu.
        return VK_MENU;
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + static_cast<int>(k - SDLK_F1);
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + static_cast<int>(k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + static_cast<int>(k - SDLK_0);
    return 0;
}

// The window icon from the program's icon resource.
void SetIcon(Sdl* s) {
    s->iconSet = true;
    ProgramIcon pixels;
    if (!PlatProgramIcon(&pixels)) return;
    SDL_Surface* icon = sdl.CreateRGBSurfaceWithFormat(0, pixels.width, pixels.height, 32,
                                                       SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy(static_cast<unsigned char*>(icon->pixels) + y * icon->pitch,
                    pixels.argb.data() + static_cast<size_t>(y) * pixels.width,
                    static_cast<size_t>(pixels.width) * 4);
    sdl.SetWindowIcon(s->window, icon);
    sdl.FreeSurface(icon);
}

// Copies `rects` of the frame to the window surface, scaled, and shows
// them. The surface is SDL's (it may go away with a resize); the frame is
// wrapped, not copied.
void DrawToSurface(Sdl* s, const PlatSurface& f, const BackendRect* rects, int count) {
    SDL_Surface* target = sdl.GetWindowSurface(s->window);
    if (!target) return;
    SDL_Surface* source =
        sdl.CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(f.pixels.data()), f.width,
                                           f.height, 32, f.width * 4, SDL_PIXELFORMAT_RGB888);
    if (!source) return;
    BackendRect whole{0, 0, f.width, f.height};
    if (s->wholeDue) {
        // Beyond the frame (a window being resized) the screen is white.
        sdl.FillRect(target, nullptr, 0xFFFFFFFFu);
        rects = &whole;
        count = 1;
    }
    std::vector<SDL_Rect> shown;
    shown.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        SDL_Rect from{rects[i].x, rects[i].y, rects[i].width, rects[i].height};
        SDL_Rect to{from.x * s->scale, from.y * s->scale, from.w * s->scale, from.h * s->scale};
        if (s->scale == 1)
            sdl.UpperBlit(source, &from, target, &to);
        else
            sdl.UpperBlitScaled(source, &from, target, &to);
        shown.push_back(to);
    }
    sdl.FreeSurface(source);
    if (s->wholeDue) {
        shown.assign(1, SDL_Rect{0, 0, target->w, target->h});
        s->wholeDue = false;
    }
    if (!shown.empty())
        sdl.UpdateWindowSurfaceRects(s->window, shown.data(), static_cast<int>(shown.size()));
}

// Uploads `rects` of the frame into the streaming texture and draws it.
void DrawWithRenderer(Sdl* s, const PlatSurface& f, const BackendRect* rects, int count) {
    if (!s->texture || s->textureW != f.width || s->textureH != f.height) {
        if (s->texture) sdl.DestroyTexture(s->texture);
        s->texture = sdl.CreateTexture(s->renderer, SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STREAMING, f.width, f.height);
        s->textureW = f.width;
        s->textureH = f.height;
        s->wholeDue = true;
        if (!s->texture) return;
    }
    if (s->wholeDue) {
        sdl.UpdateTexture(s->texture, nullptr, f.pixels.data(), f.width * 4);
        s->wholeDue = false;
    } else {
        for (int i = 0; i < count; ++i) {
            SDL_Rect r{rects[i].x, rects[i].y, rects[i].width, rects[i].height};
            const uint32_t* at = f.pixels.data() + static_cast<size_t>(r.y) * f.width + r.x;
            sdl.UpdateTexture(s->texture, &r, at, f.width * 4);
        }
    }
    sdl.SetRenderDrawColor(s->renderer, 255, 255, 255, 255);
    sdl.RenderClear(s->renderer);
    SDL_Rect dst{0, 0, f.width * s->scale, f.height * s->scale};
    sdl.RenderCopy(s->renderer, s->texture, nullptr, &dst);
    sdl.RenderPresent(s->renderer);
}

void Draw(Sdl* s, const BackendRect* rects, int count) {
    if (!s->last) return;
    const PlatSurface& f = *s->last;
    if (f.width <= 0 || f.height <= 0 || f.pixels.size() < static_cast<size_t>(f.width) * f.height)
        return;
    if (count == 0 && !s->wholeDue) return;
    if (s->renderer)
        DrawWithRenderer(s, f, rects, count);
    else
        DrawToSurface(s, f, rects, count);
}

void PresentRects(Backend* b, const PlatSurface& frame, const BackendRect* rects, int count) {
    Sdl* s = Self(b);
    if (Gone()) return;
    if (!s->iconSet) SetIcon(s);
    if (!s->shown) {
        s->shown = true;
        sdl.ShowWindow(s->window);
        s->wholeDue = true;
    }
    if (s->last != &frame || s->lastW != frame.width || s->lastH != frame.height)
        s->wholeDue = true;
    s->last = &frame;
    s->lastW = frame.width;
    s->lastH = frame.height;
    Draw(s, rects, count);
}

void Present(Backend* b, const PlatSurface& frame) {
    BackendRect whole{0, 0, frame.width, frame.height};
    PresentRects(b, frame, &whole, 1);
}

int ToFrame(int v, int scale) { return scale > 1 ? v / scale : v; }

int Modifiers(Uint16 mod) {
    return ((mod & KMOD_SHIFT) ? kKeyModShift : 0) | ((mod & KMOD_CTRL) ? kKeyModCtrl : 0) |
           ((mod & KMOD_LALT) ? kKeyModAlt : 0);
}

// One SDL event as a backend event; false for events of no interest.
bool Convert(Sdl* s, const SDL_Event& e, BackendEvent* ev) {
    switch (e.type) {
    case SDL_QUIT:
        ev->type = BackendEventType::Close;
        return true;
    case SDL_WINDOWEVENT:
        s->lookAtFrame = true;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            ev->type = BackendEventType::Close;
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int w = e.window.data1 / s->scale, h = e.window.data2 / s->scale;
            if (w < 16 || h < 16 || (w == s->frameW && h == s->frameH)) return false;
            s->frameW = w;
            s->frameH = h;
            s->wholeDue = true;
            ev->type = BackendEventType::Resize;
            ev->width = w;
            ev->height = h;
            return true;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            s->wholeDue = true;
            Draw(s, nullptr, 0);
            return false;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            ev->type = BackendEventType::FocusIn;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ev->type = BackendEventType::FocusOut;
            return true;
        }
        return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) return false;
        ev->type =
            e.type == SDL_MOUSEBUTTONDOWN ? BackendEventType::MouseDown : BackendEventType::MouseUp;
        ev->x = ToFrame(e.button.x, s->scale);
        ev->y = ToFrame(e.button.y, s->scale);
        ev->buttons = e.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
        return true;
    case SDL_MOUSEMOTION:
        ev->type = BackendEventType::MouseMove;
        ev->x = ToFrame(e.motion.x, s->scale);
        ev->y = ToFrame(e.motion.y, s->scale);
        ev->buttons = (e.motion.state & SDL_BUTTON_LMASK) ? 1 : 0;
        return true;
    case SDL_KEYDOWN: {
        if (e.key.keysym.sym == SDLK_F1 && !(e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT))) {
            ev->type = BackendEventType::Help;
            return true;
        }
        int vk = VirtualKey(e.key.keysym.sym);
        if (!vk) return false;
        ev->type = BackendEventType::KeyDown;
        ev->vk = vk;
        ev->mods = Modifiers(e.key.keysym.mod);
        return true;
    }
    case SDL_KEYUP:
        // Only Alt's release matters (Alt alone opens the menu).
        if (e.key.keysym.sym != SDLK_LALT) return false;
        ev->type = BackendEventType::KeyUp;
        ev->vk = VK_MENU;
        ev->mods = Modifiers(e.key.keysym.mod);
        return true;
    case SDL_MOUSEWHEEL: {
        // The precise turn in 1/120 notches (touchpads turn in fractions);
        // a "flipped" wheel (natural scrolling) reports its direction the
        // other way round.
        const float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        ev->type = BackendEventType::Wheel;
        ev->wheelX = static_cast<int>(std::lround(sign * e.wheel.preciseX * 120.0f));
        ev->wheelY = static_cast<int>(std::lround(sign * e.wheel.preciseY * 120.0f));
        if (!ev->wheelX && !ev->wheelY) return false;
        int x = 0, y = 0;
        sdl.GetMouseState(&x, &y);
        ev->x = ToFrame(x, s->scale);
        ev->y = ToFrame(y, s->scale);
        ev->mods = Modifiers(static_cast<Uint16>(sdl.GetModState()));
        return true;
    }
    case SDL_TEXTINPUT:
        ev->type = BackendEventType::Text;
        ev->text = e.text.text;
        return !ev->text.empty();
    }
    return false;
}

// A change of the window manager's title bar as an event: a frame with a
// top border (the title bar) on a window that is not full screen.
bool TitleBarChange(Sdl* s, BackendEvent* ev) {
    const bool settling = sdl.GetTicks() - s->created < 3000;
    if (!s->lookAtFrame && !settling) return false;
    s->lookAtFrame = false;
    int top = 0;
    const bool full = (sdl.GetWindowFlags(s->window) & SDL_WINDOW_FULLSCREEN) != 0;
    const int titled = !full &&
                       sdl.GetWindowBordersSize(s->window, &top, nullptr, nullptr, nullptr) == 0 &&
                       top > 0;
    if (titled == s->titled) return false;
    s->titled = titled;
    *ev = BackendEvent{};
    ev->type = BackendEventType::Decorations;
    ev->x = titled;
    return true;
}

bool WaitEvent(Backend* b, BackendEvent* ev, int timeout) {
    Sdl* s = Self(b);
    Uint32 start = sdl.GetTicks();
    for (;;) {
        if (Gone()) return PlatWaitAfterDisplayLoss(&s->quitSent, ev, timeout);
        if (TitleBarChange(s, ev)) return true;
        SDL_Event e;
        int got;
        if (timeout < 0) {
            got = sdl.WaitEvent(&e);
        } else {
            int left = timeout - static_cast<int>(sdl.GetTicks() - start);
            if (left < 0) left = 0;
            got = left == 0 ? sdl.PollEvent(&e) : sdl.WaitEventTimeout(&e, left);
        }
        if (!got) return false;
        if (e.type == s->wakeType) return false;  // the loop has something to serve
        *ev = BackendEvent{};
        if (Convert(s, e, ev)) return true;
        if (timeout >= 0 && static_cast<int>(sdl.GetTicks() - start) >= timeout) return false;
    }
}

void SetClipboard(Backend*, const std::string* text, const std::string*) {
    if (Gone()) return;
    // The desktop gets the plain text; SDL has no way to offer Rich Text.
    sdl.SetClipboardText(text ? text->c_str() : "");
}

bool GetClipboardText(Backend*, std::string* text) {
    if (Gone()) return false;
    if (!sdl.HasClipboardText()) return false;
    char* t = sdl.GetClipboardText();
    if (!t) return false;
    if (text) *text = t;
    sdl.free(t);
    return true;
}

void SetTextInput(Backend*, bool on) {
    if (Gone()) return;
    if (on)
        sdl.StartTextInput();
    else
        sdl.StopTextInput();
}

void SetFullscreen(Backend* b, bool on) {
    if (Gone()) return;
    sdl.SetWindowFullscreen(Self(b)->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SetTitle(Backend* b, const char* title) {
    if (Gone()) return;
    sdl.SetWindowTitle(Self(b)->window, title ? title : "");
}

// Raising alone leaves the keyboard where it was when no window manager
// runs (or one that does not focus raised windows): the focus is asked for
// as well.
void Raise(Backend* b) {
    if (Gone()) return;
    Sdl* s = Self(b);
    sdl.RaiseWindow(s->window);
    if (s->shown) sdl.SetWindowInputFocus(s->window);
}

void DesktopPlace(Backend* b, int* x, int* y, int* scale) {
    sdl.GetWindowPosition(Self(b)->window, x, y);
    *scale = Self(b)->scale;
}

void Destroy(Backend* b) {
    Sdl* s = Self(b);
    StopWaker(s);
    if (Gone()) {
        // Closing a dead connection would only meet the loss again; SDL's
        // blocks stay reachable from SDL until the process ends.
        delete s;
        delete b;
        return;
    }
    if (s->texture) sdl.DestroyTexture(s->texture);
    if (s->renderer) sdl.DestroyRenderer(s->renderer);
    if (s->window) sdl.DestroyWindow(s->window);
    sdl.QuitSubSystem(SDL_INIT_VIDEO);
    delete s;
    delete b;
}

// SDL's own reasons why each of its drivers that shows a window cannot
// start ("x11 not available; wayland not available"), asked one by one: once SDL has settled
// on a driver that shows nothing, the reasons of the others are gone.
std::string WhyNoWindowDriver() {
    std::string why;
    for (int i = 0; i < sdl.GetNumVideoDrivers(); ++i) {
        const char* name = sdl.GetVideoDriver(i);
        if (!name || !std::strcmp(name, "offscreen") || !std::strcmp(name, "dummy")) continue;
        if (sdl.VideoInit(name) == 0) {
            sdl.VideoQuit();
            continue;
        }
        // SDL's text mostly names the driver itself ("x11 not available").
        const std::string error = sdl.GetError();
        why += (why.empty() ? "" : "; ") +
               (error.find(name) == std::string::npos ? std::string(name) + ": " : "") + error;
    }
    return why;
}

// Tells the starter why the backend did not start; returns no backend.
Backend* Refuse(const BackendOptions& options, const std::string& reason) {
    if (options.failure) *options.failure = reason;
    return nullptr;
}

// The scale from the desktop (Xft.dpi, else the display's DPI) and the
// window's size fitted into the work area of the first display.
void FitToDesktop(Sdl* s, const BackendOptions& options) {
    if (options.desktopScale) {
        double dpi = DesktopXftDpi();
        float horizontal = 0;
        if (dpi <= 0 && sdl.GetDisplayDPI(0, nullptr, &horizontal, nullptr) == 0) dpi = horizontal;
        s->scale = ScaleForDpi(dpi);
    }
    if (!options.desktopSize) return;
    SDL_Rect work{0, 0, 0, 0};
    if (sdl.GetDisplayUsableBounds(0, &work) != 0 || work.w <= 0 || work.h <= 0) {
        work.w = 480 * s->scale;
        work.h = 640 * s->scale * 3 / 2;
    }
    const FrameSize size =
        FitStoredSize(options.lastWidth, options.lastHeight, work.w, work.h, s->scale);
    s->frameW = size.width;
    s->frameH = size.height;
}

void ScreenSize(Backend* b, int* width, int* height) {
    *width = Self(b)->frameW;
    *height = Self(b)->frameH;
}

// How frames reach the window: VELMORA_RENDERER, else SDL_RENDER_DRIVER
// (SDL's own hint) asks for a renderer; without either, the window surface.
bool StartPresenting(Sdl* s) {
    const char* asked = std::getenv("VELMORA_RENDERER");
    if (!asked || !*asked) {
        const char* driver = std::getenv("SDL_RENDER_DRIVER");
        asked = driver && *driver ? "driver" : "surface";
    }
    if (!std::strcmp(asked, "surface")) {
        if (sdl.GetWindowSurface(s->window)) return true;
        asked = "software";  // no framebuffer from this video driver
    }
    if (!std::strcmp(asked, "software")) {
        s->renderer = sdl.CreateRenderer(s->window, -1, SDL_RENDERER_SOFTWARE);
    } else if (!std::strcmp(asked, "auto") || !std::strcmp(asked, "driver")) {
        s->renderer = sdl.CreateRenderer(s->window, -1, SDL_RENDERER_ACCELERATED);
        if (!s->renderer) s->renderer = sdl.CreateRenderer(s->window, -1, SDL_RENDERER_SOFTWARE);
    } else {
        sdl.SetHint(SDL_HINT_RENDER_DRIVER, asked);
        s->renderer = sdl.CreateRenderer(s->window, -1, 0);
        if (!s->renderer)
            std::fprintf(stderr,
                         "velmora: the renderer \"%s\" (VELMORA_RENDERER) is not available\n",
                         asked);
    }
    return s->renderer != nullptr;
}

// On X11 a lost server connection must not end the process from inside
// SDL's Xlib calls (see x11_loss.h).
void WatchDisplay(SDL_Window* window) {
    if (void* display = SdlX11Display(window, sdl.GetWindowWMInfo)) PlatWatchXDisplay(display);
}

}  // namespace

bool PlatSdlBackendAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

Backend* PlatCreateSdlBackend(const BackendOptions& options) {
    // SIGTERM and SIGINT are the program's own (they save the reading
    // position); SDL must not turn them into a quit event.
    if (!LoadSdl()) return Refuse(options, "the SDL2 library could not be loaded");
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface is SDL's own shared-memory image, not a texture on
    // a renderer (which would load OpenGL); SDL_FRAMEBUFFER_ACCELERATION in
    // the environment still decides otherwise.
    sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) return Refuse(options, sdl.GetError());
    // Without a display SDL may settle on a driver that shows nothing (the
    // offscreen or dummy one): the program would then run unseen until it is
    // killed. Those drivers count only when SDL_VIDEODRIVER asks for them.
    if (const char* driver = sdl.GetCurrentVideoDriver();
        driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (!asked || !std::strstr(asked, driver)) {
            const std::string only = driver;
            sdl.QuitSubSystem(SDL_INIT_VIDEO);
            const std::string why = WhyNoWindowDriver();
            return Refuse(options, "SDL found only its '" + only +
                                       "' video driver, which shows no window" +
                                       (why.empty() ? std::string() : " (" + why + ")"));
        }
    }
    auto* s = new Sdl;
    s->scale = options.scale > 0 ? options.scale : 1;
    s->frameW = options.width;
    s->frameH = options.height;
    FitToDesktop(s, options);
    s->window = sdl.CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 s->frameW * s->scale, s->frameH * s->scale,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    // The reason is read before the clean-up can replace it.
    std::string reason;
    if (!s->window) reason = sdl.GetError();
    if (s->window && !StartPresenting(s)) {
        reason = sdl.GetError();
        sdl.DestroyWindow(s->window);
        s->window = nullptr;
    }
    if (!s->window) {
        delete s;
        sdl.QuitSubSystem(SDL_INIT_VIDEO);
        return Refuse(options, reason);
    }
    sdl.StopTextInput();  // on while an edit box has the focus or the input panel is up
    s->created = sdl.GetTicks();
    StartWaker(s);
    WatchDisplay(s->window);
    auto* b = new Backend{};
    b->impl = s;
    b->present = Present;
    b->present_rects = PresentRects;
    b->wait_event = WaitEvent;
    b->set_clipboard = SetClipboard;
    b->get_clipboard_text = GetClipboardText;
    b->set_text_input = SetTextInput;
    b->set_fullscreen = SetFullscreen;
    b->set_title = SetTitle;
    b->raise = Raise;
    b->desktop_place = DesktopPlace;
    b->destroy = Destroy;
    b->screen_size = ScreenSize;
    return b;
}
