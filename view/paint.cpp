// SPDX-License-Identifier: MIT
// Painting the page of the reading view: lines in the fonts and colours of
// their styles, labels, rules, framed links and the highlighted search hit.
#include <algorithm>

#include "app/palette.h"
#include "view/backlink.h"
#include "view/marks.h"
#include "view/stylefont.h"
#include "view/textview.h"
#include "view/view_internal.h"

namespace {

constexpr UINT kRunFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

bool IsSpecialLine(const LineEntry& e) { return IsSpecialStyle(e.style); }

// Link lines that the page leaves out: all of them without a hit table to
// record them in, and the back link while it is hidden.
bool SkipsLink(const TextView* view, const LineEntry& e) {
    return !view->linkHits ||
           (e.linkTarget == kBackLinkTarget && !(view->viewFlags & kViewShowBackLink));
}

// A walk down the page: the entry at hand, its y and the height left.
struct PageWalk {
    uint32_t index;
    int32_t y;
    int32_t remaining;
};

// Where painting starts: the entry at the top line.
PageWalk FindFirstLine(TextView* view) {
    if (view->topLine > view->displayLineCount) view->topLine = view->largestTopLine;
    uint32_t sum = 0, i = 0;
    while (view->lines[i].style != 0 && sum < view->topLine) {
        sum += (view->lines[i].style & kStyleSpaceAfter) ? 2 : 1;
        ++i;
    }
    PageWalk start{i, view->y, view->height};
    if (sum > view->topLine && i > 0) {
        // The top line is the blank line after the previous entry.
        start.y += view->lines[i - 1].height;
        start.remaining -= view->lines[i - 1].height;
    }
    return start;
}

// The label of a labelled line and the main text, as offsets in the text.
struct LabelledLine {
    uint32_t label, labelLength;
    uint32_t main;
};

// Latin: the label runs from the line's offset to the first space; the main
// text follows the spaces after it. Hebrew: the main text comes first (screen
// order) and the label is the rest of the string after the spaces that
// follow the main text.
LabelledLine SplitLabel(const TextView* view, const LineEntry& e) {
    const uint8_t* text = view->text;
    const uint32_t end = ViewStringEnd(view, e.offset);
    LabelledLine l{};
    if (IsHebrewStyle(e.style)) {
        l.main = e.offset;
        uint32_t at = e.offset + e.length;
        while (at < end && text[at] == ' ') ++at;
        if (at > end) at = end;
        l.label = at;
        l.labelLength = end - at;
    } else {
        l.label = e.offset;
        uint32_t at = e.offset;
        while (at < end && text[at] != ' ') ++at;
        l.labelLength = at - e.offset;
        while (at < end && text[at] == ' ') ++at;
        l.main = at;
    }
    return l;
}

// The main text of a line may not run past the text's end.
int32_t MainLength(const TextView* view, uint32_t from, uint16_t length) {
    if (from >= view->textLength) return 0;
    const uint32_t room = view->textLength - from;
    return length < room ? length : static_cast<int32_t>(room);
}

// A label fitted into its margin: the bytes that fit and their width.
void FitLabel(const TextView* view, const LabelledLine& l, int32_t margin, int32_t* count,
              int32_t* width) {
    *width = margin;
    *count = static_cast<int32_t>(l.labelLength);
    MeasureRun(view->dc, view->text + l.label, width, count);
}

// The next entry the page draws, or none at the end of the table or when it
// no longer fits. Link lines the page leaves out take no room.
const LineEntry* NextPageLine(const TextView* view, PageWalk* walk) {
    for (;; ++walk->index) {
        const LineEntry& e = view->lines[walk->index];
        if (e.style == 0) return nullptr;
        if (IsSpecialLine(e) && e.linkTarget != 0 && SkipsLink(view, e)) continue;
        if (walk->remaining < e.height) return nullptr;
        return &e;
    }
}

// Moves below entry e and its blank line; gives the display lines passed.
int32_t PassLine(PageWalk* walk, const LineEntry& e) {
    const int32_t lines = (e.style & kStyleSpaceAfter) ? 2 : 1;
    walk->y += lines * e.height + e.gapAfter;
    walk->remaining -= lines * e.height + e.gapAfter;
    ++walk->index;
    return lines;
}

}  // namespace

