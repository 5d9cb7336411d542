// SPDX-License-Identifier: MIT
// Putting frames on the X11 window: the frame (device pixels) is composed
// straight into an image of the window's size when the two sizes agree,
// else copied into it, and only the rectangles that changed are put on the
// screen. The image lives in shared memory when the server can attach
// it (a local display), so a put copies nothing through the connection;
// otherwise it is sent with the request.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

#include "platform/backend/x11/pixels.h"
#include "platform/backend/x11/x11.h"
#include "platform/gdi/surface.h"
#include "platform/sys/memory.h"
#include "platform/sys/scope_guard.h"
#include "platform/sys/x11_errors.h"
#include "platform/sys/x11_loss.h"

namespace {

// Beyond the frame (a window being resized larger) the screen is white.
constexpr uint32_t kOutside = 0xFFFFFFu;

bool CreateShared(X11* x, int width, int height) {
    X11Image& im = x->image;
    im.image = xext.ShmCreateImage(x->display, x->visual, static_cast<unsigned>(x->depth), ZPixmap,
                                   nullptr, &im.shm, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height));
    if (!im.image) return false;
    // The segment's memory is the segment's, not the image's to free.
    PlatScopeGuard dropImage([&im] {
        im.image->data = nullptr;
        XDestroyImage(im.image);
        im.image = nullptr;
    });
    const size_t bytes = static_cast<size_t>(im.image->bytes_per_line) * height;
    im.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (im.shm.shmid < 0) return false;
    // Marked for removal at once: the segment goes away with the last
    // detach, also when the program is killed.
    PlatScopeGuard markForRemoval([&im] { shmctl(im.shm.shmid, IPC_RMID, nullptr); });
    void* at = shmat(im.shm.shmid, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) return false;
    PlatScopeGuard detach([at] { shmdt(at); });
    PlatPrefault(at, bytes);  // the first frame writes all of it
    im.shm.shmaddr = im.image->data = static_cast<char*>(at);
    im.shm.readOnly = True;
    // A server on another machine cannot attach it: it answers BadAccess.
    PlatXErrorTrap trap(x->display);
    if (!xext.ShmAttach(x->display, &im.shm) || !trap.Check().empty()) return false;
    detach.Keep();
    dropImage.Keep();
    im.shared = true;
    return true;
}

bool CreatePlain(X11* x, int width, int height) {
    X11Image& im = x->image;
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    char* data = static_cast<char*>(std::malloc(bytes ? bytes : 4));
    if (!data) return false;
    im.image = xlib.CreateImage(x->display, x->visual, static_cast<unsigned>(x->depth), ZPixmap, 0,
                                data, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                32, width * 4);
    if (!im.image) {
        std::free(data);
        return false;
    }
    im.shared = false;
    return true;
}

// An image of the window's size; false when none could be made.
bool EnsureImage(X11* x) {
    const int width = x->windowW > 0 ? x->windowW : 1, height = x->windowH > 0 ? x->windowH : 1;
    if (x->image.image && x->image.width == width && x->image.height == height) return true;
    X11FreeImage(x);
    if (!(x->shmAvailable && CreateShared(x, width, height)) && !CreatePlain(x, width, height)) {
        return false;
    }
    // A shared segment that failed once (a remote server) is not tried again.
    if (!x->image.shared) x->shmAvailable = false;
    x->image.width = width;
    x->image.height = height;
    x->wholeDue = true;
    return true;
}

PixelBlock Block(const X11Image& im) {
    return PixelBlock{reinterpret_cast<uint32_t*>(im.image->data), im.width, im.height,
                      im.image->bytes_per_line / 4};
}

void Put(X11* x, const BackendRect& r) {
    if (!r.width || !r.height) return;
    const auto w = static_cast<unsigned>(r.width), h = static_cast<unsigned>(r.height);
    if (x->image.shared)
        xext.ShmPutImage(x->display, x->window, x->gc, x->image.image, r.x, r.y, r.x, r.y, w, h,
                         False);
    else
        xlib.PutImage(x->display, x->window, x->gc, x->image.image, r.x, r.y, r.x, r.y, w, h);
}

