// SPDX-License-Identifier: MIT
// The clipboard: the store and its ownership rules, the local heap, and the
// desktop side on a real X server (Xvfb) read with xclip.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/api/windows.h"
#include "platform/backend/backend.h"
#include "platform/sys/sys.h"
#include "platform/user/hooks.h"

namespace {

// Returns a zero-terminated heap block that the caller owns until SetClipboardData accepts it. The
// size counts bytes, two per unit plus the terminator: "first" takes (5 + 1) * 2 = 12.
HANDLE TextBlock(const std::u16string& text) {
    auto* block = static_cast<char16_t*>(LocalAlloc(LMEM_MOVEABLE, (text.size() + 1) * 2));
    text.copy(block, text.size());
    // u16string::copy writes no terminator and LMEM_MOVEABLE memory is not zeroed, so the end has
    // to be set by hand.
    block[text.size()] = 0;
    return block;
}

HANDLE BytesBlock(const std::string& bytes) {
    auto* block = static_cast<char*>(LocalAlloc(LMEM_MOVEABLE, bytes.size() + 1));
    std::memcpy(block, bytes.c_str(), bytes.size() + 1);
    return block;
}

// Puts text and (when given) Rich Text on the clipboard as the export does.
void Put(const std::u16string* text, const std::string* rtf) {
    // A failed ASSERT leaves only Put, not the test that called it; gtest allows it here because
    // Put returns void.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Emptying first means a format not given to this call is gone afterwards, even if an earlier
    // Put had set it.
    ASSERT_TRUE(EmptyClipboard());
    if (text) {
        ASSERT_NE(SetClipboardData(CF_UNICODETEXT, TextBlock(*text)), nullptr);
    }
    if (rtf) {
        // The format is looked up by name on each use, since registering the same name again gives
        // the same number. Once accepted, the block is not freed here.
        ASSERT_NE(SetClipboardData(RegisterClipboardFormatW(u"Rich Text Format"), BytesBlock(*rtf)),
                  nullptr);
    }
    ASSERT_TRUE(CloseClipboard());
}

class ClipboardTest : public ::testing::Test {
protected:
    // Clipboard contents outlive a single test within the process, so they are reset both before
    // and after each one.
    void SetUp() override { PlatClipboardReset(); }
    void TearDown() override {
        // This also runs for tests that never switched X11 on, so a null display has to be
        // harmless then.
        PlatClipboardUseX11(nullptr);
        PlatClipboardReset();
    }
};

TEST_F(ClipboardTest, FormatsRoundTripInProcess) {
    UINT rtf = RegisterClipboardFormatW(u"Rich Text Format");
    // Registered formats are numbered from 0xC000 up, clear of the predefined ones such as
    // CF_UNICODETEXT.
    EXPECT_GE(rtf, 0xC000u);
    // Names are compared without regard to case.
    EXPECT_EQ(RegisterClipboardFormatW(u"rich text format"), rtf);
    EXPECT_NE(RegisterClipboardFormatW(u"Something Else"), rtf);
    EXPECT_EQ(RegisterClipboardFormatW(u""), 0u);

    std::u16string text = u"\u05e9\u05dc\u05d5\u05dd\r\n";
    std::string rich = "{\\rtf1 x}";
    Put(&text, &rich);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(rtf));

    ASSERT_TRUE(OpenClipboard(nullptr));
    // The block stays the clipboard's: it is read while the clipboard is open and not freed here.
    auto* got = static_cast<const char16_t*>(GetClipboardData(CF_UNICODETEXT));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::u16string(got), text);
    auto* got_rtf = static_cast<const char*>(GetClipboardData(rtf));
    ASSERT_NE(got_rtf, nullptr);
    EXPECT_EQ(std::string(got_rtf), rich);
    // No CF_TEXT form is derived from the Unicode text, unlike on Windows.
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    ASSERT_TRUE(CloseClipboard());

    // An empty text is still our text, not a change made elsewhere.
    std::u16string empty;
    // Even empty text hands over a real block of two bytes, holding just the terminator.
    Put(&empty, &rich);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(rtf));

    // Emptying drops every format.
    Put(nullptr, &rich);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(rtf));
}

