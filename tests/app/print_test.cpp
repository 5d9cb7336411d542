// SPDX-License-Identifier: MIT
// The plain text of an article, as --print writes it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../clipboard/book_source.h"
#include "app/volume.h"
#include "clipboard/plaintext.h"
#include "content/book.h"
#include "platform/res/restable.h"
#include "shell/print.h"
#include "tests/app/shell_run.h"

namespace {

// What the program prints for `arguments` (empty when it fails).
std::string Printed(const std::string& arguments) {
    // The arguments go into a shell command line as they stand, so a caller quotes a reference
    // that has spaces and may add redirections or a second command. The exit code tested is then
    // the whole line's.
    const ShellRun run = RunShell(std::string(VELMORA_BINARY_DIR) + "/velmora " + arguments);
    return run.code == 0 ? run.output : "";
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

TEST(PrintArticle, RecordsBecomeLinesInReadingOrder) {
    // Each record is two bytes, its text and a 0. The lone 0 at the end closes the list.
    const std::vector<uint8_t> text = {
        0x10, 0x02, '(',  'a', 'b',  0,  // Hebrew, indent 2, stored in screen order
        0x07, 5,    0,                   // a rule of 5
        0x81, 0x03, 'H',  'i', 0xE9, 0,  // Latin, indent 3, a blank line after
        0x07, 0xA2, 0x05, 'B', 'k',  0,  // a Latin link: its text
        0x17, 0xA0, 0x05, 'b', 'a',  0,  // a Hebrew link, in reading order
        0x07, 0x00, 0,                   // an empty record
        0,
    };
    const std::string out = ArticleToUtf8(text.data(), static_cast<uint32_t>(text.size()));
    // The first record "(ab" comes out reversed as bet, alef and a turned parenthesis, with its
    // indent of 2 as two trailing spaces. The Latin indent of 3 leads its line instead. The rule
    // of 5 becomes ten hyphens, and the empty record still ends a line, hence the last two line
    // breaks.
    EXPECT_EQ(out, "\u05D1\u05D0)  \n----------\n   Hi\u00E9\n\nBk\n\u05D0\u05D1\n\n");
}

TEST(PrintArticle, ARealArticlePrintsAndAMissingOneFails) {
    // The book is read here inside the test's own process, so its resources must be registered
    // before the first article is loaded.
    VelmoraRegisterBuiltinResources();
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    ASSERT_TRUE(out && err);
    EXPECT_EQ(PrintArticle(1, out, err), 0);
    // The stream starts empty, so its position is the number of bytes written.
    EXPECT_GT(ftell(out), 100L);
    EXPECT_EQ(PrintArticle(0, out, err), 1);
    EXPECT_GT(ftell(err), 0L);
    fclose(out);
    fclose(err);
}

// The lines of a text with their white space runs made single spaces,
// without the empty ones.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Extraction skips leading and trailing blanks, so an indent on either side of a line
        // disappears.
        std::istringstream words(line);
        std::string word, joined;
        while (words >> word) joined += (joined.empty() ? "" : " ") + word;
        if (!joined.empty()) out.push_back(joined);
    }
    return out;
}

TEST(PrintArticle, EveryArticleReadsAsItsSource) {
    VelmoraRegisterBuiltinResources();
    for (uint16_t n = kFirstArticle; n <= kArticleCount; ++n) {
        SCOPED_TRACE(n);
        std::vector<std::string> expected;
        // A rule has no text to compare, so it stands as the ten hyphens that the plain text
        // writes for it.
        for (const booksource::SourceRecord& r : booksource::Records(n))
            expected.push_back(r.kind == booksource::Kind::kRule ? "----------" : r.text);
        int code = 0;
        // The caller owns the loaded text and releases it with free once it has been converted.
        uint8_t* text = LoadBookText(n, &code);
        ASSERT_NE(text, nullptr);
        // Both sides go through Words, so indents and blank lines do not count, while the words,
        // their order and their division into lines do.
        EXPECT_EQ(Words(PlainTextToUtf8(ArticleToPlainText(text))), Words(Join(expected)));
        free(text);
    }
}

