// SPDX-License-Identifier: MIT
// UTF-8 and UTF-16 conversions.
#include "platform/sys/utf.h"

namespace {

// Decodes one code point at `i`; -1 on a malformed sequence (i advances by 1).
long DecodeOne(const std::string& s, size_t& i) {
    // Unsigned, so that bytes from 0x80 up do not turn negative where char is signed.
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra;
    // min is the smallest value that needs this many bytes; it exposes overlong forms later.
    long cp, min;
    if ((c & 0xE0) == 0xC0) {
        extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
        ++i;
        return -1;
    }
    // i + extra is the index of the last byte needed, so a sequence cut off by the end of the
    // string stops here before any read past it.
    if (i + extra >= s.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
            // Skipping only the lead byte lets decoding resume at the next one: E2 41 gives one
            // error and then "A".
            ++i;
            return -1;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past Unicode's end and
    // encoded surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += extra + 1;
    return cp;
}

}  // namespace

// U+20AC takes the three-byte branch and becomes E2 82 AC. A surrogate would go the same way, so
// callers must replace it first.
void PlatAppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void PlatAppendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        // The remaining 20 bits split into two tens: U+1F600 leaves 0xF600, giving D83D and DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

std::u16string PlatUtf8ToWide(const std::string& utf8) {
    std::u16string out;
    // The byte count is enough room: no sequence yields more units than it has bytes, and a
    // malformed byte yields one.
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        long cp = DecodeOne(utf8, i);
        PlatAppendUtf16(out, cp < 0 ? 0xFFFD : static_cast<char32_t>(cp));
    }
    return out;
}

bool PlatIsValidUtf8(const std::string& utf8) {
    size_t i = 0;
    while (i < utf8.size())
        if (DecodeOne(utf8, i) < 0) return false;
    return true;
}

std::string PlatWideToUtf8(const char16_t* text, size_t units) {
    std::string out;
    if (!text) return out;
    for (size_t i = 0; i < units; ++i) {
        unsigned long c = text[i];
        // A high surrogate counts only with a low one right after it, within the given length;
        // D83D DE00 joins to U+1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low half is used up and must not be seen again as unpaired.
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        PlatAppendUtf8(out, static_cast<char32_t>(c));
    }
    return out;
}

std::string PlatWideToUtf8(const char16_t* text) {
    size_t n = 0;
    if (text)
        while (text[n]) ++n;
    // A null pointer arrives with length 0 and gives an empty string.
    return PlatWideToUtf8(text, n);
}

size_t PlatCopyUtf8ToWide(const std::string& utf8, char16_t* out, size_t size) {
    // Size 0 must leave here, as size - 1 below would wrap to a huge value.
    if (!out || size == 0) return 0;
    std::u16string wide = PlatUtf8ToWide(utf8);
    size_t n = wide.size() < size - 1 ? wide.size() : size - 1;
    // Applies only when text was cut: four units "ab" plus a pair into size 4 keep three, the last
    // a high surrogate, so two are copied.
    if (n > 0 && n < wide.size() && wide[n - 1] >= 0xD800 && wide[n - 1] < 0xDC00) --n;
    wide.copy(out, n);
    out[n] = 0;
    return n;
}
