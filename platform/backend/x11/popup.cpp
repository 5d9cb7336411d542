// SPDX-License-Identifier: MIT
// Menus and tool tips as X windows of their own: override-redirect
// children of the root (the window manager neither frames nor moves
// them), typed as a popup menu, a drop-down menu or a tool tip for the
// desktop's compositor, placed by us from the frame's corner. A menu
// grabs the pointer and the keyboard while it is up, so a click anywhere
// on the desktop comes to us and closes it. Pointer events over a popup
// are handed on in the frame's pixels, as if the frame reached that far.
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>

#include "platform/backend/desktop_size.h"
#include "platform/backend/x11/pixels.h"
#include "platform/backend/x11/x11.h"
#include "platform/gdi/surface.h"
#include "platform/sys/x11_loss.h"

namespace {

// Where the frame's corner lies on the root window, in device pixels.
bool FrameOrigin(X11* x, int* left, int* top) {
    Window child;
    return xlib.TranslateCoordinates(x->display, x->window, x->root, 0, 0, left, top, &child);
}

// The desktop's work area on the root (_NET_WORKAREA, else the screen).
BackendRect WorkArea(X11* x) {
    BackendRect area{0, 0, DisplayWidth(x->display, x->screen),
                     DisplayHeight(x->display, x->screen)};
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (xlib.GetWindowProperty(x->display, x->root, x->atoms.netWorkarea, 0, 4, False, XA_CARDINAL,
                               &type, &format, &items, &after, &data) == Success &&
        data && format == 32 && items == 4) {
        const auto* v = reinterpret_cast<const long*>(data);
        // Another client sets the work area: it counts only within the screen.
        BackendRect work{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                         static_cast<int>(v[3])};
        if (work.width > 0 && work.height > 0 && work.x >= 0 && work.y >= 0 &&
            work.x + work.width <= area.width && work.y + work.height <= area.height)
            area = work;
    }
    if (data) xlib.Free(data);
    return area;
}

Atom TypeOf(X11* x, BackendPopupKind kind) {
    switch (kind) {
    case BackendPopupKind::Tooltip:
        return x->atoms.netWmWindowTypeTooltip;
    case BackendPopupKind::DropDownMenu:
        return x->atoms.netWmWindowTypeDropdownMenu;
    case BackendPopupKind::Dialog:
        return x->atoms.netWmWindowTypeDialog;
    default:
        return x->atoms.netWmWindowTypePopupMenu;
    }
}

bool IsMenu(BackendPopupKind kind) {
    return kind == BackendPopupKind::Menu || kind == BackendPopupKind::DropDownMenu;
}
bool IsDialog(BackendPopupKind kind) { return kind == BackendPopupKind::Dialog; }

void SetUtf8(X11* x, Window w, Atom property, const std::string& text) {
    xlib.ChangeProperty(x->display, w, property, x->atoms.utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
}

// A dialog's title, its close button and its modal state, for the window
// manager that frames it.
void DescribeDialog(X11* x, X11Popup& p, const std::string& title) {
    p.title = title;
    SetUtf8(x, p.window, XA_WM_NAME, title);
    SetUtf8(x, p.window, x->atoms.netWmName, title);
    Atom protocols[] = {x->atoms.wmDelete};
    xlib.SetWMProtocols(x->display, p.window, protocols, 1);
    long modal = static_cast<long>(x->atoms.netWmStateModal);
    xlib.ChangeProperty(x->display, p.window, x->atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&modal), 1);
}

// Where we put a dialog and its one size, for the window manager: the
// place is the dialog's own (static gravity), its frame goes round it.
void HintPlace(X11* x, Window w, int left, int top, int width, int height) {
    XSizeHints* hints = xlib.AllocSizeHints();
    if (!hints) return;
    hints->flags = PPosition | PSize | PMinSize | PMaxSize | PWinGravity;
    hints->win_gravity = StaticGravity;
    hints->x = left;
    hints->y = top;
    hints->width = hints->min_width = hints->max_width = width;
    hints->height = hints->min_height = hints->max_height = height;
    xlib.SetWMNormalHints(x->display, w, hints);
    xlib.Free(hints);
}

Window CreatePopupWindow(X11* x, const BackendPopup& popup) {
    XSetWindowAttributes attributes{};
    // Menus and tips are placed by us alone; a dialog is the window
    // manager's to frame, move and focus.
    const bool dialog = IsDialog(popup.kind);
    attributes.override_redirect = dialog ? False : True;
    attributes.save_under = True;
    attributes.background_pixmap = None;
    const long input =
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask;
    attributes.event_mask = ExposureMask | StructureNotifyMask | LeaveWindowMask |
                            (IsMenu(popup.kind) || dialog ? input : 0) |
                            (dialog ? FocusChangeMask : 0);
    Window w = xlib.CreateWindow(
        x->display, x->root, 0, 0, 1, 1, 0, x->depth, InputOutput, x->visual,
        CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWEventMask, &attributes);
    if (!w) return 0;
    long type = static_cast<long>(TypeOf(x, popup.kind));
    xlib.ChangeProperty(x->display, w, x->atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&type), 1);
    long owner = static_cast<long>(x->window);
    xlib.ChangeProperty(x->display, w, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&owner), 1);
    static constexpr char kClass[] = "velmora\0velmora";
    xlib.ChangeProperty(x->display, w, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(kClass), sizeof kClass);
    return w;
}

