// SPDX-License-Identifier: MIT
// Shared by the index tests: index texts built from readable records, and a
// view laid out with a monospaced font so that breaks are exact arithmetic.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "index/indexview.h"
#include "platform/api/windows.h"

// One record; `text` is in reading order (the builder stores it reversed,
// in display order, as the volume does).
struct Rec {
    uint16_t code;
    uint8_t style;
    uint8_t level;
    std::string text;
};

inline std::vector<uint8_t> IndexBytes(const std::vector<Rec>& records) {
    std::vector<uint8_t> out;
    for (const Rec& r : records) {
        out.push_back(static_cast<uint8_t>(r.code & 0xFF));
        out.push_back(static_cast<uint8_t>(r.code >> 8));
        out.push_back(r.style);
        out.push_back(r.level);
        out.insert(out.end(), r.text.rbegin(), r.text.rend());
        out.push_back(0);
    }
    out.insert(out.end(), 5, 0);
    return out;
}

inline IndexText* MakeText(const std::vector<uint8_t>& bytes) {
    uint8_t* block = static_cast<uint8_t*>(malloc(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty()) memcpy(block, bytes.data(), bytes.size());
    return MakeIndexText(block, static_cast<uint32_t>(bytes.size()));
}

inline IndexText* MakeText(const std::vector<Rec>& records) {
    return MakeText(IndexBytes(records));
}

// Article entry of the top level, shown; and its hidden second-level form.
inline Rec Top(uint16_t article, const std::string& text) {
    return {static_cast<uint16_t>(0x4000 + article), 0x81, 1, text};
}
inline Rec Member(uint16_t article, const std::string& text, uint8_t level = 2) {
    return {static_cast<uint16_t>(0x4000 + article), 0x01, level, text};
}
inline Rec Heading(uint16_t key, const std::string& text, uint8_t style = 0x81, uint8_t level = 1) {
    return {static_cast<uint16_t>(0x8000 + key), style, level, text};
}

class IndexFixture : public ::testing::Test {
protected:
    static constexpr int kLeft = 10;
    static constexpr int kTop = 20;

    HDC dc = nullptr;
    HBITMAP surface = nullptr;
    HGDIOBJ oldSurface = nullptr;
    FontSettings font{};
    IndexView* view = nullptr;
    int cw = 0;  // advance of every character of the test font
    int lh = 0;  // its line height

    void SetUp() override {
        memset(&AppState, 0, sizeof AppState);
        dc = CreateCompatibleDC(nullptr);
        surface = CreateBitmap(400, 400, 1, 32, nullptr);
        oldSurface = SelectObject(dc, surface);
        const char16_t face[] = u"Miriam Mono CLM";
        memcpy(font.FontName, face, sizeof face);
        font.FontSize = 20;
        font.FontAsciiBase = 0x61;  // letters measured as themselves
        AppState.font = font;

        LOGFONTW lf;
        memset(&lf, 0, sizeof lf);
        lf.lfHeight = font.FontSize;
        lf.lfWeight = FW_NORMAL;
        memcpy(lf.lfFaceName, face, sizeof face);
        HFONT f = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc, f);
        SIZE size{};
        GetTextExtentExPointW(dc, u"abcdefghij", 10, 0, nullptr, nullptr, &size);
        cw = size.cx / 10;
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        lh = tm.tmHeight;
        SelectObject(dc, old);
        DeleteObject(f);
        ASSERT_GT(cw, 0);
        ASSERT_EQ(cw * 10, size.cx) << "the test font must be monospaced";
        ASSERT_GT(lh, 9);
    }

    void TearDown() override {
        DestroyIndexView(view, 1);
        free(AppState.bookmarks);
        AppState.bookmarks = nullptr;
        SelectObject(dc, oldSurface);
        DeleteObject(surface);
        DeleteDC(dc);
    }

    // A view of width x height at (kLeft, kTop) laid out on `text`.
    int32_t Lay(int width, int height, IndexText* text) {
        DestroyIndexView(view, 1);
        RECT rect{kLeft, kTop, kLeft + width, kTop + height};
        view = CreateIndexView(dc, &rect, &font, 100);
        EXPECT_NE(view, nullptr);
        const int32_t r = LayoutIndex(view, text, 0);
        if (r != kIndexOk && r != kIndexNoMemory) FreeIndexText(text);
        return r;
    }
    int32_t Lay(int width, int height, const std::vector<Rec>& records) {
        return Lay(width, height, MakeText(records));
    }

    // A line's characters in reading order.
    std::string LineText(int i) const {
        const IndexLine& l = view->lines[i];
        std::string s(reinterpret_cast<const char*>(view->text->bytes + l.offset), l.length);
        return std::string(s.rbegin(), s.rend());
    }
    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> out;
        for (int i = 0; i < view->lineCount; ++i)
            if (view->lines[i].flags & kIndexShown) out.push_back(LineText(i));
        return out;
    }
    // The shown lines joined per record (consecutive lines of one code).
    std::vector<std::string> ShownRecords() const {
        std::vector<std::string> out;
        int last = -1;
        for (int i = 0; i < view->lineCount; ++i) {
            if (!(view->lines[i].flags & kIndexShown)) continue;
            if (view->lines[i].code == last) {
                out.back() += LineText(i);
            } else {
                out.push_back(LineText(i));
                last = view->lines[i].code;
            }
        }
        return out;
    }
    int Indent(int i) const { return IndexLineIndent(view, &view->lines[i]); }
    // The middle of painted row `row` (with top row 0).
    int RowY(int row) const { return kTop + row * lh + lh / 2; }
};
