// SPDX-License-Identifier: MIT
// Bidirectional reordering of right-to-left lines (ReorderRtlLineW) and the
// screen order of a line in reading order (GetBidiLineOrderW) with GNU
// FriBidi, opened when a line is first reordered.
//
// Screen order is what the book stores: a line as it is shown from left to
// right. FriBidi gives the screen order of a line in reading order. The way
// back has no algorithm of its own: a few candidates made with the same
// algorithm are checked by going forward again (ToReading), so a line is
// never changed into something that does not show as it was.
#include <fribidi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/api/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/sys/dynlib.h"

namespace {

struct FribidiApi {
    decltype(&::fribidi_log2vis) log2vis;
    decltype(&::fribidi_get_mirror_char) get_mirror_char;
};
FribidiApi fribidi;

bool LoadFribidi() {
    static PlatLibrary library{"libfribidi.so.0", "FriBidi"};
    const PlatLibrarySymbol calls[] = {
        {PlatSlot(fribidi.log2vis), "fribidi_log2vis"},
        {PlatSlot(fribidi.get_mirror_char), "fribidi_get_mirror_char"},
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

// The screen order of a right-to-left line given in reading order; with
// `toScreen`, where each character went.
bool ToScreen(const std::vector<FriBidiChar>& reading, std::vector<FriBidiChar>* screen,
              std::vector<FriBidiStrIndex>* toScreen = nullptr) {
    screen->assign(reading.size() + 1, 0);
    if (toScreen) toScreen->assign(reading.size() + 1, 0);
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    if (!fribidi.log2vis(reading.data(), static_cast<FriBidiStrIndex>(reading.size()), &direction,
                         screen->data(), toScreen ? toScreen->data() : nullptr, nullptr, nullptr))
        return false;
    screen->resize(reading.size());
    return true;
}

std::vector<FriBidiChar> Reversed(const std::vector<FriBidiChar>& line, bool mirror) {
    std::vector<FriBidiChar> out(line.rbegin(), line.rend());
    if (mirror)
        for (FriBidiChar& c : out) fribidi.get_mirror_char(c, &c);
    return out;
}

// Whether every bracket of the line closes the one opened last.
bool Balanced(const std::vector<FriBidiChar>& line) {
    std::vector<FriBidiChar> open;
    for (FriBidiChar c : line) {
        if (c == '(' || c == '[' || c == '{') {
            open.push_back(c);
        } else if (c == ')' || c == ']' || c == '}') {
            FriBidiChar opening = c == ')' ? '(' : c == ']' ? '[' : '{';
            if (open.empty() || open.back() != opening) return false;
            open.pop_back();
        }
    }
    return open.empty();
}

// A reading order that shows as `screen`. Several reading orders can show
// alike, and brackets are paired by where they open, so there are a few
// candidates, each checked by going forward again:
// - the screen line reordered as it stands: a line of right-to-left text
//   with left-to-right runs in it is its own way back, since those runs
//   keep their order and their brackets on the screen;
// - the line itself (nothing right-to-left in it);
// - the reversed line reordered and reversed again (its right-to-left runs
//   come out in reading order, its left-to-right ones the right way round),
//   also with its brackets mirrored first;
// - the plain mirrored reversal.
// Of those that show as `screen`, the first whose brackets pair up wins, as
// written text has them, else the first.
bool ToReading(const std::vector<FriBidiChar>& screen, std::vector<FriBidiChar>* reading) {
    std::vector<std::vector<FriBidiChar>> candidates;
    std::vector<FriBidiChar> reordered, again;
    if (ToScreen(screen, &reordered)) candidates.push_back(reordered);
    candidates.push_back(screen);
    for (bool mirror : {false, true})
        if (ToScreen(Reversed(screen, mirror), &reordered))
            candidates.push_back(Reversed(reordered, mirror));
    candidates.push_back(Reversed(screen, true));
    bool found = false;
    for (const std::vector<FriBidiChar>& candidate : candidates) {
        if (!ToScreen(candidate, &again) || again != screen) continue;
        if (Balanced(candidate)) {
            *reading = candidate;
            return true;
        }
        if (!found) *reading = candidate;
        found = true;
    }
    return found;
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
    } else if (!ToReading(line, &result)) {
        return FALSE;
    }
    StoreUnits(result, text);
    return TRUE;
}

BOOL GetBidiLineOrderW(LPCWSTR text, int count, UINT* direction, int* order, BYTE* levels) {
    if (!text || count < 0 || !direction || (count > 0 && (!order || !levels))) return FALSE;
    FriBidiParType base;
    switch (*direction) {
    case BIDI_LTR:
        base = FRIBIDI_PAR_LTR;
        break;
    case BIDI_RTL:
        base = FRIBIDI_PAR_RTL;
        break;
    case BIDI_AUTO_LTR:
        base = FRIBIDI_PAR_WLTR;
        break;
    case BIDI_AUTO_RTL:
        base = FRIBIDI_PAR_WRTL;
        break;
    default:
        return FALSE;
    }
    if (count == 0) {
        *direction = (base & FRIBIDI_MASK_RTL) ? BIDI_RTL : BIDI_LTR;
        return TRUE;
    }
    if (!LoadFribidi()) return FALSE;
    const std::vector<FriBidiChar> points = CodePoints(text, count);
    const auto n = static_cast<FriBidiStrIndex>(points.size());
    std::vector<FriBidiStrIndex> toLogical(points.size());
    std::vector<FriBidiLevel> pointLevels(points.size());
    if (!fribidi.log2vis(points.data(), n, &base, nullptr, nullptr, toLogical.data(),
                         pointLevels.data()))
        return FALSE;
    // The unit each code point starts at, then the units in screen order.
    std::vector<int> firstUnit(points.size() + 1, 0);
    for (size_t k = 0; k < points.size(); ++k)
        firstUnit[k + 1] = firstUnit[k] + (points[k] >= 0x10000 ? 2 : 1);
    int at = 0;
    for (const FriBidiStrIndex point : toLogical)
        for (int u = firstUnit[static_cast<size_t>(point)];
             u < firstUnit[static_cast<size_t>(point) + 1]; ++u)
            order[at++] = u;
    for (size_t k = 0; k < points.size(); ++k)
        for (int u = firstUnit[k]; u < firstUnit[k + 1]; ++u)
            levels[u] = static_cast<BYTE>(pointLevels[k]);
    *direction = (base & FRIBIDI_MASK_RTL) ? BIDI_RTL : BIDI_LTR;
    return TRUE;
}

void ReverseRtlLineW(LPWSTR text, int count) {
    if (!text || count <= 0) return;
    std::reverse(text, text + count);
    // Each bracket beside its partner: an even index pairs with the next.
    static const char16_t kPairs[] = u"()[]{}";
    for (int i = 0; i < count; ++i) {
        const char16_t* at = std::char_traits<char16_t>::find(kPairs, 6, text[i]);
        if (at) text[i] = kPairs[(at - kPairs) ^ 1];
    }
}

bool gdi::ReorderRtlLineTracking(std::u16string& line, int* unit) {
    if (line.empty()) return true;
    if (!LoadFribidi()) return false;
    const int count = static_cast<int>(line.size());
    const std::vector<FriBidiChar> reading = CodePoints(line.data(), count);
    std::vector<FriBidiChar> screen;
    std::vector<FriBidiStrIndex> toScreen;
    if (!ToScreen(reading, &screen, &toScreen)) return false;
    if (unit && *unit >= 0 && *unit < count) {
        // The code point the unit starts, then the units before its new place.
        size_t point = 0;
        for (int u = 0; u < *unit; ++point) u += reading[point] >= 0x10000 ? 2 : 1;
        const size_t to = static_cast<size_t>(toScreen[point]);
        int at = 0;
        for (size_t k = 0; k < to; ++k) at += screen[k] >= 0x10000 ? 2 : 1;
        *unit = at;
    }
    StoreUnits(screen, line.data());
    return true;
}