void FreeImage(X11Popup& p) {
    if (p.image) XDestroyImage(p.image);  // frees the pixels malloc gave it
    p.image = nullptr;
}

// An image of the popup's device size; false without memory for it.
bool EnsureImage(X11* x, X11Popup& p, int width, int height) {
    if (p.image && p.image->width == width && p.image->height == height) return true;
    FreeImage(p);
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    char* data = static_cast<char*>(std::malloc(bytes ? bytes : 4));
    if (!data) return false;
    p.image = xlib.CreateImage(x->display, x->visual, static_cast<unsigned>(x->depth), ZPixmap, 0,
                               data, static_cast<unsigned>(width), static_cast<unsigned>(height),
                               32, width * 4);
    if (!p.image) std::free(data);
    return p.image != nullptr;
}

void Put(X11* x, X11Popup& p, const BackendRect& r) {
    if (!p.image || r.width <= 0 || r.height <= 0) return;
    xlib.PutImage(x->display, p.window, x->gc, p.image, r.x, r.y, r.x, r.y,
                  static_cast<unsigned>(r.width), static_cast<unsigned>(r.height));
}

// The pointer and the keyboard are the menu's until it goes; a grab that
// fails (another client holds one) is asked for again at the next show.
void Grab(X11* x, X11Popup& p) {
    if (p.grabbed || !IsMenu(p.kind)) return;
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    const bool pointer = xlib.GrabPointer(x->display, p.window, True, mask, GrabModeAsync,
                                          GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    const bool keyboard = pointer && xlib.GrabKeyboard(x->display, p.window, True, GrabModeAsync,
                                                       GrabModeAsync, CurrentTime) == GrabSuccess;
    if (pointer && !keyboard) xlib.UngrabPointer(x->display, CurrentTime);
    p.grabbed = keyboard;
}

void Release(X11* x, X11Popup& p) {
    if (!PlatXServerLost()) {
        if (p.grabbed) {
            xlib.UngrabKeyboard(x->display, CurrentTime);
            xlib.UngrabPointer(x->display, CurrentTime);
        }
        if (p.window) xlib.DestroyWindow(x->display, p.window);
        // Without a window manager nobody gives the frame the keys back.
        if (IsDialog(p.kind) && x->focusOn == p.window && !X11HasWindowManager(x))
            xlib.SetInputFocus(x->display, x->window, RevertToParent, CurrentTime);
    }
    FreeImage(p);
}

X11Popup* Find(X11* x, uintptr_t id) {
    for (X11Popup& p : x->popups)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace

bool X11PopupArea(Backend* b, BackendRect* area) {
    X11* x = X11Self(b);
    int left = 0, top = 0;
    if (PlatXServerLost() || !FrameOrigin(x, &left, &top)) return false;
    *area = WorkAreaInFrame(WorkArea(x), left, top, x->scale);
    return area->width > 0 && area->height > 0;
}

void X11PopupShow(Backend* b, const BackendPopup& popup, const PlatSurface& pixels,
                  const BackendRect* rects, int count) {
    X11* x = X11Self(b);
    if (PlatXServerLost() || pixels.width <= 0 || pixels.height <= 0) return;
    X11Popup* p = Find(x, popup.id);
    const bool fresh = !p;
    if (fresh) {
        X11Popup made;
        made.id = popup.id;
        made.kind = popup.kind;
        made.window = CreatePopupWindow(x, popup);
        if (!made.window) return;
        x->popups.push_back(made);
        p = &x->popups.back();
        if (IsDialog(popup.kind)) DescribeDialog(x, *p, popup.title);
    } else if (IsDialog(p->kind) && p->title != popup.title) {
        DescribeDialog(x, *p, popup.title);
    }
    // The pixels are the popup's device pixels already.
    const double s = x->scale;
    const int width = pixels.width, height = pixels.height;
    const bool moved = fresh || p->place.x != popup.place.x || p->place.y != popup.place.y ||
                       p->place.width != popup.place.width || p->place.height != popup.place.height;
    if (moved) {
        int left = 0, top = 0;
        FrameOrigin(x, &left, &top);
        const int atX = left + DeviceSide(popup.place.x, s),
                  atY = top + DeviceSide(popup.place.y, s);
        xlib.MoveResizeWindow(x->display, p->window, atX, atY, static_cast<unsigned>(width),
                              static_cast<unsigned>(height));
        if (IsDialog(p->kind)) HintPlace(x, p->window, atX, atY, width, height);
        p->place = popup.place;
    }
    if (!EnsureImage(x, *p, width, height)) return;
    const PixelBlock block{reinterpret_cast<uint32_t*>(p->image->data), width, height, width};
    const BackendRect whole{0, 0, pixels.width, pixels.height};
    if (moved || count == 0) {
        rects = &whole;
        count = 1;
    }
    for (int i = 0; i < count; ++i) {
        const BackendRect put =
            X11CopyScaled(pixels.pixels.data(), pixels.width, pixels.height, rects[i], 1, block);
        if (!fresh) Put(x, *p, put);
    }
    if (fresh) {
        // Drawn whole at its first exposure.
        xlib.MapWindow(x->display, p->window);
        xlib.RaiseWindow(x->display, p->window);
        // A window manager focuses a new dialog of the focused window
        // itself; without one it is mapped at once and takes the keys.
        if (IsDialog(p->kind) && !X11HasWindowManager(x))
            xlib.SetInputFocus(x->display, p->window, RevertToParent, CurrentTime);
    }
    Grab(x, *p);
    xlib.Flush(x->display);
}

void X11PopupHide(Backend* b, uintptr_t id) {
    X11* x = X11Self(b);
    auto it = std::find_if(x->popups.begin(), x->popups.end(),
                           [id](const X11Popup& p) { return p.id == id; });
    if (it == x->popups.end()) return;
    Release(x, *it);
    x->popups.erase(it);
    if (!PlatXServerLost()) xlib.Flush(x->display);
}

void X11DestroyPopups(X11* x) {
    for (X11Popup& p : x->popups) Release(x, p);
    x->popups.clear();
}

X11Popup* X11PopupOf(X11* x, Window window) {
    for (X11Popup& p : x->popups)
        if (p.window == window) return &p;
    return nullptr;
}

void X11RedrawPopup(X11* x, X11Popup& popup) {
    if (popup.image) Put(x, popup, BackendRect{0, 0, popup.image->width, popup.image->height});
}

bool X11PointerOverOwnWindow(X11* x) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    if (!xlib.QueryPointer(x->display, x->window, &root, &child, &rootX, &rootY, &winX, &winY,
                           &mask))
        return false;
    if (winX >= 0 && winY >= 0 && winX < x->windowW && winY < x->windowH) return true;
    int left = 0, top = 0;
    if (!FrameOrigin(x, &left, &top)) return false;
    for (const X11Popup& p : x->popups) {
        const int px = left + DeviceSide(p.place.x, x->scale);
        const int py = top + DeviceSide(p.place.y, x->scale);
        if (rootX >= px && rootY >= py && rootX < px + DeviceSide(p.place.width, x->scale) &&
            rootY < py + DeviceSide(p.place.height, x->scale))
            return true;
    }
    return false;
}

bool X11OwnWindow(X11* x, Window window) {
    return window == x->window || X11PopupOf(x, window) != nullptr;
}
