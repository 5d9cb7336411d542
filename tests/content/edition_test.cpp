// SPDX-License-Identifier: MIT
// The compiled volume against what the generator read from its source
// (resources/book/verses.tsv and written-read.tsv): every verse of the four
// books once, in order, with its label; every place where the text is written
// one way and read another marked "(written) [read]"; and no written form
// left standing unmarked before its read form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/volume.h"
#include "content/book.h"
#include "content/marked.h"
#include "content/records.h"
#include "platform/res/restable.h"
#include "search/search.h"

namespace {

constexpr uint16_t kFirstText = 4;  // the articles before are the title, help and contents
constexpr uint8_t kChapterStyle = 0xD9;
constexpr uint8_t kVerseStyle = 0xB1;

// One verse as the compiled volume holds it, in reading order.
struct SeenVerse {
    std::string book;
    int chapter = 0;
    std::string label;
    std::string text;  // after the label
    uint16_t article = 0;
    uint32_t offset = 0;  // the record's offset in the article
};

// A place of written-read.tsv, or one found in a verse.
struct Place {
    std::string written, read;
    bool operator==(const Place& o) const { return written == o.written && read == o.read; }
};
std::ostream& operator<<(std::ostream& os, const Place& p) {
    return os << "(" << p.written << ") [" << p.read << "]";
}

using VerseKey = std::tuple<std::string, int, int>;  // book, chapter, verse

void PutUtf8(uint32_t cp, std::string* out) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else {
        out->push_back(static_cast<char>(0xC0 | cp >> 6));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// A stored Hebrew string back in reading order as UTF-8: the bytes
// reversed, brackets turned round, letter codes as the Unicode letters.
std::string Logical(const BYTE* bytes, size_t n) {
    std::string out;
    for (size_t i = n; i-- > 0;) {
        const BYTE b = bytes[i];
        switch (b) {
        case '(':
            out.push_back(')');
            break;
        case ')':
            out.push_back('(');
            break;
        case '[':
            out.push_back(']');
            break;
        case ']':
            out.push_back('[');
            break;
        default:
            PutUtf8(b >= 0x61 && b <= 0x7B ? 0x5D0 + (b - 0x61) : b, &out);
        }
    }
    return out;
}

// Hebrew numerals 1 to 99 as the volume labels verses and chapters: 15 and
// 16 are טו and טז.
std::string HebrewNumeral(int n) {
    static const char* const kOnes[] = {"", "א", "ב", "ג", "ד", "ה", "ו", "ז", "ח", "ט"};
    static const char* const kTens[] = {"", "י", "כ", "ל", "מ", "נ", "ס", "ע", "פ", "צ"};
    if (n == 15) return "טו";
    if (n == 16) return "טז";
    return std::string(kTens[n / 10]) + kOnes[n % 10];
}

int NumberOfNumeral(const std::string& numeral) {
    for (int n = 1; n < 100; ++n)
        if (HebrewNumeral(n) == numeral) return n;
    return 0;
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(s);
    while (std::getline(in, field, sep)) out.push_back(field);
    if (!s.empty() && s.back() == sep) out.push_back("");
    return out;
}

// The rows of a generated table, comment lines left out.
std::vector<std::vector<std::string>> ReadTable(const char* name) {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/resources/book/" + name);
    EXPECT_TRUE(in) << name;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') rows.push_back(Split(line, '\t'));
    return rows;
}

// The marked places of a verse text in reading order: "(w) [r]", "(w)"
// alone and "[r]" alone. A bracket left open is a place with "?" forms.
std::vector<Place> MarkedPlaces(const std::string& text) {
    std::vector<Place> places;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c != '(' && c != '[') continue;
        const char close = c == '(' ? ')' : ']';
        const size_t end = text.find(close, at);
        if (end == std::string::npos) return places.push_back({"?", "?"}), places;
        std::string form = text.substr(at + 1, end - at - 1);
        if (c == '[') {
            places.push_back({"", form});
        } else if (text.compare(end + 1, 2, " [") == 0) {
            const size_t readEnd = text.find(']', end);
            if (readEnd == std::string::npos) return places.push_back({"?", "?"}), places;
            places.push_back({form, text.substr(end + 3, readEnd - end - 3)});
            at = readEnd;
            continue;
        } else {
            places.push_back({form, ""});
        }
        at = end;
    }
    return places;
}

