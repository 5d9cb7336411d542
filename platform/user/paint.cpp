// SPDX-License-Identifier: MIT
// Painting: backing surfaces of top-level windows, drawing contexts of
// windows (GetDC, BeginPaint), update rectangles, the non-client parts of
// the Pocket PC look (caption strip, "ok" button, borders, scroll bar) and
// DefWindowProcW.
#include <algorithm>

#include "platform/user/layout.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

// Hands out drawing contexts onto the one surface that a top-level window shares with all its
// descendants, and keeps track of what has to be painted again. Each context is listed in g_dcs
// with its window, so that its origin and clip can be worked out anew when the surface changes.
// InvalidateWindow gathers damage into one rectangle per window, FindWindowToPaint picks the next
// window that has some, and BeginPaint takes the damage over as the clip of its context. Borders,
// caption and scroll bar have a flag of their own and are drawn directly, without a message to the
// program. DefWindowProcW supplies the behaviour for messages a window leaves alone.
struct DCEntry {
    HDC dc;
    Window* window;
    bool paint;      // made by BeginPaint: clipped to the update rectangle
    RECT paintClip;  // in client pixels
    bool nonClient;  // covers the whole window (non-client drawing)
};
std::vector<DCEntry> g_dcs;

// A one-pixel surface that serves measuring without a window and also takes over the contexts of
// windows that are gone.
PlatSurface g_scratchSurface;
HDC g_scratch = nullptr;
HFONT g_captionFont = nullptr;

// The part of the top-level surface that w's client area (or whole window)
// may draw into: its own rectangle cut by every ancestor's client area.
RECT VisibleClip(const Window* w, bool nonClient) {
    // Starting from the window's own rectangle, each ancestor can only shrink the clip; it may end
    // up empty, and then nothing is drawn.
    RECT clip = nonClient ? WindowInSurface(w) : ClientInSurface(w);
    for (const Window* p = w->parent; p; p = p->parent) {
        RECT pc = ClientInSurface(p);
        IntersectRect(&clip, &clip, &pc);
    }
    return clip;
}

// Recomputes origin and clip from the current window positions. The entry must still have a
// window; ReleaseWindowDCs sets it to null, and callers skip such entries.
void PlaceDC(const DCEntry& e) {
    Window* top = TopLevelOf(e.window);
    RECT origin = e.nonClient ? WindowInSurface(e.window) : ClientInSurface(e.window);
    RECT clip = VisibleClip(e.window, e.nonClient);
    if (e.paint) {
        RECT pc = e.paintClip;
        // The update rectangle moves from client to surface coordinates: with the origin at (10,
        // 30), (0, 0, 50, 20) becomes (10, 30, 60, 50).
        OffsetRect(&pc, origin.left, origin.top);
        IntersectRect(&clip, &clip, &pc);
    }
    PlatUpdateSurfaceDC(e.dc, top->surface.get(), origin.left, origin.top, clip);
}

HDC MakeDC(Window* w, bool paint, const RECT& paintClip, bool nonClient) {
    Window* top = TopLevelOf(w);
    // The surface must exist at its current size before a context is made on it.
    EnsureSurface(top);
    RECT origin = nonClient ? WindowInSurface(w) : ClientInSurface(w);
    RECT clip = VisibleClip(w, nonClient);
    HDC dc = PlatCreateSurfaceDC(top->surface.get(), origin.left, origin.top, clip);
    if (!dc) return nullptr;
    DCEntry e{dc, w, paint, paintClip, nonClient};
    // The context was created with the window's full visible clip; this narrows it to the update
    // rectangle.
    if (paint) PlaceDC(e);
    g_dcs.push_back(e);
    return dc;
}

// Deletes just contexts found in the list, so an unknown or already dropped one is ignored. The
// erase ends the loop because it invalidates the iterator.
void DropDC(HDC dc) {
    for (auto it = g_dcs.begin(); it != g_dcs.end(); ++it)
        if (it->dc == dc) {
            g_dcs.erase(it);
            PlatDeleteSurfaceDC(dc);
            return;
        }
}

