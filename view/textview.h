// SPDX-License-Identifier: MIT
// The reading view: one record that owns the article being read, a cache of
// fonts and the line table the layout computes for the page width and fonts.
// Layout (SetViewText), painting (PaintPage), the heading banner and the
// positioning calls all work on it.
#pragma once
#include <cstdint>

#include "app/appstate.h"
#include "content/records.h"
#include "platform/api/windows.h"

// A decompressed article: the malloc'd block LoadBookText returns (records
// followed by zero padding). The view owns the one it holds and releases it
// with free(). A text handed to SetViewText always becomes the view's: it
// is kept when laid out, and released when refused (kViewRefused) or when
// the layout runs out of memory (kViewNoMemory); the caller never frees it.
typedef uint8_t ArticleText;

// Result codes of the view's operations, kept to 16 bits (-4 and -2).
enum : int32_t {
    kViewOk = 0,
    kViewNoView = -1,
    kViewNoText = 2,         // SetViewText without a text
    kViewRefused = 0xFFFC,   // text refused: first byte 0 or empty first paragraph
    kViewNoMemory = 0xFFFE,  // no memory for the line table or a scratch copy
    kViewBadSize = -5,       // ResizeTextView with a width or height not positive
};

// Bits of TextView::viewFlags.
enum : uint16_t {
    kViewShowBackLink = 0x0001,   // links to kBackLinkTarget are drawn and hit-tested
    kViewCompactVerses = 0x0002,  // a small gap instead of the blank line after a paragraph
    kViewSelection = 0x0004,      // the highlighted range is the reader's selection, not a hit
};

// One display line of the article (plus a blank line after it when bit 7 of
// its style is set).
struct LineEntry {
    uint16_t offset;       // text offset of the line's first stored byte
    uint16_t length;       // stored bytes of the main text (label not counted); 0 for a rule
    uint16_t x;            // left edge of the main text or rule, page x included
    uint16_t labelMargin;  // width of the label margin on this line, 0 without a label
    uint16_t width;        // measured pixel width of the main text (or the rule)
    uint16_t height;       // tmHeight of the line's font
    uint16_t linkTarget;   // target of a link line, 0 otherwise
    uint8_t style;         // the record's style byte; 0 only in the end entry
    uint8_t gapAfter;      // pixels below the line that end a paragraph in compact verses
};

struct ViewFontEntry {
    ViewFontEntry* next;
    HFONT font;   // none after SetViewFont(view, none)
    uint8_t key;  // style & 0x1F
    // Advances of the stored bytes in this font, each measured once for the
    // layout when a run first holds it: [0..255] as Latin, [256..511] as
    // Hebrew with letter base `hebrewBase`. Owned; an entry is valid when
    // its bit in `known` is set (all clear whenever the font is made anew).
    int32_t* advances;
    int32_t hebrewBase;
    uint64_t known[8];
};

// One link line drawn by the last PaintPage; the table ends with line == none.
struct LinkHit {
    const LineEntry* line;
    uint16_t y;
};

struct TextView {
    LineEntry* lines;             // lineCapacity + 1 entries, ended by style 0
    HDC dc;                       // not owned; measured and painted through for life
    ArticleText* text;            // owned, or none
    uint32_t textLength;          // bytes of text the record walker may read (TextLength)
    int32_t linesPerPage;         // display lines drawn by the last PaintPage
    FontSettings font;            // copy; fonts are made from FontName and FontSize
    ViewFontEntry* fonts;         // newest first
    int32_t x, y, width, height;  // page rectangle
    uint16_t topLine;
    uint16_t displayLineCount;
    uint16_t lineCount;
    uint16_t lineCapacity;
    uint16_t largestTopLine;
    uint16_t hitStart;  // highlighted range [hitStart, hitEnd); both 0 = none
    uint16_t hitEnd;
    // With kViewSelection: the verse records (their offsets) where the
    // selection was begun and where it now ends; the highlight runs from
    // the earlier one to the later one.
    uint16_t selectionAnchor;
    uint16_t selectionActive;
    // The link that Tab moved the keyboard focus to: its first line's
    // text offset, 0 for none.
    uint16_t focusedLink;
    LinkHit* linkHits;  // owned, room for every link line + end, or none
    uint16_t viewFlags;
    // Set by the view's owner before the layout: pixels kept free at each
    // side of the page, and the longest line in characters of the body
    // font (0: the whole width), centred when the page is wider.
    int32_t sideMargin;
    int32_t measureChars;
    // Owned: the marks the page shows over the verses (view/marks.h), or
    // none for the consonantal page.
    struct ViewMarks* marks;
};

