// SPDX-License-Identifier: MIT
// Window classes, window creation and destruction, z-order, activation
// and focus (window longs and text: windowprops.cpp; geometry:
// geometry.cpp).
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/backend/backend.h"
#include "platform/backend/visible_area.h"
#include "platform/sys/remote.h"
#include "platform/sys/sys.h"
#include "platform/sys/uithread.h"
#include "platform/user/hooks.h"
#include "platform/user/layout.h"
#include "platform/user/observer.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

// Keeps the process's window and class records behind the Win32-style window calls.
// CreateWindowExW finds a class, builds a record and enters it in the handle table and, for a
// top-level window, in the z-order and creation lists before the first message goes out;
// DestroyWindow undoes this and deletes the record last. Activate moves the activation and raises
// the window, SetFocus goes through it, and SetWindowRectInternal carries out moves and size
// changes for the placement code. Message handlers may destroy windows or move the activation in
// the middle of a call, so much of the code looks a handle up again after sending.
std::vector<std::shared_ptr<WindowClass>> g_classes;
// Handle value to record. The pointers are plain: the record is made by CreateWindowExW and freed
// at the end of DestroyWindow, after its entry here is gone.
std::unordered_map<uintptr_t, Window*> g_windows;
std::vector<Window*> g_zorder;   // top-level windows, back to front
std::vector<Window*> g_created;  // top-level windows in creation order
// Handles rise in steps of 0x10 (0x10000, then 0x10010) and are not given out again, so a stale
// handle finds no entry instead of a newer window.
uintptr_t g_nextHandle = 0x10000;
// A top-level window or null, since Activate climbs to the top level first. The focus below may be
// a child of it.
Window* g_active = nullptr;
Window* g_focus = nullptr;
Window* g_capture = nullptr;
bool g_builtins = false;
std::vector<HWND> g_proxies;  // windows of a running copy that FindWindowW gave out
bool g_desktopFocus = true;   // the desktop window has the keyboard focus