void FillWithStockBrush(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int stock) {
    RECT r{x, y, x + width, y + height};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(stock)));
}

void DrawRun(HDC dc, const uint8_t* bytes, int32_t count, int32_t x, int32_t y, int32_t width,
             int32_t height) {
    int32_t length = 0;
    const WCHAR* text = ViewConvert(bytes, count, &length);
    if (!text || length <= 0) return;
    RECT r{x, y, x + width, y + height};
    // In Reverse mode the conversion gave reading order: the drawing puts
    // it back into screen order, so the page shows as without it.
    DrawTextW(dc, text, length, &r, kRunFormat | (ViewConversionReverses() ? DT_RTLREADING : 0));
}

void DrawRunInColours(HDC dc, const uint8_t* bytes, int32_t count, int32_t x, int32_t y,
                      int32_t width, int32_t height, COLORREF text, COLORREF background) {
    const COLORREF oldText = SetTextColor(dc, text);
    const COLORREF oldBack = SetBkColor(dc, background);
    DrawRun(dc, bytes, count, x, y, width, height);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
}

namespace {

// Draws one text line (paragraph or link) at y.
void DrawTextLine(TextView* view, const LineEntry& e, int32_t y) {
    const uint8_t* text = view->text;
    HDC dc = view->dc;
    const bool hebrew = IsHebrewStyle(e.style);
    if (IsSpecialLine(e) && e.linkTarget == kBackLinkTarget) {
        // The interface language's words (laid out in their place); a line
        // of the link after the first shows nothing.
        if (e.width == 0) return;
        const BackLinkText words = ViewBackLinkText();
        ViewUseLetterBase(words.hebrew);
        DrawRun(dc, words.bytes, words.length, e.x, y, e.width, e.height);
        ViewUseLetterBase(false);
        return;
    }
    if (e.labelMargin == 0 || IsSpecialLine(e)) {
        ViewUseLetterBase(hebrew);
        const int32_t length = MainLength(view, e.offset, e.length);
        if (IsSpecialLine(e) || !DrawMarkedRun(view, e.offset, static_cast<uint32_t>(length), e.x,
                                               y, e.width, e.height))
            DrawRun(dc, text + e.offset, length, e.x, y, e.width, e.height);
        ViewUseLetterBase(false);
        return;
    }
    const LabelledLine l = SplitLabel(view, e);
    int32_t fit = 0, width = 0;
    ViewUseLetterBase(hebrew);
    FitLabel(view, l, e.labelMargin, &fit, &width);
    if (hebrew)
        DrawRun(dc, text + l.label, fit, e.x + e.width + e.labelMargin - width, y, width, e.height);
    else
        DrawRun(dc, text + l.label, fit, e.x - e.labelMargin, y, width, e.height);
    const int32_t mainLength = MainLength(view, l.main, e.length);
    if (!DrawMarkedRun(view, l.main, static_cast<uint32_t>(mainLength), e.x, y, e.width, e.height))
        DrawRun(dc, text + l.main, mainLength, e.x, y, e.width, e.height);
    ViewUseLetterBase(false);
}

// Bottom of the frame of the link whose first drawn line is entry `i` at y:
// the frame takes the link's following lines while they fit, and stops at
// the link's last line (the one that keeps the space-after bit or is
// followed by something else).
int32_t FrameBottom(const TextView* view, uint32_t i, int32_t y, int32_t remaining,
                    uint32_t* last) {
    const LineEntry* lines = view->lines;
    int32_t bottom = y + lines[i].height;
    remaining -= lines[i].height;
    uint32_t j = i;
    while (!(lines[j].style & kStyleSpaceAfter) && lines[j].gapAfter == 0) {
        const LineEntry& next = lines[j + 1];
        if (next.style == 0 || !IsSpecialLine(next) || next.linkTarget != lines[i].linkTarget ||
            remaining < next.height)
            break;
        bottom += next.height;
        remaining -= next.height;
        ++j;
    }
    *last = j;
    return bottom;
}

}  // namespace

