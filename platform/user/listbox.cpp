// SPDX-License-Identifier: MIT
// The list box: sorted or unsorted strings, one selection, prefix search
// ignoring case, notifications to the parent, scrolling by its window
// scroll bar and by keys.
#include <algorithm>

#include "platform/user/layout.h"
#include "platform/user/observer.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

// Keeps a list box's strings, selection and scroll position, and answers its messages. ListBoxProc
// is the entry: item changes end in Changed, selection changes in Select and scrolling in
// ScrollTo, and these redraw the window. UpdateBar is where the first shown row is brought into
// range, so code that alters the items or that row must reach it. Typed letters are matched by key
// through VkKeyScanW, with a flag passed from WM_KEYDOWN to WM_CHAR so that one keystroke selects
// once.
struct ListState : ControlState {
    std::vector<std::u16string> items;
    // Index into items, or -1 for no selection; inserting and deleting must shift it along with
    // its item.
    int sel = -1;
    int top = 0;
    bool letterKeyTaken = false;  // the last key down selected by its letter
};

// The state is made on first use. The cast relies on nothing but a ListState being stored in the
// control of such a window.
ListState* ListOf(Window* w) {
    if (!w->control) w->control = std::make_unique<ListState>();
    return static_cast<ListState*>(w->control.get());
}

HFONT FontOf(const Window* w) { return w->font ? w->font : SystemFont(); }

int ItemHeight(Window* w) {
    HDC dc = ScratchDC();
    HGDIOBJ old = SelectObject(dc, FontOf(w));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    // Never below 1, because VisibleRows and the mouse handling divide by it.
    return std::max<int>(1, tm.tmHeight + 2);
}

int VisibleRows(Window* w) {
    RECT c;
    GetClientRect(w->handle, &c);
    // Counts whole rows only: a client 100 high with rows of 18 holds 5. A client lower than one
    // row still counts as 1, which keeps the paging sums valid.
    return std::max(1, static_cast<int>(c.bottom - c.top) / ItemHeight(w));
}

int Count(ListState* st) { return static_cast<int>(st->items.size()); }

void Notify(Window* w, int code) {
    // Without LBS_NOTIFY the parent hears nothing, focus changes included.
    if (!(w->style & LBS_NOTIFY) || !w->parent) return;
    SendMessageW(w->parent->handle, WM_COMMAND, MAKEWPARAM(w->id, code),
                 reinterpret_cast<LPARAM>(w->handle));
}

void UpdateBar(Window* w) {
    ListState* st = ListOf(w);
    int rows = VisibleRows(w);
    // With 10 items and 4 rows the last valid top is 6. The clamp runs before the style test, so
    // boxes without a scroll bar are kept in range too.
    int maxTop = std::max(0, Count(st) - rows);
    st->top = std::clamp(st->top, 0, maxTop);
    if (!(w->style & WS_VSCROLL)) return;
    // The range ends at the last index and the page is the row count, so the bar's own furthest
    // position, 9 - 4 + 1 = 6 for 10 items and 4 rows, agrees with maxTop.
    SCROLLINFO si{sizeof(si),
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  std::max(0, Count(st) - 1),
                  static_cast<UINT>(rows),
                  st->top,
                  0};
    if (Count(st) <= rows) si.nMax = 0;
    SetScrollInfo(w->handle, SB_VERT, &si, TRUE);
}

// Scrolls no further than needed: with 4 rows, index 9 below the view makes top 6. A negative
// index returns before UpdateBar.
void Show(Window* w, int index) {
    ListState* st = ListOf(w);
    if (index < 0) return;
    int rows = VisibleRows(w);
    if (index < st->top) st->top = index;
    if (index >= st->top + rows) st->top = index - rows + 1;
    UpdateBar(w);
}

void Changed(Window* w) {
    UpdateBar(w);
    InvalidateWindow(w, nullptr, true, false);
    NotifyTextChanged(w->handle);
}

bool StartsWithIgnoringCase(const std::u16string& s, const std::u16string& prefix) {
    if (prefix.size() > s.size()) return false;
    return ToLower16(s.substr(0, prefix.size())) == ToLower16(prefix);
}