// Compares without regard to case for A to Z alone; other letters must match exactly. A null name
// or an integer atom matches nothing, so FindClass has to translate atoms before it gets here.
bool SameClassName(const std::u16string& a, LPCWSTR b) {
    if (!b) return false;
    if (IS_INTRESOURCE(b)) return false;
    size_t n = Length16(b);
    if (n != a.size()) return false;
    for (size_t i = 0; i < n; ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

void SendActivate(Window* w, UINT state, Window* other) {
    SendMessageW(w->handle, WM_ACTIVATE, MAKEWPARAM(state, 0),
                 reinterpret_cast<LPARAM>(other ? other->handle : nullptr));
}

}  // namespace

DialogInit* g_dialogInit = nullptr;

// The test used throughout for whether a window still exists: DestroyWindow removes the entry
// before it deletes the record, so a handle kept across a message can be looked up again.
Window* FromHandle(HWND handle) {
    auto it = g_windows.find(reinterpret_cast<uintptr_t>(handle));
    if (it == g_windows.end()) return nullptr;
    return it->second;
}

bool IsTopLevel(const Window* w) { return w && !w->parent; }

// Follows parents, not owners, so a dialog is its own top level. Null in gives null out, which
// lets callers pass a failed lookup straight in.
Window* TopLevelOf(Window* w) {
    while (w && w->parent) w = w->parent;
    return w;
}

// A null window gives true because the loop never runs, so callers check for null first. Owners do
// not count: an owned dialog can be visible while its owner is hidden.
bool IsVisibleDeep(const Window* w) {
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

const std::vector<Window*>& ZOrder() { return g_zorder; }

static bool IsTopmost(const Window* w) { return (w->exStyle & WS_EX_TOPMOST) != 0; }

// Rebuilds the z-order in four runs: other normal windows, the moved normal ones, other topmost
// ones, the moved topmost ones. With A, D, B, T from back to front, D owned by A and T topmost,
// raising A gives B, A, D, T.
void BringToTop(Window* w) {
    w = TopLevelOf(w);
    if (!w) return;
    // The window goes above every non-topmost window, then the windows it
    // owns go above it, so a dialog never falls behind its owner.
    std::vector<Window*> order;
    std::vector<Window*> moved;
    // Gathers the window and, depth first, what it owns directly or through other owned windows.
    // The search of `moved` keeps a window from being added twice and ends the recursion if owners
    // form a ring.
    auto collect = [&](auto&& self, Window* x) -> void {
        moved.push_back(x);
        for (Window* o : g_zorder)
            if (o->owner == x && std::find(moved.begin(), moved.end(), o) == moved.end())
                self(self, o);
    };
    collect(collect, w);
    for (Window* o : g_zorder)
        if (std::find(moved.begin(), moved.end(), o) == moved.end() && !IsTopmost(o))
            order.push_back(o);
    for (Window* o : moved)
        if (!IsTopmost(o)) order.push_back(o);
    for (Window* o : g_zorder)
        if (std::find(moved.begin(), moved.end(), o) == moved.end() && IsTopmost(o))
            order.push_back(o);
    for (Window* o : moved)
        if (IsTopmost(o)) order.push_back(o);
    g_zorder = order;
}

Window* ActiveWindow() { return g_active; }
Window* FocusWindow() { return g_focus; }

void Activate(Window* w, UINT how) {
    w = TopLevelOf(w);
    // Activating the active window again raises it but sends no WM_ACTIVATE and no notice.
    if (w == g_active) {
        if (w) BringToTop(w);
        return;
    }
    Window* old = g_active;
    // Set before the notices and messages, so a handler that asks for the active window already
    // gets the new one. Null is allowed and leaves nothing active.
    g_active = w;
    NotifyActivated(old ? old->handle : nullptr, w ? w->handle : nullptr);
    if (w) BringToTop(w);
    if (old && FromHandle(old->handle)) SendActivate(old, WA_INACTIVE, w);
    // The old window's WM_ACTIVATE handler may have activated something else; then this window is
    // no longer the active one and must not be told that it is.
    if (w && g_active == w) SendActivate(w, how, old);
    TaskbarTitleChanged();
}

// Goes by the class name with exact case, which suits the spelling in kBuiltins. Activate does not
// ask this itself; CreateWindowExW, ShowWindow and DestroyWindow do before they choose a window to
// activate.
bool IsShellWindow(const Window* w) {
    const std::u16string& n = w->cls->name;
    return n == u"menu_worker" || n == u"HHTaskBar" || n == u"#32768" || n == u"tooltips_class32";
}

int ScreenWidth() {
    EnsureStarted();
    return ScreenSize().cx;
}
int ScreenHeight() {
    EnsureStarted();
    return ScreenSize().cy;
}

int TaskbarHeight() {
    Window* t = Taskbar();
    return t && (t->style & WS_VISIBLE) ? kTaskbarHeight : 0;
}

// With the taskbar shown on a 240 by 320 screen this is {0, 26, 240, 320}; with it hidden the top
// is 0. It is worked out afresh at each call, so it follows the taskbar and the screen size.
RECT WorkArea() { return RECT{0, TaskbarHeight(), ScreenWidth(), ScreenHeight()}; }

namespace {

// Turns edges into origin and size: {10, 26, 110, 76} becomes x 10, y 26, width 100, height 50.
BackendRect ToBackendRect(const RECT& r) {
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
            static_cast<int>(r.bottom - r.top)};
}

// The part of the work area that shows on the desktop (a window moved
// partly off the screen shows only some of it); the whole work area when
// none of it does, so that a box still goes somewhere.
BackendRect VisibleWorkArea() {
    const BackendRect work = ToBackendRect(WorkArea());
    Backend* b = BackendIfAny();
    if (!b) return work;
    // Starts as the whole work area, so a backend that leaves the rectangle as it is counts as
    // showing everything.
    BackendRect seen = work;
    b->visible_area(b, &seen);
    seen = VisiblePart(seen, work);
    return seen.width > 0 && seen.height > 0 ? seen : work;
}

// The same as a rectangle of the screen.
RECT SeenWorkArea() {
    const BackendRect seen = VisibleWorkArea();
    return RECT{seen.x, seen.y, seen.x + seen.width, seen.y + seen.height};
}

}  // namespace

// Works out the rectangle that the window's placement asks for from the current screen and
// taskbar, and moves the window there with the usual messages. It can be called again whenever
// either changes; a Free window stays where it is.
void ApplyPlacement(Window* w) {
    RECT r = w->rect;
    int width = r.right - r.left, height = r.bottom - r.top;
    switch (w->placement) {
    case Placement::Free:
        return;
    case Placement::WorkArea:
        r = WorkArea();
        break;
    case Placement::FullScreen:
        r = RECT{0, TaskbarHeight(), ScreenWidth(), ScreenHeight()};
        if (w->apart == ApartKind::Dialog) {
            // A dialog of its own covers the reader as in the frame, but
            // never less than its content (a small reader would cut it).
            if (w->content.cx <= 0) w->content = SIZE{width, height};
            // The larger value is taken for each side by itself: content of 200 by 300 over a work
            // area of 240 by 294 gives 240 by 300.
            r = PlaceDialogApart(SIZE{std::max<LONG>(w->content.cx, r.right - r.left),
                                      std::max<LONG>(w->content.cy, r.bottom - r.top)},
                                 SeenWorkArea());
        }
        break;
    case Placement::Centered: {
        if (w->apart == ApartKind::Dialog) {
            r = PlaceDialogApart(SIZE{width, height}, SeenWorkArea());
            break;
        }
        const ScreenPoint p =
            PlaceOnVisibleArea(ToBackendRect(WorkArea()), width, height, VisibleWorkArea());
        r = RECT{p.x, p.y, p.x + width, p.y + height};
        break;
    }
    case Placement::BottomBar:
        // The bar keeps its height and rests on the bottom edge: 26 high on a screen 320 high puts
        // its top at 294.
        r = RECT{0, ScreenHeight() - height,
                 ScreenWidth() -
                     (w->rect.right - w->rect.left < ScreenWidth() ? ScreenWidth() - width : 0),
                 ScreenHeight()};
        r.right = r.left + width;
        break;
    }
    SetWindowRectInternal(w, r, true, true);
}

// Refits the top-level windows to a new screen size. Bars take their bottom from ScreenHeight(),
// not from `height`, so the new size must already be in force when this is called.
void ScreenResized(int width, int height) {
    (void)height;
    // The taskbar spans the old width; bars keep their distance to the
    // right edge (the menu bar leaves the scroll bar's width free).
    Window* taskbar = Taskbar();
    // Must be read before the taskbar is resized below, as its rectangle is the record of the old
    // width. Without a taskbar the old width counts as the new one and bars keep their width.
    int oldWidth = taskbar ? static_cast<int>(taskbar->rect.right - taskbar->rect.left) : width;
    if (taskbar) SetWindowRectInternal(taskbar, RECT{0, 0, width, kTaskbarHeight}, true, true);
    // A copy, because moving a window sends messages, and their handlers may raise, create or
    // destroy windows and so change g_zorder.
    std::vector<Window*> tops = g_zorder;
    for (Window* w : tops) {
        if (!FromHandle(w->handle) || w == taskbar) continue;
        if (w->placement == Placement::BottomBar) {
            RECT r = w->rect;
            int h = r.bottom - r.top;
            // The change in screen width is added to the bar: 224 wide on a 240 screen that
            // becomes 320 gives 304, still 16 short of the edge. A result below 0 becomes 0.
            int barWidth = std::max(0, static_cast<int>(r.right - r.left) + width - oldWidth);
            SetWindowRectInternal(w, RECT{0, ScreenHeight() - h, barWidth, ScreenHeight()}, true,
                                  true);
            continue;
        }
        ApplyPlacement(w);
        InvalidateWindow(w, nullptr, true, true);
    }
}

// Moves / sizes a window; sends WM_WINDOWPOSCHANGED, WM_MOVE and WM_SIZE
// when something changed.
void SetWindowRectInternal(Window* w, const RECT& r, bool repaint, bool sendSize) {
    // The old rectangle and client area are taken before w->rect changes; they are needed below to
    // tell a move from a resize and to shift right-aligned children.
    RECT old = w->rect;
    RECT oldClient = ClientInWindow(w);
    w->rect = r;
    // An inverted rectangle becomes an empty one at its left or top edge, so widths and heights
    // worked out from it are not negative.
    if (w->rect.right < w->rect.left) w->rect.right = w->rect.left;
    if (w->rect.bottom < w->rect.top) w->rect.bottom = w->rect.top;
    bool moved = old.left != w->rect.left || old.top != w->rect.top;
    bool sized = (old.right - old.left) != (w->rect.right - w->rect.left) ||
                 (old.bottom - old.top) != (w->rect.bottom - w->rect.top);
    // An unchanged rectangle ends here with no repaint and no messages, even when `repaint` is
    // set, so a placement can be applied again at little cost.
    if (!moved && !sized) return;
    if (IsTopLevel(w)) EnsureSurface(w);
    UpdateWindowDCs(w);
    w->ncDirty = true;
    if (repaint || sized) {
        InvalidateWindow(w, nullptr, true, true);
        if (!IsTopLevel(w)) {
            // The place the child left shows its parent again.
            RECT pr = old;
            InvalidateWindow(w->parent, &pr, true, true);
        }
    }
    // Done before WM_SIZE goes out, so a handler that lays out its children finds the
    // right-aligned ones already shifted.
    if (sized) KeepChildrenRightAligned(w, oldClient.right - oldClient.left);
    // Despite its name the flag governs all three messages: without it WM_WINDOWPOSCHANGED and
    // WM_MOVE are left out too.
    if (!sendSize) return;
    WINDOWPOS pos{w->handle,
                  nullptr,
                  w->rect.left,
                  w->rect.top,
                  w->rect.right - w->rect.left,
                  w->rect.bottom - w->rect.top,
                  0};
    if (!moved) pos.flags |= SWP_NOMOVE;
    if (!sized) pos.flags |= SWP_NOSIZE;
    // Kept apart from the record because a handler may destroy the window; the handle can still be
    // looked up afterwards, the record cannot be read.
    HWND h = w->handle;
    SendMessageW(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (!FromHandle(h)) return;
    RECT c = ClientInWindow(w);
    // WM_MOVE carries the corner of the client area, not of the window: a window at 10, 40 whose
    // client area starts at 1, 26 reports 11, 66.
    if (moved) SendMessageW(h, WM_MOVE, 0, MAKELPARAM(w->rect.left + c.left, w->rect.top + c.top));
    if (sized && FromHandle(h))
        SendMessageW(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top));
}

// Goes down from `top` one level per round and returns the deepest visible window under the screen
// point, or `top` itself when no child is hit. `top` must not be null.
Window* ChildAt(Window* top, POINT screen, bool forInput) {
    Window* w = top;
    for (;;) {
        RECT c = ClientInWindow(w);
        RECT sr = ScreenRect(w);
        // Children's rectangles are in the parent's client pixels, so the point is turned into
        // those. Screen point 50, 100 in a window at 20, 30 with its client area at 1, 26 becomes
        // 29, 44.
        POINT pc{screen.x - sr.left - c.left, screen.y - sr.top - c.top};
        Window* hit = nullptr;
        // Children are stored back to front; going backwards finds the one in front first where
        // two overlap.
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
            Window* ch = *it;
            if (!(ch->style & WS_VISIBLE)) continue;
            // Input passes through such a child to what lies behind it. WindowFromPoint passes
            // false and so can still return the child.
            if (forInput && IsTransparentForInput(ch)) continue;
            if (PtInRect(&ch->rect, pc)) {
                hit = ch;
                break;
            }
        }
        if (!hit) return w;
        // A point on the parent's non-client part stays with the parent.
        if (!PtInRect(&c, POINT{screen.x - sr.left, screen.y - sr.top})) return w;
        w = hit;
    }
}