// The heading the window's title shows is the printed article's first
// line, for every article; a missing one has none.
TEST(PrintArticle, EveryArticlesTitleIsItsFirstLine) {
    VelmoraRegisterBuiltinResources();
    for (uint16_t n = kFirstArticle; n <= kArticleCount; ++n) {
        SCOPED_TRACE(n);
        const std::u16string title = ArticleTitle(n);
        // Without this, two empty strings would pass the comparison below.
        EXPECT_FALSE(title.empty());
        EXPECT_EQ(PlainTextToUtf8(title), ArticleTitleUtf8(n));
    }
    EXPECT_EQ(ArticleTitle(0), u"");
}

TEST(PrintArticle, TheProgramPrintsOneArticleOrAll) {
    VelmoraRegisterBuiltinResources();
    const std::string article2 = Printed("--print 2");
    EXPECT_NE(article2.find("ENTER"), std::string::npos);
    // The word spelt backwards would mean that Latin text had been turned round like the Hebrew.
    EXPECT_EQ(article2.find("RETNE"), std::string::npos);
    // The contents article: its links by their text, not lines of hyphens.
    const std::string contents = Printed("--print 3");
    // This is one hyphen longer than a printed rule, so a real rule does not trip it.
    EXPECT_EQ(contents.find("-----------"), std::string::npos) << contents;
    EXPECT_GT(std::count(contents.begin(), contents.end(), '\n'), 53);

    std::string all;
    for (uint16_t n = kFirstArticle; n <= kArticleCount; ++n) {
        int code = 0;
        uint8_t* text = LoadBookText(n, &code);
        ASSERT_NE(text, nullptr);
        // The expected text is put together as the program should write it: a line break before
        // each article but the first, and the link back left out.
        all +=
            (n > 1 ? "\n" : "") + PlainTextToUtf8(ArticleToPlainText(text, kPlainWithoutBackLink));
        free(text);
    }
    EXPECT_EQ(Printed("--print all"), all);
    EXPECT_EQ(all.find("<< Back"), std::string::npos);
}

TEST(PrintVerses, AReferenceInEitherLanguagePrintsItsVersesAndCitation) {
    const std::string two =
        "ב אנכי יהוה אלהיך אשר הוצאתיך מארץ מצרים מבית עבדים:\n\n"
        "ג לא יהיה-לך אלהים אחרים על-פני:\n\n"
        "(שמות כ, ב–ג)\n";
    // The single quotes keep the reference one argument. The citation is in Hebrew for the English
    // reference too.
    EXPECT_EQ(Printed("--print 'Exodus 20:2-3'"), two);
    EXPECT_EQ(Printed("--print 'שמות כ ב-ג'"), two);
    // Across two articles and a chapter's end, in order.
    const std::string across = Printed("--print 'Exodus 12:51-13:1'");
    const std::string citation = "(שמות יב, נא–יג, א)\n";
    // A shorter output would make the subtraction below wrap round and substr throw, so the test
    // stops here.
    ASSERT_GT(across.size(), citation.size());
    EXPECT_EQ(across.substr(across.size() - citation.size()), citation);
    // The line break ties the second label to the start of a line. Without it the search could
    // match the end of the label נא.
    EXPECT_LT(across.find("נא "), across.find("\nא "));
}

