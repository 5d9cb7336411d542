// SPDX-License-Identifier: MIT
// Verse references: parsing and formatting (see reference.h).
#include "content/reference.h"

#include <array>
#include <vector>

namespace {

// Verses of each chapter, as the source has them (resources/book/verses.tsv).
constexpr uint8_t kExodusVerses[] = {22, 25, 22, 31, 23, 30, 29, 28, 35, 29, 10, 51, 22, 31,
                                     27, 36, 16, 27, 25, 26, 37, 30, 33, 18, 40, 37, 21, 43,
                                     46, 38, 18, 35, 23, 35, 35, 38, 29, 31, 43, 38};
// Indexed by chapter minus one, so the ninth entry, 32, belongs to Esther 9. The length of the
// array is also the book's chapter count (see kBooks), so an entry added or dropped here changes
// which chapters ParseReference accepts.
constexpr uint8_t kEstherVerses[] = {22, 23, 15, 17, 14, 14, 10, 17, 32, 3};
constexpr uint8_t kRuthVerses[] = {22, 23, 18, 22};
constexpr uint8_t kSongVerses[] = {17, 17, 11, 16, 16, 12, 14, 14};

// Facts about one book. `verses` must hold `chapters` entries, because VerseCount checks a chapter
// against `chapters` alone before it indexes the array.
struct BookInfo {
    const uint8_t* verses;
    int chapters;
    // FormatReference writes these names. For its output to be read back by ParseReference, the
    // normalised form of each must also stand in kNames, as "song of songs" does for "Song of
    // Songs".
    const char16_t* hebrew;
    const char16_t* english;
};

// The rows must follow the order of the VolumeBook values, since InfoOf finds a row by position
// and not by name.
constexpr BookInfo kBooks[kVolumeBookCount] = {
    {kExodusVerses, static_cast<int>(std::size(kExodusVerses)), u"שמות", u"Exodus"},
    {kEstherVerses, static_cast<int>(std::size(kEstherVerses)), u"אסתר", u"Esther"},
    {kRuthVerses, static_cast<int>(std::size(kRuthVerses)), u"רות", u"Ruth"},
    {kSongVerses, static_cast<int>(std::size(kSongVerses)), u"שיר השירים", u"Song of Songs"},
};

// Maps a book to its row, the first book being value 1 and row 0. A value outside the range gives
// null, which the callers turn into 0 chapters, 0 verses or an empty name.
const BookInfo* InfoOf(VolumeBook book) {
    return book >= kVolumeExodus && book <= kVolumeSong ? &kBooks[book - 1] : nullptr;
}

// A name the parser knows, in the normalised form (Latin in lower case,
// geresh as ', gershayim as "). A portion's name carries its first verse.
struct KnownName {
    const char16_t* name;
    VolumeBook book;
    uint8_t chapter;  // 0: the book itself; else a portion's first verse
    uint8_t verse;
};

// The order of the rows does not decide a match, because MatchName takes the longest name that
// fits. A name must be spelled as Normalise leaves text: one with a capital, a maqaf or a curly
// quote could not match.
constexpr KnownName kNames[] = {
    {u"exodus", kVolumeExodus, 0, 0},
    {u"exod", kVolumeExodus, 0, 0},
    {u"exo", kVolumeExodus, 0, 0},
    {u"ex", kVolumeExodus, 0, 0},
    {u"shemot", kVolumeExodus, 0, 0},
    {u"shemos", kVolumeExodus, 0, 0},
    {u"שמות", kVolumeExodus, 0, 0},
    {u"ספר שמות", kVolumeExodus, 0, 0},
    {u"esther", kVolumeEsther, 0, 0},
    {u"esth", kVolumeEsther, 0, 0},
    {u"est", kVolumeEsther, 0, 0},
    {u"אסתר", kVolumeEsther, 0, 0},
    {u"מגילת אסתר", kVolumeEsther, 0, 0},
    {u"ruth", kVolumeRuth, 0, 0},
    {u"rut", kVolumeRuth, 0, 0},
    {u"ru", kVolumeRuth, 0, 0},
    {u"רות", kVolumeRuth, 0, 0},
    {u"מגילת רות", kVolumeRuth, 0, 0},
    {u"song of songs", kVolumeSong, 0, 0},
    {u"song of solomon", kVolumeSong, 0, 0},
    {u"song", kVolumeSong, 0, 0},
    {u"canticles", kVolumeSong, 0, 0},
    {u"cant", kVolumeSong, 0, 0},
    {u"שיר השירים", kVolumeSong, 0, 0},
    {u"שה\"ש", kVolumeSong, 0, 0},
    {u"שהש", kVolumeSong, 0, 0},
    // The weekly portions of Exodus (the first, שמות, is the book's name).
    {u"וארא", kVolumeExodus, 6, 2},
    {u"va'era", kVolumeExodus, 6, 2},
    {u"vaera", kVolumeExodus, 6, 2},
    {u"va-era", kVolumeExodus, 6, 2},
    {u"vaeira", kVolumeExodus, 6, 2},
    {u"בא", kVolumeExodus, 10, 1},
    {u"bo", kVolumeExodus, 10, 1},
    {u"בשלח", kVolumeExodus, 13, 17},
    {u"beshalach", kVolumeExodus, 13, 17},
    {u"beshallach", kVolumeExodus, 13, 17},
    {u"b'shalach", kVolumeExodus, 13, 17},
    {u"יתרו", kVolumeExodus, 18, 1},
    {u"yitro", kVolumeExodus, 18, 1},
    {u"yisro", kVolumeExodus, 18, 1},
    {u"jethro", kVolumeExodus, 18, 1},
    {u"משפטים", kVolumeExodus, 21, 1},
    {u"mishpatim", kVolumeExodus, 21, 1},
    {u"תרומה", kVolumeExodus, 25, 1},
    {u"terumah", kVolumeExodus, 25, 1},
    {u"teruma", kVolumeExodus, 25, 1},
    {u"trumah", kVolumeExodus, 25, 1},
    {u"תצוה", kVolumeExodus, 27, 20},
    {u"תצווה", kVolumeExodus, 27, 20},
    {u"tetzaveh", kVolumeExodus, 27, 20},
    {u"tetsaveh", kVolumeExodus, 27, 20},
    {u"tezaveh", kVolumeExodus, 27, 20},
    {u"כי תשא", kVolumeExodus, 30, 11},
    {u"ki tisa", kVolumeExodus, 30, 11},
    {u"ki tissa", kVolumeExodus, 30, 11},
    {u"ki sisa", kVolumeExodus, 30, 11},
    {u"ויקהל", kVolumeExodus, 35, 1},
    {u"vayakhel", kVolumeExodus, 35, 1},
    {u"vayaqhel", kVolumeExodus, 35, 1},
    {u"פקודי", kVolumeExodus, 38, 21},
    {u"pekudei", kVolumeExodus, 38, 21},
    {u"pekude", kVolumeExodus, 38, 21},
    {u"pikudei", kVolumeExodus, 38, 21},
};

// Words that may stand before a portion's name.
constexpr const char16_t* kPortionWords[] = {u"פרשת ", u"parashat ", u"parshat ", u"parsha "};

constexpr char16_t kAlef = u'א';
constexpr char16_t kTav = u'ת';

// The range takes in the five final forms. They count as letters when MatchName looks for the end
// of a name, although NumeralOfLetters gives them no value.
bool IsHebrewLetter(char16_t c) { return c >= kAlef && c <= kTav; }
bool IsLatinLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Dropping these lets pointed text match the plain spellings in kNames, and keeps invisible
// direction characters pasted along with Hebrew from being refused by Tokenise.
bool IsDroppedMark(char16_t c) {
    // Cantillation marks and vowel points (not maqaf, paseq or sof pasuq,
    // nor the punctuation among them), then direction marks and isolates.
    if (c >= 0x0591 && c <= 0x05BD) return true;
    if (c == 0x05BF || c == 0x05C1 || c == 0x05C2 || c == 0x05C4 || c == 0x05C5 || c == 0x05C7)
        return true;
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// The text with marks dropped, dashes, quotes and spaces each made one
// character, Latin in lower case, runs of spaces as one, no space at
// either end.
std::u16string Normalise(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text) {
        // Marks go before the space rule below, so two spaces with a direction mark between them
        // still become one.
        if (IsDroppedMark(c)) continue;
        if (c == 0x05BE || (c >= 0x2010 && c <= 0x2015) || c == 0x2212)
            c = u'-';
        else if (c == 0x05F3 || c == 0x2018 || c == 0x2019 || c == u'`' || c == 0x00B4)
            c = u'\'';
        else if (c == 0x05F4 || c == 0x201C || c == 0x201D)
            c = u'"';
        else if (c == u'\t' || c == u'\n' || c == u'\r' || c == 0x00A0 ||
                 (c >= 0x2000 && c <= 0x200A) || c == 0x202F)
            c = u' ';
        else if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        // Skips a space at the start or after another space. That leaves at most one space at the
        // end, which is why a single pop_back after the loop is enough.
        if (c == u' ' && (out.empty() || out.back() == u' ')) continue;
        out += c;
    }
    if (!out.empty() && out.back() == u' ') out.pop_back();
    return out;
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
    // substr cuts its count to what is there, so a text shorter than the prefix compares unequal
    // and nothing is read past its end.
    return text.substr(0, prefix.size()) == prefix;
}

// The longest known name at the start of `text` that ends before a
// letter; `*rest` is what follows it (an abbreviation's "." skipped).
const KnownName* MatchName(std::u16string_view text, std::u16string_view* rest) {
    // Every name is tried, because a shorter one can fit too: in "song of songs 2:3" the name
    // "song" is followed by a space and matches, and only the length comparison lets "song of
    // songs" win.
    const KnownName* best = nullptr;
    size_t bestLength = 0;
    for (const KnownName& n : kNames) {
        const std::u16string_view name(n.name);
        if (name.size() <= bestLength || !StartsWith(text, name)) continue;
        // The next character must not be a letter, so "ex" does not match the start of "exit". A
        // digit may follow directly: "ex20" gives the name "ex" and the rest "20".
        if (name.size() < text.size()) {
            const char16_t next = text[name.size()];
            if (IsHebrewLetter(next) || IsLatinLetter(next)) continue;
        }
        best = &n;
        bestLength = name.size();
    }
    if (!best) return nullptr;
    std::u16string_view after = text.substr(bestLength);
    if (!after.empty() && after[0] == u'.') after.remove_prefix(1);
    *rest = after;
    return best;
}

// The value of a Hebrew numeral, quotes already dropped; 0 when it is not
// one: hundreds, tens and units, each at most once and in that order, with
// 15 and 16 as טו and טז. Final forms are not numerals.
int NumeralOfLetters(std::u16string_view letters) {
    // A letter's position in its string gives its value: כ is at index 1 of the tens, so it adds
    // (1 + 1) * 10 = 20. Hundreds stop at ת, which makes 499 the largest number read here.
    static constexpr std::u16string_view kUnits = u"אבגדהוזחט";
    static constexpr std::u16string_view kTens = u"יכלמנסעפצ";
    static constexpr std::u16string_view kHundreds = u"קרשת";
    size_t at = 0;
    int value = 0;
    // Reads at most one letter of a tier and moves on only when it belongs there. A letter that
    // fits no remaining tier stays unread and makes the final length test give 0.
    auto take = [&](std::u16string_view tier, int step) {
        if (at >= letters.size()) return false;
        const size_t i = tier.find(letters[at]);
        if (i == std::u16string_view::npos) return false;
        value += static_cast<int>(i + 1) * step;
        ++at;
        return true;
    };
    take(kHundreds, 100);
    // The two special pairs apply only where no tens letter was read. קטו is 100 and then 15, so
    // 115, while יטו takes י as 10 and ט as 9, leaves ו over and gives 0.
    const bool tens = take(kTens, 10);
    if (!tens && letters.substr(at) == u"טו") return value + 15;
    if (!tens && letters.substr(at) == u"טז") return value + 16;
    take(kUnits, 1);
    return at == letters.size() ? value : 0;
}

enum TokenKind : uint8_t { kTokenNumber, kTokenSeparator, kTokenDash, kTokenSpace };

// `value` has a meaning for kTokenNumber alone; the other kinds store 0 there.
struct Token {
    TokenKind kind;
    int value;  // a number's value
};

// Digits saturate here, so a long run of them cannot overflow: the largest intermediate value is
// 9999 * 10 + 9 = 99999. The cap lies far above any chapter or verse, so a capped number is still
// reported as missing from the book.
constexpr int kNumberCap = 9999;

// The location after the book as tokens; false when a character or a
// numeral cannot be read.
bool Tokenise(std::u16string_view text, std::vector<Token>* tokens) {
    size_t at = 0;
    while (at < text.size()) {
        const char16_t c = text[at];
        if (IsDigit(c)) {
            int value = 0;
            for (; at < text.size() && IsDigit(text[at]); ++at)
                value = std::min(kNumberCap, value * 10 + (text[at] - u'0'));
            tokens->push_back({kTokenNumber, value});
        } else if (IsHebrewLetter(c)) {
            std::u16string letters;
            // Quotes are taken only after a first letter and are left out of the numeral: כ"ב
            // becomes כב, 22. A quote that starts a token falls through to the refusal at the end.
            for (; at < text.size() &&
                   (IsHebrewLetter(text[at]) || text[at] == u'\'' || text[at] == u'"');
                 ++at)
                if (IsHebrewLetter(text[at])) letters += text[at];
            const int value = NumeralOfLetters(letters);
            if (value == 0) return false;
            tokens->push_back({kTokenNumber, value});
        } else if (c == u':' || c == u',' || c == u'.') {
            tokens->push_back({kTokenSeparator, 0});
            ++at;
        } else if (c == u'-') {
            tokens->push_back({kTokenDash, 0});
            ++at;
        } else if (c == u' ') {
            tokens->push_back({kTokenSpace, 0});
            ++at;
        } else {
            return false;
        }
    }
    return true;
}

// One side of a range: one number, or two apart by a separator or space.
struct Group {
    int count = 0;
    int numbers[2] = {0, 0};
};

// Splits the tokens at the dash into at most two groups.
bool Groups(const std::vector<Token>& tokens, std::vector<Group>* groups) {
    Group current;
    bool separated = false;  // a separator stands after the last number
    bool any = false;
    // Ends the current group and starts a fresh one. It refuses an empty side, as in "3-", and a
    // separator with no number after it, as in "3:".
    auto close = [&]() {
        if (current.count == 0 || separated) return false;
        groups->push_back(current);
        current = Group{};
        return true;
    };
    for (const Token& t : tokens) {
        switch (t.kind) {
        case kTokenSpace:
            break;
        case kTokenSeparator:
            // A separator needs exactly one number before it, which refuses ":3", "3::4" and
            // "3:4:5".
            if (current.count != 1 || separated) return false;
            separated = true;
            break;
        case kTokenDash:
            // close() has already added the group on the left, so a size of 2 here means that this
            // is a second dash, as in "1-2-3".
            if (!close() || groups->size() > 1) return false;
            break;
        case kTokenNumber:
            if (current.count == 2) return false;
            current.numbers[current.count++] = t.value;
            separated = false;
            break;
        }
        any = true;
    }
    // No tokens at all is valid and leaves `groups` empty, which Resolve takes as the whole book.
    if (!any) return true;
    return close() && groups->size() <= 2;
}

ReferenceError Check(const VerseRef& v) {
    if (v.chapter < 1 || v.chapter > ChapterCount(v.book)) return kReferenceNoChapter;
    if (v.verse < 1 || v.verse > VerseCount(v.book, v.chapter)) return kReferenceNoVerse;
    return kReferenceOk;
}

// Clamps instead of wrapping. A plain cast would turn verse 258 into verse 2 and accept it; 255 is
// above every chapter and verse count in the tables, so Check still refuses it.
uint8_t Small(int n) { return static_cast<uint8_t>(n > 255 ? 255 : n); }

// The range the groups give in `book`.
ReferenceError Resolve(VolumeBook book, const std::vector<Group>& groups, ReferenceRange* range) {
    ReferenceRange r{};
    r.first.book = r.last.book = book;
    const int chapters = ChapterCount(book);
    if (groups.empty()) {
        r.first.chapter = r.first.verse = 1;
        r.last.chapter = Small(chapters);
        r.last.verse = Small(VerseCount(book, chapters));
    } else {
        const Group& g = groups[0];
        if (g.numbers[0] < 1 || g.numbers[0] > chapters) return kReferenceNoChapter;
        r.first.chapter = Small(g.numbers[0]);
        r.first.verse = g.count == 2 ? Small(g.numbers[1]) : 1;
        // The end starts as a copy of the beginning, so a lone "3:4" stays one verse and the cases
        // below change only what the input says about the end.
        r.last = r.first;
        if (g.count == 1) r.last.verse = Small(VerseCount(book, r.first.chapter));
        if (groups.size() == 2) {
            const Group& e = groups[1];
            if (e.count == 2) {
                r.last.chapter = Small(e.numbers[0]);
                r.last.verse = Small(e.numbers[1]);
            } else if (g.count == 2) {
                r.last.verse = Small(e.numbers[0]);
            } else {
                if (e.numbers[0] < 1 || e.numbers[0] > chapters) return kReferenceNoChapter;
                r.last.chapter = Small(e.numbers[0]);
                r.last.verse = Small(VerseCount(book, r.last.chapter));
            }
        }
    }
    // This form needs kReferenceOk to be 0. Both ends are checked before their order, so "3:5-0"
    // is reported as a missing verse and not as a backwards range.
    if (ReferenceError e = Check(r.first)) return e;
    if (ReferenceError e = Check(r.last)) return e;
    if (r.last < r.first) return kReferenceBackwards;
    *range = r;
    return kReferenceOk;
}

std::u16string Number(int n, ReferenceNumerals numerals) {
    if (numerals == kNumeralsHebrew) return FormatHebrewNumeral(n);
    std::u16string out;
    for (char c : std::to_string(n)) out += static_cast<char16_t>(c);
    return out;
}

}  // namespace