int32_t PaintPage(TextView* view, bool clear) {
    if (!view || !view->text || !view->lines) return -1;
    view->linesPerPage = 0;
    const PageWalk start = FindFirstLine(view);
    const LineEntry* lines = view->lines;
    HDC dc = view->dc;

    const LineEntry& first = lines[start.index];
    int32_t currentStyle = (first.style == 0 || IsSpecialLine(first)) ? 1 : first.style;
    const PagePalette& palette = CurrentPalette();
    const COLORREF savedColour = GetTextColor(dc);
    const COLORREF savedBack = SetBkColor(dc, palette.page);
    HGDIOBJ savedPen = SelectObject(dc, TextPen());
    HFONT previous = SelectViewFont(view, uint32_t(currentStyle) | 0x100);
    if (clear) {
        RECT page{view->x, view->y, view->x + view->width, view->y + view->height};
        FillRect(dc, &page, PageBrush());
    }

    uint32_t hits = 0;
    if (view->linkHits) view->linkHits[0] = LinkHit{};
    int64_t framedUpTo = -1;  // last entry inside a frame drawn by this painting
    PageWalk walk = start;
    while (const LineEntry* line = NextPageLine(view, &walk)) {
        const LineEntry& e = *line;
        const uint32_t i = walk.index;
        const int32_t y = walk.y;
        const bool special = IsSpecialLine(e);
        if (special && e.linkTarget == 0) {
            HGDIOBJ brush = SelectObject(dc, TextBrush());
            const int32_t mid = y + e.height / 2;
            Rectangle(dc, e.x, mid, e.x + e.width, mid + 1);
            SelectObject(dc, brush);
        } else if (special) {
            view->linkHits[hits] = LinkHit{&e, static_cast<uint16_t>(y < 0 ? 0 : y)};
            view->linkHits[++hits] = LinkHit{};
            if (int64_t(i) > framedUpTo) {
                uint32_t last = i;
                const int32_t bottom = FrameBottom(view, i, y, walk.remaining, &last);
                HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
                RoundRect(dc, e.x - 10, y - 2, e.x + e.width + 10, bottom + 3, 6, 6);
                if (view->focusedLink != 0 && e.offset == view->focusedLink) {
                    // The keyboard focus: a second frame in the selection colour.
                    HPEN focus = CreatePen(PS_SOLID, 2, palette.selectionBack);
                    HGDIOBJ pen = focus ? SelectObject(dc, focus) : nullptr;
                    RoundRect(dc, e.x - 13, y - 5, e.x + e.width + 13, bottom + 6, 8, 8);
                    if (focus) {
                        SelectObject(dc, pen);
                        DeleteObject(focus);
                    }
                }
                SelectObject(dc, brush);
                framedUpTo = last;
            }
            SelectViewFont(view, (e.style & kStyleHebrew) | 0x102);
            currentStyle = -1;  // the next paragraph selects its font again
            DrawTextLine(view, e, y);
        } else {
            if (currentStyle < 0 ||
                (e.style & kStyleFontKeyMask) != (currentStyle & kStyleFontKeyMask))
                SelectViewFont(view, e.style | 0x100u);
            currentStyle = e.style;
            DrawTextLine(view, e, y);
        }
        view->linesPerPage += PassLine(&walk, e);
    }

    if (previous) SelectObject(dc, previous);
    SelectObject(dc, savedPen);
    SetBkColor(dc, savedBack);
    SetTextColor(dc, savedColour);
    PaintMarginNotes(view);
    if (view->hitStart != 0 || view->hitEnd != 0) return PaintHitHighlight(view);
    return 0;
}

namespace {

// The colours of the highlighted range: the selection's, or the search hit's.
COLORREF HighlightText(const TextView* view) {
    return (view->viewFlags & kViewSelection) ? CurrentPalette().selectionText
                                              : CurrentPalette().highlightText;
}
COLORREF HighlightBack(const TextView* view) {
    return (view->viewFlags & kViewSelection) ? CurrentPalette().selectionBack
                                              : CurrentPalette().highlightBack;
}

}  // namespace

