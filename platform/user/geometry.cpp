// SPDX-License-Identifier: MIT
// Window geometry: client and window rectangles, moving and sizing,
// client/screen conversions, rectangle helpers and the system metrics.
#include <algorithm>

#include "platform/user/layout.h"
#include "platform/user/wm.h"

namespace wm {

// Frame geometry of a window: where its client area, caption and scroll
// bar lie, in its own and in surface coordinates.
RECT ClientInWindow(const Window* w) {
    // Starts as the whole window in its own coordinates, then loses the caption or border, and
    // after that the scroll bar. With a border only, 100 by 80 gives {1, 1, 99, 79}.
    RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    if (CaptionHeight(w)) {
        // The caption strip on top, a one-pixel frame on the other sides.
        r = RECT{1, CaptionHeight(w), r.right - 1, r.bottom - 1};
    } else if (w->style & (WS_BORDER | WS_DLGFRAME)) {
        InflateRect(&r, -1, -1);
    }
    // The scroll bar is at the right edge, or the left one when mirrored.
    if (w->style & WS_VSCROLL) (Mirrored(w) ? r.left += kScrollWidth : r.right -= kScrollWidth);
    // A window smaller than its frame and scroll bar gets an empty client area, not an inverted
    // one.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// A child's rect is relative to its parent's client area, so each step up adds the child's
// position and that client's offset. A child at 10, 20 in a client starting at 1, 1 lies at 11,
// 21. The loop ends before adding the top-level window's own position, which ScreenRect adds.
RECT WindowInSurface(const Window* w) {
    RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    for (const Window* p = w; p->parent; p = p->parent) {
        RECT pc = ClientInWindow(p->parent);
        OffsetRect(&r, p->rect.left + pc.left, p->rect.top + pc.top);
    }
    return r;
}

RECT ClientInSurface(const Window* w) {
    RECT wr = WindowInSurface(w);
    RECT c = ClientInWindow(w);
    OffsetRect(&c, wr.left, wr.top);
    return c;
}

RECT ScreenRect(const Window* w) {
    const Window* top = w;
    while (top->parent) top = top->parent;
    RECT r = WindowInSurface(w);
    OffsetRect(&r, top->rect.left, top->rect.top);
    return r;
}

int CaptionHeight(const Window* w) {
    // WS_CAPTION is made of more than one bit, including the border's, so the whole mask is
    // compared; a plain border is no caption.
    if (IsTopLevel(w) && (w->style & WS_CAPTION) == WS_CAPTION) return kCaptionHeight;
    return 0;
}

bool HasCaptionOk(const Window* w) {
    return CaptionHeight(w) > 0 && ((w->exStyle & WS_EX_CAPTIONOKBTN) || w->doneButton);
}

// In window coordinates and without a check that the button exists, so ask HasCaptionOk first. At
// width 240 with a button 30 wide, it spans 206 to 236, or 4 to 34 when mirrored.
RECT CaptionOkRect(const Window* w) {
    int width = w->rect.right - w->rect.left;
    const int okWidth = CaptionOkWidth();
    if (Mirrored(w)) return RECT{4, 3, 4 + okWidth, kCaptionHeight - 4};
    return RECT{width - 4 - okWidth, 3, width - 4, kCaptionHeight - 4};
}

RECT VScrollRect(const Window* w) {
    if (!(w->style & WS_VSCROLL)) return RECT{0, 0, 0, 0};
    // ClientInWindow has already cut the bar's width off, so the bar is the strip just outside
    // that edge.
    RECT c = ClientInWindow(w);
    if (Mirrored(w)) return RECT{c.left - kScrollWidth, c.top, c.left, c.bottom};
    return RECT{c.right, c.top, c.right + kScrollWidth, c.bottom};
}

}  // namespace wm

using namespace wm;

// The result starts at 0, 0; only the size comes from ClientInWindow.
BOOL GetClientRect(HWND h, LPRECT r) {
    Window* w = FromHandle(h);
    if (!w || !r) return FALSE;
    RECT c = ClientInWindow(w);
    *r = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

BOOL GetWindowRect(HWND h, LPRECT r) {
    Window* w = FromHandle(h);
    if (!w || !r) return FALSE;
    *r = ScreenRect(w);
    return TRUE;
}

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
    Window* w = FromHandle(h);
    if (!w) return FALSE;
    // An explicit move makes the placement Free, except for a BottomBar window, which keeps its
    // own.
    if (w->placement != Placement::BottomBar) w->placement = Placement::Free;
    SetWindowRectInternal(w, MirrorInParent(w->parent, RECT{x, y, x + width, y + height}), repaint,
                          true);
    return TRUE;
}

BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Window* w = FromHandle(h);
    if (!w) return FALSE;
    // A mirrored parent's children are placed from its right edge.
    RECT r = MirrorInParent(w->parent, w->rect);
    // Moves the rectangle so that its left top is x, y and its size stays. This comes before the
    // sizing, which builds right and bottom from the new corner.
    if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + cx;
        r.bottom = r.top + cy;
    }
    // Converts back to the stored form; the caller's x and y only make sense between the two
    // conversions.
    r = MirrorInParent(w->parent, r);
    // A call with SWP_NOMOVE, such as a pure resize, leaves the placement alone.
    if (!(flags & (SWP_NOMOVE | SWP_NOSIZE)) || !(flags & SWP_NOMOVE))
        if (w->placement != Placement::BottomBar) w->placement = Placement::Free;
    SetWindowRectInternal(w, r, !(flags & SWP_NOREDRAW), true);
    // The window may have been destroyed while its rectangle was being set, so w is not used again
    // unless the handle still resolves.
    if (!FromHandle(h)) return TRUE;
    // Stacking applies to top-level windows only. The topmost bit changes even with
    // SWP_NOACTIVATE, but the window is then not raised.
    if (!(flags & SWP_NOZORDER) && !w->parent) {
        if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
        if (!(flags & SWP_NOACTIVATE)) BringToTop(w);
    }
    // Done last, so a window being shown appears at its new place and size.
    if (flags & SWP_SHOWWINDOW) ShowWindow(h, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(h, SW_HIDE);
    return TRUE;
}