TEST(PrintVerses, ABadReferenceIsRefusedInTheInterfaceLanguage) {
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--lang en --print 'Exodus 41:1'", "no such chapter"},
        {"--lang en --print 'Ruth 1:3-2'", "ends before it begins"},
        {"--lang en --print 'Genesis 1:1'", "no such book"},
        {"--lang he --print 'רות ה א'", "אין בספר פרק כזה."},
        {"--lang en --print 57", "article number from 1 to 56"},
    };
    for (const auto& c : cases) {
        // The program fails here, but echo ends the line with success, so Printed returns the
        // output. It holds the error message, brought in by 2>&1, and then the program's exit
        // code.
        const std::string out = Printed(std::string(c.arguments) + " 2>&1; echo \" $?\"");
        EXPECT_NE(out.find(c.message), std::string::npos) << c.arguments << ": " << out;
        EXPECT_NE(out.find(" 2\n"), std::string::npos) << c.arguments << ": " << out;
    }
}

// The line of `printed` that starts with `label` and a space.
std::string LineOf(const std::string& printed, const std::string& label) {
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(label + " ", 0) == 0) return line;
    return "";
}

TEST(PrintArticle, MarksFollowTheOptionThenTheStoredSetting) {
    const std::string plain = "א ויהי בימי שפט השפטים ויהי רעב בארץ";
    const std::string points = "א וַיְהִי בִּימֵי שְׁפֹט הַשֹּׁפְטִים וַיְהִי רָעָב בָּאָרֶץ";
    const std::string all = "א וַיְהִ֗י בִּימֵי֙ שְׁפֹ֣ט הַשֹּׁפְטִ֔ים וַיְהִ֥י רָעָ֖ב בָּאָ֑רֶץ";
    char dir[] = "/tmp/velmora-marks-XXXXXX";
    // mkdtemp writes the final name into the array, so it cannot be a constant string.
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string registry = std::string(dir) + "/registry.reg";
    const char* before = getenv("VELMORA_REGISTRY");
    // The value is copied because the pointer from getenv may not outlive the setenv below.
    const std::string saved = before ? before : "";
    // The programs started by Printed inherit this variable and so read the scratch settings.
    setenv("VELMORA_REGISTRY", registry.c_str(), 1);
    const struct {
        const char* stored;  // "Marks" in the settings file, or none
        const char* options;
        std::string starts;
    } cases[] = {
        {nullptr, "--print 45", plain},
        {nullptr, "--print 45 --marks none", plain},
        {nullptr, "--print 45 --marks points", points},
        {nullptr, "--marks all --print 45", all},
        {nullptr, "--print 'Ruth 1:1' --marks all", all},
        {"dword:00000001", "--print 'Ruth 1:1-2'", points},
        {"dword:00000002", "--print 45", all},
        {"dword:00000001", "--print 45", points},
        {"dword:00000002", "--print 45 --marks none", plain},
        {"dword:00000009", "--print 45", plain},  // out of range: the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options + std::string(" ") + (c.stored ? c.stored : ""));
        // A case with nothing stored must not find the file of the case before it.
        std::remove(registry.c_str());
        if (c.stored) {
            FILE* f = fopen(registry.c_str(), "w");
            ASSERT_NE(f, nullptr);
            fprintf(f,
                    "Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n\"Marks\"=%s\n",
                    c.stored);
            fclose(f);
        }
        const std::string line = LineOf(Printed(c.options), "א");
        // Finding the text at position 0 means the line starts with it. Marked text differs from
        // the plain from the first word on, so each mode fails the others' cases.
        EXPECT_EQ(line.rfind(c.starts, 0), 0u) << line;
    }
    // Written and read forms (Ruth 3:3): the written bare, the read pointed.
    EXPECT_NE(LineOf(Printed("--print 47 --marks all"), "ג").find("(שמלתך) [שִׂמְלֹתַ֛יִךְ]"),
              std::string::npos);
    // The articles without verses print as they are, with no complaint.
    EXPECT_EQ(Printed("--print 3 --marks all"), Printed("--print 3"));
    // rmdir removes only an empty folder, so the file goes first.
    std::remove(registry.c_str());
    rmdir(dir);
    // A variable that was not set is removed again, not left behind as an empty one.
    if (before)
        setenv("VELMORA_REGISTRY", saved.c_str(), 1);
    else
        unsetenv("VELMORA_REGISTRY");
}

}  // namespace