// Made on first use and then kept, so callers must not delete it.
HFONT CaptionFont() {
    if (!g_captionFont) {
        LOGFONTW lf{};
        lf.lfHeight = 17;
        lf.lfWeight = FW_BOLD;
        g_captionFont = CreateFontIndirectW(&lf);
    }
    return g_captionFont;
}

}  // namespace

// For measuring text before any window exists. The context is shared: whoever selects an object
// into it should put the old one back.
HDC ScratchDC() {
    if (!g_scratch) {
        g_scratchSurface.Resize(1, 1);
        g_scratch = PlatCreateSurfaceDC(&g_scratchSurface, 0, 0, RECT{0, 0, 1, 1});
    }
    return g_scratch;
}

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FrameRect(dc, &r, b);
    DeleteObject(b);
}

// Pairs with EndPaint on the same `ps`. The fill names the whole client area, but the context's
// clip limits it to the part being updated.
HDC BeginControlPaint(Window* w, PAINTSTRUCT* ps, RECT* client) {
    HDC dc = BeginPaint(w->handle, ps);
    GetClientRect(w->handle, client);
    FillRect(dc, client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return dc;
}

HDC BeginControlPaint(Window* w, PAINTSTRUCT* ps, RECT* client, COLORREF background) {
    HDC dc = BeginPaint(w->handle, ps);
    GetClientRect(w->handle, client);
    FillSolid(dc, *client, background);
    return dc;
}

// `size` counts the terminating zero, the result does not: "Hello" into a buffer of 4 stores "Hel"
// and a zero and returns 3.
LRESULT CopyTextOut(const std::u16string& text, WPARAM size, LPARAM buffer) {
    if (size == 0 || !buffer) return 0;
    auto* buf = reinterpret_cast<LPWSTR>(buffer);
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::copy(text.begin(), text.begin() + static_cast<long>(n), buf);
    buf[n] = 0;
    return static_cast<LRESULT>(n);
}

void EnsureSurface(Window* top) {
    if (!top->surface) top->surface = std::make_unique<PlatSurface>();
    const double scale = ScreenScale();
    const int width = static_cast<int>(PlatToDevice(top->rect.right - top->rect.left, scale));
    const int height = static_cast<int>(PlatToDevice(top->rect.bottom - top->rect.top, scale));
    // A change of scale alone also counts, since the same window then needs a different number of
    // device pixels. Contexts already handed out are placed again after the resize.
    if (top->surface->width != width || top->surface->height != height ||
        top->surface->scale != scale) {
        top->surface->scale = scale;
        top->surface->Resize(width, height);
        UpdateWindowDCs(top);
    }
}

void UpdateWindowDCs(Window* w) {
    for (const DCEntry& e : g_dcs) {
        if (!e.window) continue;
        // Walks up from each context's window, so that a change to a parent also reaches the
        // contexts of its descendants.
        for (Window* x = e.window; x; x = x->parent)
            if (x == w) {
                PlaceDC(e);
                break;
            }
    }
}

void ReleaseWindowDCs(Window* w) {
    // Contexts the program still holds stay valid but draw nowhere, until
    // it releases them.
    for (DCEntry& e : g_dcs)
        if (e.window == w) {
            e.window = nullptr;
            PlatUpdateSurfaceDC(e.dc, &g_scratchSurface, 0, 0, RECT{0, 0, 0, 0});
        }
}

// A null rectangle means the whole client area and also marks the non-client parts. `children`
// passes the damage on to visible children; erasing does so even when `children` is false.
void InvalidateWindow(Window* w, const RECT* clientRect, bool erase, bool children) {
    if (!w) return;
    RECT c = ClientInWindow(w);
    RECT all{0, 0, c.right - c.left, c.bottom - c.top};
    RECT r = all;
    if (clientRect) IntersectRect(&r, clientRect, &all);
    if (!IsRectEmpty(&r)) {
        // The damage is one bounding rectangle: adding (90, 90, 100, 100) to (0, 0, 10, 10) gives
        // (0, 0, 100, 100), including the untouched middle.
        UnionRect(&w->update, &w->update, &r);
        if (erase) w->erase = true;
    }
    if (!clientRect) w->ncDirty = true;
    // Children share the surface: a parent that erases paints over them,
    // so they are painted again after it.
    if (!children && !erase) return;
    for (Window* ch : w->children) {
        if (!(ch->style & WS_VISIBLE)) continue;
        RECT inter;
        if (!IntersectRect(&inter, &r, &ch->rect)) continue;
        // Marked here because the overlap may lie wholly in the child's border, where the call
        // below, cut to the client area, would find nothing.
        ch->ncDirty = true;
        RECT cc = ClientInWindow(ch);
        // From the parent's client pixels to the child's: for a child at (20, 30) with a one-pixel
        // border, (25, 40, 60, 50) becomes (4, 9, 39, 19).
        OffsetRect(&inter, -ch->rect.left - cc.left, -ch->rect.top - cc.top);
        InvalidateWindow(ch, &inter, erase, true);
    }
}

// Parent before children, so that what a parent paints over its children is covered again by
// theirs. A hidden window ends the search of its branch, while one with redraw off is passed over
// and its children are still searched.
static Window* PaintSearch(Window* w) {
    if (!(w->style & WS_VISIBLE)) return nullptr;
    if (w->ncDirty) DrawNonClient(w);
    if (!IsRectEmpty(&w->update) && w->redraw) return w;
    for (Window* ch : w->children)
        if (Window* p = PaintSearch(ch)) return p;
    return nullptr;
}

// Gives one window at a time. BeginPaint empties the update rectangle, which lets the next call
// move on; a window that never calls it is found again.
Window* FindWindowToPaint() {
    for (Window* w : ZOrder())
        if (Window* p = PaintSearch(w)) return p;
    return nullptr;
}

void DrawNonClient(Window* w) {
    w->ncDirty = false;
    if (!IsVisibleDeep(w)) return;
    RECT wr{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    bool frame = (w->style & (WS_BORDER | WS_DLGFRAME)) != 0 || CaptionHeight(w) > 0;
    if (!frame && !CaptionHeight(w) && !(w->style & WS_VSCROLL)) return;
    // A whole-window context, so (0, 0) is the window's outer corner and not that of its client
    // area.
    HDC dc = MakeDC(w, false, RECT{}, true);
    if (!dc) return;
    if (frame) {
        FrameSolid(dc, wr, IsTopLevel(w) ? kBlack : kGray);
    }
    if (int ch = CaptionHeight(w)) {
        // Inside the one-pixel frame; the last two rows of the caption hold the separating line.
        RECT cap{1, 1, wr.right - 1, ch};
        FillRect(dc, &cap, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FillSolid(dc, RECT{cap.left, ch - 2, cap.right, ch}, kCaptionLine);
        HGDIOBJ oldFont = SelectObject(dc, CaptionFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kBlack);
        const int okRoom = HasCaptionOk(w) ? CaptionOkWidth() + 10 : 6;
        // The title keeps clear of the "ok" button, which takes the opposite side when the window
        // is mirrored, so the two margins swap.
        RECT title{cap.left + (Mirrored(w) ? okRoom : 6), 0, cap.right - (Mirrored(w) ? 6 : okRoom),
                   ch - 2};
        DrawTextW(dc, w->text.c_str(), static_cast<int>(w->text.size()), &title,
                  TextFormat(w, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX));
        if (HasCaptionOk(w)) {
            RECT ok = CaptionOkRect(w);
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
            RoundRect(dc, ok.left, ok.top, ok.right, ok.bottom, 6, 6);
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
            const char16_t* okText = UiText(UiWord::CaptionOk);
            DrawTextW(dc, okText, -1, &ok,
                      TextFormat(w, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX));
        }
        SelectObject(dc, oldFont);
    }
    if (w->style & WS_VSCROLL) DrawScrollBar(w, dc);
    DropDC(dc);
}

}  // namespace wm

using namespace wm;

HDC GetDC(HWND h) {
    Window* w = FromHandle(h);
    if (!w) return nullptr;
    HDC dc = MakeDC(w, false, RECT{}, false);
    // Also noted on the window, a list that ReleaseDC has to keep in step with g_dcs.
    if (dc) w->dcs.push_back(dc);
    return dc;
}

int ReleaseDC(HWND, HDC dc) {
    for (const DCEntry& e : g_dcs)
        if (e.dc == dc) {
            // No window means it was destroyed while the program held the context; then just the
            // context itself is left to delete.
            if (e.window) {
                auto& v = e.window->dcs;
                v.erase(std::remove(v.begin(), v.end(), dc), v.end());
            }
            // This erases the entry `e` refers to, so neither it nor the loop may be used
            // afterwards.
            DropDC(dc);
            return 1;
        }
    return 0;
}

HDC BeginPaint(HWND h, PAINTSTRUCT* ps) {
    Window* w = FromHandle(h);
    if (!w || !ps) return nullptr;
    *ps = PAINTSTRUCT{};
    if (w->ncDirty) DrawNonClient(w);
    RECT update = w->update;
    bool erase = w->erase;
    // Emptied before the erase message goes out, so damage added while painting is kept for the
    // next round.
    w->update = RECT{0, 0, 0, 0};
    w->erase = false;
    HDC dc = MakeDC(w, true, update, false);
    ps->hdc = dc;
    ps->rcPaint = update;
    ps->fErase = TRUE;
    if (dc && erase)
        ps->fErase = SendMessageW(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (!ps || !ps->hdc) return FALSE;
    // BeginPaint does not note its context on the window, so dropping it from g_dcs is enough.
    DropDC(ps->hdc);
    return TRUE;
}

BOOL InvalidateRect(HWND h, const RECT* rect, BOOL erase) {
    Window* w = FromHandle(h);
    if (!w) return FALSE;
    InvalidateWindow(w, rect, erase != FALSE, true);
    return TRUE;
}

BOOL ValidateRect(HWND h, const RECT* rect) {
    Window* w = FromHandle(h);
    if (!w) return FALSE;
    if (!rect) {
        w->update = RECT{0, 0, 0, 0};
        w->erase = false;
        return TRUE;
    }
    // A rectangle that covers the update area validates it; a partial one
    // leaves the union in place (the update area is one rectangle).
    if (rect->left <= w->update.left && rect->top <= w->update.top &&
        rect->right >= w->update.right && rect->bottom >= w->update.bottom) {
        w->update = RECT{0, 0, 0, 0};
        w->erase = false;
    }
    return TRUE;
}

LRESULT DefWindowProcW(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(h);
    if (!w) return 0;
    switch (msg) {
    case WM_CLOSE:
        DestroyWindow(h);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty pair is needed: it clears the update rectangle, without which
        // FindWindowToPaint would return this window again and again, and it has the background
        // erased.
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls->background;
        // Zero says nothing was erased, which BeginPaint passes on as fErase for the painter to
        // see.
        if (!brush) return 0;
        RECT c;
        GetClientRect(h, &c);
        FillRect(reinterpret_cast<HDC>(wParam), &c, brush);
        return 1;
    }
    case WM_SETTEXT:
        w->text = lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
        // Only the non-client parts are marked, which is where the caption shows the text; a
        // control showing it in its client area must invalidate that itself.
        w->ncDirty = true;
        if (IsTopLevel(w)) TaskbarTitleChanged();
        return TRUE;
    case WM_GETTEXT:
        return CopyTextOut(w->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateWindow(w, nullptr, true, false);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(w->font);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        // A control that does not scroll hands the turn to its parent.
        return w->parent ? SendMessageW(w->parent->handle, msg, wParam, lParam) : 0;
    case WM_SETREDRAW:
        // Damage still gathers while redraw is off, but PaintSearch does not report the window.
        // Turning it on repaints everything, children included.
        w->redraw = wParam != 0;
        if (w->redraw) InvalidateWindow(w, nullptr, true, true);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            Window* f = FocusWindow();
            // A focus already somewhere inside this window stays where it is.
            if (!f || TopLevelOf(f) != w) SetFocus(h);
        }
        return 0;
    case WM_HELP:
        if (w->parent) return SendMessageW(w->parent->handle, WM_HELP, wParam, lParam);
        return 0;
    case WM_RBUTTONUP: {
        // Letting the right button go asks for the context menu there.
        POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        ClientToScreen(h, &at);
        return SendMessageW(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h),
                            MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(at.x)),
                                       static_cast<WORD>(static_cast<SHORT>(at.y))));
    }
    case WM_CONTEXTMENU:
        // Climbs from parent to parent until a window handles it or the top level is reached.
        if (w->parent) return SendMessageW(w->parent->handle, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    }
    return 0;
}
