// SPDX-License-Identifier: MIT
// Lays out and paints arbitrary article bytes at several page widths, with
// a highlight, the banner, scrolling and link hit tests. The first bytes
// choose the options; the rest is the text, padded as the decompressor pads
// it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/appstate.h"
#include "content/book.h"
#include "platform/gdi/surface.h"
#include "view/textview.h"

namespace {

constexpr int kWidth = 480, kHeight = 640;

struct Screen {
    PlatSurface surface;
    HDC dc = nullptr;
    Screen() {
        surface.Resize(kWidth, kHeight);
        dc = PlatCreateSurfaceDC(&surface, 0, 0, RECT{0, 0, kWidth, kHeight});
    }
};

FontSettings Font(uint8_t choice) {
    FontSettings f{};
    const char16_t name[] = u"Miriam Mono CLM";
    memcpy(f.FontName, name, sizeof name);
    f.FontSize = 8 + (choice & 0x0F);
    static const int32_t bases[] = {0x5D0, 0xE0, 0x61, 0x5D0};
    f.FontAsciiBase = bases[(choice >> 4) & 3];
    return f;
}

}  // namespace

// Fontconfig keeps a few hundred bytes of its configuration for the life of
// the process; the leak checker leaves that library's blocks alone.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Screen screen;
    if (size < 4 || size > 0xFFFF) return 0;
    const uint8_t options = data[0], font = data[1];
    const uint16_t hit = uint16_t(data[2] << 8 | data[3]);
    data += 4;
    size -= 4;

    AppState = AppStateRecord{};
    AppState.font = Font(font);
    AppState.Flags = (options & 1) ? kFlagReverse : 0;

    static const int widths[] = {1, 37, 240, 480};
    for (int width : widths) {
        auto* text = static_cast<uint8_t*>(calloc(size + kTextPadding, 1));
        if (!text) return 0;
        memcpy(text, data, size);
        RECT page{0, 0, width, kHeight - (options >> 4) * 16};
        TextView* view = CreateTextView(screen.dc, &page, &AppState.font, (options & 2) ? 0 : 100);
        if (!view) {
            free(text);
            return 0;
        }
        view->viewFlags = (options & 4) ? kViewShowBackLink : 0;
        if (SetViewText(view, text, 1) == kViewOk) {
            view->hitStart = hit;
            view->hitEnd = uint16_t(hit + (options & 0x38));
            PaintPage(view, 1);
            PaintHeadingBanner(view);
            ScrollToOffset(view, hit);
            PaintPage(view, 0);
            for (int y = 0; y < kHeight; y += 7) HitTestLink(view, width / 2, y);
            ScrollRows(view, 1000, 1, 1);
            ScrollRows(view, -3, 2, 0);
            ResizeTextView(view, width + 13, 200);
            PaintPage(view, 1);
        }
        DestroyTextView(view, true);
    }
    return 0;
}
