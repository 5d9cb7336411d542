// SPDX-License-Identifier: MIT
// `--print N` and `--print all`: articles as plain UTF-8 text.
#include "shell/print.h"

#include <cstdlib>

#include "app/marks.h"
#include "app/volume.h"
#include "clipboard/plaintext.h"
#include "content/book.h"
#include "content/marked.h"
#include "content/records.h"
#include "content/verses.h"
#include "search/reference.h"

namespace {

int Write(const std::string& bytes, FILE* out, FILE* err) {
    // The flush is part of the test: fwrite may only fill the stream's buffer, and a full disk
    // would otherwise go unnoticed here. Empty output passes, as 0 bytes written equals the size
    // asked for.
    if (fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || fflush(out) != 0) {
        fprintf(err, "velmora: cannot write the article\n");
        return 1;
    }
    return 0;
}

// The article's marked text when Marks asks for marks; says on `err` when
// an article with verses has none.
void LoadMarksFor(uint16_t number, const uint8_t* text, MarkedText* marked, FILE* err) {
    // With marks off the load is never tried, so no message can appear.
    if (Marks.display == MarksMode::kNone || LoadMarkedText(number, marked)) return;
    TextRecord r;
    const uint32_t length = TextLength(text);
    // Walks the records up to the first verse; an article without verses has nothing to mark, so
    // it ends the loop silently.
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next)
        if (IsVerseRecord(r)) {
            fprintf(err, "velmora: article %u has no marked text; written without marks\n", number);
            return;
        }
}

}  // namespace

std::string ArticleToUtf8(const uint8_t* text, uint32_t) {
    return PlainTextToUtf8(ArticleToPlainText(text, kPlainWithoutBackLink));
}

std::u16string ArticleTitle(uint16_t number) {
    BYTE* text = LoadBookText(number, nullptr);
    if (!text) return u"";
    // The heading is the first paragraph, one run of a single direction:
    // its letters in reading order without the line reordering (and its
    // library) that a whole article needs.
    std::u16string title;
    // Stops at the first paragraph record and skips other kinds before it. The title stays empty
    // when there is none, the same result as for an article that cannot be loaded.
    const uint32_t length = TextLength(text);
    TextRecord r;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next)
        if (r.kind == kRecordParagraph) {
            title = RecordReadingOrder(text, r);
            break;
        }
    free(text);
    return title;
}

std::string ArticleTitleUtf8(uint16_t number) {
    BYTE* text = LoadBookText(number, nullptr);
    if (!text) return "";
    const std::string utf8 = ArticleToUtf8(text, 0);
    free(text);
    // Without a line break, find gives npos and substr returns the whole text.
    return utf8.substr(0, utf8.find('\n'));
}

int PrintArticle(uint16_t number, FILE* out, FILE* err) {
    int code = 0;
    BYTE* text = LoadBookText(number, &code);
    if (!text) {
        fprintf(err, "velmora: article %u cannot be loaded (code %d)\n", number, code);
        return 1;
    }
    MarkedText marked;
    // Missing marks are reported on `err` but do not change the exit code; the article is still
    // written.
    LoadMarksFor(number, text, &marked, err);
    const std::string utf8 =
        PlainTextToUtf8(ArticleToPlainText(text, kPlainWithoutBackLink, &marked, Marks.display));
    // `utf8` holds its own copy, so the article can be freed before writing and a failed write
    // leaks nothing.
    free(text);
    return Write(utf8, out, err);
}

int PrintAllArticles(FILE* out, FILE* err) {
    for (uint16_t n = kFirstArticle; n <= kArticleCount; ++n) {
        // The blank line goes before each article but the first, so the output does not end with
        // one. The first failure of either call stops the run with 1.
        if (n > kFirstArticle && Write("\n", out, err)) return 1;
        if (PrintArticle(n, out, err)) return 1;
    }
    return 0;
}

std::u16string VersesToPlainText(const ReferenceRange& range) {
    std::u16string out;
    // The number of the article `text` holds, 0 for none. Neighbouring verses of one article share
    // a single load; after a failed load it is 0 again, so the next verse tries anew.
    uint16_t loaded = 0;
    BYTE* text = nullptr;
    MarkedText marked;
    // Both ends are included. A range whose last verse lies before its first skips the loop and
    // gives the citation line alone.
    for (VerseRef v = range.first; !(range.last < v);) {
        VersePlace place;
        if (FindVerse(v, &place)) {
            if (place.article != loaded) {
                free(text);
                int code = 0;
                text = LoadBookText(place.article, &code);
                loaded = text ? place.article : 0;
                if (text) LoadMarksFor(loaded, text, &marked, stderr);
            }
            TextRecord r;
            const int32_t index = text ? VerseIndexAt(text, place.offset) : -1;
            std::u16string shown;
            if (Marks.display != MarksMode::kNone && index >= 0 &&
                static_cast<size_t>(index) < marked.verses.size())
                shown = VerseForMode(marked.verses[index], Marks.display);
            // `shown` is empty when marks are off or the verse's index is outside the marked list;
            // null is then passed in place of an empty string.
            if (text && ReadRecord(text, TextLength(text), place.offset, &r))
                AppendRecordPlainText(&out, text, r, shown.empty() ? nullptr : &shown);
        }
        // Steps to the next verse, rolling over at the chapter's end: in a chapter of 31 verses,
        // 31 becomes 32, which exceeds the count, so verse 1 of the next chapter follows. Verses
        // that FindVerse does not know are stepped over the same way.
        if (++v.verse > VerseCount(v.book, v.chapter)) {
            ++v.chapter;
            v.verse = 1;
        }
    }
    free(text);
    return out + FormatCitation(range) + u"\n";
}

int PrintVerses(const ReferenceRange& range, FILE* out, FILE* err) {
    return Write(PlainTextToUtf8(VersesToPlainText(range)), out, err);
}
