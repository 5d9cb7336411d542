// Conversion and measuring helpers shared by the layout, the painting and
// the banner.
#include <cstdlib>

#include "view/view_internal.h"

// Stand-in for the program-wide display conversion until content/display.h
// is in the tree; same rules (letter base, 0x7E as "{", Reverse mirroring).
namespace {
WCHAR* gBuffer = nullptr;
int32_t gCapacity = 0;
int32_t gLetterBase = 0;

int32_t EffectiveBase() { return gLetterBase ? gLetterBase : AppState.font.FontAsciiBase; }

WCHAR Mirror(WCHAR c) {
    switch (c) {
    case u'(': return u')';
    case u')': return u'(';
    case u'[': return u']';
    case u']': return u'[';
    case u'{': return u'}';
    case u'}': return u'{';
    default: return c;
    }
}
}  // namespace

const WCHAR* ViewConvert(const uint8_t* bytes, int32_t count, int32_t* converted) {
    *converted = 0;
    if (count < 0) count = 0;
    if (!gBuffer || gCapacity < count) {
        WCHAR* grown = static_cast<WCHAR*>(malloc((size_t(count) + 1) * sizeof(WCHAR)));
        if (!grown) return nullptr;
        free(gBuffer);
        gBuffer = grown;
        gCapacity = count;
    }
    const int32_t base = EffectiveBase();
    int32_t n = 0;
    for (; n < count && bytes[n]; ++n) {
        uint8_t c = bytes[n];
        if (base != 0x61 && c >= 0x61 && c <= 0x7B)
            gBuffer[n] = WCHAR(base + (c - 0x61));
        else if (base != 0x61 && c == 0x7E)
            gBuffer[n] = u'{';
        else
            gBuffer[n] = c;
    }
    gBuffer[n] = 0;
    if (n > 0 && base != 0x61 && (AppState.Flags & kFlagReverse)) {
        for (int32_t i = 0, j = n - 1; i <= j; ++i, --j) {
            WCHAR a = Mirror(gBuffer[i]), b = Mirror(gBuffer[j]);
            gBuffer[i] = b;
            gBuffer[j] = a;
        }
    }
    *converted = n;
    return gBuffer;
}

void ViewUseLetterBase(bool hebrew) { gLetterBase = hebrew ? AppState.font.FontAsciiBase : 0x61; }

bool ViewConversionReverses() {
    return (AppState.Flags & kFlagReverse) && EffectiveBase() != 0x61;
}

int32_t ViewRunExtent(HDC dc, const uint8_t* bytes, int32_t count) {
    const uint32_t flags = AppState.Flags;
    AppState.Flags &= ~kFlagReverse;
    int32_t length = 0;
    const WCHAR* text = ViewConvert(bytes, count, &length);
    AppState.Flags = flags;
    SIZE size{0, 0};
    if (!text || length <= 0 || !GetTextExtentExPointW(dc, text, length, 0, nullptr, nullptr, &size))
        return 0;
    return size.cx;
}

uint32_t ViewStringEnd(const TextView* view, uint32_t from) {
    const uint8_t* text = view->text;
    uint32_t end = view->textLength;
    while (from < end && text[from] != 0) ++from;
    return from < end ? from : end;
}
