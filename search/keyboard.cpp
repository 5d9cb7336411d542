// SPDX-License-Identifier: MIT
// The on-screen keyboard's two layouts, the key under a point of their
// pictures (bitmaps written by resources/bitmaps/keyboard.py from the same
// rows) and the delete key's press.
#include <cstring>
#include <iterator>

#include "search/options.h"
#include "search/search.h"

const KeyboardPicture kKeyboardPictures[2] = {
    // The alphabet: row 0 holds positions 9 (left) to 1 (right), row 1 18
    // to 10, row 2 27 to 19; "?", the space bar, "*" and delete below.
    {IDB_KEYBOARD, IDC_SEARCH_PICTURE, 9, {"ihgfedcba", "rpqnomklj", "{zyxvwtus", " ?_____*<"}},
    // The Israeli layout: the letters where a desktop keyboard has them,
    // delete at the same place as in the alphabet.
    {IDB_KEYBOARD_ISRAELI,
     IDC_SEARCH_PICTURE_ISRAELI,
     10,
     {"  xyaifpnu", "zdclsjhmkt", "grbeqow{v ", " ?______*<"}},
};

const KeyboardPicture& CurrentKeyboard() {
    return kKeyboardPictures[SearchOptions.KeyboardLayout == kKeyboardIsraeli ? 1 : 0];
}

int KeyPositionIn(const KeyboardPicture& picture, int dx, int dy) {
    if (dx < 0 || dy < 0) return -1;
    const int row = dy / kKeyCell, column = dx / kKeyCell;
    if (row >= kKeyRows || column >= picture.columns) return -1;
    const char cell = picture.rows[row][column];
    if (cell == '?') return kQuestionKeyPosition;
    if (cell == '*') return kStarKeyPosition;
    if (cell == '<') return kDeleteKeyPosition;
    if (cell == '_') return 0;
    const char* at = cell == ' ' ? nullptr : strchr(KeyLetterCodes, cell);
    return at ? int(at - KeyLetterCodes) + 1 : -1;
}

int KeyPositionAt(int dx, int dy) { return KeyPositionIn(CurrentKeyboard(), dx, dy); }

void PressBackspace(HWND edit) {
    if (!edit) return;
    SendMessageW(edit, WM_KEYDOWN, VK_BACK, 0);
    SendMessageW(edit, WM_CHAR, VK_BACK, 0);
}

namespace {

// The character a key shows: its letter in Unicode, its wildcard, a space
// for the space bar, the erase sign for the delete key.
WCHAR KeySign(int position) {
    if (position == kQuestionKeyPosition) return u'?';
    if (position == kStarKeyPosition) return u'*';
    if (position == kDeleteKeyPosition) return u'\u232B';
    if (position == 0) return u' ';
    return static_cast<WCHAR>(
        kUnicodeAlef + (static_cast<uint8_t>(KeyLetterCodes[position - 1]) - kLetterCodeFirst));
}

}  // namespace

bool NameNthKey(const KeyboardPicture& picture, int n, WildcardKeys wildcards, PICTUREKEY* key) {
    RECT cell;
    int position = -1;
    for (int i = 0; NthKeyOf(picture, i, &cell, &position); ++i) {
        const bool wildcard = position == kQuestionKeyPosition || position == kStarKeyPosition;
        if ((wildcard && wildcards == WildcardKeys::kLeftOut) || n-- > 0) continue;
        key->cell = cell;
        // The space bar and the delete key by their names, in the
        // interface's language.
        const int named = position == 0                    ? IDS_KEY_SPACE
                          : position == kDeleteKeyPosition ? IDS_KEY_DELETE
                                                           : 0;
        if (named &&
            LoadStringW(nullptr, named, key->name, static_cast<int>(std::size(key->name))) > 0)
            return true;
        key->name[0] = KeySign(position);
        key->name[1] = 0;
        return true;
    }
    return false;
}

bool NthKeyOf(const KeyboardPicture& picture, int n, RECT* cell, int* position) {
    for (int row = 0; row < kKeyRows; ++row) {
        for (int column = 0; column < picture.columns; ++column) {
            const char c = picture.rows[row][column];
            if (c == ' ') continue;
            int last = column;
            while (c == '_' && last + 1 < picture.columns && picture.rows[row][last + 1] == '_')
                ++last;
            if (n-- == 0) {
                *cell = RECT{column * kKeyCell, row * kKeyCell, (last + 1) * kKeyCell,
                             (row + 1) * kKeyCell};
                *position = KeyPositionIn(picture, column * kKeyCell, row * kKeyCell);
                return *position >= 0;
            }
            column = last;
        }
    }
    return false;
}