TEST_F(ClipboardTest, BlocksHandedOverBelongToTheClipboard) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    HANDLE first = TextBlock(u"first");
    // Success is reported by returning the same handle; null means the block was refused.
    ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, first), first);
    // The owner is the clipboard now: freeing it is refused.
    EXPECT_EQ(LocalFree(first), first);
    EXPECT_EQ(LocalSize(first), 12u);
    // Replacing the format releases the earlier block.
    HANDLE second = TextBlock(u"second");
    ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, second), second);
    // LocalSize gives 0 for a block the heap no longer holds, which shows the release without
    // touching the freed memory.
    EXPECT_EQ(LocalSize(first), 0u);
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(LocalSize(second), 0u);
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, CallsOutsideAnOpenClipboardFail) {
    HANDLE block = TextBlock(u"x");
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), nullptr);
    // LocalFree returns null on success and the handle itself on failure, so null here proves the
    // block was still the caller's to free.
    EXPECT_EQ(LocalFree(block), nullptr) << "the caller still owns a block that was refused";
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());

    ASSERT_TRUE(OpenClipboard(nullptr));
    int not_ours = 0;
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, &not_ours), nullptr) << "only heap blocks are taken";
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, nullptr), nullptr);
    // The clipboard was opened with a null owner; 0x10 is just a handle value that differs from
    // it.
    EXPECT_FALSE(OpenClipboard(reinterpret_cast<HWND>(0x10))) << "held open by another owner";
    ASSERT_TRUE(CloseClipboard());
}

TEST(LocalHeapTest, AllocationsAndBadFrees) {
    auto* zeroed = static_cast<unsigned char*>(LocalAlloc(LPTR, 64));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(zeroed[i], 0);
    // Locking gives back the same address. TextBlock and BytesBlock rely on handles being
    // addresses when they write without locking.
    EXPECT_EQ(LocalLock(zeroed), zeroed);
    EXPECT_EQ(LocalSize(zeroed), 64u);
    EXPECT_EQ(LocalFree(zeroed), nullptr);
    EXPECT_EQ(LocalFree(zeroed), zeroed) << "a second free is refused, not a heap corruption";
    EXPECT_EQ(LocalFree(nullptr), nullptr);
    // A request for zero bytes must still give a handle that can be measured and freed.
    HGLOBAL global = GlobalAlloc(GHND, 0);
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(GlobalSize(global), 0u);
    EXPECT_EQ(GlobalFree(global), nullptr);
}

// The desktop's text clipboard through the backend in use.
TEST_F(ClipboardTest, TextCopiedElsewhereIsReadAsUnicodeText) {
    Backend* backend = PlatCurrentBackend();
    if (!backend || !backend->set_clipboard) GTEST_SKIP() << "no backend in this build yet";
    std::string rich = "{\\rtf1 ours}";
    // Only Rich Text is ours, so any text read below must have come from the backend.
    Put(nullptr, &rich);
    std::string other = "copied in another program \xd7\xa9";
    // Calling the backend directly goes round SetClipboardData, as a copy in another program
    // would. The bytes D7 A9 are UTF-8 for U+05E9.
    backend->set_clipboard(backend, &other, nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto* got = static_cast<const char16_t*>(GetClipboardData(CF_UNICODETEXT));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::u16string(got), u"copied in another program \u05e9");
    EXPECT_EQ(GetClipboardData(RegisterClipboardFormatW(u"Rich Text Format")), nullptr);
    CloseClipboard();
}

// ------------------------------------------------------------ X11 (Xvfb)