// Heading or subtitle of an article, as the banner shows it.
struct HeadingInfo {
    int32_t length;         // bytes of the string; after measuring, those that fit
    int32_t width;          // measured width of those bytes
    uint8_t style;          // the record's style byte
    const uint8_t* string;  // into the text, or none
};

// The text-metrics scratch record that the views measure into (shared with
// the index view; single thread).
extern TEXTMETRICW ViewTextMetrics;

// --- creation, fonts, layout ---
TextView* CreateTextView(HDC dc, const RECT* rect, const FontSettings* font, uint16_t capacity);
// Lays `text` out. With `releaseFormer` the view owns its texts: the one
// it showed before is freed (and a null `text` frees the current one).
int32_t SetViewText(TextView* view, ArticleText* text, bool releaseFormer);
constexpr bool kReleaseFormerText = true, kKeepFormerText = false;
int32_t SetViewFont(TextView* view, const FontSettings* font);
void MeasureRun(HDC dc, const uint8_t* bytes, int32_t* width, int32_t* count);
HFONT SelectViewFont(TextView* view, uint32_t styleWord);
HFONT CreateViewFont(TextView* view, ViewFontEntry* entry, uint8_t key);
HFONT CacheViewFont(TextView* view, uint8_t key);
int32_t GrowLineTable(TextView* view, uint16_t index);
int32_t UpdateLargestTopLine(TextView* view);

// --- painting ---
int32_t PaintPage(TextView* view, bool clear);
int32_t PaintHitHighlight(TextView* view);
void PaintHighlightedPart(TextView* view, const uint8_t* text, const uint8_t* run, int32_t length,
                          int32_t x, int32_t y);
void DrawRun(HDC dc, const uint8_t* bytes, int32_t count, int32_t x, int32_t y, int32_t width,
             int32_t height);
void DrawRunInColours(HDC dc, const uint8_t* bytes, int32_t count, int32_t x, int32_t y,
                      int32_t width, int32_t height, COLORREF text, COLORREF background);
void FillWithStockBrush(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int stock);

// --- margin notes ---
// A note shown small beside the first line of a record (the aliyot of a
// weekly portion): at the page's left edge where the line leaves room, else
// in the blank line above it.
struct MarginNote {
    uint16_t start, end;  // the record's string, [start, end) in the text
    const WCHAR* text;    // owned by whoever supplies the notes
};
// The notes of a text in text order; returns their number (0: none). The
// shell installs one; without it, or with none for a text, nothing is drawn.
using MarginNotesProvider = int (*)(const ArticleText* text, uint32_t length,
                                    const MarginNote** notes);
void SetMarginNotesProvider(MarginNotesProvider provider);
void PaintMarginNotes(TextView* view);

// --- heading banner ---
void PaintHeadingBanner(TextView* view);
void FindHeading(const ArticleText* text, HeadingInfo* heading, HeadingInfo* subtitle);
void DrawNestedFrames(HDC dc, RECT* rect, COLORREF colour, int count);

// --- positioning and hit testing ---
int32_t ResizeTextView(TextView* view, int32_t width, int32_t height);
// Frees what the view holds, and the view itself when `releaseView`.
void DestroyTextView(TextView* view, bool releaseView);
int32_t ScrollToOffset(TextView* view, uint16_t offset);
// Puts the first line of the bytes [start, end) (a record's) at the top of
// the page, or as near as the last page allows. 1 = found, 0 = no such line.
int32_t ScrollToRecord(TextView* view, uint16_t start, uint16_t end);
// The index of the line entry at the top of the page (the end entry when
// the page is past the last one).
uint32_t TopLineEntry(const TextView* view);
uint16_t HitTestLink(TextView* view, int32_t x, int32_t y);
// The line drawn at page y `y` as the page is painted now (a paragraph's
// blank below it counts as its own), or none outside the lines.
const LineEntry* PageLineAt(TextView* view, int32_t y);
// Moves the keyboard focus to the next (`step` 1) or previous (-1) link
// drawn by the last PaintPage, from the first or last one when none of
// them has it; false when the page shows no link. FocusedLinkTarget is
// the focused link's target, 0 when no link on the page has the focus.
bool FocusNextLink(TextView* view, int step);
uint16_t FocusedLinkTarget(const TextView* view);
int32_t ScrollRows(TextView* view, int32_t delta, int32_t repaint, int stopAtEnd);
