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

#include "clipboard/export.h"
#include "content/book.h"
#include "content/records.h"
#include "platform/api/windows.h"
#include "platform/res/restable.h"
#include "platform/sys/sys.h"
#include "shell/appstate.h"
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

// pandoc's plain text of a Rich Text document (an empty string on failure).
std::string PandocPlainText(const std::string& rtf) {
    char path[] = "/tmp/velmora-rtf-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return "";
    const bool written = write(fd, rtf.data(), rtf.size()) == static_cast<ssize_t>(rtf.size());
    close(fd);
    std::string out;
    if (written) {
        const std::string command = std::string("pandoc -f rtf -t plain --wrap=none ") + path;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
            if (pclose(pipe) != 0) out.clear();
        }
    }
    unlink(path);
    return out;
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
        int code = 0;
        uint8_t* text = LoadBookText(n, &code);
        ASSERT_NE(text, nullptr);
        const std::vector<std::string> expected = Normalised(ReadingOrder(text));
        free(text);
        const std::vector<std::string> got = Normalised(Lines(PandocPlainText(rtf)));
        EXPECT_EQ(got, expected);
    }
    PlatClipboardReset();
}

}  // namespace