bool OnPath(const char* program) {
    std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Starts an X server for each test and reads the clipboard through xclip, a separate process. The
// server picks its own display number and reports it over a pipe, so displays already in use do
// not clash.
class XvfbClipboardTest : public ClipboardTest {
protected:
    void SetUp() override {
        ClipboardTest::SetUp();
        // A skip in SetUp still runs TearDown, which finds server_ at -1 and stops nothing.
        if (!OnPath("Xvfb") || !OnPath("xclip")) GTEST_SKIP() << "Xvfb or xclip is not installed";
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        server_ = ::fork();
        ASSERT_GE(server_, 0);
        if (server_ == 0) {
            ::close(fds[0]);
            // The write end stays open across exec, and Xvfb is told its descriptor number as
            // text.
            std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                     "320x240x24", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb may write the number and its newline separately: read the
        // whole line before closing the pipe, or its second write fails.
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        // If exec fails, the child exits and the last write end closes, so the read ends with no
        // number. This works only because the parent closed its own copy first; otherwise the read
        // would block.
        if (number.empty()) GTEST_SKIP() << "Xvfb did not start";
        display_ = ":" + number;
        ASSERT_TRUE(PlatClipboardUseX11(display_.c_str()));
    }
    void TearDown() override {
        // The X11 side is switched off while the server still runs; only then is the server
        // stopped.
        ClipboardTest::TearDown();
        // The check matters: kill with -1 would signal every process the user may signal.
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            ::waitpid(server_, nullptr, 0);
        }
    }
    // What `xclip -o` prints for a target; *ok tells whether it succeeded.
    std::string Xclip(const std::string& args, bool* ok = nullptr) {
        // The arguments pass through the shell, so a target containing a semicolon must come
        // quoted. This thread waits for xclip's output, so the selection has to be served from
        // elsewhere; the timeout turns a missing answer into a failure instead of a hang.
        std::string cmd = "DISPLAY=" + display_ + " timeout 5 xclip -selection clipboard " + args +
                          " 2>/dev/null";
        FILE* p = ::popen(cmd.c_str(), "r");
        std::string out;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // A nonzero status covers both a refused target and the timeout.
        int status = ::pclose(p);
        if (ok) *ok = status == 0;
        return out;
    }

    pid_t server_ = -1;
    std::string display_;
};

TEST_F(XvfbClipboardTest, OtherProgramsPasteTextAndRichText) {
    std::u16string text = u"\u05e9\u05dc\u05d5\u05dd plain";
    std::string rich = "{\\rtf1\\ansi \\u1513\\u1500 rich\\par\r\n}\r\n";
    Put(&text, &rich);
    EXPECT_EQ(Xclip("-t text/rtf -o"), rich);
    EXPECT_EQ(Xclip("-t UTF8_STRING -o"), "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d plain");
    EXPECT_EQ(Xclip("-t 'text/plain;charset=utf-8' -o"), "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d plain");
    std::string targets = Xclip("-t TARGETS -o");
    EXPECT_NE(targets.find("text/rtf"), std::string::npos) << targets;
    EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;

    // Rich Text alone: no text form is offered.
    Put(nullptr, &rich);
    EXPECT_EQ(Xclip("-t text/rtf -o"), rich);
    EXPECT_EQ(Xclip("-t TARGETS -o").find("UTF8_STRING"), std::string::npos);
    // Starts as true so that only a failing xclip can make the check below pass.
    bool ok = true;
    Xclip("-t UTF8_STRING -o", &ok);
    EXPECT_FALSE(ok);
}

TEST_F(XvfbClipboardTest, TextCopiedInAnotherProgramReplacesOurs) {
    std::u16string text = u"ours";
    std::string rich = "{\\rtf1 ours}";
    Put(&text, &rich);
    // xclip takes the selection and serves it from the background until
    // the reader takes it back.
    std::string cmd = "printf 'from xclip \\327\\251' | DISPLAY=" + display_ +
                      " xclip -selection clipboard -i >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Losing the selection reaches this process asynchronously, so wait up to 100 * 20 ms = 2
    // seconds. Rich Text is polled because Unicode text is available both before and after the
    // change.
    for (int i = 0;
         i < 100 && IsClipboardFormatAvailable(RegisterClipboardFormatW(u"Rich Text Format")); ++i)
        ::usleep(20000);
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto* got = static_cast<const char16_t*>(GetClipboardData(CF_UNICODETEXT));
    ASSERT_NE(got, nullptr);
    // The octal escapes 327 251 in the command are the bytes D7 A9, again U+05E9.
    EXPECT_EQ(std::u16string(got), u"from xclip \u05e9");
    EXPECT_EQ(GetClipboardData(RegisterClipboardFormatW(u"Rich Text Format")), nullptr);
    ASSERT_TRUE(CloseClipboard());

    // Copying again in the reader takes the selection back.
    Put(&text, &rich);
    EXPECT_EQ(Xclip("-t text/rtf -o"), rich);
}

}  // namespace
