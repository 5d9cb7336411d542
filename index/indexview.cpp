// SPDX-License-Identifier: MIT
// The index view: made for a rectangle and a font, an index text laid out
// into lines, the shown part kept in range, its state saved and restored.
// The text itself is read in indextext.cpp; painting and input are in
// indexpaint.cpp and indexinput.cpp.
#include "index/indexview.h"

#include <cstdlib>
#include <cstring>

#include "app/stop.h"
#include "content/display.h"
#include "index/index_internal.h"
#include "view/textview.h"

namespace {

// Line positions are 16-bit: the list is never wider or taller than this.
constexpr int32_t kMaxExtent = 0x7FFF;
// The line table never grows past what a 16-bit count can hold.
constexpr uint32_t kMaxIndexLines = 0xFF00;
// Each growth copies the whole table, so it grows in steps: a table of 100 entries goes to 228,
// then 356.
constexpr uint32_t kLineGrowth = 128;

int32_t FontHeight(HDC dc) {
    TEXTMETRICW tm;
    memset(&tm, 0, sizeof tm);
    if (!GetTextMetricsW(dc, &tm)) return 0;
    return tm.tmHeight;
}

// The 64-bit parameter lets callers subtract rectangle edges without overflow. A width of -5
// becomes 0 and 40000 becomes 32767.
int32_t ClampExtent(int64_t extent) {
    return extent < 0 ? 0 : extent > kMaxExtent ? kMaxExtent : static_cast<int32_t>(extent);
}

// Grows the line table by kLineGrowth entries. False (entry `at` zeroed)
// when it cannot.
bool GrowLines(IndexView* view, uint32_t at) {
    // `capacity` leaves out one spare entry, allocated on top of it, that holds the zero entry
    // after the last line. On failure the old table stays in use, and `at`, which equals the old
    // capacity, is that spare entry.
    const uint32_t capacity = view->capacity + kLineGrowth;
    IndexLine* grown =
        capacity > kMaxIndexLines
            ? nullptr
            : static_cast<IndexLine*>(AllocateOrQuit((capacity + 1) * sizeof(IndexLine)));
    if (!grown) {
        memset(&view->lines[at], 0, sizeof(IndexLine));
        return false;
    }
    memcpy(grown, view->lines, view->capacity * sizeof(IndexLine));
    free(view->lines);
    view->lines = grown;
    view->capacity = static_cast<uint16_t>(capacity);
    return true;
}

}  // namespace

// The letter base of the shared display conversion, set around measuring
// and drawing of index text and put back afterwards.
int32_t SwapLetterBase(int32_t base) {
    const int32_t old = DisplayBuffer.letterBase;
    DisplayBuffer.letterBase = base;
    return old;
}

// The text is tested too, because the lines hold only offsets into it.
bool HasLines(const IndexView* view) {
    return view && view->text && view->lines && view->lineCount > 0;
}

// The context is borrowed and must outlive any drawing with the view; the font settings are
// copied. A null rectangle gives an empty view at 0,0. Null is returned for a null context or when
// memory is lacking, with nothing left allocated.
IndexView* CreateIndexView(HDC dc, const RECT* rect, const FontSettings* font, uint16_t capacity) {
    if (!dc) return nullptr;
    IndexView* view = static_cast<IndexView*>(AllocateOrQuit(sizeof(IndexView)));
    if (!view) return nullptr;
    memset(view, 0, sizeof *view);
    view->dc = dc;
    if (font) view->font = *font;
    view->font.FontName[31] = 0;
    if (rect) {
        view->x = rect->left;
        view->y = rect->top;
        view->width = ClampExtent(int64_t{rect->right} - rect->left);
        view->height = ClampExtent(int64_t{rect->bottom} - rect->top);
    }
    if (capacity > kMaxIndexLines) capacity = kMaxIndexLines;
    view->lines = static_cast<IndexLine*>(AllocateOrQuit((capacity + 1u) * sizeof(IndexLine)));
    if (!view->lines) {
        free(view);
        return nullptr;
    }
    memset(view->lines, 0, (capacity + 1u) * sizeof(IndexLine));
    view->capacity = capacity;
    return view;
}

