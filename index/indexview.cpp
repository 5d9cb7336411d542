#include "index/indexview.h"

#include <cstdlib>
#include <cstring>

#include "content/book.h"
#include "content/display.h"
#include "shell/settings.h"
#include "view/fontsize.h"
#include "view/textview.h"

namespace {

// Offsets are 16-bit: nothing beyond this byte of an index text is laid out.
constexpr uint32_t kMaxIndexBytes = 0xFFFF;
// Line positions are 16-bit: the list is never wider or taller than this.
constexpr int32_t kMaxExtent = 0x7FFF;
// The line table never grows past what a 16-bit count can hold.
constexpr uint32_t kMaxIndexLines = 0xFF00;
constexpr uint32_t kLineGrowth = 128;

// The bookmark heading's label, "סימן" in the letter code, display order.
constexpr uint8_t kBookmarkLabel[4] = {0x70, 0x6F, 0x6A, 0x72};
constexpr uint8_t kBookmarkHeadingStyle = 0xC1;
constexpr uint8_t kBookmarkEntryStyle = 0x81;

// One record of an index text, as read in place.
struct IndexRecord {
    uint16_t code;
    uint8_t style;
    uint8_t level;
    uint32_t textPos;  // first byte of the text
    uint32_t textLen;  // bytes before its 0 (or before the end of the block)
    uint32_t next;     // start of the following record
};

// Reads the record at `pos`. False at the end record (style 0) and where the
// block ends before a whole header. Never reads at or past `limit`.
bool ReadIndexRecord(const uint8_t* bytes, uint32_t limit, uint32_t pos, IndexRecord* r) {
    if (pos >= limit || limit - pos < 4) return false;
    const uint8_t style = bytes[pos + 2];
    if (style == 0) return false;
    r->code = static_cast<uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
    r->style = style;
    r->level = bytes[pos + 3];
    r->textPos = pos + 4;
    uint32_t end = r->textPos;
    while (end < limit && bytes[end] != 0) ++end;
    r->textLen = end - r->textPos;
    r->next = end + 1;
    return true;
}

uint32_t IndexLimit(const IndexText* text) {
    return text->size < kMaxIndexBytes ? text->size : kMaxIndexBytes;
}

// Bytes of the records of `text` before its end record.
uint32_t RecordBytes(const IndexText* text) {
    const uint32_t limit = text->size;
    IndexRecord r;
    uint32_t pos = 0;
    while (ReadIndexRecord(text->bytes, limit, pos, &r)) pos = r.next < limit ? r.next : limit;
    return pos;
}

bool FindArticleRecord(const IndexText* text, uint16_t article, IndexRecord* found) {
    if (!text) return false;
    const uint16_t code = static_cast<uint16_t>(kIndexArticle + article);
    IndexRecord r;
    for (uint32_t pos = 0; ReadIndexRecord(text->bytes, text->size, pos, &r); pos = r.next) {
        if (r.code == code) {
            *found = r;
            return true;
        }
    }
    return false;
}

uint8_t* PutRecordHeader(uint8_t* out, uint16_t code, uint8_t style, uint8_t level) {
    out[0] = static_cast<uint8_t>(code & 0xFF);
    out[1] = static_cast<uint8_t>(code >> 8);
    out[2] = style;
    out[3] = level;
    return out + 4;
}

// The letter base of the shared display conversion, set around measuring
// and drawing of index text and put back afterwards.
int32_t SwapLetterBase(int32_t base) {
    const int32_t old = DisplayBuffer.letterBase;
    DisplayBuffer.letterBase = base;
    return old;
}

int32_t FontHeight(HDC dc) {
    TEXTMETRICW tm;
    memset(&tm, 0, sizeof tm);
    if (!GetTextMetricsW(dc, &tm)) return 0;
    return tm.tmHeight;
}

int32_t ClampExtent(int64_t extent) {
    return extent < 0 ? 0 : extent > kMaxExtent ? kMaxExtent : static_cast<int32_t>(extent);
}

bool IsShown(const IndexLine& line) { return (line.flags & kIndexShown) != 0; }

// The first line to paint: the one after `topRow` shown lines.
uint32_t FirstPaintedLine(const IndexView* view) {
    uint32_t i = 0;
    uint32_t passed = 0;
    while (i < view->lineCount && passed < view->topRow) {
        if (IsShown(view->lines[i])) ++passed;
        ++i;
    }
    return i;
}

bool HasLines(const IndexView* view) {
    return view && view->text && view->lines && view->lineCount > 0;
}

void DrawRowIcon(IndexView* view, HDC memory, const IndexLine& line, int32_t rowY) {
    HBITMAP bitmap;
    if (line.code & kIndexHeading)
        bitmap = AppState.indexBitmaps[(line.flags & kIndexUnfolded) ? 1 : 0];
    else
        bitmap = AppState.indexBitmaps[2];
    if (!bitmap || !memory) return;
    const int32_t left = line.x + line.width + kIndexIconGap;
    const int32_t offset = (line.height - kIndexIconSize) / 2;
    const int32_t top = rowY + (offset > 0 ? offset : 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    StretchBlt(view->dc, left, top, kIndexIconSize, kIndexIconSize, memory, 0, 0, kIndexIconSize,
               kIndexIconSize, SRCCOPY);
    SelectObject(memory, old);
}

// Grows the line table by kLineGrowth entries. False (entry `at` zeroed)
// when it cannot.
bool GrowLines(IndexView* view, uint32_t at) {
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

IndexText* MakeIndexText(uint8_t* bytes, uint32_t size) {
    if (!bytes) return nullptr;
    IndexText* text = static_cast<IndexText*>(malloc(sizeof(IndexText)));
    if (!text) {
        free(bytes);
        return nullptr;
    }
    text->bytes = bytes;
    text->size = size;
    return text;
}

void FreeIndexText(IndexText* text) {
    if (!text) return;
    free(text->bytes);
    free(text);
}

IndexText* LoadIndexText() {
    BYTE* bytes = LoadBookText(kIndexNumber, nullptr);
    if (!bytes) return nullptr;
    // The decompressed size is the container's D (big-endian, bytes 8 and 9
    // of the resource); the block holds D bytes and zero padding.
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(kIndexNumber + 1000), RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const BYTE* raw = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!raw || SizeofResource(module, found) < 10) {
        free(bytes);
        return nullptr;
    }
    const uint32_t size = static_cast<uint32_t>((raw[8] << 8) | raw[9]);
    return MakeIndexText(bytes, size);
}

IndexText* AddBookmarkSection(IndexText* text) {
    const uint16_t* list = AppState.bookmarks;
    const uint16_t count = AppState.bookmarkCount;
    if (!list || count == 0 || list[0] == 0) return text;

    // First pass: the size of the section.
    uint32_t sectionSize = 4 + sizeof kBookmarkLabel + 1;
    IndexRecord r;
    for (uint16_t i = 0; i < count && list[i] != 0; ++i) {
        const uint16_t article = list[i];
        if (article < kFirstArticle || article > kLastArticle) continue;
        if (FindArticleRecord(text, article, &r)) sectionSize += 5 + r.textLen;
    }
    const uint32_t indexSize = text ? RecordBytes(text) : 0;
    const uint32_t total = sectionSize + indexSize + 5;
    uint8_t* joined = static_cast<uint8_t*>(malloc(total));
    IndexText* result = joined ? MakeIndexText(joined, total) : nullptr;
    if (!result) return text;

    // Second pass: the heading, the bookmarked entries, the index, the end.
    uint8_t* out = PutRecordHeader(joined, kBookmarkHeadingCode, kBookmarkHeadingStyle, 1);
    memcpy(out, kBookmarkLabel, sizeof kBookmarkLabel);
    out += sizeof kBookmarkLabel;
    *out++ = 0;
    for (uint16_t i = 0; i < count && list[i] != 0; ++i) {
        const uint16_t article = list[i];
        if (article < kFirstArticle || article > kLastArticle) continue;
        if (!FindArticleRecord(text, article, &r)) continue;
        out = PutRecordHeader(out, static_cast<uint16_t>(kIndexArticle + article),
                              kBookmarkEntryStyle, 2);
        memcpy(out, text->bytes + r.textPos, r.textLen);
        out += r.textLen;
        *out++ = 0;
    }
    if (indexSize) memcpy(out, text->bytes, indexSize);
    memset(out + indexSize, 0, 5);
    FreeIndexText(text);
    return result;
}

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
    return view->x + view->width - line->x - line->width;
}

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
                uint32_t k = length - 1;
                while (k >= 1 && copy[at + k] != ' ') --k;
                if (k >= 1) {
                    length = k;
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
            line.offset = static_cast<uint16_t>(r.textPos + n - at - length);
            line.length = static_cast<uint16_t>(length);
            line.width = static_cast<uint16_t>(width > 0 ? width : 0);
            line.height = static_cast<uint16_t>(height > 0 ? height : 0);
            line.code = r.code;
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

void ShowRecordLines(IndexView* view, uint16_t line, int step) {
    if (!view || !view->lines || line >= view->lineCount) return;
    const uint16_t code = view->lines[line].code;
    for (int32_t i = line; i >= 0 && i < view->lineCount; i += step) {
        IndexLine& l = view->lines[i];
        if (l.code != code) break;
        if (!IsShown(l)) {
            l.flags |= kIndexShown;
            ++view->shownRows;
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

    int32_t smallest = IndexLineIndent(view, &view->lines[found]);
    for (uint32_t i = found; i-- > 0;) {
        const int32_t indent = IndexLineIndent(view, &view->lines[i]);
        if (indent < smallest) {
            smallest = indent;
            ShowRecordLines(view, static_cast<uint16_t>(i), -1);
        }
    }
}

HFONT CreateStyleFont(IndexView* view, uint8_t key) {
    LOGFONTW lf;
    memset(&lf, 0, sizeof lf);
    int32_t height = DrawableFontSize(view->font.FontSize);
    if (key & 0x04)
        height = height ? height * 5 / 4 : 20;
    else if (key & 0x02)
        height = height ? height * 6 / 8 : 14;
    lf.lfHeight = height;
    lf.lfWeight = (key & 0x08) ? FW_BOLD : FW_NORMAL;
    if (view->font.FontName[0]) memcpy(lf.lfFaceName, view->font.FontName, sizeof lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) return nullptr;
    IndexFontNode* node = static_cast<IndexFontNode*>(malloc(sizeof(IndexFontNode)));
    if (!node) {
        DeleteObject(font);
        return nullptr;
    }
    node->next = view->fonts;
    node->font = font;
    node->key = key;
    view->fonts = node;
    return font;
}

HFONT SelectStyleFont(IndexView* view, uint8_t style, int setColour) {
    const uint8_t key = style & kIndexFontKeyMask;
    HFONT font = nullptr;
    for (IndexFontNode* node = view->fonts; node; node = node->next) {
        if (node->key == key && node->font) {
            font = node->font;
            break;
        }
    }
    if (!font) font = CreateStyleFont(view, key);
    if (setColour) SetTextColor(view->dc, (key & 0x0C) == 0x0C ? RGB(0, 0, 255) : RGB(0, 0, 0));
    if (!font) return nullptr;
    return static_cast<HFONT>(SelectObject(view->dc, font));
}

int32_t PaintIndex(IndexView* view, int clearFirst) {
    if (!HasLines(view)) return -1;
    view->rowsPainted = 0;
    int32_t remaining = view->height;
    if (view->topRow > view->shownRows) view->topRow = view->largestTopRow;
    uint32_t i = FirstPaintedLine(view);
    int32_t rowY = view->y;

    const COLORREF oldColour = GetTextColor(view->dc);
    const int32_t oldBase = SwapLetterBase(view->font.FontAsciiBase);
    uint8_t fontKey = view->lines[i].flags & kIndexFontKeyMask;
    HFONT oldFont = SelectStyleFont(view, view->lines[i].flags, 1);
    if (clearFirst)
        FillWithStockBrush(view->dc, view->x, view->y, view->width, view->height, WHITE_BRUSH);

    HDC memory = CreateCompatibleDC(view->dc);
    bool iconDrawn = false;
    uint16_t iconCode = 0;
    for (; i < view->lineCount; ++i) {
        const IndexLine& line = view->lines[i];
        if (!IsShown(line)) continue;
        if (line.height > remaining) break;
        const uint8_t key = line.flags & kIndexFontKeyMask;
        if (key != fontKey) {
            SelectStyleFont(view, line.flags, 1);
            fontKey = key;
        }
        if (!iconDrawn || line.code != iconCode) {
            DrawRowIcon(view, memory, line, rowY);
            iconDrawn = true;
            iconCode = line.code;
        }
        DrawRun(view->dc, view->text->bytes + line.offset, line.length, line.x, rowY, line.width,
                line.height);
        rowY += line.height;
        remaining -= line.height;
        ++view->rowsPainted;
    }
    if (memory) DeleteDC(memory);
    if (oldFont) SelectObject(view->dc, oldFont);
    SetTextColor(view->dc, oldColour);
    SwapLetterBase(oldBase);
    return 0;
}

int32_t TapIndex(IndexView* view, int32_t x, int32_t y) {
    if (!HasLines(view)) return 0;
    if (x < view->x || x > view->x + view->width || y < view->y || y > view->y + view->height)
        return 0;
    if (view->topRow > view->shownRows) view->topRow = view->largestTopRow;
    int32_t rowBottom = view->y;
    int32_t remaining = view->height;
    uint32_t hit = view->lineCount;
    for (uint32_t i = FirstPaintedLine(view); i < view->lineCount; ++i) {
        const IndexLine& line = view->lines[i];
        if (!IsShown(line)) continue;
        if (line.height > remaining) break;
        remaining -= line.height;
        rowBottom += line.height;
        if (y <= rowBottom) {
            hit = i;
            break;
        }
    }
    if (hit == view->lineCount) return kIndexTapBelowRows;

    const IndexLine& line = view->lines[hit];
    if (x >= line.x && x <= line.x + line.width + kIndexTapSlack) {
        if (line.code & kIndexArticle) return line.code & kIndexNumberMask;
        return ToggleGroup(view, static_cast<uint16_t>(hit));
    }
    if ((line.code & kIndexHeading) && x > line.x + line.width)
        return ToggleGroup(view, static_cast<uint16_t>(hit));
    return 0;
}

int32_t ToggleGroup(IndexView* view, uint16_t heading) {
    if (!HasLines(view) || heading >= view->lineCount) return 0;
    IndexLine* lines = view->lines;
    const uint16_t code = lines[heading].code;
    const bool folding = (lines[heading].flags & kIndexUnfolded) != 0;

    // Every line of the heading's record carries the same mark, so its icon
    // (drawn on the record's first line) follows whichever line was tapped.
    for (int32_t i = heading; i >= 0 && lines[i].code == code; --i)
        lines[i].flags ^= kIndexUnfolded;
    for (uint32_t i = heading + 1u; i < view->lineCount && lines[i].code == code; ++i)
        lines[i].flags ^= kIndexUnfolded;

    const uint16_t shownBefore = view->shownRows;
    int32_t threshold = IndexLineIndent(view, &lines[heading + 1]);
    for (uint32_t q = heading + 1u; q < view->lineCount; ++q) {
        IndexLine& line = lines[q];
        const int32_t indent = IndexLineIndent(view, &line);
        if (indent < threshold) break;
        if ((line.code & kIndexNumberMask) == (code & kIndexNumberMask) && indent == threshold) {
            threshold = IndexLineIndent(view, &lines[q + 1]);
            continue;
        }
        if (folding) {
            if (IsShown(line)) {
                line.flags &= static_cast<uint8_t>(~kIndexShown);
                --view->shownRows;
            }
        } else if (!IsShown(line) && indent == threshold) {
            line.flags |= kIndexShown;
            ++view->shownRows;
        }
    }
    if (view->shownRows != shownBefore) ComputeLargestTopRow(view);
    PaintIndex(view, 1);
    return -static_cast<int32_t>(code & kIndexNumberMask);
}

int32_t ScrollIndex(IndexView* view, int32_t rows, int repaint, int clamp) {
    if (!view) return -1;
    int32_t top = view->topRow + rows;
    if (top < 0)
        top = 0;
    else if ((clamp || top > view->shownRows) && top > view->largestTopRow)
        top = view->largestTopRow;
    if (repaint == 1 && top == view->topRow) return 1;
    view->topRow = static_cast<uint16_t>(top);
    if (repaint) return PaintIndex(view, 1);
    return 1;
}

int32_t ResizeIndexView(IndexView* view, int32_t width, int32_t height) {
    if (!view) return kIndexNoView;
    view->width = ClampExtent(width);
    view->height = ClampExtent(height);
    return LayoutIndex(view, view->text, 0);
}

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
    ComputeLargestTopRow(view);
    return 0;
}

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
