// SPDX-License-Identifier: MIT
// The on-screen keyboard's two layouts and the key under a point of their
// pictures (bitmaps written by resources/bitmaps/keyboard.py from the same
// rows).
#include <cstring>

#include "search/options.h"
#include "search/search.h"

const KeyboardPicture kKeyboardPictures[2] = {
    // The alphabet: row 0 holds positions 9 (left) to 1 (right), row 1 18
    // to 10, row 2 27 to 19; "?", the space bar and "*" below.
    {IDB_KEYBOARD, IDC_SEARCH_PICTURE, 9, {"ihgfedcba", "rpqnomklj", "{zyxvwtus", " ?_____* "}},
    // The Israeli layout: the letters where a desktop keyboard has them.
    {IDB_KEYBOARD_ISRAELI,
     IDC_SEARCH_PICTURE_ISRAELI,
     10,
     {"  xyaifpnu", "zdclsjhmkt", "grbeqow{v ", " ?______* "}},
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
    if (cell == '_') return 0;
    const char* at = cell == ' ' ? nullptr : strchr(KeyLetterCodes, cell);
    return at ? int(at - KeyLetterCodes) + 1 : -1;
}

int KeyPositionAt(int dx, int dy) { return KeyPositionIn(CurrentKeyboard(), dx, dy); }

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
