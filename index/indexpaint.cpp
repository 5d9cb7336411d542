// SPDX-License-Identifier: MIT
// Painting the index: the shown rows from the top row down, each in its
// style's font, with its fold or page icon.
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/appstate.h"
#include "content/display.h"
#include "index/index_internal.h"
#include "index/versemarks.h"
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

// Pixels between a verse bookmark's note and its citation.
constexpr int32_t kNoteGap = 12;

// A verse bookmark's note, left of its citation: the row's text is in the
// one-byte letter code, which has no Latin letters, so the note is drawn
// from the bookmark itself, in UTF-16 and read right to left as the list
// is. A note too long for the room left ends in an ellipsis.
void DrawVerseNote(IndexView* view, const IndexLine& line, int32_t rowY) {
    const int32_t mark = VerseMarkOfLine(line);
    if (mark < 0 || static_cast<size_t>(mark) >= VerseBookmarks.size()) return;
    std::u16string note = VerseBookmarks[static_cast<size_t>(mark)].note;
    const int32_t room = line.x - kNoteGap - view->x;
    if (note.empty() || room <= 0) return;
    const auto width = [view](const std::u16string& s) {
        SIZE size{};
        GetTextExtentPoint32W(view->dc, s.c_str(), static_cast<int>(s.size()), &size);
        return size.cx;
    };
    if (width(note) > room) {
        do {
            note.pop_back();
            if (!note.empty() && note.back() >= 0xD800 && note.back() <= 0xDBFF) note.pop_back();
        } while (!note.empty() && width(note + u"\u2026") > room);
        note += u"\u2026";
    }
    // A note that begins in Latin letters reads left to right inside the
    // right-to-left row.
    for (char16_t c : note) {
        if (c >= 0x0590 && c <= 0x05FF) break;
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xC0 && c <= 0x24F)) {
            note = u"\u2066" + note + u"\u2069";
            break;
        }
    }
    RECT r{view->x, rowY, line.x - kNoteGap, rowY + line.height};
    DrawTextW(view->dc, note.c_str(), static_cast<int>(note.size()), &r,
              DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_RTLREADING);
}

}  // namespace

int32_t VerseMarkOfLine(const IndexLine& line) {
    if ((line.code & kIndexHeading) || !(line.code & kIndexArticle)) return -1;
    const uint16_t number = line.code & kIndexNumberMask;
    return number >= kIndexVerseMark ? number - kIndexVerseMark : -1;
}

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
            DrawVerseNote(view, line, rowY);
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
