// SPDX-License-Identifier: MIT
// The copied Rich Text read by a real Rich Text reader (pandoc): every
// shipped article comes out as its text in reading order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "book_source.h"
#include "clipboard/export.h"
#include "content/book.h"
#include "content/records.h"
#include "platform/api/windows.h"
#include "platform/res/restable.h"
#include "platform/sys/sys.h"
#include "reader_tools.h"
#include "view/textview.h"

namespace {

using namespace cliptest;
using DesktopClipboard = DesktopClipboardTest;

TEST(RtfReader, PandocReadsEveryArticleInReadingOrder) {
    if (!OnPath("pandoc")) GTEST_SKIP() << "pandoc is not installed";
    VelmoraRegisterBuiltinResources();
    PlatClipboardReset();
    AppState = AppStateRecord{};
    AppState.font.FontAsciiBase = 0x5D0;
    AppState.Flags = kFlagsDefault;
    for (uint16_t n = 1; n <= 56; ++n) {
        SCOPED_TRACE(n);
        const std::string rtf = CopiedRichText(n);
        ASSERT_FALSE(rtf.empty());
        const std::vector<std::string> expected = ExpectedLines(n);
        const std::vector<std::string> got = Normalised(Lines(PandocPlainText(rtf)));
        EXPECT_EQ(got, expected);
    }
    PlatClipboardReset();
}

// The properties LibreOffice gives the paragraph and the text run that
// begin with `text` in its flat document (automatic styles named on the
// paragraph and its first span); empty when `text` is not found.
std::string StylesAt(const std::string& fodt, const std::string& text) {
    const size_t at = fodt.find(">" + text);
    if (at == std::string::npos) return "";
    const size_t p = fodt.rfind("<text:p ", at);
    const auto styleOf = [&](size_t from) {
        const size_t name = fodt.find("text:style-name=\"", from) + 17;
        return fodt.substr(name, fodt.find('"', name) - name);
    };
    const auto definition = [&](const std::string& name) {
        const size_t d = fodt.find("<style:style style:name=\"" + name + "\"");
        return d == std::string::npos ? std::string()
                                      : fodt.substr(d, fodt.find("</style:style>", d) - d);
    };
    return definition(styleOf(p)) + definition(styleOf(fodt.find("<text:span", p)));
}

// A word processor shows the copied article as the page does: the heading
// bold and centred, the verses right to left, right-aligned and not bold
// (Ruth 3); pandoc reads the heading as strong text.
TEST(RtfReader, AWordProcessorShowsTheHeadingBoldAndCentred) {
    if (!OnPath("soffice") || !OnPath("pandoc"))
        GTEST_SKIP() << "LibreOffice or pandoc is not installed";
    VelmoraRegisterBuiltinResources();
    PlatClipboardReset();
    AppState = AppStateRecord{};
    AppState.font.FontAsciiBase = 0x5D0;
    AppState.Flags = kFlagsDefault;
    const std::string rtf = CopiedRichText(47);
    ASSERT_FALSE(rtf.empty());
    const std::string heading = "רות פרק ג";
    const std::string markdown = PandocConverted(rtf, "markdown");
    EXPECT_NE(markdown.find("**" + heading + "**"), std::string::npos) << markdown;
    const std::string fodt = LibreOfficeConverted(rtf, "fodt");
    const std::string head = StylesAt(fodt, heading);
    EXPECT_NE(head.find("fo:text-align=\"center\""), std::string::npos) << head;
    EXPECT_NE(head.find("style:font-weight-complex=\"bold\""), std::string::npos) << head;
    const std::string verse = StylesAt(fodt, "א ותאמר לה נעמי");
    EXPECT_NE(verse.find("style:writing-mode=\"rl-tb\""), std::string::npos) << verse;
    EXPECT_EQ(verse.find("fo:text-align=\"center\""), std::string::npos) << verse;
    EXPECT_EQ(verse.find("bold"), std::string::npos) << verse;
    PlatClipboardReset();
}

TEST_F(DesktopClipboard, RichTextReachesOtherPrograms) {
    AppState.font.FontAsciiBase = 0x5D0;
    const std::string rtf = CopiedRichText(2);
    ASSERT_FALSE(rtf.empty());
    const std::string pasted = Xclip("text/rtf");
    EXPECT_EQ(pasted, rtf);
    EXPECT_EQ(Normalised(Lines(PandocPlainText(pasted))), ExpectedLines(2));
    // Beside it, the plain text that --print writes, for programs that
    // read only text.
    const std::string printed = Output(std::string(VELMORA_BINARY_DIR) + "/velmora --print 2");
    ASSERT_NE(printed.find("ENTER"), std::string::npos);
    EXPECT_EQ(Xclip("UTF8_STRING"), printed);
    EXPECT_EQ(Xclip("'text/plain;charset=utf-8'"), printed);
}

TEST_F(DesktopClipboard, UnicodeTextReachesOtherProgramsAsUtf8) {
    AppState.font.FontAsciiBase = 0xE0;
    int code = 0;
    TextView view{};
    view.text = LoadBookText(2, &code);
    ASSERT_NE(view.text, nullptr);
    CopyArticle(&view, 0);
    free(view.text);
    const std::string pasted = Xclip("UTF8_STRING");
    ASSERT_GT(pasted.size(), 100u);
    // The code page letters 0xE0 to 0xFA arrive as the UTF-8 of U+00E0 to U+00FA.
    EXPECT_NE(pasted.find("\xC3\xA0"), std::string::npos);
    EXPECT_EQ(pasted.find("\xD7"), std::string::npos);
    EXPECT_NE(pasted.find("\r\n"), std::string::npos);
    EXPECT_EQ(Xclip("text/rtf"), "");
}

}  // namespace
