// SPDX-License-Identifier: MIT
// The reading view's record, its fonts, the measuring of a run and the
// layout of an article into lines.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/palette.h"
#include "content/display.h"
#include "view/backlink.h"
#include "view/marks.h"
#include "view/stylefont.h"
#include "view/textview.h"
#include "view/view_internal.h"

TEXTMETRICW ViewTextMetrics;

namespace {

constexpr uint32_t kTableStep = 128;
constexpr uint16_t kMaxCapacity = 0xFFFF;

uint16_t Clamp16(int64_t value) {
    if (value < 0) return 0;
    if (value > 0xFFFF) return 0xFFFF;
    return static_cast<uint16_t>(value);
}

// Pixels the layout works with: the page width as a 16-bit quantity.
int32_t LayoutWidth(const TextView* view) {
    if (view->width < 0) return 0;
    return view->width > 0x7FFF ? 0x7FFF : view->width;
}

// Reads the selected font's metrics into the scratch record.
bool ReadMetrics(TextView* view) {
    if (GetTextMetricsW(view->dc, &ViewTextMetrics)) return true;
    ViewTextMetrics = TEXTMETRICW{};
    return false;
}

// The state carried from record to record while an article is laid out.
struct Layout {
    TextView* view;
    const uint8_t* text;
    int32_t pageLeft;  // x of the text column
    int32_t pageWidth;
    int32_t currentKey;   // font key of the font selected for measuring
    int32_t textHeight;   // tmHeight of that font
    uint16_t indent;      // the current indent
    uint32_t index;       // the next LineEntry
    uint32_t blankLines;  // blank display lines after paragraphs
    uint32_t linkLines;
    int* widths;  // running widths of the run being laid out
    uint32_t widthsCapacity;
    uint8_t* copy;  // a Hebrew run in reading order
    uint32_t copyCapacity;
    int32_t scratchTable[256];
    uint64_t scratchKnown[4];
};

// The text column: the page less its side margins, at most the measure
// (in characters of the body font's average width) wide and then centred.
void PlaceTextColumn(Layout* layout, int32_t averageWidth) {
    const TextView* view = layout->view;
    int32_t width = LayoutWidth(view);
    int32_t left = view->x;
    const int32_t margin = view->sideMargin > 0 ? view->sideMargin : 0;
    if (margin > 0 && width > 4 * margin) {
        left += margin;
        width -= 2 * margin;
    }
    if (view->measureChars > 0 && averageWidth > 0) {
        const int64_t measure = int64_t(view->measureChars) * averageWidth;
        if (measure < width) {
            left += static_cast<int32_t>((width - measure) / 2);
            width = static_cast<int32_t>(measure);
        }
    }
    layout->pageLeft = left;
    layout->pageWidth = width;
}

void ReadFontMetrics(Layout* layout) {
    ReadMetrics(layout->view);
    layout->textHeight = ViewTextMetrics.tmHeight;
}

void SelectLayoutFont(Layout* layout, uint32_t style) {
    SelectViewFont(layout->view, style);
    layout->currentKey = static_cast<int32_t>(style & kStyleFontKeyMask);
    ReadFontMetrics(layout);
}

// Makes sure entry layout->index may be written.
bool ReserveEntry(Layout* layout) {
    TextView* view = layout->view;
    if (layout->index < view->lineCapacity) return true;
    return GrowLineTable(view, static_cast<uint16_t>(layout->index)) == 0;
}

// The font selected for measuring, or none when it could not be made.
HFONT LayoutFont(const Layout* layout) {
    const ViewFontEntry* entry = layout->view->fonts;
    while (entry && entry->key != layout->currentKey) entry = entry->next;
    return entry ? entry->font : nullptr;
}

// The selected font's advance of each byte of a run, for a Latin run
// (bytes as they are) or a Hebrew run (with the letter base), measured on
// unreversed text. Extents are sums of whole-pixel advances, so a run's
// running widths follow exactly from this table. It is kept in the font's
// cache entry per font and letter base, and a byte is measured when a run
// first holds it (a page uses a few dozen of the 255).
const int32_t* AdvanceTable(Layout* layout, bool hebrew, const uint8_t* run, uint32_t n) {
    TextView* view = layout->view;
    ViewFontEntry* entry = view->fonts;
    while (entry && entry->key != layout->currentKey) entry = entry->next;
    const int32_t base = AppState.font.FontAsciiBase;
    int32_t* table;
    uint64_t* known;
    if (entry && entry->font) {
        if (!entry->advances) {
            entry->advances = static_cast<int32_t*>(malloc(512 * sizeof(int32_t)));
            if (!entry->advances) return nullptr;
            memset(entry->known, 0, sizeof entry->known);
        }
        table = entry->advances + (hebrew ? 256 : 0);
        known = entry->known + (hebrew ? 4 : 0);
        if (hebrew && entry->hebrewBase != base) {
            memset(known, 0, 4 * sizeof(uint64_t));
            entry->hebrewBase = base;
        }
    } else {
        // A font that could not be made: nothing is kept.
        table = layout->scratchTable;
        known = layout->scratchKnown;
        memset(known, 0, 4 * sizeof(uint64_t));
    }
    // Byte 0 never reaches the screen: it measures nothing.
    table[0] = 0;
    known[0] |= 1;

    // The run's bytes not measured yet, each once, measured together.
    uint8_t missing[256];
    int count = 0;
    for (uint32_t k = 0; k < n; ++k) {
        const uint8_t b = run[k];
        const uint64_t mask = uint64_t{1} << (b & 63);
        if (known[b >> 6] & mask) continue;
        known[b >> 6] |= mask;
        missing[count++] = b;
    }
    if (count == 0) return table;
    missing[count] = 0;
    const uint32_t flags = AppState.Flags;
    AppState.Flags &= ~kFlagReverse;
    ViewUseLetterBase(hebrew);
    const WCHAR* text = ConvertForDisplay(missing, &DisplayBuffer, count);
    ViewUseLetterBase(false);
    AppState.Flags = flags;
    int running[255];
    SIZE size;
    if (!text || !GetTextExtentExPointW(view->dc, text, count, 0, nullptr, running, &size)) {
        memset(known, 0, 4 * sizeof(uint64_t));
        return nullptr;
    }
    // Advances are never negative, so running widths never fall.
    for (int i = 0; i < count; ++i) {
        const int advance = running[i] - (i > 0 ? running[i - 1] : 0);
        table[missing[i]] = advance < 0 ? 0 : advance;
    }
    return table;
}

// Running widths of the run's n bytes into layout->widths.
bool MeasureWholeRun(Layout* layout, const uint8_t* bytes, uint32_t n, bool hebrew) {
    const int32_t* advance = AdvanceTable(layout, hebrew, bytes, n);
    if (!advance) return false;
    if (layout->widthsCapacity < n) {
        int* grown = static_cast<int*>(realloc(layout->widths, n * sizeof(int)));
        if (!grown) return false;
        layout->widths = grown;
        layout->widthsCapacity = n;
    }
    int64_t sum = 0;
    for (uint32_t k = 0; k < n; ++k) {
        sum += advance[bytes[k]];
        layout->widths[k] = int(sum > INT_MAX ? INT_MAX : sum);
    }
    return true;
}

// Width of the characters [from, to) of the run.
int32_t SliceWidth(const Layout* layout, uint32_t from, uint32_t to) {
    if (to <= from) return 0;
    return layout->widths[to - 1] - (from ? layout->widths[from - 1] : 0);
}

// How many characters from `from` fit into `available` pixels, counted as
// MeasureRun counts them: the leading ones whose total width does not
// exceed it.
uint32_t FitFrom(const Layout* layout, uint32_t from, uint32_t n, int32_t available) {
    const int64_t limit = int64_t(from ? layout->widths[from - 1] : 0) + available;
    const int clamped = limit > INT_MAX ? INT_MAX : int(limit);
    const int* end = std::upper_bound(layout->widths + from, layout->widths + n, clamped);
    return uint32_t(end - (layout->widths + from));
}

// The last line of a paragraph: the book's blank line after it when the
// style asks for one, or in compact verses a gap of a third of a line that
// is no display line of its own.
void EndParagraph(Layout* layout, LineEntry* e, uint8_t runStyle) {
    if (!(runStyle & kStyleSpaceAfter)) return;
    if (layout->view->viewFlags & kViewCompactVerses) {
        e->style &= 0x7F;
        int32_t gap = layout->textHeight / 3;
        if (gap < 2) gap = 2;
        e->gapAfter = static_cast<uint8_t>(gap > 0xFF ? 0xFF : gap);
        return;
    }
    ++layout->blankLines;
}

// Lays out one paragraph or link text of n bytes at `offset` in the text.
// `runStyle` gives the Hebrew, alignment and space-after bits, `lineStyle`
// is what the entries carry.
int32_t LayOutRun(Layout* layout, uint32_t offset, uint32_t n, uint8_t runStyle, uint8_t lineStyle,
                  unsigned level, uint16_t target) {
    TextView* view = layout->view;
    const bool hebrew = IsHebrewStyle(runStyle);
    int32_t margin = 0;
    if (level != 0) {
        layout->indent &= 0xFF3F;
        ReadMetrics(view);
        margin = static_cast<int32_t>((level + 1) * ViewTextMetrics.tmMaxCharWidth / 2);
        if (margin < 0) margin = 0;
    }

    // A Hebrew run is stored in screen order; its lines are taken from its
    // logical start, so the layout works on a copy in reading order.
    const uint8_t* work = layout->text + offset;
    if (hebrew) {
        if (layout->copyCapacity < n + 1) {
            uint8_t* grown = static_cast<uint8_t*>(realloc(layout->copy, n + 1));
            if (!grown) return kViewNoMemory;
            layout->copy = grown;
            layout->copyCapacity = n + 1;
        }
        uint8_t* copy = layout->copy;
        for (uint32_t k = 0; k < n; ++k) copy[k] = work[n - 1 - k];
        copy[n] = 0;
        work = copy;
    }

    const int32_t pageWidth = layout->pageWidth;
    if (layout->indent >= pageWidth) layout->indent = 0;
    if (n > 0 && !MeasureWholeRun(layout, work, n, hebrew)) return kViewNoMemory;
    if (hebrew && n > 0) MarkedRunningWidths(view, LayoutFont(layout), offset, n, layout->widths);

    int32_t result = kViewOk;
    uint32_t pos = 0;
    while (pos < n) {
        while (pos < n && work[pos] == ' ') ++pos;
        if (pos >= n) break;
        if (!ReserveEntry(layout)) {
            result = kViewNoMemory;
            break;
        }

        int32_t available = pageWidth - layout->indent;
        if (available < 0) available = 0;
        uint32_t measured = pos;  // where the main text of the line starts
        if (margin != 0) {
            // The label: the first word in reading order, and the spaces after it.
            while (measured < n && work[measured] != ' ') ++measured;
            while (measured < n && work[measured] == ' ') ++measured;
            available -= margin;
            if (available < 0) available = 0;
        }
        const uint32_t offered = n - measured;

        uint32_t take = FitFrom(layout, measured, n, available);
        if (take == 0 && offered > 0) {
            // Not even one character fits: the line still takes one, so that
            // the layout always advances.
            take = 1;
        } else if (take < offered && work[measured + take] != ' ') {
            // The fit ends inside a word: break after the last space or
            // hyphen, never at the line's first byte; a longer word is cut.
            for (uint32_t k = take - 1; k >= 1; --k) {
                const uint8_t c = work[measured + k];
                if (c == ' ' || c == '-') {
                    take = c == ' ' ? k : k + 1;
                    break;
                }
            }
        }
        const int32_t width = SliceWidth(layout, measured, measured + take);

        LineEntry& e = view->lines[layout->index];
        e = LineEntry{};
        if (hebrew)
            e.offset = Clamp16(int64_t(offset) + n - measured - take);
        else
            e.offset = Clamp16(int64_t(offset) + pos);
        e.length = Clamp16(take);
        e.width = Clamp16(width);
        e.linkTarget = target;
        e.height = Clamp16(layout->textHeight);
        e.labelMargin = Clamp16(margin);
        if (target != 0) ++layout->linkLines;

        const int32_t h = layout->indent + margin;
        int64_t x;
        switch (runStyle & kStyleAlignMask) {
        case kStyleAlignRight:
            x = int64_t(layout->pageLeft) + pageWidth - h - width;
            break;
        case kStyleAlignCentre:
            x = int64_t(layout->pageLeft) + (pageWidth - h - width) / 2 + layout->indent;
            break;
        default:
            x = int64_t(layout->pageLeft) + h;
            break;
        }
        e.x = Clamp16(x);
        layout->indent = Clamp16(h);
        margin = 0;

        // The line ends the paragraph when nothing but spaces follows it.
        uint32_t next = measured + take;
        uint32_t rest = next;
        while (rest < n && work[rest] == ' ') ++rest;
        if (rest >= n) {
            e.style = lineStyle;
            EndParagraph(layout, &e, runStyle);
        } else {
            e.style = lineStyle & 0x7F;
        }
        pos = next;
        ++layout->index;
    }
    return result;
}

// Leaves the view empty after a failed layout: nothing is painted, and the
// text that was handed over is released rather than left to leak.
int32_t FailLayout(TextView* view, ArticleText* text) {
    if (view->lines) view->lines[0] = LineEntry{};
    view->lineCount = 0;
    view->displayLineCount = 0;
    view->largestTopLine = 0;
    free(view->linkHits);
    view->linkHits = nullptr;
    free(text);
    view->text = nullptr;
    view->textLength = 0;
    return kViewNoMemory;
}

}  // namespace