void PaintHighlightedPart(TextView* view, const uint8_t* text, const uint8_t* run, int32_t length,
                          int32_t x, int32_t y) {
    HDC dc = view->dc;
    const int32_t runOffset = static_cast<int32_t>(run - text);
    const uint8_t* start = run;
    int32_t k = int32_t(view->hitStart) - runOffset;
    int32_t dx = 0;
    if (k >= 0) {
        length -= k;
        if (length < 0) return;
        dx = ViewRunExtent(dc, run, k);
        start = run + k;
    }
    const int32_t toEnd = int32_t(view->hitEnd) - int32_t(start - text);
    if (toEnd < length) length = toEnd;
    if (length <= 0) return;

    TEXTMETRICW metrics;
    const int32_t height = GetTextMetricsW(dc, &metrics) ? metrics.tmHeight : 0;
    // A hit in a verse with marks is drawn with them, where the shaped
    // line has its letters.
    const uint32_t from = static_cast<uint32_t>(start - text);
    const int32_t markedWidth = MarkedRunWidth(view, from, static_cast<uint32_t>(length));
    if (markedWidth >= 0) {
        const int32_t before = start > run ? MarkedRunWidth(view, static_cast<uint32_t>(runOffset),
                                                            static_cast<uint32_t>(start - run))
                                           : 0;
        const COLORREF oldText = SetTextColor(dc, HighlightText(view));
        const COLORREF oldBack = SetBkColor(dc, HighlightBack(view));
        DrawMarkedRun(view, from, static_cast<uint32_t>(length), x + std::max(before, 0), y,
                      markedWidth, height, MarkedFill::kFillCell);
        SetBkColor(dc, oldBack);
        SetTextColor(dc, oldText);
        return;
    }
    const int32_t width = ViewRunExtent(dc, start, length);
    const int32_t left = x + dx;
    DrawRunInColours(dc, start, length, left, y, width, height, HighlightText(view),
                     HighlightBack(view));
}

int32_t PaintHitHighlight(TextView* view) {
    if (!view || !view->text || !view->lines) return -1;
    const PageWalk start = FindFirstLine(view);
    const LineEntry* lines = view->lines;
    HDC dc = view->dc;
    const uint8_t* text = view->text;

    const LineEntry& first = lines[start.index];
    int32_t currentStyle = (first.style == 0 || IsSpecialLine(first)) ? 1 : first.style;
    HFONT previous = SelectViewFont(view, uint32_t(currentStyle));

    PageWalk walk = start;
    while (const LineEntry* line = NextPageLine(view, &walk)) {
        const LineEntry& e = *line;
        const int32_t y = walk.y;
        const bool special = IsSpecialLine(e);
        // A labelled line also holds its label, which a Hebrew line keeps
        // after its own bytes.
        const uint32_t lineEnd = e.labelMargin != 0 && IsHebrewStyle(e.style)
                                     ? ViewStringEnd(view, e.offset)
                                     : uint32_t(e.offset) + e.length;
        const bool inRange = !(view->hitEnd < e.offset || view->hitStart > lineEnd);
        if (!special && inRange) {
            if ((e.style & kStyleFontKeyMask) != (currentStyle & kStyleFontKeyMask))
                SelectViewFont(view, e.style);
            currentStyle = e.style;
            const bool hebrew = IsHebrewStyle(e.style);
            if (e.labelMargin == 0) {
                ViewUseLetterBase(hebrew);
                PaintHighlightedPart(view, text, text + e.offset,
                                     MainLength(view, e.offset, e.length), e.x, y);
                ViewUseLetterBase(false);
            } else {
                // The label is highlighted only where the hit covers its
                // own bytes, never because the hit is on its line.
                const LabelledLine l = SplitLabel(view, e);
                if (hebrew) {
                    ViewUseLetterBase(true);
                    int32_t fit = 0, width = 0;
                    FitLabel(view, l, e.labelMargin, &fit, &width);
                    PaintHighlightedPart(view, text, text + l.label, fit,
                                         e.x + e.width + e.labelMargin - width, y);
                } else {
                    PaintHighlightedPart(view, text, text + l.label, int32_t(l.labelLength),
                                         e.x - e.labelMargin, y);
                }
                PaintHighlightedPart(view, text, text + l.main, MainLength(view, l.main, e.length),
                                     e.x, y);
                ViewUseLetterBase(false);
            }
        }
        PassLine(&walk, e);
    }
    if (previous) SelectObject(dc, previous);
    return 0;
}