int32_t IndexLineIndent(const IndexView* view, const IndexLine* line) {
    // Lines are aligned right, so the indent is measured from the right edge and is the same for
    // all text widths at one level. In a view of width 200 at x 0, a line at x 150 with width 40
    // has indent 10.
    return view->x + view->width - line->x - line->width;
}

// Breaks each record into lines and rebuilds the table from nothing. The view owns `text` once its
// first record is accepted, even if memory runs out later. After kIndexRefused the view keeps its
// old text and the caller still owns the new one.
int32_t LayoutIndex(IndexView* view, IndexText* text, int releaseOld) {
    if (!view) return kIndexNoView;
    view->shownRows = 0;
    view->largestTopRow = 0;
    if (!text) {
        if (releaseOld) {
            FreeIndexText(view->text);
            view->text = nullptr;
        }
        return kIndexNoText;
    }
    IndexRecord first;
    if (!ReadIndexRecord(text->bytes, IndexLimit(text), 0, &first) || first.textLen == 0) {
        view->lineCount = 0;
        if (view->lines) memset(view->lines, 0, sizeof(IndexLine));
        return kIndexRefused;
    }
    // Laying out the same text again, as after a resize, must not free it.
    if (releaseOld && view->text != text) FreeIndexText(view->text);
    view->text = text;
    if (!view->lines || view->capacity == 0) {
        free(view->lines);
        view->capacity = 0;
        view->lineCount = 0;
        view->lines =
            static_cast<IndexLine*>(AllocateOrQuit((kLineGrowth + 1) * sizeof(IndexLine)));
        if (!view->lines) return kIndexNoMemory;
        view->capacity = kLineGrowth;
    }

    const int32_t oldBase = SwapLetterBase(view->font.FontAsciiBase);
    // Only this first selection returns the context's original font, so its result is kept for the
    // end.
    HFONT oldFont = SelectStyleFont(view, 1, 0);
    uint8_t fontKey = 1;
    int32_t height = FontHeight(view->dc);

    const uint32_t limit = IndexLimit(text);
    uint8_t* copy = nullptr;
    uint32_t copySize = 0;
    uint32_t count = 0;
    int32_t result = kIndexOk;
    IndexRecord r;
    for (uint32_t pos = 0; result == kIndexOk && ReadIndexRecord(text->bytes, limit, pos, &r);
         pos = r.next) {
        int32_t indent = kIndexIndentStep * r.level;
        // An indent as wide as the view would leave no room for text, so such a record starts at
        // the edge.
        if (indent >= view->width) indent = 0;
        const uint8_t key = r.style & kIndexFontKeyMask;
        if (key != fontKey) {
            SelectStyleFont(view, r.style, 0);
            fontKey = key;
            height = FontHeight(view->dc);
        }
        if (r.textLen == 0) continue;

        // The text in reading order, so that lines break from its start.
        if (copySize < r.textLen + 1) {
            // The buffer is reused and only replaced by a larger one. A failed allocation leaves
            // it null, which the free at the end accepts.
            free(copy);
            copySize = 0;
            copy = static_cast<uint8_t*>(AllocateOrQuit(r.textLen + 1));
            if (!copy) {
                result = kIndexNoMemory;
                break;
            }
            copySize = r.textLen + 1;
        }
        const uint32_t n = r.textLen;
        for (uint32_t i = 0; i < n; ++i) copy[i] = text->bytes[r.textPos + n - 1 - i];
        copy[n] = 0;

        const int32_t available = view->width - indent;
        uint32_t at = 0;
        for (;;) {
            while (at < n && copy[at] == ' ') ++at;
            if (at >= n) break;
            // Both arguments go in as limits and come back as results: the width used and the
            // number of characters that fit.
            int32_t width = available;
            int32_t fit = static_cast<int32_t>(n - at);
            MeasureRun(view->dc, copy + at, &width, &fit);
            uint32_t length = fit > 0 ? static_cast<uint32_t>(fit) : 0;
            if (length == 0) {
                // Not even one character fits: the line takes one, clipped
                // to the width there is, so the walk always moves on.
                length = 1;
                width = available > 0 ? available : 0;
                int32_t one = 1;
                int32_t full = 0x7FFF;
                MeasureRun(view->dc, copy + at, &full, &one);
                if (full < width) width = full;
            } else if (at + length < n && copy[at + length] != ' ') {
                // The break would fall inside a word, so it moves back to the last space. If 7
                // characters of "abcd efgh" fit, the search stops at the space at 4 and the line
                // is "abcd"; the next round skips the space. A single word longer than the line is
                // cut where the width ends.
                uint32_t k = length - 1;
                while (k >= 1 && copy[at + k] != ' ') --k;
                if (k >= 1) {
                    length = k;
                    // The shortened line needs its own width, since its x is worked out from it.
                    int32_t again = 0x7FFF;
                    int32_t taken = static_cast<int32_t>(length);
                    MeasureRun(view->dc, copy + at, &again, &taken);
                    width = again;
                }
            }
            if (count == view->capacity && !GrowLines(view, count)) {
                result = kIndexNoMemory;
                break;
            }
            IndexLine& line = view->lines[count++];
            // Maps the reversed copy back to the stored bytes. With textPos 100 and 10 bytes, a
            // first line of 6 gets offset 104; after a skipped space, the last 3 characters (at 7)
            // get offset 100.
            line.offset = static_cast<uint16_t>(r.textPos + n - at - length);
            line.length = static_cast<uint16_t>(length);
            line.width = static_cast<uint16_t>(width > 0 ? width : 0);
            line.height = static_cast<uint16_t>(height > 0 ? height : 0);
            line.code = r.code;
            // The style byte supplies the font key and the initial shown and unfolded marks.
            // Earlier folding is lost here, which is why OnSize saves and restores it.
            line.flags = r.style;
            const int32_t x = view->x + view->width - indent - line.width;
            line.x = static_cast<uint16_t>(x > 0 ? x : 0);
            if (r.style & kIndexShown) ++view->shownRows;
            at += length;
        }
    }
    free(copy);
    SelectObject(view->dc, oldFont);
    SwapLetterBase(oldBase);

    // The lines made so far always end with the zero entry and match the
    // count, whatever stopped the walk.
    memset(&view->lines[count], 0, sizeof(IndexLine));
    view->lineCount = static_cast<uint16_t>(count);
    if (result == kIndexOk) ComputeLargestTopRow(view);
    return result;
}