int ChapterCount(VolumeBook book) {
    const BookInfo* info = InfoOf(book);
    return info ? info->chapters : 0;
}

int VerseCount(VolumeBook book, int chapter) {
    const BookInfo* info = InfoOf(book);
    if (!info || chapter < 1 || chapter > info->chapters) return 0;
    // Chapters count from 1 and the array from 0: Esther 9 reads verses[8], which is 32.
    return info->verses[chapter - 1];
}

// Normalises, matches the name, then turns the rest into tokens, groups and a range. "Exodus
// 20:2–5" becomes "exodus 20:2-5", the rest " 20:2-5" gives the groups {20, 2} and {5}, and the
// range is 20:2 to 20:5. `range` is left untouched on any error.
ReferenceError ParseReference(std::u16string_view text, ReferenceRange* range) {
    const std::u16string normal = Normalise(text);
    if (normal.empty()) return kReferenceEmpty;
    // `view` and `rest` point into `normal`, which must therefore stay alive and unchanged until
    // the parsing is done.
    std::u16string_view view(normal);
    bool portionWord = false;
    for (const char16_t* word : kPortionWords) {
        if (StartsWith(view, word)) {
            view.remove_prefix(std::u16string_view(word).size());
            portionWord = true;
            break;
        }
    }
    std::u16string_view rest;
    const KnownName* name = MatchName(view, &rest);
    // The portions in kNames all belong to Exodus, so a portion word before another book, as in
    // "parashat ruth", is refused.
    if (!name || (portionWord && name->book != kVolumeExodus)) return kReferenceUnknownBook;
    // "פרשת שמות" is the portion, which begins the book.
    const bool portion = name->chapter != 0 || portionWord;
    std::vector<Token> tokens;
    if (!Tokenise(rest, &tokens)) return kReferenceMalformed;
    std::vector<Group> groups;
    if (!Groups(tokens, &groups)) return kReferenceMalformed;
    if (portion) {
        // A portion stands for its first verse alone, both ends being equal, so a chapter or verse
        // after it, as in "yitro 3", is refused.
        if (!groups.empty()) return kReferenceMalformed;
        const VerseRef first{name->book, name->chapter ? name->chapter : uint8_t{1},
                             name->verse ? name->verse : uint8_t{1}};
        *range = {first, first};
        return kReferenceOk;
    }
    return Resolve(name->book, groups, range);
}