TextView* CreateTextView(HDC dc, const RECT* rect, const FontSettings* font, uint16_t capacity) {
    if (!dc) return nullptr;
    TextView* view = static_cast<TextView*>(calloc(1, sizeof(TextView)));
    if (!view) return nullptr;
    view->dc = dc;
    if (font) view->font = *font;
    if (rect) {
        view->x = rect->left;
        view->y = rect->top;
        view->width = rect->right - rect->left;
        view->height = rect->bottom - rect->top;
    }
    if (capacity > 0) {
        view->lines = static_cast<LineEntry*>(malloc((size_t(capacity) + 1) * sizeof(LineEntry)));
        if (view->lines) {
            view->lines[0] = LineEntry{};
            view->lineCapacity = capacity;
        }
    }
    return view;
}

HFONT CreateViewFont(TextView* view, ViewFontEntry* entry, uint8_t key) {
    LOGFONTW font;
    StyleLogFont(view->font, key, &font);
    HFONT made = CreateFontIndirectW(&font);
    entry->font = made;
    memset(entry->known, 0, sizeof entry->known);
    return made;
}

HFONT CacheViewFont(TextView* view, uint8_t key) {
    ViewFontEntry* entry = static_cast<ViewFontEntry*>(calloc(1, sizeof(ViewFontEntry)));
    if (!entry) return nullptr;
    entry->key = key;
    entry->next = view->fonts;
    view->fonts = entry;
    return CreateViewFont(view, entry, key);
}

