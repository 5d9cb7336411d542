// SPDX-License-Identifier: MIT
// The SDL backend's window: loading SDL, choosing a video driver that shows
// a window, the window itself (hidden until the first frame, so a second
// start that only hands over to the running copy shows nothing and takes
// no focus), its icon, title, scale and first size, full screen, raising,
// and the table of the backend's calls.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backend/desktop_size.h"
#include "platform/backend/icon.h"
#include "platform/backend/sdl/sdl.h"
#include "platform/backend/sdl/sdl_x11.h"
#include "platform/backend/visible_area.h"
#include "platform/sys/dynlib.h"
#include "platform/sys/scope_guard.h"
#include "platform/sys/x11_loss.h"

SdlApi sdl;

bool SdlLoad() {
    static PlatLibrary library{"libSDL2-2.0.so.0", "SDL2"};
#define VELMORA_SDL_ROW(name) {PlatSlot(sdl.name), "SDL_" #name},
    const PlatLibrarySymbol calls[] = {
        VELMORA_SDL_CALLS(VELMORA_SDL_ROW){PlatSlot(sdl.GetWindowWMInfo), "SDL_GetWindowWMInfo"},
    };
#undef VELMORA_SDL_ROW
    return PlatLoadLibrary(library, calls);
}

Sdl* SdlSelf(Backend* b) { return static_cast<Sdl*>(b->impl); }

bool SdlGone() { return PlatXServerLost(); }