ReferenceError ParseReferenceUtf8(std::string_view text, ReferenceRange* range) {
    std::u16string wide;
    for (size_t at = 0; at < text.size();) {
        const auto b = static_cast<unsigned char>(text[at]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a character.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // Refuses a character cut off by the end of the text, before the loop below reads its
        // continuation bytes.
        if (extra < 0 || text.size() - at <= static_cast<size_t>(extra)) return kReferenceMalformed;
        // Keeps the payload bits of the lead byte. For א, bytes D7 90, `extra` is 1 and the mask
        // 0x1F leaves 0x17; shifted by 6 and joined with 0x10 that gives 0x05D0.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            const auto t = static_cast<unsigned char>(text[at + i]);
            if ((t & 0xC0) != 0x80) return kReferenceMalformed;
            c = (c << 6) | (t & 0x3F);
        }
        at += extra + 1;
        // Nothing outside the first plane is part of a reference.
        wide += c > 0xFFFF ? char16_t{0xFFFD} : static_cast<char16_t>(c);
    }
    return ParseReference(wide, range);
}

// Works on text that has not been normalised, so it accepts both the typewriter quotes and the
// Hebrew geresh and gershayim, though not as the first character. Anything else, a space or vowel
// point included, gives 0, as does empty text.
int ReadHebrewNumeral(std::u16string_view text) {
    std::u16string letters;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHebrewLetter(c))
            letters += c;
        else if (i == 0 || (c != u'\'' && c != u'"' && c != 0x05F3 && c != 0x05F4))
            return 0;
    }
    return NumeralOfLetters(letters);
}