HFONT SelectViewFont(TextView* view, uint32_t styleWord) {
    const uint8_t key = styleWord & kStyleFontKeyMask;
    ViewFontEntry* entry = view->fonts;
    while (entry && entry->key != key) entry = entry->next;
    HFONT font = entry && entry->font ? entry->font : CacheViewFont(view, key);
    if (styleWord & 0x100) {
        const PagePalette& palette = CurrentPalette();
        COLORREF colour = palette.text;
        if ((key & 0x0C) == 0x0C)
            colour = palette.heading;
        else if (key & kStyleSmall)
            colour = palette.link;
        SetTextColor(view->dc, colour);
    }
    if (!font) return nullptr;
    return static_cast<HFONT>(SelectObject(view->dc, font));
}

int32_t SetViewFont(TextView* view, const FontSettings* font) {
    if (!view) return kViewNoView;
    if (!font) {
        for (ViewFontEntry* e = view->fonts; e; e = e->next) {
            if (e->font) DeleteObject(e->font);
            e->font = nullptr;
            memset(e->known, 0, sizeof e->known);
        }
        return 0;
    }
    view->font = *font;
    for (ViewFontEntry* e = view->fonts; e; e = e->next) {
        if (e->font) DeleteObject(e->font);
        CreateViewFont(view, e, e->key);
    }
    if (SetViewText(view, view->text, 0) != 0) return 1;
    return PaintPage(view, 1);
}