// The words of a text outside its brackets, split at spaces, maqaf and sof
// pasuq; a marked place leaves an empty word so nothing is adjacent across it.
std::vector<std::string> UnmarkedWords(const std::string& text) {
    std::vector<std::string> words(1);
    int depth = 0;
    for (char c : text) {
        if (c == '(' || c == '[') {
            ++depth;
            words.push_back("");
        } else if (c == ')' || c == ']') {
            --depth;
        } else if (depth == 0 && (c == ' ' || c == '-' || c == ':')) {
            if (!words.back().empty()) words.push_back("");
        } else if (depth == 0) {
            words.back().push_back(c);
        }
    }
    return words;
}

// The words of a written or read form.
std::vector<std::string> Words(const std::string& form) {
    std::vector<std::string> words = UnmarkedWords(form);
    words.erase(std::remove(words.begin(), words.end(), std::string()), words.end());
    return words;
}

// A Hebrew form (UTF-8, reading order, letters and ASCII only) in the
// stored letter code and order, as the search string holds it.
std::string StoredOrder(const std::string& utf8) {
    std::string out;
    for (size_t at = 0; at < utf8.size(); ++at) {
        const auto b = static_cast<unsigned char>(utf8[at]);
        if (b < 0x80) {
            out.push_back(char(b));
        } else {
            const uint32_t cp = (b & 0x1F) << 6 | (static_cast<unsigned char>(utf8[++at]) & 0x3F);
            out.push_back(char(0x61 + (cp - 0x5D0)));
        }
    }
    return std::string(out.rbegin(), out.rend());
}

class Edition : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        VelmoraRegisterBuiltinResources();
        for (uint16_t n = kFirstText; n <= kArticleCount; ++n) ReadArticle(n);
    }

    // The verses of an article, its book and first chapter taken from the
    // subtitle ("BOOK c:v - c:v"), later chapters from the chapter titles.
    static void ReadArticle(uint16_t number) {
        int code = 0;
        BYTE* text = LoadBookText(number, &code);
        ASSERT_NE(text, nullptr) << number;
        const uint32_t size = TextLength(text) + 2;
        TextRecord r, subtitle;
        ASSERT_TRUE(FindSubtitle(text, size, &subtitle)) << number;
        const std::string sub = Logical(text + subtitle.textOffset, subtitle.textLength);
        const size_t colon = sub.find(':');
        const size_t space = sub.rfind(' ', colon);
        ASSERT_NE(space, std::string::npos) << sub;
        const std::string book = sub.substr(0, space);
        int chapter = NumberOfNumeral(sub.substr(space + 1, colon - space - 1));
        for (uint32_t at = 0; ReadRecord(text, size, at, &r); at = r.next) {
            const std::string s = Logical(text + r.textOffset, r.textLength);
            if (r.style == kChapterStyle) {
                chapter = NumberOfNumeral(s.substr(s.find(' ') + 1));
            } else if (r.style == kVerseStyle && RecordLabelLevel(r.second) == 3) {
                const size_t gap = s.find(' ');
                seen().push_back(
                    {book, chapter, s.substr(0, gap), s.substr(gap + 1), number, r.offset});
            }
        }
        std::free(text);
    }

    static std::vector<SeenVerse>& seen() {
        static std::vector<SeenVerse> verses;
        return verses;
    }

    // written-read.tsv by verse.
    static std::map<VerseKey, std::vector<Place>> ListedPlaces() {
        std::map<VerseKey, std::vector<Place>> places;
        for (const auto& row : ReadTable("written-read.tsv")) {
            EXPECT_EQ(row.size(), 5u);
            if (row.size() != 5) continue;
            EXPECT_FALSE(row[3].empty() && row[4].empty());
            places[{row[0], std::stoi(row[1]), std::stoi(row[2])}].push_back({row[3], row[4]});
        }
        return places;
    }

    static VerseKey KeyOf(const SeenVerse& v) {
        return {v.book, v.chapter, NumberOfNumeral(v.label)};
    }
};

