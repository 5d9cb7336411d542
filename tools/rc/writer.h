// SPDX-License-Identifier: MIT
// The resource compiler's writer: the binary layouts of resources and the
// C++ table they are linked into the program with.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct Writer {
    std::vector<uint8_t> b;
    void U16(uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Str(const std::u16string& s) {
        for (char16_t c : s) U16(c);
        U16(0);
    }
    void AlignTo(size_t n) {
        while (b.size() % n) b.push_back(0);
    }
};

// A name or ordinal field of a dialog template.
struct NameOrId {
    bool isId = false;
    uint16_t id = 0;
    std::u16string name;
    void Write(Writer& w) const {
        if (isId) {
            w.U16(0xFFFF);
            w.U16(id);
        } else {
            w.Str(name);
        }
    }
};

struct Control {
    uint32_t style = 0, exStyle = 0;
    int64_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    NameOrId cls, text;
};

struct MenuItem {
    uint16_t flags = 0;
    uint16_t id = 0;
    std::u16string text;
    bool popup = false;
    std::vector<MenuItem> children;
};

void WriteMenuItems(Writer& w, const std::vector<MenuItem>& items);

}  // namespace rc
