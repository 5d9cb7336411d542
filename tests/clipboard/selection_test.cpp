// SPDX-License-Identifier: MIT
// The text of a selection: whole verses with their citation when it
// crosses verses, the exact words within one verse, the records' text
// outside the verses, nothing without a selection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "clipboard/plaintext.h"
#include "clipboard/selection.h"
#include "content/book.h"
#include "content/records.h"
#include "content/verses.h"
#include "platform/res/restable.h"
#include "view/textview.h"

namespace {

constexpr uint16_t kRuth3 = 47;

class Selection : public ::testing::Test {
protected:
    void SetUp() override {
        VelmoraRegisterBuiltinResources();
        int code = 0;
        text_ = LoadBookText(kRuth3, &code);
        ASSERT_NE(text_, nullptr);
        view_.text = text_;
        view_.textLength = TextLength(text_);
        verses_ = ListVerses(text_, view_.textLength);
        ASSERT_EQ(verses_.size(), 18u);
    }
    void TearDown() override { free(text_); }
    std::string Selected(uint32_t start, uint32_t end, bool selection = true) {
        view_.hitStart = static_cast<uint16_t>(start);
        view_.hitEnd = static_cast<uint16_t>(end);
        view_.viewFlags = selection ? kViewSelection : 0;
        return PlainTextToUtf8(SelectionToPlainText(&view_));
    }
    // The string of verse n (1-based): where it starts and ends.
    uint32_t Start(int n) const { return verses_[n - 1].offset + 2u; }
    uint32_t End(int n) const { return verses_[n - 1].next - 1u; }

    uint8_t* text_ = nullptr;
    TextView view_{};
    std::vector<VerseRecord> verses_;
};

TEST_F(Selection, WholeVersesOrTheExactWordsThenTheCitation) {
    const std::string whole = Selected(Start(3), End(3));
    EXPECT_EQ(whole.rfind("ג ורחצת וסכת ושמת", 0), 0u) << whole;
    EXPECT_NE(whole.find(":\n\n(רות ג, ג)\n"), std::string::npos) << whole;

    // From inside verse 3 into verse 4: both verses whole.
    const std::string two = Selected(Start(3) + 5, Start(4) + 3);
    EXPECT_EQ(two.rfind("ג ורחצת", 0), 0u) << two;
    EXPECT_NE(two.find("\n\nד "), std::string::npos) << two;
    EXPECT_NE(two.find("(רות ג, ג–ד)\n"), std::string::npos) << two;

    // The stored string is in screen order: its last bytes are the verse's
    // first words in reading order, the label and "ורחצת".
    const std::string words = Selected(End(3) - 7, End(3));
    EXPECT_EQ(words, "ג ורחצת\n\n(רות ג, ג)\n");
}

TEST_F(Selection, OutsideVersesOrWithoutASelection) {
    TextRecord heading;
    ASSERT_TRUE(FindHeading(text_, view_.textLength, &heading));
    EXPECT_EQ(Selected(heading.textOffset, heading.textOffset + heading.textLength),
              "רות פרק ג\n\n");
    EXPECT_EQ(Selected(Start(3), End(3), false), "") << "a search hit is no selection";
    EXPECT_EQ(Selected(Start(3), Start(3)), "");
}

}  // namespace
