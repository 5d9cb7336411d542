// SPDX-License-Identifier: MIT
// The search from the command line (see search_cli.h).
#include "shell/search_cli.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/letters.h"
#include "app/volume.h"
#include "clipboard/plaintext.h"
#include "content/records.h"
#include "content/textcache.h"
#include "content/verses.h"
#include "search/findall.h"
#include "search/reference.h"
#include "search/search.h"

namespace {

// The pattern in the order the text stores it: a pattern with Hebrew
// letters is turned round, as the dialog's typing turns it.
std::u16string StoredOrder(std::u16string typed) {
    // One Hebrew letter is enough to turn the whole pattern, unit by unit; a pattern without any
    // stays as typed.
    const bool hebrew = std::any_of(typed.begin(), typed.end(), [](char16_t c) {
        return c >= kUnicodeAlef && c < kUnicodeAlef + kLetterCount;
    });
    if (hebrew) std::reverse(typed.begin(), typed.end());
    return typed;
}

// The records of one article that hold a hit, each once, in text order.
bool NoteRecord(const SearchHit& hit, void* context) {
    auto* records = static_cast<std::vector<uint16_t>*>(context);
    // Only the last noted record is compared, so this relies on the hits arriving in text order:
    // hits in records 40, 40 and 96 leave 40 and 96.
    if (records->empty() || records->back() != hit.record) records->push_back(hit.record);
    return true;
}

// One result line. The reference stands only when the record is the very one its verse starts at;
// any other record, even if VerseAt finds a verse for it, is labelled by its article, as "Article
// 12".
std::string LineFor(const uint8_t* text, uint32_t length, uint16_t article, uint16_t record,
                    const std::vector<VerseRecord>& verses) {
    VerseRecord v;
    std::string line = VerseAt(verses, record, &v) && v.offset == record
                           ? EnglishReference({v.verse.book, v.verse.chapter, v.verse.verse})
                           : "Article " + std::to_string(article);
    line += '\t';
    line += PlainTextToUtf8(RecordToPlainText(text, length, record));
    line += '\n';
    return line;
}

}  // namespace

// Converts the pattern to stored form, prepares one query from it and runs that over the articles
// in number order, writing lines as each article is done.
int RunSearchCommand(const std::u16string& pattern, uint32_t match, FILE* out, FILE* err) {
    const std::u16string typed = StoredOrder(pattern);
    // The letters of the pattern are Unicode Hebrew whatever font the
    // settings name.
    const int32_t base = AppState.font.FontAsciiBase;
    AppState.font.FontAsciiBase = kLetterBaseHebrew;
    uint8_t stored[kQueryMax + 1];
    const int n = ConvertTypedText(typed.c_str(), stored, kQueryMax);
    const QueryScript script = ScriptOfTyped(typed.c_str());
    // Put back before the first return below, so no way out leaves the user's setting changed.
    AppState.font.FontAsciiBase = base;
    // Both tests are needed: a pattern of exactly kQueryMax units fills the buffer and is
    // accepted, and a longer one passes if its converted form comes out shorter than the buffer.
    if (typed.size() > size_t(kQueryMax) && n == kQueryMax) {
        fprintf(err, "velmora: the search pattern is longer than %d characters\n", kQueryMax);
        return kSearchBadPattern;
    }
    SearchQuery query;
    switch (PrepareQuery(stored, match, script, &query)) {
    case QueryStatus::kEmpty:
        fprintf(err, "velmora: the search pattern is empty\n");
        return kSearchBadPattern;
    case QueryStatus::kWildcardsOnly:
        fprintf(err, "velmora: the search pattern needs a letter besides the wildcards\n");
        return kSearchBadPattern;
    case QueryStatus::kReady:
        break;
    }
    bool found = false;
    for (uint16_t article = kFirstArticle; article <= kArticleCount; ++article) {
        uint32_t length = 0;
        const uint8_t* text = CachedBookText(article, &length, nullptr);
        if (!text) continue;
        std::vector<uint16_t> records;
        FindAllInText(query, article, text, length, NoteRecord, &records);
        // The verse list is built only for an article with hits, since it serves nothing but their
        // labels.
        const std::vector<VerseRecord> verses =
            records.empty() ? std::vector<VerseRecord>() : ListVerses(text, length);
        for (uint16_t record : records) {
            const std::string line = LineFor(text, length, article, record, verses);
            // A short write ends the search at once; lines written before it stay in the output.
            if (fwrite(line.data(), 1, line.size(), out) != line.size()) {
                fprintf(err, "velmora: cannot write the search results\n");
                return kSearchBadPattern;
            }
            found = true;
        }
    }
    // fwrite may only have filled the stream's buffer, so a full disk can first show here; the
    // flush must come before success is reported.
    if (fflush(out) != 0) {
        fprintf(err, "velmora: cannot write the search results\n");
        return kSearchBadPattern;
    }
    return found ? kSearchFound : kSearchNothing;
}
