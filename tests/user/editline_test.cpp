// SPDX-License-Identifier: MIT
// An edit box's line on the screen: the order its characters show in, the
// paragraph direction, where the caret shows, how the arrow keys walk it
// and where a click puts the caret. The screen texts read from the left;
// "|" marks the caret's slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/editline.h"

namespace {

using wm::LineDirection;

std::u16string WithCaret(const wm::ShownLine& line, const std::u16string& text, size_t caret) {
    std::u16string screen = wm::ScreenText(line, text.c_str());
    screen.insert(wm::CaretSlot(line, caret), 1, u'|');
    return screen;
}

TEST(EditLine, ShowsTheLineInScreenOrderWithTheCaretAtItsCharactersLeadingEdge) {
    struct Case {
        const char16_t* text;
        LineDirection direction;
        size_t caret;
        const char16_t* screen;
        bool rtl;
    };
    const Case cases[] = {
        // Hebrew runs from the right; the end of the text is at the left.
        {u"רות ג ג", LineDirection::Auto, 7, u"|ג ג תור", true},
        {u"רות ג ג", LineDirection::Auto, 0, u"ג ג תור|", true},
        {u"רות ג ג", LineDirection::Auto, 2, u"ג ג ת|ור", true},
        // A number in Hebrew keeps its order, at the left of the book's name;
        // the caret after it stays beside its last digit, the one before it at
        // the number's left, the one before the space right of the space.
        {u"שמות 20:2", LineDirection::Auto, 9, u"20:2| תומש", true},
        {u"שמות 20:2", LineDirection::Auto, 5, u"|20:2 תומש", true},
        {u"שמות 20:2", LineDirection::Auto, 4, u"20:2 |תומש", true},
        {u"שמות 20:2", LineDirection::Auto, 7, u"20|:2 תומש", true},
        // A Hebrew word in a Latin line is turned round in place.
        {u"Ruth רות go", LineDirection::Auto, 5, u"Ruth תור| go", false},
        {u"Ruth רות go", LineDirection::Auto, 7, u"Ruth ת|ור go", false},
        {u"abc", LineDirection::Auto, 1, u"a|bc", false},
        // No letter with a direction: the box's own direction decides.
        {u"20:2", LineDirection::Auto, 4, u"20:2|", false},
        {u"20:2", LineDirection::AutoRightToLeft, 4, u"20:2|", true},
        {u"", LineDirection::AutoRightToLeft, 0, u"|", true},
        {u"", LineDirection::Auto, 0, u"|", false},
        // Right to left whatever it holds: a Latin word still reads left to
        // right, with a trailing space on its left.
        {u"ab ", LineDirection::RightToLeft, 3, u"| ab", true},
        {u"Genesis", LineDirection::AutoRightToLeft, 7, u"Genesis|", false},
    };
    for (const Case& c : cases) {
        const std::u16string text = c.text;
        SCOPED_TRACE(std::string(text.begin(), text.end()) + " caret " + std::to_string(c.caret));
        const wm::ShownLine line = wm::ShowLine(text.c_str(), text.size(), c.direction);
        EXPECT_EQ(WithCaret(line, text, c.caret), c.screen);
        EXPECT_EQ(line.rtl, c.rtl);
    }
}

// Each run holds characters that follow each other in the text, and the
// runs together hold each character once.
TEST(EditLine, RunsCoverTheLineOnceInScreenOrder) {
    const std::u16string text = u"שמות 20:2 and (ב)";
    const wm::ShownLine line = wm::ShowLine(text.c_str(), text.size(), LineDirection::Auto);
    std::vector<int> seen(text.size(), 0);
    size_t cell = 0;
    for (const wm::ShownRun& r : line.runs) {
        for (size_t k = 0; k < r.length; ++k) {
            const size_t i = r.rtl ? r.start + r.length - 1 - k : r.start + k;
            ++seen[i];
            EXPECT_EQ(line.cellOf[i], cell++) << i;
            EXPECT_EQ(line.rtlAt[i], r.rtl) << i;
        }
    }
    EXPECT_EQ(cell, text.size());
    EXPECT_EQ(seen, std::vector<int>(text.size(), 1));
    EXPECT_GE(line.runs.size(), 3u);
}

// The arrow keys walk the slots from one end of the line to the other:
// Right toward the right on the screen, which in Hebrew is back through
// the text, and across a number the other way.
TEST(EditLine, ArrowKeysStepSlotBySlotOnTheScreen) {
    struct Case {
        const char16_t* text;
        size_t from;
        bool toRight;
        std::vector<size_t> steps;
    };
    const Case cases[] = {
        {u"רות", 3, true, {2, 1, 0, 0}},
        {u"רות", 0, false, {1, 2, 3, 3}},
        {u"abc", 0, true, {1, 2, 3, 3}},
        // ש מ ו ת, a space, 2 0: leftwards from the start reaches the space,
        // then the end of the number, then back through it to its start.
        {u"שמות 20", 0, false, {1, 2, 3, 4, 7, 6, 5, 5}},
        {u"שמות 20", 5, true, {6, 7, 4, 3, 2, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::u16string text = c.text;
        SCOPED_TRACE(std::string(text.begin(), text.end()) + " from " + std::to_string(c.from));
        const wm::ShownLine line = wm::ShowLine(text.c_str(), text.size(), LineDirection::Auto);
        std::vector<size_t> got;
        size_t pos = c.from;
        for (size_t k = 0; k < c.steps.size(); ++k)
            got.push_back(pos = wm::StepOnScreen(line, pos, c.toRight));
        EXPECT_EQ(got, c.steps);
    }
}

// A click goes to the nearest slot a caret position shows at.
TEST(EditLine, AClickPutsTheCaretAtTheNearestSlot) {
    const std::u16string text = u"שמות 20";
    const wm::ShownLine line = wm::ShowLine(text.c_str(), text.size(), LineDirection::Auto);
    const std::vector<int> slotX = {0, 10, 20, 30, 40, 50, 60, 70};
    struct Case {
        int x;
        size_t pos;
    };
    const Case cases[] = {{-5, 5}, {4, 5}, {16, 7}, {36, 3}, {69, 0}, {200, 0}};
    for (const Case& c : cases) EXPECT_EQ(wm::PositionNearest(line, slotX, c.x), c.pos) << c.x;
}

}  // namespace