void MeasureRun(HDC dc, const uint8_t* bytes, int32_t* width, int32_t* count) {
    const uint32_t flags = AppState.Flags;
    AppState.Flags &= ~kFlagReverse;
    int32_t length = 0;
    const WCHAR* text = ViewConvert(bytes, *count, &length);
    AppState.Flags = flags;
    int fit = 0;
    SIZE size{0, 0};
    if (!text || length <= 0 ||
        !GetTextExtentExPointW(dc, text, length, *width, &fit, nullptr, &size)) {
        *width = 0;
        *count = 0;
        return;
    }
    if (fit < 0) fit = 0;
    if (fit > length) fit = length;
    // The first call gave the extent of all characters; only a partial fit
    // needs the second call for the extent of the fitting ones.
    if (fit != length && !GetTextExtentExPointW(dc, text, fit, 0, nullptr, nullptr, &size))
        size.cx = 0;
    *width = fit ? size.cx : 0;
    *count = fit;
}

int32_t GrowLineTable(TextView* view, uint16_t index) {
    uint32_t capacity = view->lineCapacity + kTableStep;
    if (capacity > kMaxCapacity) capacity = kMaxCapacity;
    LineEntry* table =
        capacity > view->lineCapacity
            ? static_cast<LineEntry*>(malloc((size_t(capacity) + 1) * sizeof(LineEntry)))
            : nullptr;
    if (!table) {
        if (view->lines && index <= view->lineCapacity) view->lines[index] = LineEntry{};
        return kViewNoMemory;
    }
    if (view->lines) memcpy(table, view->lines, size_t(view->lineCapacity) * sizeof(LineEntry));
    free(view->lines);
    view->lines = table;
    view->lineCapacity = static_cast<uint16_t>(capacity);
    return 0;
}