std::u16string FormatHebrewNumeral(int number) {
    static constexpr std::u16string_view kUnits = u"אבגדהוזחט";
    static constexpr std::u16string_view kTens = u"יכלמנסעפצ";
    static constexpr std::u16string_view kHundreds = u"קרשת";
    std::u16string out;
    if (number <= 0) return out;
    // ת repeats for each 400, so 500 comes out as תק and 900 as תתק.
    for (; number >= 400; number -= 400) out += kHundreds[3];
    if (number >= 100) out += kHundreds[number / 100 - 1];
    number %= 100;
    // Tested on the remainder after the hundreds, so 115 gives קטו as well.
    if (number == 15 || number == 16) return out + (number == 15 ? u"טו" : u"טז");
    if (number >= 10) out += kTens[number / 10 - 1];
    if (number % 10) out += kUnits[number % 10 - 1];
    return out;
}

const char16_t* BookName(VolumeBook book, ReferenceLanguage language) {
    const BookInfo* info = InfoOf(book);
    if (!info) return u"";
    return language == kReferenceHebrew ? info->hebrew : info->english;
}

// Only the first end's book is named, so both ends must lie in one book. The chapter of the end is
// written only when it differs: "Exodus 20:2–5" but "Exodus 20:2–21:3". The dash and both kinds of
// gap are forms that ParseReference reads back.
std::u16string FormatReference(const ReferenceRange& range, ReferenceLanguage language,
                               ReferenceNumerals numerals) {
    const std::u16string_view gap = language == kReferenceHebrew ? u", " : u":";
    std::u16string out = BookName(range.first.book, language);
    out += u' ';
    out += Number(range.first.chapter, numerals);
    out += gap;
    out += Number(range.first.verse, numerals);
    if (range.last == range.first) return out;
    out += u'–';
    if (range.last.chapter != range.first.chapter) {
        out += Number(range.last.chapter, numerals);
        out += gap;
    }
    out += Number(range.last.verse, numerals);
    return out;
}

