// SPDX-License-Identifier: MIT
// Copy and Append of the selection (see selection.h).
#include "clipboard/selection.h"

#include <vector>

#include "app/appstate.h"
#include "app/letters.h"
#include "app/marks.h"
#include "clipboard/export.h"
#include "clipboard/plaintext.h"
#include "content/marked.h"
#include "content/records.h"
#include "content/verses.h"
#include "view/marks.h"
#include "view/textview.h"

namespace {

// Rich Text for the body: Hebrew paragraphs, right to left.
constexpr char kHebrewParagraphs[] = "\\rtlpar\\qr\\lang1037 ";

bool HasSelection(const TextView* view) {
    return view && view->text && (view->viewFlags & kViewSelection) &&
           view->hitStart < view->hitEnd;
}

// The marks a selection's verses carry: none for the consonants, or when
// the page shows none.
MarksMode ModeFor(SelectionMarks marks) {
    if (marks == kSelectionConsonants || AppState.font.FontAsciiBase != kLetterBaseHebrew)
        return MarksMode::kNone;
    return Marks.display;
}

}  // namespace

std::u16string SelectionToPlainText(const TextView* view, SelectionCitation citation,
                                    SelectionMarks marks) {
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
    const MarksMode mode = ModeFor(marks);
    if (partOfOne && ReadRecord(text, length, only.offset, &r)) {
        // The selected letters with their marks as the page draws them.
        std::u16string shown;
        if (mode == MarksMode::kNone ||
            !MarkedReadingRun(view, start, end - start, &shown, nullptr))
            shown = ReadingText(text + start, static_cast<uint16_t>(end - start),
                                (r.style & kStyleHebrew) != 0);
        out += shown;
        out += u"\n\n";
    } else {
        MarkedText marked;
        if (mode != MarksMode::kNone && !LoadMarkedText(AppState.Lesson, &marked))
            marked.verses.clear();
        for (const VerseRecord& v : chosen) {
            if (!ReadRecord(text, length, v.offset, &r)) continue;
            const int32_t index = VerseIndexAt(text, v.offset);
            std::u16string shown;
            if (mode != MarksMode::kNone && index >= 0 &&
                static_cast<size_t>(index) < marked.verses.size())
                shown = VerseForMode(marked.verses[index], mode);
            AppendRecordPlainText(&out, text, r, shown.empty() ? nullptr : &shown);
        }
    }
    if (citation == kWithoutCitation) return out;
    out += FormatCitation({chosen.front().verse, chosen.back().verse});
    out += u'\n';
    return out;
}

bool CopySelection(TextView* view, int append, SelectionCitation citation, SelectionMarks marks) {
    if (!HasSelection(view)) return false;
    const std::u16string plain = SelectionToPlainText(view, citation, marks);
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