TEST_F(Edition, EveryVerseOfTheSourceOnceInOrderWithItsLabel) {
    std::vector<std::tuple<std::string, int, std::string>> want;
    std::map<std::string, int> bookTotal, chapterSum;
    for (const auto& row : ReadTable("verses.tsv")) {
        ASSERT_EQ(row.size(), 3u);
        const int count = std::stoi(row[2]);
        if (row[1] == "all") {
            bookTotal[row[0]] = count;
            continue;
        }
        chapterSum[row[0]] += count;
        for (int v = 1; v <= count; ++v)
            want.emplace_back(row[0], std::stoi(row[1]), HebrewNumeral(v));
    }
    EXPECT_EQ(bookTotal.size(), 4u) << "Exodus, Esther, Ruth, Song of Songs";
    EXPECT_EQ(bookTotal, chapterSum);

    // Described in words, since the test framework escapes UTF-8 in values.
    auto describe = [](const std::string& book, int chapter, const std::string& label) {
        return book + " " + std::to_string(chapter) + ":" + label;
    };
    const std::vector<SeenVerse>& got = seen();
    for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
        const auto& [book, chapter, label] = want[i];
        ASSERT_TRUE(std::make_tuple(got[i].book, got[i].chapter, got[i].label) == want[i])
            << "verse " << i << " of the volume, in article " << got[i].article << ", is "
            << describe(got[i].book, got[i].chapter, got[i].label) << " instead of "
            << describe(book, chapter, label);
        EXPECT_FALSE(got[i].text.empty()) << "article " << got[i].article;
    }
    EXPECT_EQ(got.size(), want.size());
    std::map<std::string, int> perBook;
    for (const SeenVerse& v : got) ++perBook[v.book];
    EXPECT_EQ(perBook, bookTotal);
}

TEST_F(Edition, EveryWrittenReadPlaceIsMarkedInItsVerse) {
    std::map<VerseKey, std::vector<Place>> listed = ListedPlaces();
    ASSERT_FALSE(listed.empty()) << "written-read.tsv lists the places";
    std::map<VerseKey, std::vector<Place>> found;
    for (const SeenVerse& v : seen()) {
        std::vector<Place> places = MarkedPlaces(v.text);
        if (!places.empty()) found[KeyOf(v)] = places;
    }
    for (const auto& [key, places] : listed)
        EXPECT_EQ(found[key], places)
            << std::get<0>(key) << " " << std::get<1>(key) << ":" << std::get<2>(key);
    for (const auto& [key, places] : found)
        EXPECT_TRUE(listed.count(key))
            << "marks in " << std::get<0>(key) << " " << std::get<1>(key) << ":" << std::get<2>(key)
            << " that the source does not have";

    // The verse the marks were first checked on, word for word.
    auto ruth = std::find_if(seen().begin(), seen().end(), [](const SeenVerse& v) {
        return v.book == "רות" && v.chapter == 3 && v.label == "ג";
    });
    ASSERT_NE(ruth, seen().end());
    EXPECT_NE(ruth->text.find("ושמת (שמלתך) [שמלתיך] עליך (וירדתי) [וירדת] הגרן "),
              std::string::npos)
        << ruth->text;
}

TEST_F(Edition, NoWrittenFormStandsUnmarkedBeforeItsReadForm) {
    for (const auto& [key, places] : ListedPlaces()) {
        for (const Place& p : places) {
            if (p.written.empty() || p.read.empty()) continue;
            std::vector<std::string> pair = Words(p.written), read = Words(p.read);
            pair.insert(pair.end(), read.begin(), read.end());
            for (const SeenVerse& v : seen()) {
                const std::vector<std::string> words = UnmarkedWords(v.text);
                EXPECT_EQ(std::search(words.begin(), words.end(), pair.begin(), pair.end()),
                          words.end())
                    << p << " unmarked in article " << v.article << ": " << v.text;
            }
        }
    }
}