void RegisterBuiltinClasses() {
    if (g_builtins) return;
    g_builtins = true;
    struct B {
        const char16_t* name;
        WNDPROC proc;
    };
    static const B kBuiltins[] = {
        {u"STATIC", StaticProc},
        {u"BUTTON", ButtonProc},
        {u"EDIT", EditProc},
        {u"LISTBOX", ListBoxProc},
        {u"#32770", DialogWndProc},
        {u"menu_worker", MenuBarProc},
        {u"CommandBar", CommandBarProc},
        {u"#32768", PopupMenuProc},
        {u"HHTaskBar", TaskbarProc},
        {u"tooltips_class32", TooltipProc},
    };
    for (const B& b : kBuiltins) {
        auto c = std::make_shared<WindowClass>();
        c->name = b.name;
        c->proc = b.proc;
        // The instance stays null for these classes. RegisterClassW ignores entries without an
        // instance when it looks for duplicates, so a program may register a class under a
        // built-in name.
        c->background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        if (c->name == u"EDIT") c->style = CS_DBLCLKS;  // a double click selects a word
        g_classes.push_back(c);
    }
}

// Returns a shared pointer that the window keeps, so a class taken out of the list lives on until
// its last window is gone. Null means that the name is null, unknown or an atom not listed below.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name) {
    RegisterBuiltinClasses();
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        // The predefined atoms of dialog templates: 0x80 button ... 0x83 list box.
        switch (reinterpret_cast<uintptr_t>(name)) {
        case 0x80:
            return FindClass(u"BUTTON");
        case 0x81:
            return FindClass(u"EDIT");
        case 0x82:
            return FindClass(u"STATIC");
        case 0x83:
            return FindClass(u"LISTBOX");
        default:
            return nullptr;
        }
    }
    // Searches from the newest entry, so a program's class hides a built-in one with the same
    // name.
    for (auto it = g_classes.rbegin(); it != g_classes.rend(); ++it)
        if (SameClassName((*it)->name, name)) return *it;
    return nullptr;
}

