// SPDX-License-Identifier: MIT
// Lays out arbitrary index texts and taps, folds, scrolls and resizes them:
// no byte of an index may make the view read or write outside its blocks.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/appstate.h"
#include "index/indexview.h"
#include "platform/api/windows.h"

namespace {

HDC Context() {
    static HDC dc = [] {
        HDC memory = CreateCompatibleDC(nullptr);
        SelectObject(memory, CreateBitmap(240, 320, 1, 32, nullptr));
        return memory;
    }();
    return dc;
}

}  // namespace

// fontconfig keeps its configuration until the process ends; that is not a
// leak of the code under test.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // Four leading bytes steer the run: the width, the height, a bookmark
    // and the article to reveal; the rest is the index text.
    const int width = data[0] * 2;
    const int height = data[1] * 2;
    uint16_t bookmarks[3] = {static_cast<uint16_t>(data[2] % 64), 1, 0};
    AppState.bookmarks = bookmarks;
    AppState.bookmarkCount = 2;

    uint8_t* bytes = static_cast<uint8_t*>(malloc(size - 4 ? size - 4 : 1));
    memcpy(bytes, data + 4, size - 4);
    IndexText* text = AddBookmarkSection(MakeIndexText(bytes, static_cast<uint32_t>(size - 4)));
    AppState.bookmarks = nullptr;
    AppState.bookmarkCount = 0;

    FontSettings font{};
    font.FontAsciiBase = 0x5D0;
    RECT rect{0, 0, width, height};
    IndexView* view = CreateIndexView(Context(), &rect, &font, 4);
    const int32_t laid = LayoutIndex(view, text, 0);
    if (view->text != text) FreeIndexText(text);
    if (laid == kIndexOk) {
        RevealArticle(view, data[3] % 64);
        PaintIndex(view, 1);
        for (int y = 0; y <= height; y += 13)
            for (int x = 0; x <= width; x += 23) TapIndex(view, x, y);
        for (uint16_t i = 0; i < view->lineCount; i += 5) ToggleGroup(view, i);
        ScrollIndex(view, data[3] - 128, 1, data[2] & 1);
        IndexStateEntry* state = SaveIndexState(view);
        ResizeIndexView(view, height, width);
        RestoreIndexState(view, state);
        free(state);
        PaintIndex(view, 1);
    }
    DestroyIndexView(view, 1);
    return 0;
}