int Find(ListState* st, int start, const std::u16string& text, bool exact) {
    int n = Count(st);
    if (n == 0) return LB_ERR;
    // The search begins after start and wraps, so start itself is tried last: from 2 among 5 items
    // the order is 3, 4, 0, 1, 2. A start out of range, such as -1, begins at 0.
    int first = (start < 0 || start >= n) ? 0 : start + 1;
    std::u16string lower = ToLower16(text);
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        const std::u16string& s = st->items[static_cast<size_t>(i)];
        if (exact ? ToLower16(s) == lower : StartsWithIgnoringCase(s, text)) return i;
    }
    return LB_ERR;
}

// The next item after `start` (round to the first) that starts with a
// letter or digit typed with `key`, in the Latin or the Hebrew layout
// (VkKeyScanW), or LB_ERR.
int FindByKey(ListState* st, int start, WPARAM key) {
    const int n = Count(st);
    const int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        const std::u16string& s = st->items[static_cast<size_t>(i)];
        // Keys are compared, not characters: "Arial" gives 0x141, whose low byte matches the A
        // key, and an item starting with alef matches T. Empty items and characters without a key
        // give -1, which must be ruled out before masking, or it would pass as key 0xFF.
        const SHORT typed = s.empty() ? -1 : VkKeyScanW(s[0]);
        if (typed >= 0 && static_cast<WPARAM>(typed & 0xFF) == key) return i;
    }
    return LB_ERR;
}

int Insert(Window* w, int index, const std::u16string& s) {
    ListState* st = ListOf(w);
    int n = Count(st);
    // A negative index, or one past the end, appends.
    if (index < 0 || index > n) index = n;
    st->items.insert(st->items.begin() + index, s);
    // Keeps the same item selected: with sel 2, inserting at 1 makes it 3.
    if (st->sel >= index) ++st->sel;
    Changed(w);
    return index;
}

void Select(Window* w, int index, bool notify) {
    ListState* st = ListOf(w);
    // Choosing the selected item again neither scrolls nor notifies.
    if (index == st->sel) return;
    st->sel = index;
    Show(w, index);
    InvalidateWindow(w, nullptr, true, false);
    NotifyStateChanged(w->handle);
    // Comes last, when the state is already up to date, because the parent's handler may change or
    // destroy the list. The callers that ask for it return straight after.
    if (notify) Notify(w, LBN_SELCHANGE);
}

void Paint(Window* w) {
    ListState* st = ListOf(w);
    PAINTSTRUCT ps;
    RECT c;
    HDC dc = BeginControlPaint(w, &ps, &c);
    HGDIOBJ old = SelectObject(dc, FontOf(w));
    SetBkMode(dc, TRANSPARENT);
    int ih = ItemHeight(w);
    bool focused = GetFocus() == w->handle;
    // Runs until y passes the bottom, so a row cut off by the edge is drawn although VisibleRows
    // does not count it.
    for (int i = st->top, y = 0; i < Count(st) && y < c.bottom; ++i, y += ih) {
        RECT row{c.left, y, c.right, y + ih};
        if (i == st->sel) {
            FillSolid(dc, row, kBlue);
            SetTextColor(dc, kWhite);
        } else {
            SetTextColor(dc, (w->style & WS_DISABLED) ? kGray : kBlack);
        }
        RECT t{row.left + 2, row.top, row.right - 2, row.bottom};
        const std::u16string& s = st->items[static_cast<size_t>(i)];
        // WS_EX_RIGHT: rows flush with the right edge (right-to-left rows
        // in a box that is not mirrored).
        const UINT align = (w->exStyle & WS_EX_RIGHT) ? DT_RIGHT : DT_LEFT;
        DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &t,
                  TextFormat(w, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX));
        if (i == st->sel && focused) {
            FrameSolid(dc, row, kBlack);
        }
    }
    if (focused && st->sel < 0) {
        // Nothing selected: the first row shown carries the focus.
        RECT row{c.left, 0, c.right, std::min<LONG>(ih, c.bottom)};
        FrameSolid(dc, row, kBlack);
    }
    SelectObject(dc, old);
    EndPaint(w->handle, &ps);
}