void DestroyAll() {
    // By handle: destroying one window may free others of the list (the
    // menu bar goes with the main window).
    std::vector<HWND> tops;
    for (Window* w : g_created) tops.push_back(w->handle);
    for (HWND h : tops)
        if (FromHandle(h)) DestroyWindow(h);
}

std::vector<Window*>& CreatedTopLevels() { return g_created; }

namespace {

// Offers a new top-level window to a second start once the loop is idle:
// after the first frame, which so does not wait for the socket to be made.
void PublishWhenIdle(void* context) {
    HWND h = static_cast<HWND>(context);
    // Removes itself first, so each window is offered once. The context is the handle and not the
    // record, so a window already gone is simply not found below.
    PlatRemoveIdleSource(PublishWhenIdle, context);
    if (Window* w = FromHandle(h))
        PlatPublishTopLevelWindow(h, w->cls->name.c_str(), w->text.c_str());
}

}  // namespace
}  // namespace wm

using namespace wm;

// ---------------------------------------------------------------------------
// Classes

ATOM RegisterClassW(const WNDCLASSW* wc) {
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc)
        return 0;
    RegisterBuiltinClasses();
    // A duplicate is the same name from the same non-null instance. Entries with a null instance
    // do not block a registration; the newer class then wins in FindClass.
    for (auto& c : g_classes)
        if (SameClassName(c->name, wc->lpszClassName) && c->instance == wc->hInstance &&
            c->instance)
            return 0;
    auto c = std::make_shared<WindowClass>();
    c->name = wc->lpszClassName;
    c->proc = wc->lpfnWndProc;
    c->style = wc->style;
    c->background = wc->hbrBackground;
    c->icon = wc->hIcon;
    c->instance = wc->hInstance;
    // A negative byte count is taken as 0, which keeps the size of the window's extra storage in
    // CreateWindowExW from going wrong.
    c->wndExtra = wc->cbWndExtra > 0 ? wc->cbWndExtra : 0;
    g_classes.push_back(c);
    return static_cast<ATOM>(0xC000 + g_classes.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    for (auto it = g_classes.begin(); it != g_classes.end(); ++it)
        if (SameClassName((*it)->name, className)) {
            g_classes.erase(it);
            return TRUE;
        }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parentHandle, HMENU menuOrId,
                     HINSTANCE instance, LPVOID param) {
    EnsureStarted();
    auto cls = FindClass(className);
    if (!cls) return nullptr;
    Window* parent = FromHandle(parentHandle);
    // A child needs a live parent. A top-level window may do without one and then has no owner.
    if ((style & WS_CHILD) && !parent) return nullptr;

    auto* w = new Window;
    w->handle = reinterpret_cast<HWND>(g_nextHandle);
    g_nextHandle += 0x10;
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style;
    w->exStyle = exStyle;
    w->instance = instance;
    // The pending dialog procedure is used up by the first "#32770" window and cleared at once,
    // before messages go out, so that a window made by a handler does not take it as well.
    if (g_dialogInit && cls->name == u"#32770") {
        w->isDialog = true;
        w->dlgProc = g_dialogInit->proc;
        g_dialogInit = nullptr;
        // A dialog or message box of its own on the desktop, where the
        // backend shows such windows.
        bool apart = false;
        // Asked just for the flag; the rectangle it returns is not needed here.
        PopupArea(&apart);
        if (apart && !(style & WS_CHILD)) w->apart = ApartKind::Dialog;
    }
    // Extra bytes are rounded up to slots of 8: 0 bytes need none, 4 need one and 12 need two.
    w->extra.assign(static_cast<size_t>((cls->wndExtra + 7) / 8), 0);
    if (windowName && !IS_INTRESOURCE(windowName)) w->text = windowName;
    if (style & WS_CHILD) {
        w->parent = parent;
        // For a child the menu argument is its control id; for a top-level window the same
        // argument is the menu.
        w->id = static_cast<int>(reinterpret_cast<intptr_t>(menuOrId));
    } else {
        // The owner is raised to its top level, so passing a control as the parent makes its
        // dialog or main window the owner. BringToTop and DestroyWindow search for owned windows
        // through this link.
        w->owner = parent ? TopLevelOf(parent) : nullptr;
        w->menu = menuOrId;
    }
    // A default in either x or width makes the whole rectangle default, y and height included. A
    // top-level window then takes the work area and follows it later; a child starts empty.
    if (x == CW_USEDEFAULT || width == CW_USEDEFAULT) {
        if (!w->parent) {
            w->placement = Placement::WorkArea;
            w->rect = WorkArea();
        } else {
            w->rect = RECT{0, 0, 0, 0};
        }
    } else {
        w->rect = MirrorInParent(w->parent, RECT{x, y, x + width, y + height});
    }
    InheritLayout(w);
    // The handle must be in the table before WM_CREATE, because handlers look their window up by
    // it, and so do the checks after each message.
    g_windows[reinterpret_cast<uintptr_t>(w->handle)] = w;
    if (w->parent) {
        w->parent->children.push_back(w);
    } else {
        // Put into the list first, then raised, so a new normal window ends up below the topmost
        // ones.
        g_zorder.push_back(w);
        g_created.push_back(w);
        BringToTop(w);
        EnsureSurface(w);
    }
    HWND h = w->handle;

    // Position and size come from the final rectangle, so a handler sees real numbers where the
    // caller passed CW_USEDEFAULT. The parent and the menu are passed on as they came.
    CREATESTRUCTW cs{param,
                     instance,
                     menuOrId,
                     parentHandle,
                     static_cast<int>(w->rect.bottom - w->rect.top),
                     static_cast<int>(w->rect.right - w->rect.left),
                     static_cast<int>(w->rect.top),
                     static_cast<int>(w->rect.left),
                     static_cast<LONG>(style),
                     windowName,
                     className,
                     exStyle};
    // A dialog gets neither WM_CREATE nor the first WM_SIZE from here.
    if (!w->isDialog) {
        LRESULT r = SendMessageW(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
        // A handler can refuse the window with -1 or destroy it during WM_CREATE. Either way the
        // caller gets null, and a window that is still there is destroyed first.
        if (r == -1 || !FromHandle(h)) {
            if (FromHandle(h)) DestroyWindow(h);
            return nullptr;
        }
        RECT c = ClientInWindow(w);
        SendMessageW(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top));
        if (!FromHandle(h)) return nullptr;
    }
    if (!w->parent) {
        if (w->cls->name != u"HHTaskBar" && w->cls->name != u"#32768" &&
            w->cls->name != u"tooltips_class32") {
            // SIGTERM saves and ends the program from its first window on.
            PlatInstallExitSignals();
            PlatAddIdleSource(PublishWhenIdle, h, IdleRounds::kOnWake);  // the first round
        }
        // Dialogs and shell windows are left inactive at creation even when visible, so a menu or
        // tooltip does not take the activation from the window it belongs to.
        if ((style & WS_VISIBLE) && !w->isDialog && !IsShellWindow(w)) Activate(w, WA_ACTIVE);
    }
    InvalidateWindow(w, nullptr, true, true);
    NotifyCreated(h);
    return h;
}

