// SPDX-License-Identifier: MIT
// The edit control: single-line (with horizontal scrolling) and multi-line
// (word-wrapped, vertical scrolling), left, centred or right aligned, with
// caret, selection, typing from WM_CHAR, a length limit and the EM_*
// messages the dialogs send. The text is kept, and every message speaks of
// it, in reading order. A single line is shown in the bidirectional order
// (editline.h) and right-aligned when it runs right to left; the arrow keys
// move its caret on the screen. A multi-line box, and a single line that
// is held in screen order (ES_SCREENORDER), are drawn left to right as
// stored, so a box of Hebrew the program fills shows what it put in it.
#include <algorithm>

#include "platform/user/editline.h"
#include "platform/user/layout.h"
#include "platform/user/observer.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

// TextArea takes this margin off each of the four sides, so a client area 100 pixels wide leaves
// 96 for text.
constexpr int kPad = 2;
// Counted in UTF-16 units. EM_LIMITTEXT with 0 comes back to this value. Only ReplaceSelection
// applies the limit; SetText and WM_CREATE store whatever they are given.
constexpr size_t kDefaultLimit = 30000;

// A range of indices into EditState::text, which goes stale as soon as the text, font or box width
// changes. At a wrap the next start equals start + length, and at a line break it lies one or two
// units further on.
struct Line {
    size_t start;
    size_t length;  // without the line break
};

// Both anchor and caret are indices from 0 to text.size(), and either may be the larger, so users
// take the min and max to get the selected range. Equal values mean no selection.
struct EditState : ControlState {
    std::u16string text;
    size_t anchor = 0, caret = 0;
    size_t limit = kDefaultLimit;
    int scrollX = 0;       // single line: pixels scrolled to the left
    // Indexes the result of Layout, so wrapped pieces count as lines of their own.
    size_t firstLine = 0;  // multi-line: first line shown
    bool tracking = false;
};

// The state is made on first use, so each handler may call this without an earlier set-up step.
// The cast is unchecked: w->control must be empty or already hold an EditState.
EditState* EditOf(Window* w) {
    if (!w->control) w->control = std::make_unique<EditState>();
    return static_cast<EditState*>(w->control.get());
}

bool Multi(const Window* w) { return (w->style & ES_MULTILINE) != 0; }
HFONT FontOf(const Window* w) { return w->font ? w->font : SystemFont(); }

// The message is sent, not posted, so the parent's handler runs before this returns and may
// destroy the control. Callers that go on afterwards keep the HWND and look the window up again.
void Notify(Window* w, int code) {
    if (!w->parent) return;
    SendMessageW(w->parent->handle, WM_COMMAND, MAKEWPARAM(w->id, code),
                 reinterpret_cast<LPARAM>(w->handle));
}

// A box smaller than its margins gives an empty rectangle, not an inverted one: a client 3 pixels
// wide becomes left 2, right 1, and right is then raised to 2.
RECT TextArea(Window* w) {
    RECT c;
    GetClientRect(w->handle, &c);
    InflateRect(&c, -kPad, -kPad);
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

// Never less than 1, because callers divide by the result and Paint advances y by it.
int LineHeight(HDC dc) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return std::max<int>(1, tm.tmHeight);
}