int32_t UpdateLargestTopLine(TextView* view) {
    if (!view->lines || view->displayLineCount == 0 || view->lineCount == 0) return -1;
    int32_t remaining = static_cast<int16_t>(view->height);
    int32_t lines = 0;
    for (int32_t i = view->lineCount - 1; i >= 0; --i) {
        const LineEntry& e = view->lines[i];
        if (remaining < e.height + e.gapAfter) break;
        remaining -= e.height + e.gapAfter;
        ++lines;
        if (e.style & kStyleSpaceAfter) {
            remaining -= e.height;
            ++lines;
        }
    }
    if (remaining < 0) --lines;
    int32_t largest = view->displayLineCount - lines;
    if (largest < 0) largest = 0;
    view->largestTopLine = static_cast<uint16_t>(largest);
    return largest;
}

namespace {

// A line table with room for the first entries, made when the view has none.
bool EnsureLineTable(TextView* view) {
    if (view->lines && view->lineCapacity != 0) return true;
    free(view->lines);
    view->lines = static_cast<LineEntry*>(malloc((kTableStep + 1) * sizeof(LineEntry)));
    if (!view->lines) {
        view->lineCapacity = 0;
        return false;
    }
    view->lines[0] = LineEntry{};
    view->lineCapacity = kTableStep;
    return true;
}

// A rule record: one line of its width (pixels up to 160, else a share of
// the page), placed by its alignment.
int32_t LayOutRule(Layout* layout, const TextRecord& r) {
    if (!ReserveEntry(layout)) return kViewNoMemory;
    TextView* view = layout->view;
    const uint8_t b = r.second;
    const int32_t pageWidth = layout->pageWidth;
    int32_t width = b <= 160 ? b : (((b + 0x60) & 0xFF) * pageWidth * 2) / 100;
    if (width > pageWidth) width = pageWidth;
    LineEntry& e = view->lines[layout->index];
    e = LineEntry{};
    e.offset = r.textOffset;
    e.width = Clamp16(width);
    e.height = Clamp16(layout->textHeight);
    e.style = r.style;
    int64_t x = layout->pageLeft;
    if ((r.style & kStyleAlignMask) == kStyleAlignRight)
        x += pageWidth - width;
    else if ((r.style & kStyleAlignMask) == kStyleAlignCentre)
        x += (pageWidth - width) / 2;
    e.x = Clamp16(x);
    ++layout->index;
    EndParagraph(layout, &e, r.style);
    return kViewOk;
}

// The back link's first line shows the interface language's words
// instead of the stored ones (view/backlink.h): its script, width and
// place for them; any further line of the stored text shows nothing.
void UseBackLinkWords(Layout* layout, uint32_t first) {
    const BackLinkText words = ViewBackLinkText();
    LineEntry& e = layout->view->lines[first];
    const uint8_t script = words.hebrew ? kStyleHebrew : 0;
    const uint8_t key = script | kStyleSmall;
    if (layout->currentKey != key) SelectLayoutFont(layout, key);
    ViewUseLetterBase(words.hebrew);
    const int32_t width = ViewRunExtent(layout->view->dc, words.bytes, words.length);
    ViewUseLetterBase(false);
    const int32_t shift = int32_t(e.width) - width;
    switch (e.style & kStyleAlignMask) {
    case kStyleAlignRight:
        e.x = Clamp16(int64_t(e.x) + shift);
        break;
    case kStyleAlignCentre:
        e.x = Clamp16(int64_t(e.x) + shift / 2);
        break;
    default:
        break;
    }
    e.width = Clamp16(width);
    e.style = static_cast<uint8_t>((e.style & ~kStyleHebrew) | script);
    for (uint32_t i = first + 1; i < layout->index; ++i) layout->view->lines[i].width = 0;
}

// A link record: its text in the small, never bold type of its script.
int32_t LayOutLink(Layout* layout, const TextRecord& r) {
    if (r.target == 0) return kViewOk;
    layout->indent = 0;
    const uint8_t key = (r.style & kStyleHebrew) | kStyleSmall;
    if (layout->currentKey != key) SelectLayoutFont(layout, key);
    const uint8_t runStyle = (r.style & 0xFA) | kStyleSmall;
    const uint32_t first = layout->index;
    const int32_t result =
        LayOutRun(layout, r.textOffset, r.textLength, runStyle, r.style, 0, r.target);
    if (result == kViewOk && r.target == kBackLinkTarget && layout->index > first)
        UseBackLinkWords(layout, first);
    return result;
}

// Lays out every record of the text in turn; stops at the first failure.
int32_t LayOutRecords(Layout* layout, uint32_t length) {
    const ArticleText* text = layout->text;
    int32_t result = kViewOk;
    uint8_t previousSecond = 0;
    TextRecord r;
    for (uint32_t at = 0; result == kViewOk && ReadRecord(text, length, at, &r); at = r.next) {
        const uint8_t b = r.second;
        unsigned level = RecordLabelLevel(b);
        // A labelled paragraph that begins with a space continues the list
        // item before it: no label, the indent it reached, moved by the
        // change of the indent bits.
        if (level != 0 && r.offset + 2u < length && text[r.offset + 2] == ' ' &&
            layout->index > 0) {
            const int32_t change = int32_t(RecordIndent(b)) - int32_t(RecordIndent(previousSecond));
            layout->indent = static_cast<uint16_t>(layout->indent + change);
            level = 0;
        } else {
            layout->indent = b;
        }
        previousSecond = b;

        switch (r.kind) {
        case kRecordParagraph:
            if (int32_t(r.style & kStyleFontKeyMask) != layout->currentKey)
                SelectLayoutFont(layout, r.style);
            result = LayOutRun(layout, r.textOffset, r.textLength, r.style, r.style, level, 0);
            break;
        case kRecordRule:
            result = LayOutRule(layout, r);
            break;
        case kRecordLink:
            result = LayOutLink(layout, r);
            break;
        case kRecordEmpty:
            break;
        }
    }
    return result;
}

// Gives the view the laid-out text: the line count, the shown lines (the
// article ends without a blank line), the scroll limit and room for the
// link hits.
void AdoptLayout(TextView* view, const Layout& layout, ArticleText* text, uint32_t length) {
    const uint32_t count = layout.index;
    view->lines[count] = LineEntry{};
    view->lineCount = static_cast<uint16_t>(count);
    uint32_t displayLines = count + layout.blankLines;
    if (count > 0 && (view->lines[count - 1].style & kStyleSpaceAfter)) {
        view->lines[count - 1].style &= 0x7F;
        --displayLines;
    }
    if (count > 0) view->lines[count - 1].gapAfter = 0;
    view->displayLineCount = Clamp16(displayLines);
    view->text = text;
    view->textLength = length;
    UpdateLargestTopLine(view);

    free(view->linkHits);
    view->linkHits = nullptr;
    if (layout.linkLines > 0) {
        view->linkHits = static_cast<LinkHit*>(malloc((layout.linkLines + 1) * sizeof(LinkHit)));
        if (view->linkHits) view->linkHits[0] = LinkHit{};
    }
}

}  // namespace