// A read form is found by its letters: the search matches the letters
// between the brackets, which are not part of the word, and highlights
// exactly them.
TEST_F(Edition, SearchFindsEveryReadFormBetweenItsBrackets) {
    std::map<VerseKey, std::vector<Place>> listed = ListedPlaces();
    int searched = 0, wanted = 0;
    for (const auto& [key, places] : listed)
        for (const Place& p : places) wanted += !p.read.empty();
    for (const SeenVerse& v : seen()) {
        auto it = listed.find(KeyOf(v));
        if (it == listed.end()) continue;
        int code = 0;
        BYTE* text = LoadBookText(v.article, &code);
        ASSERT_NE(text, nullptr);
        TextRecord r;
        ASSERT_TRUE(ReadRecord(text, TextLength(text) + 2, v.offset, &r));
        const uint8_t* begin = text + r.textOffset;
        for (const Place& p : it->second) {
            if (p.read.empty()) continue;
            ++searched;
            const std::string pattern = StoredOrder(p.read);
            const auto* bytes = reinterpret_cast<const uint8_t*>(pattern.c_str());
            bool bracketed = false;
            int32_t length = 0;
            for (const uint8_t* at = begin + r.textLength - 1;
                 const uint8_t* hit = at >= begin ? MatchBackward(begin, bytes, at, &length)
                                                  : nullptr;
                 at = hit - 1) {
                EXPECT_EQ(length, int32_t(pattern.size()));
                const uint8_t* first = hit - length + 1;
                bracketed |= first > begin && first[-1] == '[' && hit[1] == ']';
            }
            EXPECT_TRUE(bracketed) << p << " in article " << v.article << ": " << v.text;
        }
        std::free(text);
    }
    EXPECT_EQ(searched, wanted) << "every read form of the list";
}

std::string Utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x800) {
            PutUtf8(c, &out);
        } else {
            out.push_back(static_cast<char>(0xE0 | c >> 12));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Each article's marked text, as the program loads it, has a verse for
// each verse record; without its marks it is that verse exactly, and the
// points mode keeps every point while dropping every accent.
TEST_F(Edition, EveryMarkedVerseStripsToItsVerse) {
    std::map<uint16_t, MarkedText> marked;
    std::map<uint16_t, size_t> next;
    size_t pointed = 0;
    for (const SeenVerse& v : seen()) {
        if (!marked.count(v.article)) {
            ASSERT_TRUE(LoadMarkedText(v.article, &marked[v.article])) << v.article;
        }
        const MarkedText& m = marked[v.article];
        const size_t i = next[v.article]++;
        ASSERT_LT(i, m.verses.size()) << "article " << v.article;
        EXPECT_EQ(Utf8(VerseForMode(m.verses[i], MarksMode::kNone)), v.text)
            << "article " << v.article << " verse " << i;
        const std::u16string points = VerseForMode(m.verses[i], MarksMode::kPoints);
        for (char16_t c : points) EXPECT_FALSE((c >= 0x0591 && c <= 0x05AF) || c == 0x05C0);
        std::u16string pointsOfAll;
        for (char16_t c : m.verses[i])
            if (c >= 0x05B0 && c <= 0x05C7 && c != 0x05C0) pointsOfAll.push_back(c);
        std::u16string pointsKept;
        for (char16_t c : points)
            if (c >= 0x05B0 && c <= 0x05C7) pointsKept.push_back(c);
        EXPECT_EQ(pointsKept, pointsOfAll) << "article " << v.article << " verse " << i;
        pointed += points != m.verses[i] || points.find(0x05B0) != std::u16string::npos;
    }
    for (const auto& [article, m] : marked) EXPECT_EQ(next[article], m.verses.size()) << article;
    EXPECT_EQ(pointed, seen().size());
    MarkedText none;
    EXPECT_FALSE(LoadMarkedText(1, &none)) << "the title page has no verses";
    EXPECT_FALSE(LoadMarkedText(0, &none));
}

TEST(MarkedVerse, ModesOfOneVerse) {
    // Ruth 1:2's opening: a paseq between words, a maqaf, sof pasuq.
    const std::u16string all = u"שְׁנֵֽי־בָנָ֣יו ׀ מַחְל֤וֹן׃";
    const struct {
        MarksMode mode;
        std::u16string want;
    } cases[] = {
        {MarksMode::kAll, all},
        {MarksMode::kPoints, u"שְׁנֵֽי־בָנָיו מַחְלוֹן׃"},
        {MarksMode::kNone, u"שני-בניו מחלון:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(VerseForMode(all, c.mode)), Utf8(c.want)) << int(c.mode);
    EXPECT_EQ(Utf8(VerseForMode(u"אֱמֶֽת ׀", MarksMode::kPoints)), Utf8(u"אֱמֶֽת"));
}

}  // namespace
