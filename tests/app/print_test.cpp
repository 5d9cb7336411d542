// SPDX-License-Identifier: MIT
// The plain text of an article, as --print writes it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../clipboard/book_source.h"
#include "app/volume.h"
#include "content/book.h"
#include "platform/res/restable.h"
#include "shell/print.h"

namespace {

// What the program prints for `arguments` (empty when it fails).
std::string Printed(const std::string& arguments) {
    const std::string command = std::string(VELMORA_BINARY_DIR) + "/velmora " + arguments;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return "";
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    const int status = pclose(p);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "";
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

TEST(PrintArticle, RecordsBecomeLinesInReadingOrder) {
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
    EXPECT_EQ(out, "\u05D1\u05D0)  \n----------\n   Hi\u00E9\n\nBk\n\u05D0\u05D1\n\n");
}

TEST(PrintArticle, ARealArticlePrintsAndAMissingOneFails) {
    VelmoraRegisterBuiltinResources();
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    ASSERT_TRUE(out && err);
    EXPECT_EQ(PrintArticle(1, out, err), 0);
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
        for (const booksource::SourceRecord& r : booksource::Records(n))
            expected.push_back(r.kind == booksource::Kind::kRule ? "----------" : r.text);
        int code = 0;
        uint8_t* text = LoadBookText(n, &code);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(Words(ArticleToUtf8(text, 0)), Words(Join(expected)));
        free(text);
    }
}

TEST(PrintArticle, TheProgramPrintsOneArticleOrAll) {
    VelmoraRegisterBuiltinResources();
    const std::string article2 = Printed("--print 2");
    EXPECT_NE(article2.find("ENTER"), std::string::npos);
    EXPECT_EQ(article2.find("RETNE"), std::string::npos);
    // The contents article: its links by their text, not lines of hyphens.
    const std::string contents = Printed("--print 3");
    EXPECT_EQ(contents.find("-----------"), std::string::npos) << contents;
    EXPECT_GT(std::count(contents.begin(), contents.end(), '\n'), 53);

    std::string all;
    for (uint16_t n = kFirstArticle; n <= kArticleCount; ++n) {
        int code = 0;
        uint8_t* text = LoadBookText(n, &code);
        ASSERT_NE(text, nullptr);
        all += (n > 1 ? "\n" : "") + ArticleToUtf8(text, 0);
        free(text);
    }
    EXPECT_EQ(Printed("--print all"), all);
}

}  // namespace
