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
#include "clipboard/export.h"
#include "content/book.h"
#include "content/records.h"
#include "platform/api/windows.h"
#include "platform/res/restable.h"
#include "platform/sys/sys.h"
#include "view/textview.h"

namespace {

void AppendUtf8(std::string* out, unsigned c) {
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

unsigned Mirrored(unsigned c) {
    static const char pairs[] = "()[]{}";
    for (int i = 0; i < 6; ++i)
        if (c == static_cast<unsigned char>(pairs[i]))
            return static_cast<unsigned char>(pairs[i ^ 1]);
    return c;
}

// The article's paragraphs in reading order, straight from the stored
// format: a Hebrew run is stored in screen order (its logically first
// character last, brackets as seen), its letters are the letter code.
std::vector<std::string> ReadingOrder(const uint8_t* text) {
    std::vector<std::string> lines;
    const uint32_t length = TextLength(text);
    TextRecord r;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
        std::string line;
        if (IsSpecialStyle(r.style)) {
            line.assign(r.second <= 160 ? r.second : 2 * (r.second - 160), '-');
        } else if (r.style & kStyleHebrew) {
            for (unsigned i = r.textLength; i > 0; --i) {
                const uint8_t b = text[r.textOffset + i - 1];
                const unsigned c = b >= 0x61 && b <= 0x7B ? 0x5D0 + b - 0x61 : b == 0x7E ? '{' : b;
                AppendUtf8(&line, Mirrored(c));
            }
        } else {
            for (unsigned i = 0; i < r.textLength; ++i) AppendUtf8(&line, text[r.textOffset + i]);
        }
        lines.push_back(line);
    }
    return lines;
}

// Lines with their white space runs made single spaces, without the empty
// ones: what is left of paragraphs once a reader has laid them out.
std::vector<std::string> Normalised(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string word, joined;
        while (words >> word) joined += (joined.empty() ? "" : " ") + word;
        if (!joined.empty()) out.push_back(joined);
    }
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool OnPath(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// What a command prints on its standard output; *ok tells whether it
// ended with status 0. The commands are fixed texts and our own paths.
std::string Output(const std::string& command, bool* ok = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    if (ok) *ok = status == 0;
    return out;
}

// pandoc's plain text of a Rich Text document (an empty string on failure).
std::string PandocPlainText(const std::string& rtf) {
    char path[] = "/tmp/velmora-rtf-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return "";
    const bool written = write(fd, rtf.data(), rtf.size()) == static_cast<ssize_t>(rtf.size());
    close(fd);
    bool ok = false;
    std::string out =
        written ? Output(std::string("pandoc -f rtf -t plain --wrap=none ") + path, &ok) : "";
    unlink(path);
    return ok ? out : "";
}

// Article `number` in reading order, normalised.
std::vector<std::string> ExpectedLines(uint16_t number) {
    int code = 0;
    uint8_t* text = LoadBookText(number, &code);
    EXPECT_NE(text, nullptr);
    if (!text) return {};
    std::vector<std::string> lines = Normalised(ReadingOrder(text));
    free(text);
    return lines;
}

std::string CopiedRichText(uint16_t article) {
    int code = 0;
    TextView view{};
    view.text = LoadBookText(article, &code);
    EXPECT_NE(view.text, nullptr);
    if (!view.text) return "";
    CopyArticle(&view, 0);
    free(view.text);
    std::string rtf;
    EXPECT_TRUE(OpenClipboard(nullptr));
    if (const char* data = static_cast<const char*>(
            GetClipboardData(RegisterClipboardFormatW(u"Rich Text Format"))))
        rtf = data;
    CloseClipboard();
    return rtf;
}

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

// The copy as other programs on an X desktop get it, read with xclip. Runs
// only as the test "clipboard_desktop", which starts this program once
// more on a private X server (xvfb-run) and sets VELMORA_TEST_X11.
class DesktopClipboard : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = getenv("DISPLAY");
        if (!getenv("VELMORA_TEST_X11") || !display)
            GTEST_SKIP() << "runs on a private X server only";
        if (!OnPath("xclip") || !OnPath("pandoc"))
            GTEST_SKIP() << "xclip or pandoc is not installed";
        VelmoraRegisterBuiltinResources();
        AppState = AppStateRecord{};
        AppState.Flags = kFlagsDefault;
        ASSERT_TRUE(PlatClipboardUseX11(display));
        PlatClipboardReset();
    }
    void TearDown() override {
        PlatClipboardUseX11(nullptr);
        PlatClipboardReset();
    }
    static std::string Xclip(const std::string& target, bool* ok = nullptr) {
        return Output("timeout 5 xclip -selection clipboard -o -t " + target + " 2>/dev/null", ok);
    }
};

TEST_F(DesktopClipboard, RichTextReachesOtherPrograms) {
    AppState.font.FontAsciiBase = 0x5D0;
    const std::string rtf = CopiedRichText(2);
    ASSERT_FALSE(rtf.empty());
    const std::string pasted = Xclip("text/rtf");
    EXPECT_EQ(pasted, rtf);
    EXPECT_EQ(Normalised(Lines(PandocPlainText(pasted))), ExpectedLines(2));
    // Only the Rich Text form is offered.
    bool ok = true;
    Xclip("UTF8_STRING", &ok);
    EXPECT_FALSE(ok);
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