int32_t SetViewText(TextView* view, ArticleText* text, bool releaseFormer) {
    if (!view) return kViewNoView;
    view->hitStart = view->hitEnd = 0;
    view->viewFlags &= ~kViewSelection;
    view->selectionAnchor = view->selectionActive = 0;
    view->focusedLink = 0;
    view->displayLineCount = 0;
    view->largestTopLine = 0;

    if (!text) {
        if (releaseFormer) {
            free(view->text);
            view->text = nullptr;
            view->textLength = 0;
        }
        return kViewNoText;
    }

    const uint32_t length = text == view->text ? view->textLength : TextLength(text);
    TextRecord first;
    if (!ReadRecord(text, length, 0, &first) ||
        (first.kind == kRecordParagraph && first.textLength == 0)) {
        if (text != view->text) free(text);
        return kViewRefused;
    }

    if (releaseFormer && view->text != text) {
        free(view->text);
        view->text = nullptr;
        view->textLength = 0;
    }

    if (!EnsureLineTable(view)) return FailLayout(view, text);

    UpdateViewMarks(view, text, length);
    Layout layout{};
    layout.view = view;
    layout.text = text;
    HFONT previous = SelectViewFont(view, 1);
    layout.currentKey = 1;
    ReadFontMetrics(&layout);
    PlaceTextColumn(&layout, ViewTextMetrics.tmAveCharWidth);

    const int32_t result = LayOutRecords(&layout, length);
    free(layout.widths);
    free(layout.copy);
    if (result != kViewOk) {
        if (previous) SelectObject(view->dc, previous);
        return FailLayout(view, text);
    }
    AdoptLayout(view, layout, text, length);
    if (previous) SelectObject(view->dc, previous);
    return kViewOk;
}
