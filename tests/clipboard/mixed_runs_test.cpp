// SPDX-License-Identifier: MIT
// Latin words, numbers and punctuation inside a Hebrew run: stored in
// screen order by the book compiler's bidi step, they come back in the
// order they were written, in the text copy, the Rich Text and the plain
// text of --print.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "clipboard/export.h"
#include "clipboard/plaintext.h"
#include "platform/api/windows.h"
#include "platform/sys/sys.h"
#include "tools/bookc/source.h"
#include "view/textview.h"

namespace {

std::u16string Utf8ToWide(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += c;
            i += 1;
        } else {
            out += static_cast<char16_t>(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
            i += 2;
        }
    }
    return out;
}

// One Hebrew paragraph holding `logical` as the book compiler stores it.
std::vector<uint8_t> HebrewParagraph(const std::string& logical) {
    std::string screen, what;
    EXPECT_TRUE(HebrewToScreen(logical, &screen, &what)) << what;
    std::vector<uint8_t> text = {0x11, 0x00};
    text.insert(text.end(), screen.begin(), screen.end());
    text.insert(text.end(), {0, 0});
    return text;
}

// The Rich Text escapes of a reading-order line, as the copy writes them.
std::string RtfBody(const std::u16string& line) {
    std::u16string withBreak = line + u"\r\n";
    std::string out(WideTextToRtf(withBreak.c_str(), nullptr) + 1, 0);
    out.resize(WideTextToRtf(withBreak.c_str(), out.data()));
    return out;
}

class MixedRuns : public ::testing::Test {
protected:
    void SetUp() override {
        AppState = AppStateRecord{};
        AppState.font.FontAsciiBase = 0x5D0;
        AppState.Flags = kFlagsDefault;
        PlatClipboardReset();
    }
    void TearDown() override { PlatClipboardReset(); }
};

TEST_F(MixedRuns, ComeOutInTheOrderTheyWereWritten) {
    const char* cases[] = {
        "מקש ENTER, מוצא",      // a Latin word and a comma after it
        "לחץ ENTER KEY כאן",    // two Latin words with a space between
        "פרק 12 פסוק 3",        // numbers
        "בשנים 1984-1985 היה",  // a number range
        "מחיר: 3.50 בלבד.",     // a decimal number, a colon, a full stop
        "(ENTER) בסוגריים",     // brackets at the run's start
        "סוף (ABC)",            // brackets at the run's end
        "[12] מספר",            // a number in brackets
        "A B C שלום",           // Latin before the Hebrew
        "שלום A B C",           // Latin after it
        "שלום, עולם!",          // punctuation only
        "1+2=3 חשבון",          // a sum
        "ENTER",                // nothing but Latin
        "הערה (ראה 3, 4) כאן",  // Hebrew and numbers in brackets
        "ABC (DEF) שלום",       // brackets inside a Latin run
        "שלום ABC (DEF)",       // the same at the run's end
    };
    for (const char* logical : cases) {
        SCOPED_TRACE(logical);
        const std::vector<uint8_t> text = HebrewParagraph(logical);
        const std::u16string expected = Utf8ToWide(logical);

        // The plain text of --print and of the desktop's text form.
        EXPECT_EQ(ArticleToPlainText(text.data()), expected + u"\n");
        EXPECT_EQ(PlainTextToUtf8(ArticleToPlainText(text.data())), std::string(logical) + "\n");

        // The Rich Text of Copy.
        TextView view{};
        view.text = const_cast<uint8_t*>(text.data());
        CopyArticle(&view, 0);
        ASSERT_TRUE(OpenClipboard(nullptr));
        const auto* rtf = static_cast<const char*>(
            GetClipboardData(RegisterClipboardFormatW(u"Rich Text Format")));
        ASSERT_NE(rtf, nullptr);
        // The body follows the paragraph's format.
        EXPECT_NE(std::string(rtf).find(std::string(kRtfHeader) + RtfParagraphControl(text[0]) +
                                        RtfBody(expected)),
                  std::string::npos)
            << rtf;
        CloseClipboard();
    }
}

}  // namespace