// Lines of a multi-line box: broken at line breaks and, where a line is
// wider than the box, after the last space that fits (or inside a word).
std::vector<Line> Layout(Window* w, HDC dc, const std::u16string& t) {
    std::vector<Line> lines;
    if (!Multi(w)) {
        // Even empty text yields one Line. The multi-line path also adds at least one, which lets
        // callers index lines[li] and use size() - 1 without a check.
        lines.push_back(Line{0, t.size()});
        return lines;
    }
    // With ES_AUTOHSCROLL, lines end only at stored line breaks, however wide they are.
    bool wrap = !(w->style & ES_AUTOHSCROLL);
    RECT a = TextArea(w);
    int maxW = std::max<int>(1, a.right - a.left);
    size_t i = 0;
    for (;;) {
        // The outer loop takes one stored line per pass, from i to end; the inner one cuts it into
        // pieces that fit, with p as the start of the next piece.
        size_t end = i;
        while (end < t.size() && t[end] != u'\r' && t[end] != u'\n') ++end;
        size_t p = i;
        while (wrap && end - p > 0) {
            int fit = 0;
            std::vector<int> widths(end - p);
            SIZE sz{};
            GetTextExtentExPointW(dc, t.c_str() + p, static_cast<int>(end - p), maxW, &fit,
                                  widths.data(), &sz);
            if (static_cast<size_t>(fit) >= end - p) break;
            // At least one character is taken even when none fits, otherwise p would not advance
            // and the loop would never finish.
            size_t brk = p + std::max(1, fit);
            // Searches back from the last character that fits for a space, which stays on the
            // upper line. For "hello world" with fit 8, the space at index 5 gives brk 6, so the
            // pieces are {0, 6} and {6, 5}.
            for (size_t k = p + static_cast<size_t>(std::max(1, fit)); k > p; --k)
                if (t[k - 1] == u' ') {
                    brk = k;
                    break;
                }
            lines.push_back(Line{p, brk - p});
            p = brk;
        }
        // The remainder is added even when empty, so blank lines and the place after a final break
        // have a Line for the caret. "a\r\n" gives {0, 1} and {3, 0}.
        lines.push_back(Line{p, end - p});
        if (end >= t.size()) break;
        // CR LF counts as one break, and a lone CR or LF is accepted too.
        i = end + ((t[end] == u'\r' && end + 1 < t.size() && t[end + 1] == u'\n') ? 2 : 1);
    }
    return lines;
}

size_t LineOf(const std::vector<Line>& lines, size_t pos) {
    for (size_t i = lines.size(); i-- > 0;)
        if (pos >= lines[i].start) return i;
    return 0;
}

// A line as it is drawn: its screen order, and the x of each of its slots
// from the line's left end (slotX.back() is its width).
struct DrawnLine {
    ShownLine shown;
    std::vector<int> slotX;
    int Width() const { return slotX.back(); }
};

// A single line takes the direction of its first letter that has one; with
// none, a box of a mirrored dialog runs right to left. WS_EX_RTLREADING
// makes it right to left whatever it holds; ES_SCREENORDER shows it as it
// is stored.
ShownLine ShownOrder(const Window* w, const char16_t* s, size_t n) {
    if (Multi(w) || (w->style & ES_SCREENORDER)) return PlainLine(n);
    if (w->exStyle & WS_EX_RTLREADING) return ShowLine(s, n, LineDirection::RightToLeft);
    return ShowLine(s, n, Mirrored(w) ? LineDirection::AutoRightToLeft : LineDirection::Auto);
}

// Each character's advance: left-to-right runs measured as they are drawn,
// right-to-left ones as ETO_RTLREADING draws them (marks on their letters).
DrawnLine Measure(const Window* w, HDC dc, const char16_t* s, size_t n) {
    DrawnLine d{ShownOrder(w, s, n), {}};
    std::vector<int> advance(n, 0), partial;
    for (const ShownRun& r : d.shown.runs) {
        const int count = static_cast<int>(r.length);
        if (r.rtl) {
            GCP_RESULTSW gcp{};
            gcp.lStructSize = sizeof gcp;
            gcp.lpDx = advance.data() + r.start;
            GetCharacterPlacementW(dc, s + r.start, count, 0, &gcp, GCP_REORDER);
            continue;
        }
        partial.assign(r.length, 0);
        SIZE sz{};
        GetTextExtentExPointW(dc, s + r.start, count, 0, nullptr, partial.data(), &sz);
        for (size_t k = 0; k < r.length; ++k)
            advance[r.start + k] = partial[k] - (k ? partial[k - 1] : 0);
    }
    d.slotX.assign(n + 1, 0);
    for (size_t k = 0; k < n; ++k) d.slotX[k + 1] = d.slotX[k] + advance[d.shown.atCell[k]];
    return d;
}

DrawnLine MeasureLine(const Window* w, HDC dc, const EditState* st, const Line& line) {
    return Measure(w, dc, st->text.c_str() + line.start, line.length);
}