std::u16string FormatCitation(const ReferenceRange& range) {
    return u"(" + FormatReference(range, kReferenceHebrew, kNumeralsHebrew) + u")";
}

// Any language other than kReferenceHebrew gets the English text. The results are string literals,
// so the caller has nothing to release.
const char16_t* ReferenceErrorText(ReferenceError error, ReferenceLanguage language) {
    const bool he = language == kReferenceHebrew;
    switch (error) {
    case kReferenceOk:
        return u"";
    case kReferenceEmpty:
        return he ? u"יש להקליד מראה מקום, למשל שמות כ, ב."
                  : u"Type a reference, such as Exodus 20:2.";
    case kReferenceUnknownBook:
        return he ? u"אין בכרך ספר כזה. הספרים הם שמות, אסתר, רות ושיר השירים, ואפשר גם "
                    u"לכתוב פרשה מספר שמות."
                  : u"The volume has no such book: it holds Exodus, Esther, Ruth and the Song "
                    u"of Songs, and a weekly portion of Exodus may be named too.";
    case kReferenceMalformed:
        return he ? u"לא ניתן לקרוא את הפרק והפסוק. יש לכתוב אותם כך: שמות כ, ב."
                  : u"The chapter and verse cannot be read: write them as in Exodus 20:2.";
    case kReferenceNoChapter:
        return he ? u"אין בספר פרק כזה." : u"The book has no such chapter.";
    case kReferenceNoVerse:
        return he ? u"אין בפרק פסוק כזה." : u"The chapter has no such verse.";
    case kReferenceBackwards:
        return he ? u"הטווח מסתיים לפני שהוא מתחיל." : u"The range ends before it begins.";
    }
    // Reached only by a value that is none of the cases above.
    return u"";
}