const LineEntry* PageLineAt(TextView* view, int32_t y) {
    if (!view || !view->text || !view->lines || y < view->y) return nullptr;
    PageWalk walk = FindFirstLine(view);
    while (const LineEntry* line = NextPageLine(view, &walk)) {
        if (y < walk.y + line->height) return line;
        PassLine(&walk, *line);
        // The blank after a paragraph belongs to the line above it.
        if (y < walk.y) return line;
    }
    return nullptr;
}

bool HitLinesOnPage(TextView* view, int32_t* top, int32_t* bottom) {
    if (!view || !view->text || !view->lines || (view->hitStart == 0 && view->hitEnd == 0))
        return false;
    bool found = false;
    PageWalk walk = FindFirstLine(view);
    while (const LineEntry* line = NextPageLine(view, &walk)) {
        const LineEntry& e = *line;
        if (!(view->hitEnd <= e.offset || view->hitStart > uint32_t(e.offset) + e.length)) {
            if (!found) *top = walk.y;
            *bottom = walk.y + e.height;
            found = true;
        }
        PassLine(&walk, e);
    }
    return found;
}

namespace {

MarginNotesProvider notesProvider = nullptr;

// The note of the record that entry `index` starts, or none when the entry
// continues a record or its record has no note.
const MarginNote* NoteStartingAt(const TextView* view, uint32_t index, const MarginNote* notes,
                                 int count) {
    const LineEntry& e = view->lines[index];
    for (int n = 0; n < count; ++n) {
        if (e.offset < notes[n].start || e.offset >= notes[n].end) continue;
        const bool first = index == 0 || view->lines[index - 1].offset < notes[n].start;
        return first ? &notes[n] : nullptr;
    }
    return nullptr;
}

}  // namespace

void SetMarginNotesProvider(MarginNotesProvider provider) { notesProvider = provider; }

void PaintMarginNotes(TextView* view) {
    const MarginNote* notes = nullptr;
    const int count = notesProvider && view && view->text
                          ? notesProvider(view->text, view->textLength, &notes)
                          : 0;
    if (count <= 0 || !view->lines) return;
    HDC dc = view->dc;
    LOGFONTW logFont;
    StyleLogFont(view->font, kStyleHebrew, &logFont);
    // About two thirds of the body's size, never below a readable minimum.
    const int32_t body = logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight;
    logFont.lfHeight = -(body * 2 / 3 > 10 ? body * 2 / 3 : 10);
    logFont.lfWeight = FW_NORMAL;
    HFONT font = CreateFontIndirectW(&logFont);
    if (!font) return;
    HGDIOBJ previous = SelectObject(dc, font);
    const COLORREF savedColour = SetTextColor(dc, CurrentPalette().link);
    const int savedMode = SetBkMode(dc, TRANSPARENT);

    PageWalk walk = FindFirstLine(view);
    int32_t above = view->y;  // the bottom of what the page drew before this line
    while (const LineEntry* line = NextPageLine(view, &walk)) {
        const LineEntry& e = *line;
        const MarginNote* note =
            IsSpecialLine(e) ? nullptr : NoteStartingAt(view, walk.index, notes, count);
        if (note) {
            int length = 0;
            while (note->text[length]) ++length;
            RECT size{0, 0, 0, 0};
            DrawTextW(dc, note->text, length, &size, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            const int32_t w = size.right - size.left, h = size.bottom - size.top;
            const bool hebrew = IsHebrewStyle(e.style);
            const int32_t left = view->x + 2;
            // Hebrew lines keep their label on the right, Latin ones on the left.
            const int32_t textLeft = int32_t(e.x) - (hebrew ? 0 : int32_t(e.labelMargin));
            if (textLeft - left >= w + 6) {
                RECT r{left, walk.y, left + w, walk.y + e.height};
                DrawTextW(dc, note->text, length, &r,
                          DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            } else if (walk.y - above >= h) {
                const int32_t right =
                    int32_t(e.x) + int32_t(e.width) + (hebrew ? int32_t(e.labelMargin) : 0);
                RECT r{right - w, walk.y - h, right, walk.y};
                DrawTextW(dc, note->text, length, &r, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
            }
        }
        above = walk.y + e.height;
        PassLine(&walk, e);
    }
    SetBkMode(dc, savedMode);
    SetTextColor(dc, savedColour);
    SelectObject(dc, previous);
    DeleteObject(font);
}
