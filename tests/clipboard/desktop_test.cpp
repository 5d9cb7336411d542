// SPDX-License-Identifier: MIT
// The clipboard as other programs on an X desktop see it: the forms a copy
// offers, Append onto what another program copied, and the hand-over to a
// clipboard manager at exit. Runs only as the test "clipboard_desktop" on a
// private X server (see extra.cmake), with xclip.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "clipboard/plaintext.h"
#include "clipboard/rtfgroup.h"
#include "clipboard_reading.h"
#include "platform/sys/x11_selection.h"
#include "reader_tools.h"

namespace {

using cliptest::DesktopClipboardTest;
using cliptest::Output;

// A helper program (the test clipboard manager) running until the end of
// the test; Start waits for its first line, "ready".
class Helper {
public:
    ~Helper() { Stop(); }
    bool Start(const char* mode) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            execl(CLIPBOARD_MANAGER_PATH, CLIPBOARD_MANAGER_PATH, mode,
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
        return pid_ > 0 && ReadLine() == "ready";
    }
    std::string ReadLine() {
        std::string line;
        char c;
        while (read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Stops the helper and gives the lines it printed that were not read.
    std::vector<std::string> StopAndReadRest() {
        std::vector<std::string> lines;
        if (pid_ <= 0) return lines;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        std::string all;
        char buffer[256];
        ssize_t n;
        while ((n = read(out_, buffer, sizeof buffer)) > 0) all.append(buffer, n);
        close(out_);
        for (size_t at = 0; at < all.size();) {
            const size_t end = all.find('\n', at);
            lines.push_back(all.substr(at, end - at));
            at = end == std::string::npos ? all.size() : end + 1;
        }
        return lines;
    }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            close(out_);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

uint8_t* Article(uint16_t number) {
    int code = 0;
    uint8_t* text = LoadBookText(number, &code);
    EXPECT_NE(text, nullptr);
    return text;
}

void CopyOf(uint16_t number, int append) {
    TextView view{};
    view.text = Article(number);
    if (view.text) CopyArticle(&view, append);
    free(view.text);
}

std::string PlainOf(uint16_t number) {
    uint8_t* text = Article(number);
    const std::string out =
        text ? PlainTextToUtf8(ArticleToPlainText(text, kPlainWithoutBackLink)) : "";
    free(text);
    return out;
}

std::set<std::string> TargetsOffered() {
    std::set<std::string> out;
    for (const std::string& line : cliptest::Lines(DesktopClipboardTest::Xclip("TARGETS")))
        out.insert(line);
    return out;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// xclip takes the clipboard with `data` as `target` and serves it from the
// background until someone else takes it. With `readable` the reader's
// clipboard is waited for until it holds that copy.
void ForeignCopy(const std::string& data, const std::string& target, bool readable = true) {
    char path[] = "/tmp/velmora-foreign-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(fd);
    ASSERT_EQ(
        std::system(("xclip -selection clipboard -t " + target + " -i " + path + " >/dev/null 2>&1")
                        .c_str()),
        0);
    unlink(path);
    if (!readable) {
        usleep(300000);  // for the reader to hear that it lost the clipboard
        return;
    }
    // The clipboard notices the new owner at its next opening.
    for (int i = 0; i < 100 && !IsClipboardFromDesktop(); ++i) usleep(20000);
    ASSERT_TRUE(IsClipboardFromDesktop());
}

using DesktopForms = DesktopClipboardTest;

TEST_F(DesktopForms, CopyAndAppendOfferTextAndRichTextByTheSetting) {
    const std::set<std::string> text = {"TARGETS",
                                        "TIMESTAMP",
                                        "MULTIPLE",
                                        "UTF8_STRING",
                                        "STRING",
                                        "TEXT",
                                        "text/plain;charset=utf-8"};
    std::set<std::string> both = text;
    both.insert({"text/rtf", "application/rtf"});
    const struct {
        int32_t base;
        int append;
        const std::set<std::string>& targets;
    } cases[] = {{0x5D0, 0, both}, {0x5D0, 1, both}, {0xE0, 0, text}, {0xE0, 1, text}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.base << " append " << c.append);
        AppState.font.FontAsciiBase = c.base;
        CopyOf(2, c.append);
        EXPECT_EQ(TargetsOffered(), c.targets);
        bool ok = false;
        EXPECT_FALSE(DesktopClipboardTest::Xclip("UTF8_STRING", &ok).empty());
        EXPECT_TRUE(ok);
    }
}

TEST_F(DesktopForms, AppendedArticlesFollowALineOfStarsInTheText) {
    AppState.font.FontAsciiBase = 0x5D0;
    CopyOf(2, 0);
    CopyOf(3, 1);
    EXPECT_EQ(Xclip("UTF8_STRING"), PlainOf(2) + "*  *  *  *  *\n\n" + PlainOf(3));
}

TEST_F(DesktopForms, OldClientsGetLatin1WithAQuestionMarkForTheRest) {
    const std::u16string text = u"caf\u00E9 \u05E9\u05DC \u20AC!";
    void* block = LocalAlloc(LMEM_MOVEABLE, (text.size() + 1) * 2);
    memcpy(block, text.c_str(), (text.size() + 1) * 2);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    EXPECT_EQ(Xclip("STRING"), "caf\xE9 ?? ?!");
    EXPECT_EQ(Xclip("TEXT"), "caf\xE9 ?? ?!");
    EXPECT_EQ(Xclip("UTF8_STRING"), "caf\xC3\xA9 \xD7\xA9\xD7\x9C \xE2\x82\xAC!");
}

using DesktopAppend = DesktopClipboardTest;

std::vector<std::string> WithoutStars(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& line) {
        return line.find_first_not_of("* ") == std::string::npos;
    });
    return lines;
}

TEST_F(DesktopAppend, OntoAnotherProgramsRichTextMakesOneDocument) {
    if (!cliptest::OnPath("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    AppState.font.FontAsciiBase = 0x5D0;
    const std::string foreign =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Words from elsewhere.\\par\r\n"
        "A second paragraph.\\par\r\n}\r\n";
    ForeignCopy(foreign, "text/rtf");
    CopyOf(2, 1);
    const std::string rtf = Xclip("text/rtf");
    EXPECT_EQ(cliptest::Count(rtf, "{\\rtf1"), 1u) << rtf;
    std::vector<std::string> expected = {"Words from elsewhere.", "A second paragraph.",
                                         "* * * * *"};
    for (const std::string& line : cliptest::ExpectedLines(2)) expected.push_back(line);
    // LibreOffice writes a byte order mark first, and the spaces between
    // the stars as six-per-em spaces (U+2006) and spaces.
    std::string text = cliptest::LibreOfficeText(rtf);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    for (size_t at = text.find("\xE2\x80\x86"); at != std::string::npos;
         at = text.find("\xE2\x80\x86", at))
        text.replace(at, 3, " ");
    EXPECT_EQ(cliptest::Normalised(cliptest::Lines(text)), expected);
    // pandoc takes the first star after "\b" for part of the control word:
    // the line of stars is left out of its comparison.
    EXPECT_EQ(WithoutStars(cliptest::Normalised(cliptest::Lines(cliptest::PandocPlainText(rtf)))),
              WithoutStars(expected));
}

TEST_F(DesktopAppend, OntoAnotherProgramsPlainTextStartsADocumentWithIt) {
    AppState.font.FontAsciiBase = 0x5D0;
    ForeignCopy("Copied in a terminal\nover two lines", "UTF8_STRING");
    CopyOf(2, 1);
    std::vector<std::string> expected = {"Copied in a terminal", "over two lines"};
    for (const std::string& line : cliptest::ExpectedLines(2)) expected.push_back(line);
    const std::string rtf = Xclip("text/rtf");
    EXPECT_EQ(rtf.compare(0, strlen(kRtfHeader), kRtfHeader), 0) << rtf;
    EXPECT_EQ(cliptest::Normalised(cliptest::Lines(cliptest::PandocPlainText(rtf))), expected);
    EXPECT_EQ(Xclip("UTF8_STRING"), "Copied in a terminal\nover two lines\n" + PlainOf(2));
}

TEST_F(DesktopAppend, LargeCopiesAreTakenInPiecesUpToTheBound) {
    AppState.font.FontAsciiBase = 0x5D0;
    // xclip hands over more than a megabyte in pieces (INCR).
    std::string large;
    while (large.size() < 1500000) large += "A line copied in another program.\n";
    ForeignCopy(large, "UTF8_STRING");
    CopyOf(2, 1);
    const std::string text = Xclip("UTF8_STRING");
    EXPECT_EQ(text.size(), large.size() + PlainOf(2).size());
    EXPECT_EQ(text.compare(0, large.size(), large), 0);

    // Beyond the bound the article is copied alone.
    std::string huge;
    while (huge.size() <= X11Selection::kMaxForeignBytes) huge += large;
    ForeignCopy(huge, "UTF8_STRING", false);
    CopyOf(2, 1);
    EXPECT_EQ(Xclip("UTF8_STRING"), PlainOf(2));
}

TEST_F(DesktopAppend, AnOwnerThatDoesNotAnswerIsAskedOnceAndLeavesTheArticleAlone) {
    AppState.font.FontAsciiBase = 0x5D0;
    CopyOf(2, 0);
    const std::string alone = Xclip("text/rtf");
    Helper owner;
    ASSERT_TRUE(owner.Start("--hold-clipboard"));
    const auto start = std::chrono::steady_clock::now();
    CopyOf(2, 1);
    // One question (the Rich Text; the text is not asked of an owner that
    // did not answer the first), waited for at most the fetch's time, with
    // room for a loaded machine.
    EXPECT_LT(SecondsSince(start), X11Selection::kForeignWaitMs / 1000.0 + 0.3);
    EXPECT_EQ(owner.StopAndReadRest(), std::vector<std::string>{"asked text/rtf"});
    EXPECT_EQ(Xclip("text/rtf"), alone);
    EXPECT_EQ(Xclip("UTF8_STRING"), PlainOf(2));
}

// Rich Text that is not one whole document is not built on: the article
// goes onto the clipboard as if copied alone.
TEST_F(DesktopAppend, BrokenRichTextFromAnotherProgramIsNotBuiltOn) {
    AppState.font.FontAsciiBase = 0x5D0;
    CopyOf(2, 0);
    const std::string alone = Xclip("text/rtf");
    const char* const broken[] = {
        "{\\rtf1 first}trailing junk", "{\\rtf1 a}}}}}",
        "{\\rtf1 {\\b unclosed",       "{\\rtf1 {\\*\\comment x",
        "plain words, not Rich Text",  "{\\rtf1 a\\}",
    };
    for (const char* foreign : broken) {
        SCOPED_TRACE(foreign);
        ForeignCopy(foreign, "text/rtf");
        CopyOf(2, 1);
        EXPECT_EQ(Xclip("text/rtf"), alone);
    }
    // A whole document is kept, and the article goes inside its group.
    ForeignCopy("{\\rtf1 first}\r\n", "text/rtf");
    CopyOf(2, 1);
    const std::string joined = Xclip("text/rtf");
    EXPECT_EQ(joined.compare(0, 13, "{\\rtf1 first\\"), 0) << joined;
    EXPECT_TRUE(IsOneRichTextGroup(joined.data(), joined.size())) << joined;
}

using DesktopHandOver = DesktopClipboardTest;

TEST_F(DesktopHandOver, ACopyOutlivesUsUnderAClipboardManager) {
    // A manager that asks for each form, and one that asks for all at once.
    for (const char* mode : {"--keep", "--keep-multiple"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(PlatClipboardUseX11(getenv("DISPLAY")));
        Helper manager;
        ASSERT_TRUE(manager.Start(mode));
        AppState.font.FontAsciiBase = 0x5D0;
        CopyOf(2, 0);
        const std::string rtf = Xclip("text/rtf");
        ASSERT_FALSE(rtf.empty());
        EXPECT_TRUE(PlatClipboardHandOver());
        EXPECT_EQ(manager.ReadLine(), "saved 6");
        PlatClipboardUseX11(nullptr);  // as at exit: our selection owner is gone
        EXPECT_EQ(Xclip("text/rtf"), rtf);
        EXPECT_EQ(Xclip("UTF8_STRING"), PlainOf(2));
        EXPECT_EQ(Xclip("STRING").substr(0, 4), "??? ");
    }
}

TEST_F(DesktopHandOver, ExitWaitsForAManagerOnlySoLong) {
    AppState.font.FontAsciiBase = 0x5D0;
    CopyOf(2, 0);
    // No manager: nothing to wait for.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PlatClipboardHandOver());
    EXPECT_LT(SecondsSince(start), 1.0);
    // A manager that never answers: the bound, and not much more.
    Helper manager;
    ASSERT_TRUE(manager.Start("--silent"));
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PlatClipboardHandOver());
    const double waited = SecondsSince(start);
    EXPECT_GE(waited, kHandOverMilliseconds / 1000.0 - 0.1);
    EXPECT_LT(waited, kHandOverMilliseconds / 1000.0 + 1.0);
}

}  // namespace