// Any top may be passed, since UpdateBar clamps it; SB_BOTTOM passes the item count for that
// reason. Comparing after the clamp avoids a repaint when the list is already at its end.
void ScrollTo(Window* w, int top) {
    ListState* st = ListOf(w);
    int old = st->top;
    st->top = top;
    UpdateBar(w);
    if (st->top != old) InvalidateWindow(w, nullptr, true, false);
}

}  // namespace

LRESULT ListBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(h);
    if (!w) return 0;
    ListState* st = ListOf(w);
    auto text = [&]() {
        return lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
    };
    // Made signed so that a caller's -1 arrives as -1.
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (msg) {
    case WM_PAINT:
        Paint(w);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
    case WM_SETFONT:
        if (msg == WM_SETFONT) w->font = reinterpret_cast<HFONT>(wParam);
        // A new size or font changes how many rows fit, so the selected item is brought back into
        // view.
        Show(w, st->sel);
        // Still needed after Show, which does nothing when no item is selected.
        UpdateBar(w);
        InvalidateWindow(w, nullptr, true, false);
        return 0;
    case LB_ADDSTRING: {
        std::u16string s = text();
        int at = Count(st);
        if (w->style & LBS_SORT) {
            std::u16string key = ToLower16(s);
            // Equal strings go after those already there. The binary search needs the items in
            // this lower-case order, while LB_INSERTSTRING places by index without regard to it.
            auto it = std::upper_bound(st->items.begin(), st->items.end(), key,
                                       [](const std::u16string& k, const std::u16string& item) {
                                           return k < ToLower16(item);
                                       });
            at = static_cast<int>(it - st->items.begin());
        }
        return Insert(w, at, s);
    }
    case LB_INSERTSTRING:
        // Only an index beyond the end is an error; -1 passes and Insert appends.
        if (index > Count(st)) return LB_ERR;
        return Insert(w, index, text());
    case LB_DELETESTRING:
        if (index < 0 || index >= Count(st)) return LB_ERR;
        st->items.erase(st->items.begin() + index);
        // Deleting the selected item leaves none selected, and the parent is not notified.
        if (st->sel == index)
            st->sel = -1;
        else if (st->sel > index)
            --st->sel;
        Changed(w);
        return Count(st);
    case LB_RESETCONTENT:
        st->items.clear();
        st->sel = -1;
        st->top = 0;
        Changed(w);
        return 0;
    case LB_SETCURSEL:
        // An index out of range, -1 included, clears the selection and still returns LB_ERR.
        if (index < 0 || index >= Count(st)) {
            Select(w, -1, false);
            return LB_ERR;
        }
        Select(w, index, false);
        return index;
    case LB_GETCURSEL:
        return st->sel >= 0 ? st->sel : LB_ERR;
    case LB_GETTEXT: {
        if (index < 0 || index >= Count(st) || !lParam) return LB_ERR;
        const std::u16string& s = st->items[static_cast<size_t>(index)];
        auto* buf = reinterpret_cast<LPWSTR>(lParam);
        // No length is passed, so the caller's buffer must hold one character more than
        // LB_GETTEXTLEN reports, for the final zero.
        std::copy(s.begin(), s.end(), buf);
        buf[s.size()] = 0;
        return static_cast<LRESULT>(s.size());
    }
    case LB_GETTEXTLEN:
        if (index < 0 || index >= Count(st)) return LB_ERR;
        return static_cast<LRESULT>(st->items[static_cast<size_t>(index)].size());
    case LB_GETCOUNT:
        return Count(st);
    case LB_FINDSTRING:
        return Find(st, index, text(), false);
    case LB_FINDSTRINGEXACT:
        return Find(st, index, text(), true);
    case LB_SELECTSTRING: {
        int found = Find(st, index, text(), false);
        if (found == LB_ERR) return LB_ERR;
        Select(w, found, false);
        return found;
    }
    case LB_GETTOPINDEX:
        return st->top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted even for an empty list.
        if (index < 0 || index >= std::max(1, Count(st))) return LB_ERR;
        ScrollTo(w, index);
        return 0;
    case LB_GETITEMHEIGHT:
        return ItemHeight(w);
    case WM_LBUTTONDOWN: {
        SetFocus(h);
        // Focus handlers run inside SetFocus and may destroy the window, so it is looked up again.
        if (!(w = FromHandle(h))) return 0;
        int y = static_cast<SHORT>(HIWORD(lParam));
        int row = st->top + y / ItemHeight(w);
        // The sign of y is tested as well as the row, because a small negative y divides to 0 and
        // would hit the top row.
        if (y >= 0 && row < Count(st)) Select(w, row, true);
        return 0;
    }
    case WM_CHAR: {
        // A typed letter whose key came without a key code (or one that
        // selected nothing): its key selects as a key down would.
        const bool taken = st->letterKeyTaken;
        // Cleared at each character, so a key down holds back just one WM_CHAR. Without the flag,
        // a Hebrew letter whose key down already selected an item would move on to the next match.
        st->letterKeyTaken = false;
        const SHORT key = VkKeyScanW(static_cast<WCHAR>(wParam));
        if (taken || wParam <= 0x7F || key < 0) return 0;
        const int found = FindByKey(st, st->sel, static_cast<WPARAM>(key & 0xFF));
        if (found != LB_ERR) Select(w, found, true);
        return 0;
    }
    case WM_KEYDOWN: {
        if (Count(st) == 0) return 0;
        int rows = VisibleRows(w);
        int to = st->sel;
        switch (wParam) {
        case VK_UP:
            to = st->sel <= 0 ? 0 : st->sel - 1;
            break;
        case VK_DOWN:
            to = st->sel + 1;
            break;
        case VK_PRIOR:
            // Paging keeps one row of overlap: from 6 with 4 rows, up goes to 3 and down to 9.
            to = std::max(0, st->sel - rows + 1);
            break;
        case VK_NEXT:
            to = st->sel + rows - 1;
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = Count(st) - 1;
            break;
        default: {
            // A letter or digit selects the next item that starts with it,
            // as desktop lists do (a family among many in the font dialog):
            // a Latin letter or the Hebrew one on the same key.
            st->letterKeyTaken = false;
            // The VK_OEM range takes in the semicolon, comma and period keys, on which VkKeyScanW
            // places three of the Hebrew letters.
            const bool letter = (wParam >= 'A' && wParam <= 'Z') ||
                                (wParam >= '0' && wParam <= '9') ||
                                (wParam >= VK_OEM_1 && wParam <= VK_OEM_7);
            // Ctrl and Alt combinations do not select; the state is that of the event
            // KeyboardTakes last recorded.
            if (!letter || (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000))
                return 0;
            const int found = FindByKey(st, st->sel, wParam);
            if (found == LB_ERR) return 0;
            st->letterKeyTaken = true;
            to = found;
        }
        }
        // The clamp lets the cases above overshoot: Down on the last item stays there, and Select
        // then does nothing.
        Select(w, std::clamp(to, 0, Count(st) - 1), true);
        return 0;
    }
    case WM_MOUSEWHEEL:
        ScrollTo(w, st->top + WheelLines(w, wParam));
        return 0;
    case WM_VSCROLL: {
        int rows = VisibleRows(w);
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            ScrollTo(w, st->top - 1);
            break;
        case SB_LINEDOWN:
            ScrollTo(w, st->top + 1);
            break;
        case SB_PAGEUP:
            ScrollTo(w, st->top - rows);
            break;
        case SB_PAGEDOWN:
            ScrollTo(w, st->top + rows);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The position comes in 16 signed bits, so dragging reaches row 32767 at most.
            ScrollTo(w, static_cast<SHORT>(HIWORD(wParam)));
            break;
        case SB_TOP:
            ScrollTo(w, 0);
            break;
        case SB_BOTTOM:
            ScrollTo(w, Count(st));
            break;
        }
        return 0;
    }
    case WM_SETFOCUS:
        InvalidateWindow(w, nullptr, true, false);
        Notify(w, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        InvalidateWindow(w, nullptr, true, false);
        Notify(w, LBN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        // Asks a dialog to leave arrows and characters to the list; Tab and Enter are not claimed.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
    return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace wm
