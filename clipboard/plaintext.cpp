// SPDX-License-Identifier: MIT
// The plain text of an article (see plaintext.h).
#include "clipboard/plaintext.h"

#include <vector>

#include "content/marked.h"
#include "content/records.h"
#include "content/verses.h"

// Turns an article's stored records into plain text in reading order, and such text into UTF-8.
// ArticleToPlainText walks the records, matches verse records to a marked text by counting them,
// and hands each record it keeps to AppendRecordPlainText, which adds the line and its LF. When
// back links are left out, NavigationRecords first walks the same records to choose what to drop,
// so both loops must number the records alike.
const char16_t kPlainRule[] = u"----------";

namespace {

// Records next to a back link that only set it apart: the rule right
// before or right after it.
std::vector<bool> NavigationRecords(const uint8_t* text, uint32_t length) {
    std::vector<TextRecord> records;
    TextRecord r;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) records.push_back(r);
    std::vector<bool> drop(records.size(), false);
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].kind != kRecordLink || records[i].target != kBackLinkTarget) continue;
        drop[i] = true;
        // Each back link takes at most one rule, the one before it first. In link, rule, link,
        // rule the first link drops the rule after it; the second finds that rule already taken
        // and drops the last one.
        if (i > 0 && records[i - 1].kind == kRecordRule && !drop[i - 1])
            drop[i - 1] = true;
        else if (i + 1 < records.size() && records[i + 1].kind == kRecordRule)
            drop[i + 1] = true;
    }
    return drop;
}

}  // namespace

std::u16string RecordToPlainText(const uint8_t* text, uint32_t length, uint16_t record) {
    TextRecord r;
    if (!text || !ReadRecord(text, length, record, &r)) return {};
    if (r.kind != kRecordLink && r.kind != kRecordParagraph) return {};
    return ReadingText(text + r.textOffset, r.textLength, (r.style & kStyleHebrew) != 0);
}

void AppendRecordPlainText(std::u16string* out, const uint8_t* text, const TextRecord& r,
                           const std::u16string* markedVerse) {
    const bool hebrew = (r.style & kStyleHebrew) != 0;
    switch (r.kind) {
    case kRecordRule:
        *out += kPlainRule;
        break;
    case kRecordLink:
        *out += ReadingText(text + r.textOffset, r.textLength, hebrew);
        break;
    case kRecordEmpty:
        break;
    case kRecordParagraph: {
        const std::u16string indent(RecordIndent(r.second), u' ');
        if (!hebrew) *out += indent;
        const std::u16string own = ReadingText(text + r.textOffset, r.textLength, hebrew);
        // The label is the record's own text up to its first space. Without a space, find gives
        // npos and substr keeps the whole text as the label.
        if (markedVerse && IsVerseRecord(r))
            *out +=
                own.substr(0, own.find(u' ')) + u' ' + *markedVerse;  // the label, then the verse
        else
            *out += own;
        if (hebrew) *out += indent;
        break;
    }
    }
    *out += u'\n';
    if (r.style & kStyleSpaceAfter) *out += u'\n';
}

std::u16string ArticleToPlainText(const uint8_t* text, PlainBackLink backLink,
                                  const MarkedText* marked, MarksMode mode,
                                  std::vector<PlainPlace>* places) {
    if (mode == MarksMode::kNone) marked = nullptr;
    std::u16string out;
    if (!text) return out;
    const uint32_t length = TextLength(text);
    std::vector<bool> drop;
    if (backLink == kPlainWithoutBackLink) drop = NavigationRecords(text, length);
    TextRecord r;
    size_t i = 0, verse = 0;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next, ++i) {
        std::u16string shown;
        const bool withMarks = marked && IsVerseRecord(r) && verse < marked->verses.size();
        if (withMarks) shown = VerseForMode(marked->verses[verse], mode);
        // Counted after the lookup above and even without marks, so that `verse` stays the index
        // of the current verse record.
        if (IsVerseRecord(r)) ++verse;
        // `drop` is empty when back links are kept, hence the size test.
        if (i < drop.size() && drop[i]) continue;
        // Taken before the append, so `plain` is where the line starts, ahead of a Latin
        // paragraph's indentation.
        if (places) places->push_back(PlainPlace{r.textOffset, static_cast<uint32_t>(out.size())});
        AppendRecordPlainText(&out, text, r, withMarks ? &shown : nullptr);
    }
    return out;
}

std::string PlainTextToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == u'\r') continue;
        // A surrogate pair is one character, and ++i consumes its second unit: D83D DE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // a lone surrogate
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // U+05D0, for example, becomes the bytes D7 90.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
