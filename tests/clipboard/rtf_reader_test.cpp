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
