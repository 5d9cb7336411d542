// SPDX-License-Identifier: MIT
// Putting frames on the SDL window. Frames are presented through the window
// surface: SDL copies the changed rectangles to the window (MIT-SHM images
// on X11). A renderer would upload a texture per frame and, asking for an
// accelerated one, loads OpenGL and on a machine without a GPU a software
// rasteriser: about 145 ms and 88 MB before the first frame, for pixels we
// compose ourselves anyway. VELMORA_RENDERER=software, =auto (an
// accelerated renderer when there is one) or an SDL render driver's name
// chooses a renderer instead, as does SDL's own SDL_RENDER_DRIVER.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend/sdl/sdl.h"
#include "platform/gdi/surface.h"

namespace {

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
        // The frame holds device pixels already: copied as they are.
        SDL_Rect to = from;
        sdl.UpperBlit(source, &from, target, &to);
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
    SDL_Rect dst{0, 0, f.width, f.height};
    sdl.RenderCopy(s->renderer, s->texture, nullptr, &dst);
    sdl.RenderPresent(s->renderer);
}

}  // namespace

void SdlDraw(Sdl* s, const BackendRect* rects, int count) {
    if (!s->last.surface) return;
    const PlatSurface& f = *s->last.surface;
    if (f.width <= 0 || f.height <= 0 || f.pixels.size() < static_cast<size_t>(f.width) * f.height)
        return;
    if (count == 0 && !s->wholeDue) return;
    if (s->renderer)
        DrawWithRenderer(s, f, rects, count);
    else
        DrawToSurface(s, f, rects, count);
}

void SdlPresentRects(Backend* b, const PlatSurface& frame, const BackendRect* rects, int count) {
    Sdl* s = SdlSelf(b);
    if (SdlGone()) return;
    if (!s->iconSet) SdlSetIcon(s);
    if (!s->shown) {
        s->shown = true;
        sdl.ShowWindow(s->window);
        s->wholeDue = true;
    }
    if (s->last.Keep(frame)) s->wholeDue = true;
    SdlDraw(s, rects, count);
}

// How frames reach the window: VELMORA_RENDERER, else SDL_RENDER_DRIVER
// (SDL's own hint) asks for a renderer; without either, the window surface.
bool SdlStartPresenting(Sdl* s) {
    const char* asked = std::getenv("VELMORA_RENDERER");
    if (!asked || !*asked) {
        const char* driver = std::getenv("SDL_RENDER_DRIVER");
        asked = driver && *driver ? "driver" : "surface";
    }
    if (!std::strcmp(asked, "surface")) {
        if (sdl.GetWindowSurface(s->window)) return true;
        // No surface from this driver (SDL_FRAMEBUFFER_ACCELERATION=0 in the
        // environment on Wayland, say): a renderer of our own, accelerated
        // when there is one.
        asked = "auto";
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