void SdlSetIcon(Sdl* s) {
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

namespace {

void SetFullscreen(Backend* b, bool on) {
    if (SdlGone()) return;
    sdl.SetWindowFullscreen(SdlSelf(b)->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SetTitle(Backend* b, const char* title) {
    if (SdlGone()) return;
    const char* text = title ? title : "";
    sdl.SetWindowTitle(SdlSelf(b)->window, text);
    SdlX11SetTitle(SdlSelf(b)->window, sdl.GetWindowWMInfo, text);
}

// Raising alone leaves the keyboard where it was when no window manager
// runs (or one that does not focus raised windows): the focus is asked for
// as well.
void Raise(Backend* b) {
    if (SdlGone()) return;
    Sdl* s = SdlSelf(b);
    sdl.RaiseWindow(s->window);
    if (s->shown) sdl.SetWindowInputFocus(s->window);
}

void DesktopPlace(Backend* b, int* x, int* y, int* scale) {
    sdl.GetWindowPosition(SdlSelf(b)->window, x, y);
    *scale = static_cast<int>(std::lround(SdlSelf(b)->scale));
}

double FrameScale(Backend* b) { return SdlSelf(b)->scale; }

void Destroy(Backend* b) {
    Sdl* s = SdlSelf(b);
    SdlStopWaker(s);
    if (SdlGone()) {
        // Closing a dead connection would only meet the loss again; SDL's
        // blocks stay reachable from SDL until the process ends.
        delete s;
        delete b;
        return;
    }
    SdlDestroyPopups(s);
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
    DesktopQueries ask;
    ask.dpi = [] {
        const double dpi = DesktopXftDpi();
        float horizontal = 0;
        if (dpi <= 0 && sdl.GetDisplayDPI(0, nullptr, &horizontal, nullptr) == 0)
            return double{horizontal};
        return dpi;
    };
    ask.workArea = [](int* width, int* height) {
        SDL_Rect work{0, 0, 0, 0};
        if (sdl.GetDisplayUsableBounds(0, &work) != 0) return false;
        *width = work.w;
        *height = work.h;
        return true;
    };
    const DesktopScreen screen = PlatFitToDesktop(options, ask);
    s->scale = screen.scale;
    s->frameW = screen.size.width;
    s->frameH = screen.size.height;
}

// What shows of the frame: the window's place against the usable bounds
// of the display it is on, in frame pixels.
void VisibleArea(Backend* b, BackendRect* area) {
    Sdl* s = SdlSelf(b);
    if (SdlGone() || !s->window) return;
    const int display = std::max(0, sdl.GetWindowDisplayIndex(s->window));
    SDL_Rect work{0, 0, 0, 0};
    if (sdl.GetDisplayUsableBounds(display, &work) != 0) return;
    BackendRect window{0, 0, DeviceSide(s->frameW, s->scale), DeviceSide(s->frameH, s->scale)};
    sdl.GetWindowPosition(s->window, &window.x, &window.y);
    *area = VisiblePart(*area, FrameVisibleArea(window, {work.x, work.y, work.w, work.h}, s->scale,
                                                s->frameW, s->frameH));
}

void ScreenSize(Backend* b, int* width, int* height) {
    *width = SdlSelf(b)->frameW;
    *height = SdlSelf(b)->frameH;
}

// On X11 a lost server connection must not end the process from inside
// SDL's Xlib calls (see x11_loss.h).
void WatchDisplay(SDL_Window* window) {
    if (void* display = SdlX11Display(window, sdl.GetWindowWMInfo)) PlatWatchXDisplay(display);
}

// Starts SDL's video on a driver that shows a window; false with the
// reason in *why.
bool StartVideo(std::string* why) {
    // SIGTERM and SIGINT are the program's own (they save the reading
    // position); SDL must not turn them into a quit event.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *why = sdl.GetError();
        return false;
    }
    const char* driver = sdl.GetCurrentVideoDriver();
    // The window surface is the driver's own image (shared memory on X11),
    // not a texture on a renderer, which would load OpenGL. Wayland's driver
    // has no image of its own: its window surface is such a texture, which
    // the hint would forbid, and SDL decides that only once a video start,
    // so the hint is given only once the driver is known.
    // SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
    if (!driver || std::strcmp(driver, "wayland"))
        sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Without a display SDL may settle on a driver that shows nothing (the
    // offscreen or dummy one): the program would then run unseen until it is
    // killed. Those drivers count only when SDL_VIDEODRIVER asks for them.
    if (!driver || (std::strcmp(driver, "offscreen") && std::strcmp(driver, "dummy"))) return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && std::strstr(asked, driver)) return true;
    const std::string only = driver;
    sdl.QuitSubSystem(SDL_INIT_VIDEO);
    const std::string drivers = WhyNoWindowDriver();
    *why = "SDL found only its '" + only + "' video driver, which shows no window" +
           (drivers.empty() ? std::string() : " (" + drivers + ")");
    return false;
}

// The hidden window and the way frames reach it; null with SDL's reason
// in *why (read before the clean-up can replace it).
Sdl* OpenWindow(const BackendOptions& options, std::string* why) {
    PlatScopeGuard quitVideo([] { sdl.QuitSubSystem(SDL_INIT_VIDEO); });
    auto s = std::make_unique<Sdl>();
    FitToDesktop(s.get(), options);
    const int width = DeviceSide(s->frameW, s->scale), height = DeviceSide(s->frameH, s->scale);
    int left = SDL_WINDOWPOS_CENTERED, top = SDL_WINDOWPOS_CENTERED;
    SDL_Rect screen;
    if (options.lastPlace.known && sdl.GetDisplayUsableBounds(0, &screen) == 0) {
        BackendPlacement last = options.lastPlace;
        last.x -= screen.x;
        last.y -= screen.y;
        const ScreenPoint p = PlaceOnScreen(last, width, height, screen.w, screen.h);
        left = screen.x + p.x;
        top = screen.y + p.y;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (options.lastPlace.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (options.lastPlace.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    s->window = sdl.CreateWindow("Velmora", left, top, width, height, flags);
    if (!s->window) {
        *why = sdl.GetError();
        return nullptr;
    }
    sdl.SetWindowMinimumSize(
        s->window, std::min(width, DeviceSide(std::max(16, options.minWidth), s->scale)),
        std::min(height, DeviceSide(std::max(16, options.minHeight), s->scale)));
    PlatScopeGuard destroyWindow([&s] { sdl.DestroyWindow(s->window); });
    if (!SdlStartPresenting(s.get())) {
        const char* driver = sdl.GetCurrentVideoDriver();
        *why = std::string("SDL's '") + (driver ? driver : "?") +
               "' video driver gave the window neither a surface nor a renderer (" +
               sdl.GetError() + ")";
        return nullptr;
    }
    destroyWindow.Keep();
    quitVideo.Keep();
    return s.release();
}

}  // namespace

namespace {

// Where the window's frame lies (its origin less the border SDL reports)
// and whether it is maximised or covers the screen.
void Placement(Backend* b, BackendPlacement* place) {
    *place = BackendPlacement{};
    if (SdlGone()) return;
    SDL_Window* window = SdlSelf(b)->window;
    int left = 0, top = 0, borderTop = 0, borderLeft = 0;
    sdl.GetWindowPosition(window, &left, &top);
    if (sdl.GetWindowBordersSize(window, &borderTop, &borderLeft, nullptr, nullptr) != 0)
        borderTop = borderLeft = 0;
    const Uint32 flags = sdl.GetWindowFlags(window);
    place->known = true;
    place->x = left - borderLeft;
    place->y = top - borderTop;
    place->maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    place->fullScreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
}

}  // namespace

Backend* PlatCreateSdlBackend(const BackendOptions& options) {
    if (!SdlLoad()) return Refuse(options, "the SDL2 library could not be loaded");
    std::string why;
    Sdl* s = StartVideo(&why) ? OpenWindow(options, &why) : nullptr;
    if (!s) return Refuse(options, why);
    sdl.StopTextInput();  // on while an edit box has the focus or the input panel is up
    s->created_ms = sdl.GetTicks();
    s->windowId = sdl.GetWindowID(s->window);
    SdlStartWaker(s);
    WatchDisplay(s->window);
    auto* b = new Backend{};
    b->impl = s;
    b->present_rects = SdlPresentRects;
    b->wait_event = SdlWaitEvent;
    b->set_clipboard = SdlSetClipboard;
    b->get_clipboard_text = SdlGetClipboardText;
    b->set_text_input = SdlSetTextInput;
    b->set_fullscreen = SetFullscreen;
    b->set_title = SetTitle;
    b->raise = Raise;
    b->desktop_place = DesktopPlace;
    b->destroy = Destroy;
    b->screen_size = ScreenSize;
    b->placement = Placement;
    b->visible_area = VisibleArea;
    b->popup_area = SdlPopupArea;
    b->popup_show = SdlPopupShow;
    b->popup_hide = SdlPopupHide;
    b->frame_scale = FrameScale;
    return b;
}