// Counts from the end how many shown rows fit, which makes the last full page. With 10 rows of 30
// and a height of 100, 3 fit and the largest top row is 7. With no shown rows it returns -1 and
// leaves the stored value alone.
int32_t ComputeLargestTopRow(IndexView* view) {
    if (!view || !view->lines || view->lineCount == 0 || view->shownRows == 0) return -1;
    int32_t remaining = view->height;
    uint32_t counted = 0;
    for (uint32_t i = view->lineCount; i-- > 0;) {
        const IndexLine& line = view->lines[i];
        if (!IsShown(line)) continue;
        if (line.height > remaining) break;
        remaining -= line.height;
        ++counted;
    }
    const uint32_t largest = view->shownRows > counted ? view->shownRows - counted : 0;
    view->largestTopRow = static_cast<uint16_t>(largest);
    return static_cast<int32_t>(largest);
}

// Walks from `line` in the direction of `step` until the code changes, so the caller passes the
// end of the record it comes from: the first line with 1, the last with -1.
void ShowRecordLines(IndexView* view, uint16_t line, int step) {
    if (!view || !view->lines || line >= view->lineCount) return;
    const uint16_t code = view->lines[line].code;
    for (int32_t i = line; i >= 0 && i < view->lineCount; i += step) {
        IndexLine& l = view->lines[i];
        if (l.code != code) break;
        if (!IsShown(l)) {
            l.flags |= kIndexShown;
            ++view->shownRows;
            // A heading that had been hidden appears folded; one that was already shown keeps its
            // mark.
            if (l.code & kIndexHeading) l.flags &= static_cast<uint8_t>(~kIndexUnfolded);
        }
    }
}

