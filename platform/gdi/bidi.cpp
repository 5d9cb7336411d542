// Bidirectional reordering of right-to-left lines (ReorderRtlLineW) with
// GNU FriBidi, opened when a line is first reordered.
//
// Screen order is what the book stores: a line as it is shown from left to
// right. FriBidi gives the screen order of a line in reading order. The way
// back uses the same algorithm on the reversed line: reversing a screen line
// gives its right-to-left runs in reading order and its left-to-right runs
// (Latin words, numbers) backwards, each at the level it had; reordering
// that and reversing the result puts those runs back the right way round,
// and mirrors the brackets of right-to-left runs back. The result is checked
// by going forward again, so a line is never changed into something that
// does not show as it was.
#include <fribidi.h>

#include <vector>

#include "platform/api/gdi.h"
#include "platform/sys/dynlib.h"

namespace {

struct FribidiApi {
    decltype(&::fribidi_log2vis) log2vis;
};
FribidiApi fribidi;

bool LoadFribidi() {
    static PlatLibrary library{"libfribidi.so.0", "FriBidi"};
    const PlatLibrarySymbol calls[] = {
        {PlatSlot(fribidi.log2vis), "fribidi_log2vis"},
    };
    return PlatLoadLibrary(library, calls);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

std::vector<FriBidiChar> CodePoints(const WCHAR* text, int count) {
    std::vector<FriBidiChar> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < count && IsLowSurrogate(text[i + 1])) {
            out.push_back(0x10000 + ((FriBidiChar(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Writes the code points back as UTF-16; the count of units is the same as
// before, since reordering and mirroring keep every character's plane.
void StoreUnits(const std::vector<FriBidiChar>& points, WCHAR* text) {
    size_t at = 0;
    for (FriBidiChar c : points) {
        if (c >= 0x10000) {
            text[at++] = static_cast<WCHAR>(0xD800 + ((c - 0x10000) >> 10));
            text[at++] = static_cast<WCHAR>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            text[at++] = static_cast<WCHAR>(c);
        }
    }
}

// The screen order of a right-to-left line given in reading order.
bool ToScreen(const std::vector<FriBidiChar>& reading, std::vector<FriBidiChar>* screen) {
    screen->assign(reading.size() + 1, 0);
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    if (!fribidi.log2vis(reading.data(), static_cast<FriBidiStrIndex>(reading.size()), &direction,
                         screen->data(), nullptr, nullptr, nullptr))
        return false;
    screen->resize(reading.size());
    return true;
}

}  // namespace

BOOL ReorderRtlLineW(LPWSTR text, int count, UINT order) {
    if (!text || count < 0) return FALSE;
    if (order != RTL_TO_SCREEN_ORDER && order != RTL_TO_READING_ORDER) return FALSE;
    if (count == 0) return TRUE;
    if (!LoadFribidi()) return FALSE;
    const std::vector<FriBidiChar> line = CodePoints(text, count);
    std::vector<FriBidiChar> result;
    if (order == RTL_TO_SCREEN_ORDER) {
        if (!ToScreen(line, &result)) return FALSE;
    } else {
        const std::vector<FriBidiChar> reversed(line.rbegin(), line.rend());
        std::vector<FriBidiChar> reordered, again;
        if (!ToScreen(reversed, &reordered)) return FALSE;
        result.assign(reordered.rbegin(), reordered.rend());
        if (!ToScreen(result, &again) || again != line) return FALSE;
    }
    StoreUnits(result, text);
    return TRUE;
}