BOOL DestroyWindow(HWND h) {
    if (PlatIsRemoteWindow(h)) return FALSE;
    Window* w = FromHandle(h);
    if (!w || w->destroying) return FALSE;
    // Set before anything is sent: a second DestroyWindow from a handler returns FALSE, and
    // FindWindowW passes the window over while it is being taken down.
    w->destroying = true;
    bool wasActive = (g_active == w);
    // Windows this one owns go first (by handle: one of them may take
    // another with it).
    std::vector<HWND> owned;
    for (Window* o : g_zorder)
        if (o->owner == w) owned.push_back(o->handle);
    for (HWND o : owned)
        if (FromHandle(o)) DestroyWindow(o);
    if (IsVisibleDeep(w) && w->parent) {
        RECT r = w->rect;
        InvalidateWindow(w->parent, &r, true, true);
    }
    // The focus leaves a window that goes away, with the usual notice.
    for (Window* f = g_focus; f; f = f->parent)
        if (f == w) {
            HWND lost = g_focus->handle;
            // Cleared before the message, so GetFocus inside the WM_KILLFOCUS handler does not
            // return the window that is going. The walk up from the focus also catches a focused
            // child further down.
            g_focus = nullptr;
            SendMessageW(lost, WM_KILLFOCUS, 0, 0);
            break;
        }
    NotifyDestroyed(h);
    // Sent while the children and the handle table entry still exist, so a handler can read its
    // controls one last time.
    SendMessageW(h, WM_DESTROY, 0, 0);
    // A copy, since each child takes itself out of w->children as it is destroyed.
    std::vector<Window*> kids = w->children;
    for (Window* c : kids)
        if (FromHandle(c->handle)) DestroyWindow(c->handle);
    if (g_focus == w) g_focus = nullptr;
    if (g_capture == w) g_capture = nullptr;
    KillWindowTimers(h);
    if (!w->parent) {
        // Takes back the idle call in case the loop was not idle since creation. Function and
        // handle must be the same pair as was added.
        PlatRemoveIdleSource(PublishWhenIdle, h);
        PlatUnpublishTopLevelWindow(h);
    }
    ReleaseWindowDCs(w);
    if (w->ownedFont) DeleteObject(w->ownedFont);
    // From here on FromHandle gives null for the handle, while the record itself is still read
    // below.
    g_windows.erase(reinterpret_cast<uintptr_t>(h));
    if (w->parent) {
        auto& v = w->parent->children;
        v.erase(std::remove(v.begin(), v.end(), w), v.end());
    } else {
        g_zorder.erase(std::remove(g_zorder.begin(), g_zorder.end(), w), g_zorder.end());
        g_created.erase(std::remove(g_created.begin(), g_created.end(), w), g_created.end());
        // Windows that still name this one as owner lose the link, so that it does not point at a
        // deleted record.
        for (Window* o : g_zorder)
            if (o->owner == w) o->owner = nullptr;
    }
    if (g_active == w) {
        // Cleared before a successor is activated, so Activate has no old window and sends nothing
        // to the one that is gone.
        g_active = nullptr;
        if (wasActive) {
            // The owner takes over, else the topmost visible, enabled window.
            Window* next = w->owner && FromHandle(w->owner->handle) ? w->owner : nullptr;
            if (!next)
                for (auto it = g_zorder.rbegin(); it != g_zorder.rend(); ++it)
                    if (((*it)->style & WS_VISIBLE) && !((*it)->style & WS_DISABLED) &&
                        !IsShellWindow(*it)) {
                        next = *it;
                        break;
                    }
            if (next) Activate(next, WA_ACTIVE);
        }
    }
    // Must come after the last use of the owner above; the surface and the control state go with
    // the record.
    delete w;
    TaskbarTitleChanged();
    return TRUE;
}