// The x of a line's left end: aligned by the box's style (a single line
// running right to left to the right), or scrolled when it is wider.
int LineX(Window* w, const EditState* st, const DrawnLine& line) {
    RECT a = TextArea(w);
    int avail = a.right - a.left;
    int width = line.Width();
    DWORD align = w->style & (ES_CENTER | ES_RIGHT);
    if (!Multi(w) && line.shown.rtl && align != ES_CENTER) align = ES_RIGHT;
    int x = a.left;
    if (!Multi(w) && width > avail) return a.left - st->scrollX;  // scrolled
    if (align == ES_RIGHT)
        x = a.right - width;
    else if (align == ES_CENTER)
        x = a.left + (avail - width) / 2;
    return x - (Multi(w) ? 0 : st->scrollX);
}

// The x of the caret at `pos` from its line's left end.
int CaretX(const DrawnLine& line, size_t pos) { return line.slotX[CaretSlot(line.shown, pos)]; }

// Keeps the caret inside the box by scrolling.
void ScrollToCaret(Window* w) {
    EditState* st = EditOf(w);
    HDC dc = ScratchDC();
    HGDIOBJ old = SelectObject(dc, FontOf(w));
    RECT a = TextArea(w);
    int avail = a.right - a.left;
    if (!Multi(w)) {
        const DrawnLine line = Measure(w, dc, st->text.c_str(), st->text.size());
        int total = line.Width();
        if (total <= avail) {
            st->scrollX = 0;
        } else {
            int cx = CaretX(line, st->caret);
            if (cx - st->scrollX < 0) st->scrollX = cx;
            if (cx - st->scrollX > avail - 1) st->scrollX = cx - avail + 1;
            st->scrollX = std::clamp(st->scrollX, 0, total - avail + 1);
        }
    } else {
        std::vector<Line> lines = Layout(w, dc, st->text);
        size_t li = LineOf(lines, st->caret);
        int lh = LineHeight(dc);
        size_t visible = static_cast<size_t>(std::max(1, static_cast<int>(a.bottom - a.top) / lh));
        if (li < st->firstLine) st->firstLine = li;
        if (li >= st->firstLine + visible) st->firstLine = li - visible + 1;
    }
    SelectObject(dc, old);
}

// The wheel moves a multi-line box's lines without moving the caret.
void WheelScroll(Window* w, WPARAM wParam) {
    EditState* st = EditOf(w);
    HDC dc = ScratchDC();
    HGDIOBJ old = SelectObject(dc, FontOf(w));
    const size_t count = Layout(w, dc, st->text).size();
    const RECT a = TextArea(w);
    const int visible = std::max(1, static_cast<int>(a.bottom - a.top) / LineHeight(dc));
    SelectObject(dc, old);
    // The last line stops at the bottom of the box: 10 lines with 3 visible allow firstLine up to
    // 7, and fewer lines than fit allow only 0.
    const int last = std::max(0, static_cast<int>(count) - visible);
    const int first = std::clamp(static_cast<int>(st->firstLine) + WheelLines(w, wParam), 0, last);
    if (static_cast<size_t>(first) == st->firstLine) return;
    st->firstLine = static_cast<size_t>(first);
    InvalidateWindow(w, nullptr, true, false);
}

// The common end of a text edit: scroll and repaint first, then tell the parent. The handle is
// looked up again after each notification, since a handler may destroy the window. Callers must
// likewise not use w or its EditState afterwards without a fresh lookup.
void Changed(Window* w) {
    HWND h = w->handle;
    ScrollToCaret(w);
    InvalidateWindow(w, nullptr, true, false);
    Notify(w, EN_UPDATE);
    if ((w = FromHandle(h))) Notify(w, EN_CHANGE);
    if (FromHandle(h)) NotifyTextChanged(h);
}

