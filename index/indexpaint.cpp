// SPDX-License-Identifier: MIT
// Painting the index: the shown rows from the top row down, each in its
// style's font, with its fold or page icon.
#include <cstdlib>
#include <cstring>

#include "app/appstate.h"
#include "content/display.h"
#include "index/index_internal.h"
#include "view/stylefont.h"
#include "view/textview.h"

namespace {

// Paints the index from the top row down until a row no longer fits whole. PaintIndex walks the
// shown lines, has SelectStyleFont change the font where the style does, and draws each row's icon
// and text from the position LayoutIndex gave it. Fonts are made on first use and kept in the
// view's list until DestroyIndexView. The context's font and colour and the shared letter base are
// put back at the end, as other drawing uses them too.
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

}  // namespace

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

HFONT CreateStyleFont(IndexView* view, uint8_t key) {
    LOGFONTW lf;
    StyleLogFont(view->font, key, &lf);
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) return nullptr;
    IndexFontNode* node = static_cast<IndexFontNode*>(malloc(sizeof(IndexFontNode)));
    // A font that is not in the list would never be deleted, so without a node it is given up at
    // once.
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

// Returns the font that was selected before, or null when none could be made, in which case the
// context keeps its font. A caller that changes fonts several times has to keep the first result
// to restore the original.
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
    // Folding can leave the top row beyond the shown rows; without this the list would come out
    // empty.
    if (view->topRow > view->shownRows) view->topRow = view->largestTopRow;
    uint32_t i = FirstPaintedLine(view);
    int32_t rowY = view->y;

    const COLORREF oldColour = GetTextColor(view->dc);
    const int32_t oldBase = SwapLetterBase(view->font.FontAsciiBase);
    // `i` may equal lineCount here; the zero entry that LayoutIndex keeps after the last line
    // makes the read valid.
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
        // One icon per record, on its first painted line, so a record partly scrolled off still
        // has one. The flag covers the first row, whose code might equal the initial 0.
        if (!iconDrawn || line.code != iconCode) {
            DrawRowIcon(view, memory, line, rowY);
            iconDrawn = true;
            iconCode = line.code;
        }
        DrawRun(view->dc, view->text->bytes + line.offset, line.length, line.x, rowY, line.width,
                line.height);
        rowY += line.height;
        remaining -= line.height;
        // PageRows and the scroll bar paging use this count: a height of 100 with rows of 30 gives
        // 3.
        ++view->rowsPainted;
    }
    if (memory) DeleteDC(memory);
    if (oldFont) SelectObject(view->dc, oldFont);
    SetTextColor(view->dc, oldColour);
    SwapLetterBase(oldBase);
    return 0;
}
