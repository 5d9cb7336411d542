// SPDX-License-Identifier: MIT
// The record walker: the one place that knows how an article text is laid
// out. The view, the search, the clipboard and the tests read records only
// through ReadRecord.
//
// An article text is records laid end to end, ended by a zero style byte
// (the end mark):
//
//   byte 0   style: never 0. (style & 7) == 7 marks a special record
//            (empty, rule or link); any other value is a paragraph.
//   byte 1   second byte: for a paragraph, indent (bits 0-5) and label
//            level (bits 6-7); for a special record, see below.
//   byte 2.. the string and its terminating zero byte.
//
// Special records, by their second and third bytes:
//   second 0                  empty: exactly 3 bytes (style, 0, 0), shows
//                             nothing
//   second w, third 0         rule of width w: 3 bytes
//   second != 0, third != 0   link: a 1- or 2-byte target, link text, 0.
//                             With t1 = third byte and t2 = fourth byte: if
//                             t2 has bit 7, target = (t1 & 0x7F) |
//                             ((t2 & 0x7F) << 7) and the text starts at
//                             byte 4; else target = t1 & 0x7F, text at 3.
//                             Target 0x3FFF is the back link, 0 is nothing.
//
// Typical use:
//
//   TextRecord r;
//   for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
//       if (r.kind == kRecordParagraph) use(text + r.textOffset, r.textLength);
//   }
//
// ReadRecord never reads a byte at or beyond `length`. A string that runs
// into the end of the text without its zero byte simply ends there. Every
// record advances the walk by at least one byte, so the loop always ends.
#pragma once
#include <cstdint>

enum RecordKind : uint8_t {
    kRecordParagraph = 0,
    kRecordRule = 1,
    kRecordLink = 2,
    kRecordEmpty = 3,
};

struct TextRecord {
    RecordKind kind;
    uint8_t style;        // the style byte
    uint8_t second;       // the second byte (0 when the text ends first)
    uint16_t offset;      // of the style byte
    uint16_t textOffset;  // paragraph: string start; link: link text start;
                          // rule and empty: where the string would be
    uint16_t textLength;  // bytes of the string or link text, without its 0
    uint16_t target;      // link: article number, kBackLinkTarget or 0
    uint32_t next;        // offset of the next record (at most `length`)
};

// Style byte bits.
constexpr uint8_t kStyleKindMask = 0x07;  // == kStyleSpecial: special record
constexpr uint8_t kStyleSpecial = 0x07;
constexpr uint8_t kStyleLarge = 0x04;
constexpr uint8_t kStyleSmall = 0x02;
constexpr uint8_t kStyleBold = 0x08;
constexpr uint8_t kStyleHebrew = 0x10;
constexpr uint8_t kStyleAlignMask = 0x60;  // 0x00 left, 0x20 right, 0x40 centred, 0x60 left
constexpr uint8_t kStyleAlignRight = 0x20;
constexpr uint8_t kStyleAlignCentre = 0x40;
constexpr uint8_t kStyleSpaceAfter = 0x80;
constexpr uint8_t kStyleFontKeyMask = 0x1F;

// Heading and subtitle styles that the banner recognises.
constexpr uint8_t kStyleHeadingA = 0xCC;
constexpr uint8_t kStyleHeadingB = 0xDC;
constexpr uint8_t kStyleSubtitleA = 0xC1;
constexpr uint8_t kStyleSubtitleB = 0xD1;

// The back link's target (stored as the bytes 0xFF 0xFF).
constexpr uint16_t kBackLinkTarget = 0x3FFF;

// Paragraph second byte: indent 0..63 and label level 0..3.
constexpr unsigned RecordIndent(uint8_t second) { return second & 0x3F; }
constexpr unsigned RecordLabelLevel(uint8_t second) { return second >> 6; }

// A verse: a Hebrew paragraph with a hanging label. An article's marked
// text holds one line for each of them, in their order.
constexpr bool IsVerseRecord(const TextRecord& r) {
    return r.kind == kRecordParagraph && (r.style & kStyleHebrew) != 0 &&
           RecordLabelLevel(r.second) != 0;
}

// True when the style byte marks a special record (rule, link or empty).
constexpr bool IsSpecialStyle(uint8_t style) { return (style & kStyleKindMask) == kStyleSpecial; }

// Reads the record at `offset` of the `length`-byte text. False at the end
// mark (a zero style byte) or when offset >= length; *record is then
// untouched. Lengths above 65535 are treated as 65535 (offsets are 16-bit).
bool ReadRecord(const uint8_t* text, uint32_t length, uint32_t offset, TextRecord* record);

// The text's heading: its first record when that is a paragraph of style
// 0xCC or 0xDC. False (record untouched) when there is none.
bool FindHeading(const uint8_t* text, uint32_t length, TextRecord* heading);

// The subtitle: the record after the heading (or the first record when
// there is no heading) when its style is 0xC1 or 0xD1.
bool FindSubtitle(const uint8_t* text, uint32_t length, TextRecord* subtitle);

// The length to hand to ReadRecord for a text known only by its pointer:
// the bytes up to and including its end mark. Safe for every block that
// UnCompress returns (whatever its bytes, thanks to its zero padding) and
// for any text that ends with its end mark; never more than 65535.
uint32_t TextLength(const uint8_t* text);