// The server reads a shared image when it runs the request: the next
// frame is written only after it has.
void Finish(X11* x) {
    if (x->image.shared)
        xlib.Sync(x->display, False);
    else
        xlib.Flush(x->display);
}

// Copies `rects` of the last frame to the window (all of it when due).
void Draw(X11* x, const BackendRect* rects, int count) {
    if (!x->last.surface || PlatXServerLost()) return;
    if (x->image.isScreen) {
        // The frame was composed in the image itself: only put. While the
        // window's size moves away from it, what fits is put until the
        // next frame comes at the new size.
        const BackendRect whole{0, 0, x->image.width, x->image.height};
        if (x->wholeDue) {
            rects = &whole;
            count = 1;
        }
        for (int i = 0; i < count; ++i)
            Put(x, X11ScaledRect(rects[i], 1, x->image.width, x->image.height));
        x->wholeDue = false;
        Finish(x);
        return;
    }
    if (!EnsureImage(x)) return;
    const PlatSurface& f = *x->last.surface;
    const PixelBlock block = Block(x->image);
    const BackendRect whole{0, 0, f.width, f.height};
    if (x->wholeDue) {
        X11FillOutside(block, f.width, f.height, kOutside);
        rects = &whole;
        count = 1;
    }
    // The frame holds device pixels already: each is copied as it is.
    for (int i = 0; i < count; ++i)
        X11CopyScaled(f.pixels.data(), f.width, f.height, rects[i], 1, block);
    if (x->wholeDue) {
        Put(x, BackendRect{0, 0, x->image.width, x->image.height});
    } else {
        for (int i = 0; i < count; ++i)
            Put(x, X11ScaledRect(rects[i], 1, x->image.width, x->image.height));
    }
    x->wholeDue = false;
    Finish(x);
}

}  // namespace

bool X11StartImages(X11* x) {
    x->shmAvailable = xext.ShmQueryExtension && xext.ShmQueryExtension(x->display);
    x->gc = xlib.CreateGC(x->display, x->window, 0, nullptr);
    return x->gc != nullptr;
}

bool X11PrepareImage(X11* x) { return EnsureImage(x); }

uint32_t* X11ScreenMemory(Backend* b, int width, int height, bool* fresh) {
    X11* x = X11Self(b);
    x->image.isScreen = false;
    // Only a frame of the window's own size (rows without padding) can be
    // composed in the image.
    if (PlatXServerLost() || width != x->windowW || height != x->windowH || !EnsureImage(x) ||
        x->image.image->bytes_per_line != width * 4)
        return nullptr;
    *fresh = !x->image.handedOut;
    x->image.handedOut = x->image.isScreen = true;
    return reinterpret_cast<uint32_t*>(x->image.image->data);
}

void X11FreeImage(X11* x) {
    X11Image& im = x->image;
    if (!im.image) return;
    if (im.shared) {
        if (!PlatXServerLost()) {
            xext.ShmDetach(x->display, &im.shm);
            xlib.Sync(x->display, False);
        }
        shmdt(im.shm.shmaddr);
        im.image->data = nullptr;
    }
    XDestroyImage(im.image);
    im = X11Image{};
}

void X11Redraw(X11* x) {
    x->wholeDue = true;
    Draw(x, nullptr, 0);
}

void X11PresentRects(Backend* b, const PlatSurface& frame, const BackendRect* rects, int count) {
    X11* x = X11Self(b);
    if (PlatXServerLost()) return;
    if (!x->shown) {
        x->shown = true;
        xlib.MapWindow(x->display, x->window);
        x->wholeDue = true;
    }
    if (x->last.Keep(frame)) x->wholeDue = true;
    Draw(x, rects, count);
    if (!x->firstFrameFollowed) {
        // What the first frame does not need follows it: the icon (some
        // 90 KB of property at five sizes, which the window manager reads
        // when it changes) and detectable auto-repeat, so that a held key
        // repeats as presses alone, without a release between them (a
        // round trip; no key can be held before the window shows).
        x->firstFrameFollowed = true;
        X11SetIcon(x);
        xlib.SetDetectableAutoRepeat(x->display, True, nullptr);
    }
}
