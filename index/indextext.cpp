// SPDX-License-Identifier: MIT
// The index text: records read in place, the volume's index loaded, and
// the bookmark group put in front of it.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "content/book.h"
#include "index/index_internal.h"
#include "index/versemarks.h"

namespace {

// Offsets are 16-bit: nothing beyond this byte of an index text is laid out.
constexpr uint32_t kMaxIndexBytes = 0xFFFF;

// The bookmark heading's label, "סימניות" in the letter code (0x61 is
// alef), display order.
constexpr uint8_t kBookmarkLabel[7] = {0x7B, 0x66, 0x6A, 0x71, 0x6F, 0x6A, 0x72};
constexpr uint8_t kBookmarkHeadingStyle = 0xC1;
constexpr uint8_t kBookmarkEntryStyle = 0x81;

// The verse bookmark's row: its reference ("רות ג, ג") in the letter code,
// in display order (the last character first). Characters the letter code
// has no place for are left out.
std::string VerseMarkRowText(const VerseBookmark& mark) {
    const std::u16string reference =
        FormatReference({mark.verse, mark.verse}, kReferenceHebrew, kNumeralsHebrew);
    std::string row;
    for (auto it = reference.rbegin(); it != reference.rend(); ++it) {
        const char16_t c = *it;
        if (c >= 0x5D0 && c <= 0x5EA)
            row += static_cast<char>(0x61 + (c - 0x5D0));
        else if (c >= 0x20 && c < 0x61)
            row += static_cast<char>(c);
    }
    return row;
}

}  // namespace

// Reads the record at `pos`. False at the end record (style 0) and where the
// block ends before a whole header. Never reads at or past `limit`.
bool ReadIndexRecord(const uint8_t* bytes, uint32_t limit, uint32_t pos, IndexRecord* r) {
    if (pos >= limit || limit - pos < 4) return false;
    const uint8_t style = bytes[pos + 2];
    if (style == 0) return false;
    r->code = static_cast<uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
    r->style = style;
    r->level = bytes[pos + 3];
    r->textPos = pos + 4;
    uint32_t end = r->textPos;
    while (end < limit && bytes[end] != 0) ++end;
    r->textLen = end - r->textPos;
    r->next = end + 1;
    return true;
}

uint32_t IndexLimit(const IndexText* text) {
    return text->size < kMaxIndexBytes ? text->size : kMaxIndexBytes;
}

namespace {

// Bytes of the records of `text` before its end record.
uint32_t RecordBytes(const IndexText* text) {
    const uint32_t limit = text->size;
    IndexRecord r;
    uint32_t pos = 0;
    while (ReadIndexRecord(text->bytes, limit, pos, &r)) pos = r.next < limit ? r.next : limit;
    return pos;
}

bool FindArticleRecord(const IndexText* text, uint16_t article, IndexRecord* found) {
    if (!text) return false;
    const uint16_t code = static_cast<uint16_t>(kIndexArticle + article);
    IndexRecord r;
    for (uint32_t pos = 0; ReadIndexRecord(text->bytes, text->size, pos, &r); pos = r.next) {
        if (r.code == code) {
            *found = r;
            return true;
        }
    }
    return false;
}

uint8_t* PutRecordHeader(uint8_t* out, uint16_t code, uint8_t style, uint8_t level) {
    out[0] = static_cast<uint8_t>(code & 0xFF);
    out[1] = static_cast<uint8_t>(code >> 8);
    out[2] = style;
    out[3] = level;
    return out + 4;
}

}  // namespace

IndexText* MakeIndexText(uint8_t* bytes, uint32_t size) {
    if (!bytes) return nullptr;
    IndexText* text = static_cast<IndexText*>(malloc(sizeof(IndexText)));
    if (!text) {
        free(bytes);
        return nullptr;
    }
    text->bytes = bytes;
    text->size = size;
    return text;
}

void FreeIndexText(IndexText* text) {
    if (!text) return;
    free(text->bytes);
    free(text);
}

IndexText* LoadIndexText() {
    BYTE* bytes = LoadBookText(kIndexNumber, nullptr);
    if (!bytes) return nullptr;
    // The decompressed size is the container's D (big-endian, bytes 8 and 9
    // of the resource); the block holds D bytes and zero padding.
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(kIndexNumber + 1000), RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const BYTE* raw = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!raw || SizeofResource(module, found) < 10) {
        free(bytes);
        return nullptr;
    }
    const uint32_t size = static_cast<uint32_t>((raw[8] << 8) | raw[9]);
    return MakeIndexText(bytes, size);
}

IndexText* AddBookmarkSection(IndexText* text) {
    const uint16_t* list = AppState.bookmarks;
    const uint16_t count = AppState.bookmarkCount;
    const bool articles = list && count != 0 && list[0] != 0;
    if (!articles && VerseBookmarks.empty()) return text;
    std::vector<std::string> verseRows;
    for (const VerseBookmark& mark : VerseBookmarks) verseRows.push_back(VerseMarkRowText(mark));

    // First pass: the size of the section.
    uint32_t sectionSize = 4 + sizeof kBookmarkLabel + 1;
    IndexRecord r;
    for (uint16_t i = 0; articles && i < count && list[i] != 0; ++i) {
        const uint16_t article = list[i];
        if (article < kFirstArticle || article > kArticleCount) continue;
        if (FindArticleRecord(text, article, &r)) sectionSize += 5 + r.textLen;
    }
    for (const std::string& row : verseRows) sectionSize += static_cast<uint32_t>(5 + row.size());
    const uint32_t indexSize = text ? RecordBytes(text) : 0;
    const uint32_t total = sectionSize + indexSize + 5;
    uint8_t* joined = static_cast<uint8_t*>(malloc(total));
    IndexText* result = joined ? MakeIndexText(joined, total) : nullptr;
    if (!result) return text;

    // Second pass: the heading, the bookmarked entries, the index, the end.
    uint8_t* out = PutRecordHeader(joined, kBookmarkHeadingCode, kBookmarkHeadingStyle, 1);
    memcpy(out, kBookmarkLabel, sizeof kBookmarkLabel);
    out += sizeof kBookmarkLabel;
    *out++ = 0;
    for (uint16_t i = 0; articles && i < count && list[i] != 0; ++i) {
        const uint16_t article = list[i];
        if (article < kFirstArticle || article > kArticleCount) continue;
        if (!FindArticleRecord(text, article, &r)) continue;
        out = PutRecordHeader(out, static_cast<uint16_t>(kIndexArticle + article),
                              kBookmarkEntryStyle, 2);
        memcpy(out, text->bytes + r.textPos, r.textLen);
        out += r.textLen;
        *out++ = 0;
    }
    for (size_t i = 0; i < verseRows.size(); ++i) {
        out = PutRecordHeader(
            out, static_cast<uint16_t>(static_cast<int>(kIndexArticle) + kIndexVerseMark + i),
            kBookmarkEntryStyle, 2);
        memcpy(out, verseRows[i].data(), verseRows[i].size());
        out += verseRows[i].size();
        *out++ = 0;
    }
    if (indexSize) memcpy(out, text->bytes, indexSize);
    memset(out + indexSize, 0, 5);
    FreeIndexText(text);
    return result;
}