BOOL IsWindow(HWND h) { return FromHandle(h) != nullptr || PlatIsRemoteWindow(h); }

// Returns whether the window was visible before, not whether the call worked, so FALSE also comes
// back for a hidden window that is now shown.
BOOL ShowWindow(HWND h, int cmd) {
    Window* w = FromHandle(h);
    if (!w) return FALSE;
    bool was = (w->style & WS_VISIBLE) != 0;
    bool show = cmd != SW_HIDE;
    if (show)
        w->style |= WS_VISIBLE;
    else
        w->style &= ~WS_VISIBLE;
    // Messages and repainting follow a change alone. The activation further down does not depend
    // on it: SW_SHOW on a visible top-level window still activates and raises it.
    if (was != show) {
        SendMessageW(h, WM_SHOWWINDOW, show, 0);
        if (!FromHandle(h)) return was;
        NotifyShown(h, show);
        if (w->parent) {
            RECT r = w->rect;
            InvalidateWindow(w->parent, &r, true, true);
        }
        if (show) InvalidateWindow(w, nullptr, true, true);
        if (w == Taskbar()) {
            // Windows placed by the work area follow the taskbar.
            for (Window* o : std::vector<Window*>(g_zorder))
                if (o != w && FromHandle(o->handle) &&
                    (o->placement == Placement::WorkArea || o->placement == Placement::FullScreen ||
                     o->placement == Placement::Centered))
                    ApplyPlacement(o);
        }
    }
    if (!w->parent) {
        if (show && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && !IsShellWindow(w))
            Activate(w, WA_ACTIVE);
        // Hiding the active window passes the activation to its owner, else to the frontmost
        // visible window that is not a shell window.
        if (!show && g_active == w) {
            Window* next = w->owner;
            if (!next)
                for (auto it = g_zorder.rbegin(); it != g_zorder.rend(); ++it)
                    if (*it != w && ((*it)->style & WS_VISIBLE) && !IsShellWindow(*it)) {
                        next = *it;
                        break;
                    }
            g_active = nullptr;
            if (next) Activate(next, WA_ACTIVE);
        }
    } else if (!show && g_focus && (g_focus == w)) {
        g_focus = nullptr;
    }
    return was;
}