// Replaces the selection with `s` within the limit; returns false when
// nothing of it fitted.
bool ReplaceSelection(Window* w, std::u16string s, bool notify) {
    EditState* st = EditOf(w);
    size_t a = std::min(st->anchor, st->caret), b = std::max(st->anchor, st->caret);
    if (!Multi(w)) {
        // A single line keeps no line breaks.
        s.erase(
            std::remove_if(s.begin(), s.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }),
            s.end());
    }
    // Room is the limit less what remains once the selection is gone: limit 10, text 9 and 2
    // selected leave 7, so 3 units fit. The comparison comes first because the text may already
    // exceed the limit, and the unsigned subtraction would then wrap round.
    size_t room =
        st->limit > st->text.size() - (b - a) ? st->limit - (st->text.size() - (b - a)) : 0;
    bool truncated = s.size() > room;
    if (truncated) s.resize(room);
    // Nothing to insert and nothing selected leaves the text as it was, so no change is reported.
    // With a selection, an empty string goes on and deletes it, which is how Backspace and Delete
    // work.
    if (s.empty() && a == b) {
        if (truncated && notify) Notify(w, EN_MAXTEXT);
        return false;
    }
    st->text.replace(a, b - a, s);
    // The selection collapses to the point just after the inserted text. Both indices must be set
    // before scrolling, which measures up to the caret.
    st->anchor = st->caret = a + s.size();
    HWND h = w->handle;
    if (notify)
        Changed(w);
    else {
        ScrollToCaret(w);
        InvalidateWindow(w, nullptr, true, false);
    }
    // Changed has run the parent's handlers by now, so w is fetched again from the saved handle.
    if (truncated && notify && (w = FromHandle(h))) Notify(w, EN_MAXTEXT);
    return true;
}

// A negative start drops the selection and a negative end stands for the end of the text, so 0 and
// -1 select everything. Other values are cut to the text length. A start beyond the end is kept as
// given, with the anchor after the caret.
void SetSel(Window* w, long start, long end) {
    EditState* st = EditOf(w);
    size_t n = st->text.size();
    if (start < 0) {
        st->anchor = st->caret;  // deselect, caret stays
    } else {
        size_t s = std::min(static_cast<size_t>(start), n);
        size_t e = end < 0 ? n : std::min(static_cast<size_t>(end), n);
        st->anchor = s;
        st->caret = e;
    }
    ScrollToCaret(w);
    InvalidateWindow(w, nullptr, true, false);
}

size_t PosFromPoint(Window* w, POINT p) {
    EditState* st = EditOf(w);
    HDC dc = ScratchDC();
    HGDIOBJ old = SelectObject(dc, FontOf(w));
    std::vector<Line> lines = Layout(w, dc, st->text);
    RECT a = TextArea(w);
    int lh = LineHeight(dc);
    size_t li = st->firstLine;
    if (Multi(w) && p.y > a.top) li += static_cast<size_t>((p.y - a.top) / lh);
    li = std::min(li, lines.size() - 1);
    const Line& line = lines[li];
    const DrawnLine drawn = MeasureLine(w, dc, st, line);
    const int x = LineX(w, st, drawn);
    SelectObject(dc, old);
    return line.start + PositionNearest(drawn.shown, drawn.slotX, static_cast<int>(p.x) - x);
}

// Characters from .. to - 1 of a run (reading order, inside it) drawn at
// their place: x is the line's left end.
void DrawPart(HDC dc, const DrawnLine& line, const char16_t* s, const ShownRun& r, size_t from,
              size_t to, int x, int y) {
    size_t left = line.shown.cellOf[from];
    for (size_t i = from; i < to; ++i) left = std::min(left, line.shown.cellOf[i]);
    ExtTextOutW(dc, x + line.slotX[left], y, r.rtl ? ETO_RTLREADING : 0, nullptr, s + from,
                static_cast<UINT>(to - from), nullptr);
}

// The part of a run that is selected, or from == to.
void SelectedPart(const ShownRun& r, size_t s0, size_t s1, size_t* from, size_t* to) {
    *from = std::clamp(s0, r.start, r.start + r.length);
    *to = std::clamp(s1, *from, r.start + r.length);
}

// One line: its runs, then over each selected part (a selection across a
// change of direction has several) the highlight and its text in white.
void PaintLine(HDC dc, const DrawnLine& line, const char16_t* s, size_t s0, size_t s1, int x, int y,
               int lh, bool disabled) {
    SetTextColor(dc, disabled ? kGray : kBlack);
    for (const ShownRun& r : line.shown.runs)
        DrawPart(dc, line, s, r, r.start, r.start + r.length, x, y);
    if (s0 >= s1) return;
    for (const ShownRun& r : line.shown.runs) {
        size_t from, to;
        SelectedPart(r, s0, s1, &from, &to);
        if (from == to) continue;
        size_t left = line.shown.Size(), right = 0;
        for (size_t i = from; i < to; ++i) {
            left = std::min(left, line.shown.cellOf[i]);
            right = std::max(right, line.shown.cellOf[i] + 1);
        }
        FillSolid(dc, RECT{x + line.slotX[left], y, x + line.slotX[right], y + lh}, kBlue);
        SetTextColor(dc, kWhite);
        DrawPart(dc, line, s, r, from, to, x, y);
    }
}

