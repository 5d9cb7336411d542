// SPDX-License-Identifier: MIT
// Shared by the reading-view tests: a surface to draw on, a view over it in
// Miriam Mono CLM (one advance for every ASCII and Hebrew glyph, so line
// breaks are arithmetic), and a builder for article texts in the record
// layout.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/appstate.h"
#include "content/book.h"
#include "platform/gdi/surface.h"
#include "view/textview.h"

inline FontSettings MonoFont(int32_t size) {
    FontSettings f{};
    const char16_t name[] = u"Miriam Mono CLM";
    memcpy(f.FontName, name, sizeof name);
    f.FontSize = size;
    f.FontAsciiBase = 0x5D0;
    return f;
}

// Bytes of an article text, record by record.
class TextBuilder {
public:
    // Offset at which the next record starts.
    uint16_t Next() const { return static_cast<uint16_t>(bytes_.size()); }

    TextBuilder& Para(uint8_t style, uint8_t second, std::string_view s) {
        bytes_.push_back(style);
        bytes_.push_back(second);
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        bytes_.push_back(0);
        return *this;
    }
    TextBuilder& Rule(uint8_t style, uint8_t width) {
        bytes_.insert(bytes_.end(), {style, width, 0});
        return *this;
    }
    TextBuilder& Empty(uint8_t style = 0x07) {
        bytes_.insert(bytes_.end(), {style, 0, 0});
        return *this;
    }
    // Two-byte target when the one-byte form cannot hold it.
    TextBuilder& Link(uint8_t style, uint16_t target, std::string_view s) {
        bytes_.insert(bytes_.end(), {style, 0xA0});
        const bool wide = target > 0x7F || target == 0 || (!s.empty() && uint8_t(s[0]) >= 0x80);
        if (wide) {
            bytes_.push_back(uint8_t(0x80 | (target & 0x7F)));
            bytes_.push_back(uint8_t(0x80 | (target >> 7)));
        } else {
            bytes_.push_back(uint8_t(target));
        }
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        bytes_.push_back(0);
        return *this;
    }
    // A new block as LoadBookText gives it: the records, the end mark and
    // zero padding. The view that receives it owns it.
    ArticleText* Take() const {
        const size_t size = bytes_.size() + 3 + kTextPadding;
        auto* block = static_cast<uint8_t*>(calloc(size, 1));
        if (!bytes_.empty()) memcpy(block, bytes_.data(), bytes_.size());
        return block;
    }

private:
    std::vector<uint8_t> bytes_;
};

// A Hebrew string in reading order, as stored: screen order, reversed.
inline std::string Stored(std::string_view reading) {
    return std::string(reading.rbegin(), reading.rend());
}

class ViewTest : public ::testing::Test {
protected:
    static constexpr int kSurfaceWidth = 520;
    static constexpr int kSurfaceHeight = 680;

    void SetUp() override {
        AppState = AppStateRecord{};
        AppState.font = MonoFont(16);
        surface_.Resize(kSurfaceWidth, kSurfaceHeight);
        dc_ = PlatCreateSurfaceDC(&surface_, 0, 0, RECT{0, 0, kSurfaceWidth, kSurfaceHeight});
        ASSERT_NE(dc_, nullptr);
    }
    void TearDown() override {
        if (view_) DestroyTextView(view_, true);
        PlatDeleteSurfaceDC(dc_);
    }

    TextView* MakeView(int x, int y, int width, int height, uint16_t capacity = 100) {
        if (view_) DestroyTextView(view_, true);
        RECT r{x, y, x + width, y + height};
        view_ = CreateTextView(dc_, &r, &AppState.font, capacity);
        return view_;
    }
    int32_t Lay(const TextBuilder& b) { return SetViewText(view_, b.Take(), 1); }

    // Advance, height and widest advance of the view's font for a key.
    TEXTMETRICW Metrics(uint8_t key) {
        HFONT old = SelectViewFont(view_, key);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc_, &tm);
        SelectObject(dc_, old);
        return tm;
    }
    int Advance(uint8_t key) {
        HFONT old = SelectViewFont(view_, key);
        SIZE s{};
        GetTextExtentExPointW(dc_, u"a", 1, 0, nullptr, nullptr, &s);
        SelectObject(dc_, old);
        return s.cx;
    }
    int Height(uint8_t key) { return Metrics(key).tmHeight; }

    void Clear() { surface_.pixels.assign(surface_.pixels.size(), 0x00FFFFFF); }
    uint32_t Pixel(int x, int y) const { return surface_.pixels[size_t(y) * surface_.width + x]; }
    // Pixels of a colour (0x00RRGGBB) in [left, right) x [top, bottom).
    int Count(int left, int top, int right, int bottom, uint32_t pixel) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += Pixel(x, y) == pixel;
        return n;
    }
    // Pixels in the box for which pred(pixel) holds.
    template <class Pred>
    int CountIf(int left, int top, int right, int bottom, Pred pred) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += pred(Pixel(x, y));
        return n;
    }
    // Pixels that are not white in the box.
    int Ink(int left, int top, int right, int bottom) const {
        return (right - left) * (bottom - top) - Count(left, top, right, bottom, 0x00FFFFFF);
    }

    PlatSurface surface_;
    HDC dc_ = nullptr;
    TextView* view_ = nullptr;
};
