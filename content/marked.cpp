// SPDX-License-Identifier: MIT
// Loading an article's marked text and showing it by mode (see marked.h).
#include "content/marked.h"

#include <cstdlib>

#include "app/volume.h"
#include "content/book.h"
#include "content/records.h"

namespace {

// UTF-8 of one verse to UTF-16; false on a malformed or 4-byte sequence
// (the marked text holds Hebrew and ASCII only).
bool Utf8ToUtf16(const uint8_t* s, std::u16string* out) {
    out->clear();
    while (*s) {
        const uint8_t c = *s;
        if (c < 0x80) {
            out->push_back(c);
            s += 1;
        } else if ((c & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80) {
            out->push_back(static_cast<char16_t>((c & 0x1F) << 6 | (s[1] & 0x3F)));
            s += 2;
        } else if ((c & 0xF0) == 0xE0 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
            out->push_back(
                static_cast<char16_t>((c & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F)));
            s += 3;
        } else {
            return false;
        }
    }
    return true;
}

bool IsAccent(char16_t c) { return c >= 0x0591 && c <= 0x05AF; }

}  // namespace

bool LoadMarkedText(uint16_t number, MarkedText* out) {
    out->verses.clear();
    if (number < kFirstArticle || number > kArticleCount) return false;
    int code = 0;
    BYTE* block = LoadBookText(static_cast<uint16_t>(kMarkedNumber + number), &code);
    if (!block) return false;
    // Verses end with a zero byte; the block's padding adds at least one
    // more, so two zeros in a row end the text.
    bool ok = true;
    for (const uint8_t* at = block; *at && ok;) {
        std::u16string verse;
        ok = Utf8ToUtf16(at, &verse);
        while (*at) ++at;
        ++at;
        out->verses.push_back(std::move(verse));
    }
    free(block);
    if (!ok) out->verses.clear();
    return ok;
}

int32_t VerseIndexAt(const uint8_t* text, uint32_t offset) {
    const uint32_t length = TextLength(text);
    TextRecord r;
    int32_t index = 0;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r) && at <= offset; at = r.next) {
        if (at == offset) return IsVerseRecord(r) ? index : -1;
        if (IsVerseRecord(r)) ++index;
    }
    return -1;
}

std::u16string VerseForMode(const std::u16string& marked, MarksMode mode) {
    if (mode == MarksMode::kAll) return marked;
    std::u16string out;
    out.reserve(marked.size());
    for (size_t i = 0; i < marked.size(); ++i) {
        const char16_t c = marked[i];
        if (c == 0x05C0) {
            // " ׀ " becomes one space between its words.
            if (!out.empty() && out.back() == u' ' && i + 1 < marked.size() &&
                marked[i + 1] == u' ')
                out.pop_back();
            if (out.empty() && i + 1 < marked.size() && marked[i + 1] == u' ') ++i;
            continue;
        }
        if (mode == MarksMode::kPoints) {
            if (!IsAccent(c)) out.push_back(c);
            continue;
        }
        if (c == 0x05BE)
            out.push_back(u'-');
        else if (c == 0x05C3)
            out.push_back(u':');
        else if (!IsCombiningMark(c))
            out.push_back(c);
    }
    // A paseq that ended the verse leaves its space behind.
    while (!out.empty() && out.back() == u' ') out.pop_back();
    return out;
}
