// SPDX-License-Identifier: MIT
// Copy and Append of the selection (see selection.h).
#include "clipboard/selection.h"

#include <vector>

#include "clipboard/export.h"
#include "clipboard/plaintext.h"
#include "content/records.h"
#include "content/verses.h"
#include "view/textview.h"

namespace {

// Rich Text for the body: Hebrew paragraphs, right to left.
constexpr char kHebrewParagraphs[] = "\\rtlpar\\qr\\lang1037 ";

bool HasSelection(const TextView* view) {
    return view && view->text && (view->viewFlags & kViewSelection) &&
           view->hitStart < view->hitEnd;
}

}  // namespace

std::u16string SelectionToPlainText(const TextView* view, SelectionCitation citation) {
    std::u16string out;
    if (!HasSelection(view)) return out;
    const uint8_t* text = view->text;
    const uint32_t length = view->textLength;
    const uint16_t start = view->hitStart, end = view->hitEnd;
    std::vector<VerseRecord> chosen;
    for (const VerseRecord& v : ListVerses(text, length))
        if (v.offset + 2u < end && v.next - 1u > start) chosen.push_back(v);
    TextRecord r;
    if (chosen.empty()) {
        // Outside the verses: the records the selection touches.
        for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next)
            if (r.textOffset < end && r.next > start) AppendRecordPlainText(&out, text, r);
        return out;
    }
    const VerseRecord& only = chosen.front();
    const bool partOfOne = chosen.size() == 1 && (start > only.offset + 2u || end < only.next - 1u);
    if (partOfOne && ReadRecord(text, length, only.offset, &r)) {
        out += ReadingText(text + start, static_cast<uint16_t>(end - start),
                           (r.style & kStyleHebrew) != 0);
        out += u"\n\n";
    } else {
        for (const VerseRecord& v : chosen)
            if (ReadRecord(text, length, v.offset, &r)) AppendRecordPlainText(&out, text, r);
    }
    if (citation == kWithoutCitation) return out;
    out += FormatCitation({chosen.front().verse, chosen.back().verse});
    out += u'\n';
    return out;
}

bool CopySelection(TextView* view, int append, SelectionCitation citation) {
    if (!HasSelection(view)) return false;
    const std::u16string plain = SelectionToPlainText(view, citation);
    // The text form ends lines with CR LF, as the article's copy does.
    std::u16string wide;
    for (char16_t c : plain) {
        if (c == u'\n') wide += u'\r';
        wide += c;
    }
    PutTextWithPlainOnClipboard(wide.c_str(), plain, kHebrewParagraphs, append);
    return true;
}

std::u16string SelectionFirstWord(const TextView* view) {
    const std::u16string text = SelectionToPlainText(view, kWithoutCitation);
    // A selection that begins at a verse's start begins with its label.
    bool skip = false;
    for (const VerseRecord& v : ListVerses(view->text, view->textLength))
        skip = skip || view->hitStart == v.offset + 2u;
    std::u16string word;
    for (char16_t c : text) {
        const bool letter = c >= 0x05D0 && c <= 0x05EA;
        if (letter) {
            word += c;
        } else if (!word.empty() && skip) {
            word.clear();
            skip = false;
        } else if (!word.empty()) {
            break;
        }
    }
    return word;
}
