// SPDX-License-Identifier: MIT
// The plain text of an article (see plaintext.h).
#include "clipboard/plaintext.h"

#include "app/appstate.h"
#include "app/letters.h"
#include "content/display.h"
#include "content/records.h"

const char16_t kPlainRule[] = u"----------";

namespace {

// The converted string of a record, Hebrew in reading order.
void AppendRun(std::u16string* out, const uint8_t* bytes, uint16_t length, bool hebrew) {
    if (length == 0) return;
    DisplayBuffer.letterBase = hebrew ? kLetterBaseHebrew : kLetterBaseAscii;
    if (const WCHAR* converted = ConvertForDisplay(bytes, &DisplayBuffer, length))
        out->append(converted);
}

// Runs `convert` with the conversion set to give reading order, and puts
// the conversion's state back after it.
template <class Convert>
void InReadingOrder(Convert convert) {
    const uint32_t savedFlags = AppState.Flags;
    const int32_t savedBase = DisplayBuffer.letterBase;
    AppState.Flags |= kFlagReverse;  // the conversion gives reading order
    convert();
    DisplayBuffer.letterBase = savedBase;
    AppState.Flags = savedFlags;
}

}  // namespace

std::u16string RecordToPlainText(const uint8_t* text, uint32_t length, uint16_t record) {
    std::u16string out;
    TextRecord r;
    if (!text || !ReadRecord(text, length, record, &r)) return out;
    if (r.kind != kRecordLink && r.kind != kRecordParagraph) return out;
    InReadingOrder(
        [&] { AppendRun(&out, text + r.textOffset, r.textLength, (r.style & kStyleHebrew) != 0); });
    return out;
}

std::u16string ArticleToPlainText(const uint8_t* text) {
    std::u16string out;
    if (!text) return out;
    const uint32_t length = TextLength(text);
    InReadingOrder([&] {
        TextRecord r;
        for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
            const bool hebrew = (r.style & kStyleHebrew) != 0;
            switch (r.kind) {
            case kRecordRule:
                out += kPlainRule;
                break;
            case kRecordLink:
                AppendRun(&out, text + r.textOffset, r.textLength, hebrew);
                break;
            case kRecordEmpty:
                break;
            case kRecordParagraph: {
                const std::u16string indent(RecordIndent(r.second), u' ');
                if (!hebrew) out += indent;
                AppendRun(&out, text + r.textOffset, r.textLength, hebrew);
                if (hebrew) out += indent;
                break;
            }
            }
            out += u'\n';
            if (r.style & kStyleSpaceAfter) out += u'\n';
        }
    });
    return out;
}

std::string PlainTextToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == u'\r') continue;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // a lone surrogate
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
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