void Paint(Window* w) {
    EditState* st = EditOf(w);
    PAINTSTRUCT ps;
    RECT c;
    HDC dc = BeginControlPaint(w, &ps, &c);
    HGDIOBJ old = SelectObject(dc, FontOf(w));
    RECT a = TextArea(w);
    IntersectClipRect(dc, a.left, a.top, a.right, a.bottom);
    std::vector<Line> lines = Layout(w, dc, st->text);
    int lh = LineHeight(dc);
    size_t s0 = std::min(st->anchor, st->caret), s1 = std::max(st->anchor, st->caret);
    bool focused = GetFocus() == w->handle;
    bool disabled = (w->style & WS_DISABLED) != 0;
    SetBkMode(dc, TRANSPARENT);
    int y = a.top;
    for (size_t li = Multi(w) ? st->firstLine : 0; li < lines.size() && y < a.bottom;
         ++li, y += lh) {
        const Line& line = lines[li];
        const char16_t* base = st->text.c_str() + line.start;
        const DrawnLine drawn = MeasureLine(w, dc, st, line);
        int x = LineX(w, st, drawn);
        const bool showSelection = focused || (w->style & ES_NOHIDESEL);
        const size_t from = std::clamp(s0, line.start, line.start + line.length) - line.start;
        const size_t to = std::clamp(s1, line.start, line.start + line.length) - line.start;
        PaintLine(dc, drawn, base, from, showSelection ? to : from, x, y, lh, disabled);
        if (focused && s0 == s1 && LineOf(lines, st->caret) == li) {
            int cx = x + CaretX(drawn, st->caret - line.start);
            if (cx >= a.right) cx = a.right - 1;
            RECT caret{cx, y, cx + 1, y + lh};
            FillRect(dc, &caret, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    }
    SelectObject(dc, old);
    EndPaint(w->handle, &ps);
}

// The caret to `pos`; `extend` keeps the selection's other end (Shift).
void MoveCaret(Window* w, size_t pos, bool extend = false) {
    EditState* st = EditOf(w);
    st->caret = std::min(pos, st->text.size());
    if (!extend) st->anchor = st->caret;
    ScrollToCaret(w);
    InvalidateWindow(w, nullptr, true, false);
}

}  // namespace

namespace {

// WM_SETTEXT: the whole text replaced (line breaks dropped in a one-line
// box), the caret and the scroll position back at the start.
void SetText(Window* w, LPCWSTR text) {
    EditState* st = EditOf(w);
    st->text = text ? std::u16string(text) : std::u16string();
    if (!Multi(w))
        st->text.erase(std::remove_if(st->text.begin(), st->text.end(),
                                      [](char16_t c) { return c == u'\r' || c == u'\n'; }),
                       st->text.end());
    // The old indices may lie beyond the new text, so they are reset before Changed measures up to
    // the caret.
    st->anchor = st->caret = 0;
    st->scrollX = 0;
    st->firstLine = 0;
    Changed(w);
}

// Backspace: the selection goes, or the character (a CR LF pair as one)
// before the caret.
void DeleteBackward(Window* w) {
    EditState* st = EditOf(w);
    if (st->anchor == st->caret) {
        if (st->caret == 0) return;
        // Selects the character before the caret and lets ReplaceSelection remove it, so
        // notifications and scrolling follow the usual path. In "a\r\n" with the caret at 3, the
        // anchor goes to 2 and then to 1, and both units go.
        st->anchor = st->caret - 1;
        if (st->anchor > 0 && st->text[st->anchor] == u'\n' && st->text[st->anchor - 1] == u'\r')
            --st->anchor;
    }
    ReplaceSelection(w, u"", true);
}

// Delete: the selection goes, or the character (a CR LF pair as one) after
// the caret.
void DeleteForward(Window* w) {
    EditState* st = EditOf(w);
    size_t lo = std::min(st->anchor, st->caret), hi = std::max(st->anchor, st->caret);
    if (lo == hi) {
        if (hi >= st->text.size()) return;
        st->anchor = lo;
        st->caret =
            hi + ((st->text[hi] == u'\r' && hi + 1 < st->text.size() && st->text[hi + 1] == u'\n')
                      ? 2
                      : 1);
    }
    ReplaceSelection(w, u"", true);
}

// WM_CHAR: a typed character replaces the selection; Backspace and Enter
// edit, other control characters are ignored.
void TypeChar(Window* w, char16_t c) {
    if (c == 8) {
        DeleteBackward(w);
        return;
    }
    if (c == 13) {
        // A single-line box ignores Enter; a multi-line one stores CR LF.
        if (Multi(w)) ReplaceSelection(w, u"\r\n", true);
        return;
    }
    if (c < 32 || c == 127) return;
    // Only the ASCII letters change case; others are stored as typed.
    if (w->style & ES_UPPERCASE && c >= 'a' && c <= 'z') c = static_cast<char16_t>(c - 32);
    if (w->style & ES_LOWERCASE && c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
    ReplaceSelection(w, std::u16string(1, c), true);
}

// The lines of the text as the box lays them out in its font.
std::vector<Line> LaidOutLines(Window* w) {
    HDC dc = ScratchDC();
    HGDIOBJ old = SelectObject(dc, FontOf(w));
    std::vector<Line> lines = Layout(w, dc, EditOf(w)->text);
    SelectObject(dc, old);
    return lines;
}

// Home, End, Up and Down: the caret to the start or end of its line, or to
// the same column of the line above or below.
void MoveByLine(Window* w, WPARAM key, bool extend) {
    EditState* st = EditOf(w);
    std::vector<Line> lines = LaidOutLines(w);
    size_t li = LineOf(lines, st->caret);
    size_t col = st->caret - lines[li].start;
    if (key == VK_HOME)
        MoveCaret(w, lines[li].start, extend);
    else if (key == VK_END)
        MoveCaret(w, lines[li].start + lines[li].length, extend);
    else if (key == VK_UP && li > 0)
        MoveCaret(w, lines[li - 1].start + std::min(col, lines[li - 1].length), extend);
    else if (key == VK_DOWN && li + 1 < lines.size())
        MoveCaret(w, lines[li + 1].start + std::min(col, lines[li + 1].length), extend);
}

// The single line as it is shown, for moving on the screen.
ShownLine ShownText(Window* w) {
    const EditState* st = EditOf(w);
    return ShownOrder(w, st->text.c_str(), st->text.size());
}

// Left and Right. A single line's caret moves on the screen (Right goes
// right, which in Hebrew is back in the text); a multi-line box's moves
// through the text. Without Shift a selection is left at its end that way.
void MoveSideways(Window* w, bool toRight, bool extend) {
    EditState* st = EditOf(w);
    size_t lo = std::min(st->anchor, st->caret), hi = std::max(st->anchor, st->caret);
    if (Multi(w)) {
        if (lo != hi && !extend)
            MoveCaret(w, toRight ? hi : lo);
        else
            MoveCaret(w, toRight ? st->caret + 1 : (st->caret > 0 ? st->caret - 1 : 0), extend);
        return;
    }
    const ShownLine line = ShownText(w);
    if (lo != hi && !extend) {
        const bool loRight = CaretSlot(line, lo) > CaretSlot(line, hi);
        MoveCaret(w, loRight == toRight ? lo : hi);
        return;
    }
    MoveCaret(w, StepOnScreen(line, st->caret, toRight), extend);
}

// A double click selects the word under it: the characters around it up to
// the spaces.
void SelectWord(Window* w, size_t pos) {
    EditState* st = EditOf(w);
    auto gap = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    size_t a = std::min(pos, st->text.size()), b = a;
    while (a > 0 && !gap(st->text[a - 1])) --a;
    while (b < st->text.size() && !gap(st->text[b])) ++b;
    st->anchor = a;
    MoveCaret(w, b, true);
}

// WM_KEYDOWN: caret movement and Delete.
void KeyDown(Window* w, WPARAM key, bool readOnly) {
    const bool extend = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
        MoveSideways(w, key == VK_RIGHT, extend);
        break;
    case VK_HOME:
    case VK_END:
    case VK_UP:
    case VK_DOWN:
        MoveByLine(w, key, extend);
        break;
    case VK_DELETE:
        if (!readOnly) DeleteForward(w);
        break;
    }
}

// Dragging with the button held moves the caret end of the selection.
void DragTo(Window* w, POINT p) {
    EditState* st = EditOf(w);
    size_t pos = PosFromPoint(w, p);
    // Mouse moves within the same gap need no repaint.
    if (pos == st->caret) return;
    st->caret = pos;
    ScrollToCaret(w);
    InvalidateWindow(w, nullptr, true, false);
}

// EM_GETSEL: the selection's ends, stored where asked and packed in the
// result.
LRESULT GetSelection(const EditState* st, WPARAM start, LPARAM end) {
    // The ends are returned in ascending order, so the caller cannot tell which one is the caret.
    DWORD a = static_cast<DWORD>(std::min(st->anchor, st->caret));
    DWORD b = static_cast<DWORD>(std::max(st->anchor, st->caret));
    if (start) *reinterpret_cast<DWORD*>(start) = a;
    if (end) *reinterpret_cast<DWORD*>(end) = b;
    // Each half holds 16 bits, so ends beyond 65535 are reported as 65535; the two pointers
    // receive the full values.
    return MAKELONG(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
}

// Paint shows the caret, and usually the selection, only with the focus, so both changes need a
// repaint. The parent is told last because its handler may destroy the window.
void FocusChanged(Window* w, bool focused) {
    EditFocusChanged(focused);
    InvalidateWindow(w, nullptr, true, false);
    Notify(w, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

}  // namespace

LRESULT EditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(h);
    if (!w) return 0;
    EditState* st = EditOf(w);
    bool readOnly = (w->style & ES_READONLY) != 0;
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) st->text = cs->lpszName;
        return 0;
    }
    case WM_PAINT:
        Paint(w);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT:
        SetText(w, reinterpret_cast<LPCWSTR>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return CopyTextOut(st->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(st->text.size());
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        ScrollToCaret(w);
        if (LOWORD(lParam)) InvalidateWindow(w, nullptr, true, false);
        return 0;
    case WM_SIZE:
        ScrollToCaret(w);
        return 0;
    case WM_CHAR:
        if (!readOnly) TypeChar(w, static_cast<char16_t>(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        if (!Multi(w)) break;
        WheelScroll(w, wParam);
        return 0;
    case WM_KEYDOWN:
        KeyDown(w, wParam, readOnly);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(h);
        if (!(w = FromHandle(h))) return 0;
        MoveCaret(w, PosFromPoint(w, PointFromLParam(lParam)));
        st->tracking = true;
        SetCapture(h);
        return 0;
    case WM_LBUTTONDBLCLK:
        SelectWord(w, PosFromPoint(w, PointFromLParam(lParam)));
        return 0;
    case WM_MOUSEMOVE:
        if (st->tracking) DragTo(w, PointFromLParam(lParam));
        return 0;
    case WM_LBUTTONUP:
        if (st->tracking) {
            st->tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_SETFOCUS:
        FocusChanged(w, true);
        return 0;
    case WM_KILLFOCUS:
        FocusChanged(w, false);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case EM_GETSEL:
        return GetSelection(st, wParam, lParam);
    case EM_SETSEL:
        SetSel(w, static_cast<long>(static_cast<INT_PTR>(wParam)), static_cast<long>(lParam));
        return 0;
    case EM_REPLACESEL:
        if (lParam) ReplaceSelection(w, reinterpret_cast<LPCWSTR>(lParam), true);
        return 0;
    case EM_LIMITTEXT:
        st->limit = wParam ? static_cast<size_t>(wParam) : kDefaultLimit;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(st->limit);
    case EM_SCROLLCARET:
        ScrollToCaret(w);
        InvalidateWindow(w, nullptr, true, false);
        return TRUE;
    case EM_GETFIRSTVISIBLELINE:
        return Multi(w) ? static_cast<LRESULT>(st->firstLine) : 0;
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(LaidOutLines(w).size());
    }
    return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace wm
