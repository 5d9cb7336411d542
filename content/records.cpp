// SPDX-License-Identifier: MIT
// The record walker (see records.h for the layout).
#include "content/records.h"

#include <cstring>

namespace {

// Splits an article text into records, one per call, with no state kept between calls: the caller
// passes each record's next offset back in. ReadRecord works within a known length, while
// TextLength finds that length by walking the same layout from the pointer alone, so a change to
// the layout must be made in both. The heading and subtitle lookups are built on ReadRecord. The
// limit here keeps every offset within the 16-bit fields of TextRecord.
constexpr uint32_t kMaxTextLength = 0xFFFF;

// Offset of the first zero byte at or after `from`, or `length` if none.
uint32_t FindZero(const uint8_t* text, uint32_t length, uint32_t from) {
    if (from >= length) return length;
    const void* zero = std::memchr(text + from, 0, length - from);
    return zero ? static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - text) : length;
}

}  // namespace

bool ReadRecord(const uint8_t* text, uint32_t length, uint32_t offset, TextRecord* record) {
    if (length > kMaxTextLength) length = kMaxTextLength;
    if (!text || offset >= length || text[offset] == 0) return false;

    // Bytes past the end read as 0, so a record cut short falls into the empty or rule case, or
    // gets an empty string, without a bounds test at each use.
    auto at = [&](uint32_t i) -> uint8_t { return i < length ? text[i] : 0; };
    TextRecord r{};
    r.offset = static_cast<uint16_t>(offset);
    r.style = text[offset];
    r.second = at(offset + 1);
    uint32_t start = offset + 2;
    if (!IsSpecialStyle(r.style)) {
        r.kind = kRecordParagraph;
    } else if (r.second == 0) {
        // Exactly three bytes, whatever the third one holds.
        r.kind = kRecordEmpty;
        uint32_t end = offset + 3;
        r.textOffset = static_cast<uint16_t>(start < length ? start : length);
        r.next = end < length ? end : length;
        *record = r;
        return true;
    } else if (at(start) == 0) {
        r.kind = kRecordRule;
    } else {
        r.kind = kRecordLink;
        uint8_t t1 = at(start), t2 = at(start + 1);
        // In the one-byte form t2 is already the first byte of the link text, so that text must
        // start below 0x80. The bytes 85 82 give 5 | (2 << 7) = 261.
        if (t2 & 0x80) {
            r.target = static_cast<uint16_t>((t1 & 0x7F) | ((t2 & 0x7F) << 7));
            start += 2;
        } else {
            r.target = t1 & 0x7F;
            start += 1;
        }
    }
    // A text that ends right after its style byte puts start one past the end; without the clamp
    // zero - start would wrap.
    if (start > length) start = length;
    uint32_t zero = FindZero(text, length, start);
    r.textOffset = static_cast<uint16_t>(start);
    r.textLength = static_cast<uint16_t>(zero - start);
    r.next = zero < length ? zero + 1 : length;
    *record = r;
    return true;
}

bool FindHeading(const uint8_t* text, uint32_t length, TextRecord* heading) {
    TextRecord r;
    if (!ReadRecord(text, length, 0, &r)) return false;
    if (r.style != kStyleHeadingA && r.style != kStyleHeadingB) return false;
    *heading = r;
    return true;
}

bool FindSubtitle(const uint8_t* text, uint32_t length, TextRecord* subtitle) {
    TextRecord r;
    if (!ReadRecord(text, length, 0, &r)) return false;
    // Without a heading, r still holds the first record and is tested itself. With one, r is
    // overwritten by the record after it.
    if ((r.style == kStyleHeadingA || r.style == kStyleHeadingB) &&
        !ReadRecord(text, length, r.next, &r))
        return false;
    if (r.style != kStyleSubtitleA && r.style != kStyleSubtitleB) return false;
    *subtitle = r;
    return true;
}

uint32_t TextLength(const uint8_t* text) {
    if (!text) return 0;
    // Walks the records without a bound: each step reads only bytes that a
    // text ended by its end mark, or a block padded by UnCompress, holds.
    uint32_t at = 0;
    // The worst case is a lone style byte such as 0x01 with D = 1: the string starts at offset 2
    // and the walk stops at 3, the last byte of the 4-byte block.
    while (at < kMaxTextLength && text[at] != 0) {
        const uint8_t style = text[at];
        const uint8_t second = text[at + 1];
        uint32_t start = at + 2;
        if (IsSpecialStyle(style) && second == 0) {
            at += 3;
            continue;
        }
        if (IsSpecialStyle(style) && text[start] != 0) {
            start += (text[start + 1] & 0x80) ? 2 : 1;
        }
        start += static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(text) + start));
        at = start + 1;
    }
    // Counts the end mark too, so an article with no records has length 1.
    uint32_t length = at + 1;
    return length > kMaxTextLength ? kMaxTextLength : length;
}
