// SPDX-License-Identifier: MIT
// Helpers of the clipboard tests that read a copy as other programs do:
// pandoc, xclip on a private X server, the book's sources.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "book_source.h"
#include "clipboard/export.h"
#include "content/book.h"
#include "platform/api/windows.h"
#include "platform/res/restable.h"
#include "platform/sys/sys.h"
#include "view/textview.h"

namespace cliptest {

// The article's lines in reading order as the Rich Text holds them,
// from the book's sources: rules and links as runs of hyphens.
inline std::vector<std::string> ReadingOrder(uint16_t number) {
    std::vector<std::string> lines;
    for (const booksource::SourceRecord& r : booksource::Records(number)) {
        if (r.kind == booksource::Kind::kRule)
            lines.emplace_back(r.ruleWidth <= 160 ? r.ruleWidth : 2 * (r.ruleWidth - 160), '-');
        else if (r.kind == booksource::Kind::kLink)
            lines.emplace_back(160, '-');
        else
            lines.push_back(r.text);
    }
    return lines;
}

// Lines with their white space runs made single spaces, without the empty
// ones: what is left of paragraphs once a reader has laid them out.
inline std::vector<std::string> Normalised(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string word, joined;
        while (words >> word) joined += (joined.empty() ? "" : " ") + word;
        if (!joined.empty()) out.push_back(joined);
    }
    return out;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline bool OnPath(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// What a command prints on its standard output; *ok tells whether it
// ended with status 0. The commands are fixed texts and our own paths.
inline std::string Output(const std::string& command, bool* ok = nullptr) {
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

// pandoc's reading of a Rich Text document written as `format` ("plain",
// "markdown"); an empty string on failure.
inline std::string PandocConverted(const std::string& rtf, const std::string& format) {
    char path[] = "/tmp/velmora-rtf-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return "";
    const bool written = write(fd, rtf.data(), rtf.size()) == static_cast<ssize_t>(rtf.size());
    close(fd);
    bool ok = false;
    std::string out =
        written ? Output("pandoc -f rtf -t " + format + " --wrap=none " + path, &ok) : "";
    unlink(path);
    return ok ? out : "";
}

// pandoc's plain text of a Rich Text document (an empty string on failure).
inline std::string PandocPlainText(const std::string& rtf) { return PandocConverted(rtf, "plain"); }

// What LibreOffice makes of a Rich Text document, converted headless to
// `filter` ("txt:Text", "html") in a folder of its own; empty on failure.
inline std::string LibreOfficeConverted(const std::string& rtf, const std::string& filter) {
    char dir[] = "/tmp/velmora-soffice-XXXXXX";
    if (!mkdtemp(dir)) return "";
    const std::string folder = dir;
    FILE* f = fopen((folder + "/doc.rtf").c_str(), "wb");
    if (!f) return "";
    fwrite(rtf.data(), 1, rtf.size(), f);
    fclose(f);
    Output("cd " + folder + " && timeout 90 soffice -env:UserInstallation=file://" + folder +
           "/profile --headless --convert-to " + filter + " doc.rtf >/dev/null 2>&1");
    const std::string extension = filter.substr(0, filter.find(':'));
    const std::string out = Output("cat " + folder + "/doc." + extension + " 2>/dev/null");
    Output("rm -rf " + folder);
    return out;
}

// LibreOffice's plain text of a Rich Text document (empty on failure).
inline std::string LibreOfficeText(const std::string& rtf) {
    return LibreOfficeConverted(rtf, "txt:Text");
}

// Article `number` in reading order, normalised.
inline std::vector<std::string> ExpectedLines(uint16_t number) {
    std::vector<std::string> lines = Normalised(ReadingOrder(number));
    EXPECT_FALSE(lines.empty());
    return lines;
}

inline std::string CopiedRichText(uint16_t article) {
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

// The copy as other programs on an X desktop get it, read with xclip. Runs
// only as the test "clipboard_desktop", which starts this program once
// more on a private X server (scripts/on-xvfb) and sets VELMORA_TEST_X11.
class DesktopClipboardTest : public ::testing::Test {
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

public:
    // What `xclip -o` prints for `target`; *ok tells whether it succeeded.
    static std::string Xclip(const std::string& target, bool* ok = nullptr) {
        return Output("timeout 5 xclip -selection clipboard -o -t " + target + " 2>/dev/null", ok);
    }
};

}  // namespace cliptest