namespace {

// Moves *p by the screen position of h's client area, `sign` times.
BOOL ShiftByClientOrigin(HWND h, POINT* p, int sign) {
    Window* w = FromHandle(h);
    if (!w || !p) return FALSE;
    const RECT s = ScreenRect(w);
    const RECT c = ClientInWindow(w);
    // For a window at 100, 50 whose client starts at 1, 1, sign 1 turns (5, 5) into (106, 56) and
    // sign -1 turns it back.
    p->x += sign * (s.left + c.left);
    p->y += sign * (s.top + c.top);
    return TRUE;
}

}  // namespace

BOOL ClientToScreen(HWND h, POINT* p) { return ShiftByClientOrigin(h, p, 1); }

BOOL ScreenToClient(HWND h, POINT* p) { return ShiftByClientOrigin(h, p, -1); }

// ---------------------------------------------------------------------------
// Rectangles

BOOL SetRect(LPRECT r, int l, int t, int rt, int b) {
    if (!r) return FALSE;
    *r = RECT{l, t, rt, b};
    return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT d, const RECT* s) {
    if (!d || !s) return FALSE;
    *d = *s;
    return TRUE;
}
// Negative amounts shrink, and nothing stops the sides from crossing; TextArea and ClientInWindow
// correct that themselves.
BOOL InflateRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}
// A null pointer counts as empty, and so does a rectangle with crossed sides.
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
BOOL IntersectRect(LPRECT d, const RECT* a, const RECT* b) {
    if (!d || !a || !b) return FALSE;
    // Built in a local so that d may be the same rectangle as a or b. Rectangles that only touch
    // do not intersect: 0 to 10 and 10 to 20 give left 10 and right 10, which is empty.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *d = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *d = r;
    return TRUE;
}
BOOL UnionRect(LPRECT d, const RECT* a, const RECT* b) {
    if (!d || !a || !b) return FALSE;
    // An empty rectangle does not stretch the union, wherever it lies; two empty ones give zeros
    // and FALSE.
    if (IsRectEmpty(a)) {
        *d = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
        return !IsRectEmpty(d);
    }
    if (IsRectEmpty(b)) {
        *d = *a;
        return TRUE;
    }
    *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
    return TRUE;
}
// Right and bottom are outside: with 0 to 10, 9 is in and 10 is not, so a point never hits two
// adjacent rectangles.
BOOL PtInRect(const RECT* r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return ScreenWidth();
    case SM_CYSCREEN:
        return ScreenHeight();
    case SM_CXVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVSCROLL:
    case SM_CYHSCROLL:
        return kScrollWidth;
    case SM_CYCAPTION:
        return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 1;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return kScrollWidth;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return kMenuBarHeight;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    }
    // An index not listed above reports 0.
    return 0;
}
