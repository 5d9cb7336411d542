// SPDX-License-Identifier: MIT
// The window scroll bar of WS_VSCROLL windows: range and position, its
// drawing, and the WM_VSCROLL requests its arrows, page areas and thumb
// send.
#include <algorithm>

#include "platform/user/wm.h"

namespace wm {
namespace {

// Turns mouse presses and drags on a window's vertical scroll bar into WM_VSCROLL requests, and
// keeps the range, page and position behind it. A press either grabs the thumb or starts a repeat,
// which the message queue drives through ScrollRepeatDue and ScrollRepeatWait; releasing the
// button ends both. The requests do not change the position themselves: the window answers them by
// calling SetScrollInfo or SetScrollPos. Drawing, hit testing and dragging share ThumbRect, so
// they agree on where the thumb is.
int g_dragOffset = 0;

// An arrow or page area held down repeats its request: after 400 ms, then
// every 80 ms, until the button comes up.
struct Repeat {
    // Null while nothing repeats; the other fields count only when it is set.
    HWND window = nullptr;
    int code = 0;
    DWORD due = 0;
};
Repeat g_repeat;
constexpr DWORD kRepeatDelay = 400, kRepeatEvery = 80;

bool Scrollable(const Window* w) { return w->vscroll.nMax > w->vscroll.nMin; }

// The last position still shows a full page: range 0 to 99 with page 25 gives 75. A page of 0
// gives nMax, and one larger than the range gives nMin, so the result is never below nMin.
int MaxPos(const SCROLLINFO& si) {
    int page = si.nPage > 0 ? static_cast<int>(si.nPage) - 1 : 0;
    return std::max(si.nMin, si.nMax - page);
}

// Thumb rectangle in window pixels (empty when nothing scrolls).
RECT ThumbRect(const Window* w, int pos) {
    RECT sb = VScrollRect(w);
    int a = kScrollWidth;
    int track = (sb.bottom - sb.top) - 2 * a;
    if (!Scrollable(w) || track <= 0) return RECT{0, 0, 0, 0};
    const SCROLLINFO& si = w->vscroll;
    int range = si.nMax - si.nMin + 1;
    // With a track of 200, range 0 to 99 and page 25 the thumb is 50 long. At position 30 it
    // starts 150 * 30 / 75 = 60 pixels below the arrow. The products are 64-bit so that large
    // ranges do not overflow.
    int len =
        si.nPage > 0
            ? static_cast<int>(static_cast<long long>(track) * static_cast<int>(si.nPage) / range)
            : a;
    // Keeps the thumb at least an arrow high so it can still be grabbed, but never longer than the
    // track.
    len = std::clamp(len, std::min(a, track), track);
    int span = MaxPos(si) - si.nMin;
    int top =
        sb.top + a +
        (span > 0 ? static_cast<int>(static_cast<long long>(track - len) * (pos - si.nMin) / span)
                  : 0);
    return RECT{sb.left, top, sb.right, top + len};
}

// The inverse of ThumbRect, rounded to the nearest position. With 150 pixels of travel and a span
// of 75, offset 61 gives (61 * 75 + 75) / 150 = 31. Offsets outside the track stop at its ends.
int PosFromThumbTop(const Window* w, int thumbTop) {
    RECT sb = VScrollRect(w);
    // Only the length is used, and it does not depend on the position.
    RECT th = ThumbRect(w, w->vscroll.nMin);
    int len = th.bottom - th.top;
    int track = (sb.bottom - sb.top) - 2 * kScrollWidth - len;
    int span = MaxPos(w->vscroll) - w->vscroll.nMin;
    if (track <= 0 || span <= 0) return w->vscroll.nMin;
    int offset = std::clamp(thumbTop - (sb.top + kScrollWidth), 0, track);
    return w->vscroll.nMin +
           static_cast<int>((static_cast<long long>(offset) * span + track / 2) / track);
}

// Posted, not sent, so the window sees it on a later retrieval. The position has just 16 bits
// here; during a drag SIF_TRACKPOS of GetScrollInfo gives it in full.
void Request(Window* w, int code, int pos) {
    PostMessageW(w->handle, WM_VSCROLL,
                 MAKEWPARAM(code, static_cast<WORD>(static_cast<SHORT>(pos))), 0);
}

void Arrow(HDC dc, const RECT& r, bool up, bool enabled) {
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameSolid(dc, r, kGray);
    HPEN pen = CreatePen(0, 0, enabled ? kBlack : kGray);
    HGDIOBJ old = SelectObject(dc, pen);
    int cx = (r.left + r.right) / 2;
    int cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        // Four rows of 1, 3, 5 and 7 pixels form the triangle, widest at the bottom for up and at
        // the top for down. LineTo leaves out its end point, hence the + 1.
        int y = up ? cy - 2 + i : cy + 1 - i;
        MoveToEx(dc, cx - i, y, nullptr);
        LineTo(dc, cx + i + 1, y);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

void DrawScrollBar(Window* w, HDC dc) {
    RECT sb = VScrollRect(w);
    if (IsRectEmpty(&sb)) return;
    FillSolid(dc, sb, RGB(222, 222, 222));
    bool enabled = Scrollable(w);
    Arrow(dc, RECT{sb.left, sb.top, sb.right, sb.top + kScrollWidth}, true, enabled);
    Arrow(dc, RECT{sb.left, sb.bottom - kScrollWidth, sb.right, sb.bottom}, false, enabled);
    // While dragged, the thumb follows the pointer even if the window has not changed its position
    // yet.
    RECT th = ThumbRect(w, w->thumbTracking ? w->trackPos : w->vscroll.nPos);
    if (!IsRectEmpty(&th)) {
        FillSolid(dc, th, kLightGray);
        FrameSolid(dc, th, kGray);
    }
}

// Returns true when the press was taken; with nothing to scroll it is left to the caller.
bool ScrollBarMouseDown(Window* w, POINT p) {
    RECT sb = VScrollRect(w);
    if (!PtInRect(&sb, p) || !Scrollable(w)) return false;
    int code;
    if (p.y < sb.top + kScrollWidth) {
        code = SB_LINEUP;
    } else if (p.y >= sb.bottom - kScrollWidth) {
        code = SB_LINEDOWN;
    } else {
        RECT th = ThumbRect(w, w->vscroll.nPos);
        if (p.y < th.top) {
            code = SB_PAGEUP;
        } else if (p.y >= th.bottom) {
            code = SB_PAGEDOWN;
        } else {
            w->thumbTracking = true;
            w->trackPos = w->vscroll.nPos;
            // Remembers where the thumb was gripped, so it does not jump to the pointer on the
            // first move.
            g_dragOffset = p.y - th.top;
            return true;
        }
    }
    Request(w, code, 0);
    // The first request has already gone out; repeats follow from the queue until
    // ScrollBarMouseUp.
    g_repeat = Repeat{w->handle, code, Now() + kRepeatDelay};
    return true;
}

// Posts at most one request per call; true tells the queue to look for it.
bool ScrollRepeatDue() {
    if (!g_repeat.window) return false;
    Window* w = FromHandle(g_repeat.window);
    if (!w) {
        g_repeat = Repeat{};
        return false;
    }
    if (static_cast<int32_t>(Now() - g_repeat.due) < 0) return false;
    // Counted from now, so a slow window does not get a burst of overdue repeats.
    g_repeat.due = Now() + kRepeatEvery;
    Request(w, g_repeat.code, 0);
    return true;
}

// Milliseconds until the next repeat, 0 when overdue, -1 when none is running.
int ScrollRepeatWait() {
    if (!g_repeat.window) return -1;
    int32_t left = static_cast<int32_t>(g_repeat.due - Now());
    return left < 0 ? 0 : left;
}

void ScrollBarMouseMove(Window* w, POINT p) {
    if (!w->thumbTracking) return;
    int pos = PosFromThumbTop(w, p.y - g_dragOffset);
    // Several pixels can map to one position; only a change is drawn and reported.
    if (pos == w->trackPos) return;
    w->trackPos = pos;
    w->ncDirty = true;
    Request(w, SB_THUMBTRACK, pos);
}

void ScrollBarMouseUp(Window* w, POINT p) {
    if (g_repeat.window == w->handle) {
        g_repeat = Repeat{};
        Request(w, SB_ENDSCROLL, 0);
        return;
    }
    if (!w->thumbTracking) return;
    // Takes in the release point first, so the final position matches it even without a move event
    // before.
    ScrollBarMouseMove(w, p);
    w->thumbTracking = false;
    w->ncDirty = true;
    Request(w, SB_THUMBPOSITION, w->trackPos);
    Request(w, SB_ENDSCROLL, 0);
}

}  // namespace wm

using namespace wm;

int SetScrollInfo(HWND h, int bar, LPCSCROLLINFO info, BOOL redraw) {
    Window* w = FromHandle(h);
    if (!w || !info || bar != SB_VERT) return 0;
    SCROLLINFO& si = w->vscroll;
    if (info->fMask & SIF_RANGE) {
        si.nMin = info->nMin;
        // A reversed range collapses to nMin, which disables the bar and keeps the clamp bounds
        // below in order.
        si.nMax = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE) si.nPage = info->nPage;
    if (info->fMask & SIF_POS) si.nPos = info->nPos;
    // Done after all parts are stored, so a new range or page can move the position without
    // SIF_POS: position 90 in 0 to 99 becomes 75 when the page is set to 25.
    si.nPos = std::clamp(si.nPos, si.nMin, MaxPos(si));
    if (redraw) w->ncDirty = true;
    return si.nPos;
}

BOOL GetScrollInfo(HWND h, int bar, LPSCROLLINFO info) {
    Window* w = FromHandle(h);
    if (!w || !info || bar != SB_VERT) return FALSE;
    const SCROLLINFO& si = w->vscroll;
    if (info->fMask & SIF_RANGE) {
        info->nMin = si.nMin;
        info->nMax = si.nMax;
    }
    if (info->fMask & SIF_PAGE) info->nPage = si.nPage;
    if (info->fMask & SIF_POS) info->nPos = si.nPos;
    // Outside a drag the tracking position is simply the current one.
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = w->thumbTracking ? w->trackPos : si.nPos;
    return TRUE;
}

// Returns the position before the change; the new one is clamped by SetScrollInfo.
int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
    Window* w = FromHandle(h);
    if (!w || bar != SB_VERT) return 0;
    int old = w->vscroll.nPos;
    SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(h, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND h, int bar) {
    Window* w = FromHandle(h);
    return w && bar == SB_VERT ? w->vscroll.nPos : 0;
}

BOOL SetScrollRange(HWND h, int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO si{sizeof(si), SIF_RANGE, minPos, maxPos, 0, 0, 0};
    return SetScrollInfo(h, bar, &si, redraw) >= 0 && FromHandle(h);
}
