// SPDX-License-Identifier: MIT
// Copy and Append to ClipBoard in the running program: the commands of the
// menu put the current article on the clipboard in the form the font asks
// for, and the Reverse setting stays as it was.
#include <cstdlib>
#include <cstring>
#include <string>

#include "../clipboard/clipboard_reading.h"
#include "app/appstate.h"
#include "app_fixture.h"
#include "clipboard/export.h"
#include "content/book.h"
#include "platform/backend/backend.h"
#include "platform/user/hooks.h"
#include "shell/mainwnd.h"
#include "shell/print.h"

namespace {

using apptest::AppTest;
using cliptest::ClipboardRtf;
using cliptest::ClipboardText;
using cliptest::Count;

constexpr uint32_t kExplicitFlags = 0xD1140044;  // the default with "chosen explicitly"

class ClipboardApp : public AppTest {
protected:
    void StartAt(uint16_t article, uint32_t flags = kExplicitFlags) {
        StoreFaceName();
        StoreNumber(u"Lesson", article);
        StoreNumber(u"Flags", flags);
    }
};

TEST_F(ClipboardApp, CopyThenAppendCollectsArticlesAsOneDocument) {
    StartAt(2, kExplicitFlags | kFlagReverse);
    std::string first;
    Step([this] { Command(kCmdCopy); });
    Step([&] {
        first = ClipboardRtf();
        ASSERT_EQ(first.compare(0, strlen(kRtfHeader), kRtfHeader), 0);
        EXPECT_EQ(ClipboardText(), u"");
        EXPECT_EQ(AppState.Flags, kExplicitFlags | kFlagReverse);
        Command(kCmdNextArticle);
    });
    Step([this] { Command(kCmdAppend); });
    Step([&] {
        const std::string both = ClipboardRtf();
        EXPECT_EQ(Count(both, "{\\rtf1"), 1u);
        EXPECT_EQ(Count(both, kRtfSeparator), 1u);
        // The first document stays whole up to its closing brace.
        EXPECT_EQ(both.compare(0, first.size() - 3, first, 0, first.size() - 3), 0);
        EXPECT_GT(both.size(), first.size() + 100);
        EXPECT_EQ(AppState.Flags, kExplicitFlags | kFlagReverse);
    });
    Run();
    EXPECT_TRUE(messages.empty());
}

TEST_F(ClipboardApp, ACodePageFontCopiesUnicodeText) {
    StartAt(2);
    StoreNumber(u"FontAsciiBase", 0xE0);
    Step([this] { Command(kCmdCopy); });
    Step([] {
        const std::u16string text = ClipboardText();
        EXPECT_EQ(ClipboardRtf(), "");
        ASSERT_GT(text.size(), 100u);
        // Hebrew letters in the code page positions, lines ended by CR LF.
        EXPECT_NE(text.find(u'\u00E0'), std::u16string::npos);
        EXPECT_EQ(text.find(u'\u05D0'), std::u16string::npos);
        EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");
        EXPECT_EQ(AppState.Flags, kExplicitFlags);
    });
    Run();
}

// The desktop's text clipboard as the backend has it (Wayland's, for one).
std::string DesktopText() {
    std::string text;
    Backend* backend = PlatCurrentBackend();
    if (backend) backend->get_clipboard_text(backend, &text);
    return text;
}

std::string PrintedArticle(uint16_t number) {
    int code = 0;
    uint8_t* text = LoadBookText(number, &code);
    const std::string out = text ? ArticleToUtf8(text, 0) : "";
    free(text);
    return out;
}

// Without our own X11 selection owner the backend carries the text alone:
// the plain text of a Rich Text copy, and what another program copied.
TEST_F(ClipboardApp, TheBackendGetsThePlainTextOfARichTextCopy) {
    StartAt(2);
    Step([this] { Command(kCmdCopy); });
    Step([&] {
        EXPECT_EQ(DesktopText(), PrintedArticle(2));
        EXPECT_EQ(ClipboardText(), u"");  // the program's own record keeps the Rich Text alone
        // Another program copies a line; Append starts a document with it.
        const std::string other = "Copied elsewhere";
        Backend* backend = PlatCurrentBackend();
        backend->set_clipboard(backend, &other, nullptr);
        Command(kCmdAppend);
    });
    Step([&] {
        const std::string rtf = ClipboardRtf();
        EXPECT_EQ(
            rtf.compare(0, strlen(kRtfHeader) + 16, std::string(kRtfHeader) + "Copied elsewhere"),
            0)
            << rtf;
        EXPECT_EQ(Count(rtf, kRtfSeparator), 0u);
        EXPECT_EQ(DesktopText(), "Copied elsewhere\n" + PrintedArticle(2));
    });
    Run();
}

}  // namespace