void RevealArticle(IndexView* view, uint16_t article) {
    if (!view || !view->lines) return;
    uint32_t found = 0;
    while (found < view->lineCount) {
        const uint16_t code = view->lines[found].code;
        if (!(code & kIndexHeading) && (code & kIndexNumberMask) == article) break;
        ++found;
    }
    if (found >= view->lineCount || IsShown(view->lines[found])) return;
    ShowRecordLines(view, static_cast<uint16_t>(found), 1);
    uint32_t after = found + 1;
    while (after < view->lineCount && view->lines[after].code == view->lines[found].code) ++after;
    if (after < view->lineCount) ShowRecordLines(view, static_cast<uint16_t>(after), 1);

    // Going up, a line with a smaller indent than any before it belongs to an enclosing heading.
    // From an article at level 3, its level 3 neighbours are passed over, then the nearest level 2
    // heading is shown, then the level 1 heading above that.
    int32_t smallest = IndexLineIndent(view, &view->lines[found]);
    for (uint32_t i = found; i-- > 0;) {
        const int32_t indent = IndexLineIndent(view, &view->lines[i]);
        if (indent < smallest) {
            smallest = indent;
            ShowRecordLines(view, static_cast<uint16_t>(i), -1);
        }
    }
}

int32_t ResizeIndexView(IndexView* view, int32_t width, int32_t height) {
    if (!view) return kIndexNoView;
    view->width = ClampExtent(width);
    view->height = ClampExtent(height);
    // The view keeps its text, so nothing is released; without a text this returns kIndexNoText.
    return LayoutIndex(view, view->text, 0);
}

// The caller frees the list, which ends with a code 0 entry; lines with code 0 are therefore left
// out. Null means nothing was shown or memory was lacking, and RestoreIndexState accepts it.
IndexStateEntry* SaveIndexState(IndexView* view) {
    if (!HasLines(view)) return nullptr;
    // Records are counted first so the list is taken in one block.
    uint32_t pairs = 0;
    bool any = false;
    uint16_t last = 0;
    for (uint32_t i = 0; i < view->lineCount; ++i) {
        const IndexLine& line = view->lines[i];
        if (!IsShown(line) || line.code == 0 || (any && line.code == last)) continue;
        ++pairs;
        any = true;
        last = line.code;
    }
    if (pairs == 0) return nullptr;
    IndexStateEntry* state =
        static_cast<IndexStateEntry*>(malloc((pairs + 1) * sizeof(IndexStateEntry)));
    if (!state) return nullptr;
    uint32_t n = 0;
    any = false;
    for (uint32_t i = 0; i < view->lineCount; ++i) {
        const IndexLine& line = view->lines[i];
        // This must be the same test as in the counting pass, or the entries would not match the
        // block's size. Neighbouring lines with one code give one entry.
        if (!IsShown(line) || line.code == 0 || (any && line.code == last)) continue;
        state[n].code = line.code;
        state[n].unfolded = (line.flags & kIndexUnfolded) ? 1 : 0;
        ++n;
        any = true;
        last = line.code;
    }
    state[n].code = 0;
    state[n].unfolded = 0;
    return state;
}

// Expects a list saved from the same text: entries are looked up in line order, and the search
// does not go back. Matching by code works even when a record now has a different number of lines.
int32_t RestoreIndexState(IndexView* view, const IndexStateEntry* state) {
    if (!HasLines(view) || !state) return -1;
    uint32_t pos = 0;
    for (const IndexStateEntry* pair = state; pair->code != 0; ++pair) {
        while (pos < view->lineCount && view->lines[pos].code != pair->code) ++pos;
        if (pos >= view->lineCount) continue;
        uint32_t i = pos;
        for (; i < view->lineCount && view->lines[i].code == pair->code; ++i) {
            IndexLine& line = view->lines[i];
            if (!IsShown(line)) {
                line.flags |= kIndexShown;
                ++view->shownRows;
            }
            if (pair->unfolded) line.flags |= kIndexUnfolded;
        }
        pos = i - 1;
    }
    // LayoutIndex worked this out for the rows shown by the style bytes alone; the rows shown
    // again here change it.
    ComputeLargestTopRow(view);
    return 0;
}

// Frees what the view owns: the text, the lines and the fonts, but not the context. The fonts can
// be deleted because layout and painting select the earlier font again when they finish. With
// `releaseRecord` 0 the emptied record itself remains.
void DestroyIndexView(IndexView* view, int releaseRecord) {
    if (!view) return;
    FreeIndexText(view->text);
    view->text = nullptr;
    free(view->lines);
    view->lines = nullptr;
    view->lineCount = 0;
    view->capacity = 0;
    while (IndexFontNode* node = view->fonts) {
        view->fonts = node->next;
        if (node->font) DeleteObject(node->font);
        free(node);
    }
    if (releaseRecord) free(view);
}