BOOL UpdateWindow(HWND h) {
    Window* w = FromHandle(h);
    if (!w) return FALSE;
    // Paints the window (and its children) now instead of at the next idle.
    for (int guard = 0; guard < 64; ++guard) {
        Window* p = FindWindowToPaint();
        if (!p) break;
        Window* t = p;
        while (t && t != w) t = t->parent;
        // The window found lies outside `h` and its children, so the loop stops and leaves that
        // one to be painted later.
        if (!t) break;
        SendMessageW(p->handle, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL IsWindowVisible(HWND h) {
    Window* w = FromHandle(h);
    return w && IsVisibleDeep(w);
}

BOOL EnableWindow(HWND h, BOOL enable) {
    Window* w = FromHandle(h);
    if (!w) return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    // True when the state really changes: an enabled window (wasDisabled false) called with FALSE
    // compares false with true and goes on; disabling it a second time does nothing.
    if (wasDisabled != !enable) {
        if (!enable && g_focus && (g_focus == w)) g_focus = nullptr;
        SendMessageW(h, WM_ENABLE, enable, 0);
        InvalidateWindow(w, nullptr, true, false);
        NotifyStateChanged(h);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND h) {
    Window* w = FromHandle(h);
    return w && !(w->style & WS_DISABLED);
}

// A child's parent comes first, else the owner of a top-level window, so a dialog gets the window
// it belongs to.
HWND GetParent(HWND h) {
    Window* w = FromHandle(h);
    if (!w) return nullptr;
    if (w->parent) return w->parent->handle;
    if (w->owner) return w->owner->handle;
    return nullptr;
}

HWND GetWindow(HWND h, UINT rel) {
    Window* w = FromHandle(h);
    if (!w) return nullptr;
    switch (rel) {
    case GW_OWNER:
        return w->owner ? w->owner->handle : nullptr;
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        // Siblings are the parent's children or, for a top-level window, the z-order list. Next
        // and previous follow the order of that list and give null at its ends.
        const std::vector<Window*>& v = w->parent ? w->parent->children : g_zorder;
        auto it = std::find(v.begin(), v.end(), w);
        if (it == v.end()) return nullptr;
        if (rel == GW_HWNDNEXT) return (it + 1) == v.end() ? nullptr : (*(it + 1))->handle;
        return it == v.begin() ? nullptr : (*(it - 1))->handle;
    }
    case GW_HWNDFIRST: {
        const std::vector<Window*>& v = w->parent ? w->parent->children : g_zorder;
        return v.empty() ? nullptr : v.front()->handle;
    }
    case GW_HWNDLAST: {
        const std::vector<Window*>& v = w->parent ? w->parent->children : g_zorder;
        return v.empty() ? nullptr : v.back()->handle;
    }
    }
    return nullptr;
}

HWND GetDesktopWindow() { return nullptr; }

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    EnsureStarted();
    for (Window* w : g_created) {
        if (w->destroying) continue;
        if (className && !SameClassName(w->cls->name, className)) continue;
        if (windowName && w->text != std::u16string(windowName)) continue;
        return w->handle;
    }
    HWND remote = PlatRemoteFindWindow(className, windowName);
    // Noted once however often it is found; GetForegroundWindow goes through this list to see
    // whether one of these windows is in front.
    if (remote && std::find(g_proxies.begin(), g_proxies.end(), remote) == g_proxies.end())
        g_proxies.push_back(remote);
    return remote;
}

namespace wm {
void SetDesktopFocus(bool focused) { g_desktopFocus = focused; }
bool DesktopFocused() { return g_desktopFocus; }
}  // namespace wm

HWND GetForegroundWindow() {
    // Behind another desktop window nothing of this process is in front.
    if (g_active) return g_desktopFocus ? g_active->handle : nullptr;
    // Nothing of this process is in front: a running copy's window may be.
    for (HWND p : g_proxies)
        if (PlatIsRemoteWindow(p) && PlatRemoteIsForeground(p)) return p;
    return nullptr;
}

BOOL SetForegroundWindow(HWND h) {
    if (PlatIsRemoteWindow(h)) return PlatRemoteSetForeground(h);
    Window* w = TopLevelOf(FromHandle(h));
    if (!w) return FALSE;
    // A window under a modal dialog hands the front to the dialog.
    Window* target = w;
    // Looks from front to back for a visible dialog whose chain of owners reaches `w`, so with
    // nested dialogs the frontmost one is taken. The inner break leaves just the chain; the test
    // after it ends the search.
    for (auto it = g_zorder.rbegin(); it != g_zorder.rend(); ++it) {
        Window* o = *it;
        for (Window* up = o->owner; up; up = up->owner)
            if (up == w && (o->style & WS_VISIBLE) && o->isDialog) {
                target = o;
                break;
            }
        if (target != w) break;
    }
    Activate(target, WA_ACTIVE);
    if (Backend* b = CurrentBackend()) b->raise(b);
    return TRUE;
}

HWND GetActiveWindow() { return g_active ? g_active->handle : nullptr; }

HWND SetActiveWindow(HWND h) {
    HWND old = GetActiveWindow();
    Window* w = FromHandle(h);
    if (w) Activate(w, WA_ACTIVE);
    return old;
}

HWND GetFocus() { return g_focus ? g_focus->handle : nullptr; }

HWND SetFocus(HWND h) {
    HWND old = GetFocus();
    Window* w = FromHandle(h);
    // An unknown handle leaves the focus alone, while a null handle goes on and clears it.
    if (h && !w) return nullptr;
    if (w == g_focus) return old;
    if (w) {
        Window* top = TopLevelOf(w);
        // Activation comes before the focus is read again below, since WM_ACTIVATE handlers may
        // move the focus themselves.
        if (top != g_active) Activate(top, WA_ACTIVE);
        // The dialog remembers the control that had the focus last.
        if (top->isDialog && w != top) top->lastFocus = w->handle;
    }
    Window* prev = g_focus;
    g_focus = w;
    NotifyFocused(prev ? prev->handle : nullptr, h);
    if (prev && FromHandle(prev->handle))
        SendMessageW(prev->handle, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    // Skipped when the WM_KILLFOCUS handler has moved the focus on, so a window is not told of a
    // focus it no longer has.
    if (w && g_focus == w) SendMessageW(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetCapture() { return g_capture ? g_capture->handle : nullptr; }

HWND SetCapture(HWND h) {
    HWND old = GetCapture();
    // A null or unknown handle ends the capture. No message goes to the window that had it.
    g_capture = FromHandle(h);
    return old;
}

BOOL ReleaseCapture() {
    g_capture = nullptr;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Hit testing

HWND WindowFromPoint(POINT p) {
    // Goes from front to back and stops at the first visible window that contains the point, then
    // looks among its children. Disabled windows are found as well.
    for (auto it = g_zorder.rbegin(); it != g_zorder.rend(); ++it) {
        Window* w = *it;
        if (!(w->style & WS_VISIBLE)) continue;
        if (PtInRect(&w->rect, p)) return ChildAt(w, p, false)->handle;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Hooks for the other services

HWND PlatFirstTopLevelWindow() {
    for (Window* w : g_created) {
        if (w->destroying) continue;
        const std::u16string& n = w->cls->name;
        if (n == u"HHTaskBar" || n == u"#32768" || n == u"tooltips_class32" ||
            n == u"menu_worker" || n == u"#32770")
            continue;
        return w->handle;
    }
    return nullptr;
}
