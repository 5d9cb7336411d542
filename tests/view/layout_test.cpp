// SPDX-License-Identifier: MIT
// Line layout of the reading view: breaks, Hebrew order, labels, rules,
// links, display lines and the line table.
#include "view_fixture.h"

#include "platform/res/restable.h"
#include "view/backlink.h"

namespace {

struct Line {
    uint16_t offset, length;
};

std::vector<Line> Lines(const TextView* view) {
    std::vector<Line> out;
    for (uint16_t i = 0; i < view->lineCount; ++i)
        out.push_back({view->lines[i].offset, view->lines[i].length});
    return out;
}

std::string Show(const std::vector<Line>& lines) {
    std::string s;
    for (const Line& l : lines)
        s += "(" + std::to_string(l.offset) + "," + std::to_string(l.length) + ")";
    return s;
}

using Layout = ViewTest;

// Page ten characters wide; offsets are absolute (the string starts at 2).
TEST_F(Layout, BreaksLatinAndHebrewAtSpacesAndHyphens) {
    struct Case {
        uint8_t style;
        const char* reading;  // Hebrew cases are stored reversed
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {0x01, "aaaa bbbb cccc", {{2, 9}, {12, 4}}},   // space goes to neither line
        {0x01, "aaaa-bbbbbbb", {{2, 5}, {7, 7}}},      // hyphen stays on the line
        {0x01, "aaaaaaaaaaaaaa", {{2, 10}, {12, 4}}},  // a word wider than the page is cut
        {0x01, "aaaaaaaaaa bb", {{2, 10}, {13, 2}}},   // fit ends on a space
        {0x01, "   aaaa", {{5, 4}}},                   // leading spaces skipped
        {0x01, "-aaaaaaaaaaaa", {{2, 10}, {12, 3}}},   // position 0 is never a break
        {0x01, "a b c d e f g h", {{2, 9}, {12, 5}}},
        // Hebrew: lines from the logical start, falling offsets.
        {0x10, "abcd efgh ijkl", {{7, 9}, {2, 4}}},
        {0x10, "abcd-efghijk", {{9, 5}, {2, 7}}},
        {0x10, "abcdefghijklmn", {{6, 10}, {2, 4}}},
    };
    MakeView(0, 0, 100, 600);
    const int adv = Advance(0x01);
    ASSERT_EQ(adv, Advance(0x10));
    ASSERT_EQ(ResizeTextView(view_, 10 * adv, 600), kViewNoText);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        const std::string s = (c.style & 0x10) ? Stored(c.reading) : c.reading;
        ASSERT_EQ(Lay(TextBuilder().Para(c.style, 0, s)), kViewOk);
        EXPECT_EQ(Show(Lines(view_)), Show(c.lines));
        for (uint16_t i = 0; i < view_->lineCount; ++i) {
            EXPECT_EQ(view_->lines[i].width, view_->lines[i].length * adv);
            EXPECT_EQ(view_->lines[i].x, 0);
        }
    }
}

TEST_F(Layout, AlignsAndIndentsLines) {
    MakeView(20, 0, 200, 600);
    const int adv = Advance(0x01);
    ASSERT_EQ(Lay(TextBuilder()
                      .Para(0x21, 5, "aaaa")    // right, indent 5
                      .Para(0x41, 6, "bbbbbb")  // centred, indent 6
                      .Para(0x61, 7, "cc")      // 0x60 is left too
                      .Para(0x01, 63, "dd")),
              kViewOk);
    ASSERT_EQ(view_->lineCount, 4);
    EXPECT_EQ(view_->lines[0].x, 20 + 200 - 5 - 4 * adv);
    EXPECT_EQ(view_->lines[1].x, 20 + (200 - 6 - 6 * adv) / 2 + 6);
    EXPECT_EQ(view_->lines[2].x, 20 + 7);
    EXPECT_EQ(view_->lines[3].x, 20 + 63);

    // An indent that does not leave room on the page becomes 0.
    ASSERT_EQ(ResizeTextView(view_, 60, 600), kViewOk);
    EXPECT_EQ(view_->lines[view_->lineCount - 1].x, 20);
}

TEST_F(Layout, LabelsHangInTheirMargin) {
    MakeView(0, 0, 100, 600);
    const int adv = Advance(0x01);
    const int margin = Metrics(0x01).tmMaxCharWidth;  // (1 + 1) * max / 2
    ASSERT_EQ(ResizeTextView(view_, margin + 10 * adv, 600), kViewNoText);

    // Latin: the first line starts at the label; the text of every line
    // starts beyond the margin; a continuation keeps that indent and moves
    // it by the change of the indent bits.
    TextBuilder latin;
    latin.Para(0x01, 0x40, "12 aaaa bbbb cccc");
    const uint16_t cont = latin.Next();
    latin.Para(0x01, 0x44, " dddd");
    latin.Para(0x01, 0x40, "34");  // only the label
    ASSERT_EQ(Lay(latin), kViewOk);
    ASSERT_EQ(view_->lineCount, 4);
    EXPECT_EQ(Show(Lines(view_)),
              Show({{2, 9}, {15, 4}, {uint16_t(cont + 3), 4}, {uint16_t(cont + 10), 0}}));
    EXPECT_EQ(view_->lines[0].labelMargin, margin);
    EXPECT_EQ(view_->lines[0].x, margin);
    EXPECT_EQ(view_->lines[1].labelMargin, 0);
    EXPECT_EQ(view_->lines[1].x, margin);
    EXPECT_EQ(view_->lines[2].labelMargin, 0);
    EXPECT_EQ(view_->lines[2].x, margin + 4);
    EXPECT_EQ(view_->lines[3].labelMargin, margin);

    // Hebrew, right-aligned: the label is the first word in reading order,
    // stored last; the first line's segment holds it.
    const std::string reading = "ab cdef ghij klmn";
    ASSERT_EQ(Lay(TextBuilder().Para(0x30, 0x40, Stored(reading))), kViewOk);
    ASSERT_EQ(view_->lineCount, 2);
    EXPECT_EQ(Show(Lines(view_)), Show({{7, 9}, {2, 4}}));
    EXPECT_EQ(view_->lines[0].labelMargin, margin);
    EXPECT_EQ(view_->lines[0].x, margin + 10 * adv - margin - 9 * adv);
    EXPECT_EQ(view_->lines[1].x, margin + 10 * adv - margin - 4 * adv);
}

TEST_F(Layout, RuleWidths) {
    struct Case {
        uint8_t w;
        uint16_t width;
    };
    const Case cases[] = {{1, 1},     {160, 160}, {161, 4},  {185, 120},
                          {210, 240}, {211, 240}, {255, 240}};
    MakeView(10, 0, 240, 600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        ASSERT_EQ(
            Lay(TextBuilder().Para(0x01, 0, "a").Rule(0xC7, c.w).Rule(0xA7, c.w).Rule(0x87, c.w)),
            kViewOk);
        ASSERT_EQ(view_->lineCount, 4);
        const LineEntry& centred = view_->lines[1];
        EXPECT_EQ(centred.width, c.width);
        EXPECT_EQ(centred.length, 0);
        EXPECT_EQ(centred.offset, 6);  // the record's third byte
        EXPECT_EQ(centred.x, 10 + (240 - c.width) / 2);
        EXPECT_EQ(view_->lines[2].x, 10 + 240 - c.width);
        EXPECT_EQ(view_->lines[3].x, 10);
    }
}

TEST_F(Layout, LinksKeepTheirStyleAndSmallType) {
    MakeView(0, 0, 100, 600);
    const int small = Advance(0x02);
    ASSERT_EQ(ResizeTextView(view_, 10 * small, 600), kViewNoText);
    TextBuilder b;
    b.Para(0x01, 0, "a");
    const uint16_t link = b.Next();
    b.Link(0xC7, 5, "aaaa bbbb cccc");
    b.Link(0xC7, 0, "never shown");
    const uint16_t hebrew = b.Next();
    b.Link(0xD7, kBackLinkTarget, Stored("xy"));
    ASSERT_EQ(Lay(b), kViewOk);
    ASSERT_EQ(view_->lineCount, 4);
    const LineEntry* l = view_->lines;
    EXPECT_EQ(Show(Lines(view_)), Show({{2, 1},
                                        {uint16_t(link + 3), 9},
                                        {uint16_t(link + 13), 4},
                                        {uint16_t(hebrew + 4), 2}}));
    EXPECT_EQ(l[1].style, 0x47);  // not the last line of the link
    EXPECT_EQ(l[2].style, 0xC7);
    EXPECT_EQ(l[1].linkTarget, 5);
    EXPECT_EQ(l[2].linkTarget, 5);
    EXPECT_EQ(l[3].linkTarget, kBackLinkTarget);
    // The article's last line has no blank line; the back link shows the
    // interface's words, here English, in Latin type.
    EXPECT_EQ(l[3].style, 0x47);
    EXPECT_EQ(l[1].height, Height(0x02));
    EXPECT_EQ(l[1].width, 9 * small);
    EXPECT_EQ(l[1].x, (10 * small - 9 * small) / 2);
    EXPECT_NE(view_->linkHits, nullptr);
}

// The back link shows the string table's words in the interface language,
// whatever the article stores, laid out as a run of their script; the
// stored text stays as it is.
TEST_F(Layout, TheBackLinkShowsTheInterfaceLanguagesWords) {
    VelmoraRegisterBuiltinResources();
    const struct {
        LANGID language;
        std::vector<uint8_t> shown;  // the words as a stored run
        bool hebrew;
    } cases[] = {
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), {'<', '<', ' ', 'B', 'a', 'c', 'k'}, false},
        // חזרה, from left to right in the letter code (0x61 is alef)
        {MAKELANGID(LANG_HEBREW, SUBLANG_HEBREW_ISRAEL), {0x65, 0x79, 0x67, 0x68}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        SetThreadUILanguage(c.language);
        const BackLinkText words = ViewBackLinkText();
        EXPECT_EQ(std::vector<uint8_t>(words.bytes, words.bytes + words.length), c.shown);
        EXPECT_EQ(words.hebrew, c.hebrew);
        MakeView(0, 0, 300, 600);
        TextBuilder b;
        b.Para(0x01, 0, "a");
        const uint16_t back = b.Next();
        b.Link(0xC7, kBackLinkTarget, "<< Back");
        ASSERT_EQ(Lay(b), kViewOk);
        const LineEntry& line = view_->lines[1];
        EXPECT_EQ(line.linkTarget, kBackLinkTarget);
        EXPECT_EQ((line.style & kStyleHebrew) != 0, c.hebrew);
        const int advance = Advance(c.hebrew ? kStyleHebrew | kStyleSmall : kStyleSmall);
        EXPECT_EQ(line.width, static_cast<int>(c.shown.size()) * advance);
        EXPECT_NEAR(line.x, (300 - line.width) / 2, 1);  // centred
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(view_->text) + back + 4, 7), "<< Back");
    }
    SetThreadUILanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
}

TEST_F(Layout, DisplayLinesAndBlankLines) {
    MakeView(0, 0, 300, 600);
    TextBuilder b;
    b.Para(0x81, 0, "aaaa");
    b.Para(0x81, 0, "     ");  // only spaces: no line, no blank line
    b.Para(0x01, 0, "bbbb");
    b.Empty();
    b.Para(0x81, 0, "cccc");  // last: its blank line is dropped
    ASSERT_EQ(Lay(b), kViewOk);
    EXPECT_EQ(view_->lineCount, 3);
    EXPECT_EQ(view_->displayLineCount, 4);
    EXPECT_EQ(view_->lines[0].style, 0x81);
    EXPECT_EQ(view_->lines[2].style, 0x01);
    EXPECT_EQ(view_->lines[3].style, 0);

    // A paragraph's blank line follows its last line only.
    const int adv = Advance(0x01);
    ASSERT_EQ(ResizeTextView(view_, 5 * adv, 600), kViewOk);
    ASSERT_EQ(Lay(TextBuilder().Para(0x81, 0, "aaaa bbbb").Para(0x01, 0, "c")), kViewOk);
    ASSERT_EQ(view_->lineCount, 3);
    EXPECT_EQ(view_->lines[0].style, 0x01);
    EXPECT_EQ(view_->lines[1].style, 0x81);
    EXPECT_EQ(view_->displayLineCount, 4);
}

TEST_F(Layout, LargestTopLine) {
    MakeView(0, 0, 300, 100);
    const int h = Height(0x01);
    ASSERT_EQ(ResizeTextView(view_, 300, 4 * h + h / 2), kViewNoText);
    TextBuilder plain, spaced;
    for (int i = 0; i < 10; ++i) {
        plain.Para(0x01, 0, "aaaa");
        spaced.Para(0x81, 0, "aaaa");
    }
    ASSERT_EQ(Lay(plain), kViewOk);
    EXPECT_EQ(view_->displayLineCount, 10);
    EXPECT_EQ(view_->largestTopLine, 6);

    // 19 display lines; the last four whole lines fit (the blank line that
    // would push the remaining height below zero is not counted).
    ASSERT_EQ(Lay(spaced), kViewOk);
    EXPECT_EQ(view_->displayLineCount, 19);
    EXPECT_EQ(view_->largestTopLine, 15);

    // Fewer lines than a page: 0.
    ASSERT_EQ(Lay(TextBuilder().Para(0x01, 0, "a")), kViewOk);
    EXPECT_EQ(view_->largestTopLine, 0);
    EXPECT_EQ(UpdateLargestTopLine(view_), 0);
}

TEST_F(Layout, TableGrowsPastItsCapacity) {
    MakeView(0, 0, 300, 600, 0);
    EXPECT_EQ(view_->lines, nullptr);
    TextBuilder b;
    for (int i = 0; i < 300; ++i) b.Para(0x01, 0, "aa");
    ASSERT_EQ(Lay(b), kViewOk);
    EXPECT_EQ(view_->lineCapacity, 384);
    EXPECT_EQ(view_->lineCount, 300);
    EXPECT_EQ(view_->lines[299].offset, 299 * 5 + 2);
    EXPECT_EQ(view_->lines[300].style, 0);

    // Exactly at the capacity: the table grows once, to 256 usable entries.
    MakeView(0, 0, 300, 600, 128);
    TextBuilder c;
    for (int i = 0; i < 129; ++i) c.Para(0x01, 0, "aa");
    ASSERT_EQ(Lay(c), kViewOk);
    EXPECT_EQ(view_->lineCapacity, 256);
    EXPECT_EQ(view_->lineCount, 129);
}

TEST_F(Layout, TableStopsGrowingAtSixteenBits) {
    MakeView(0, 0, 300, 600, 0xFFFF);
    ASSERT_EQ(view_->lineCapacity, 0xFFFF);
    view_->lines[0xFFFF].style = 0x01;
    // No room left: the entry being written becomes the end entry.
    EXPECT_EQ(GrowLineTable(view_, 0xFFFF), kViewNoMemory);
    EXPECT_EQ(view_->lineCapacity, 0xFFFF);
    EXPECT_EQ(view_->lines[0xFFFF].style, 0);
}

TEST_F(Layout, LinesAlwaysAdvance) {
    // A page narrower than one character still takes one character a line.
    MakeView(0, 0, 1, 600);
    ASSERT_EQ(Lay(TextBuilder().Para(0x01, 0, "abc de").Para(0x10, 0, Stored("xy"))), kViewOk);
    EXPECT_EQ(Show(Lines(view_)), Show({{2, 1}, {3, 1}, {4, 1}, {6, 1}, {7, 1}, {12, 1}, {11, 1}}));

    // A label margin that takes the whole width.
    MakeView(0, 0, 4, 600);
    ASSERT_EQ(Lay(TextBuilder().Para(0x01, 0xC0, "1 ab")), kViewOk);
    EXPECT_EQ(Show(Lines(view_)), Show({{2, 1}, {5, 1}}));
}

TEST_F(Layout, ResultCodes) {
    EXPECT_EQ(SetViewText(nullptr, nullptr, 1), kViewNoView);
    MakeView(0, 0, 300, 600);
    ASSERT_EQ(Lay(TextBuilder().Para(0x01, 0, "aaaa").Para(0x01, 0, "bbbb")), kViewOk);
    ArticleText* held = view_->text;
    view_->hitStart = 2;
    view_->hitEnd = 4;

    // Refused: first byte 0, or an empty first paragraph. The held text and
    // its lines stay; the refused block is released by the view.
    EXPECT_EQ(SetViewText(view_, TextBuilder().Take(), 1), kViewRefused);
    EXPECT_EQ(SetViewText(view_, TextBuilder().Para(0x01, 0, "").Para(0x01, 0, "a").Take(), 1),
              kViewRefused);
    EXPECT_EQ(view_->text, held);
    EXPECT_EQ(view_->lineCount, 2);
    EXPECT_EQ(view_->hitStart, 0);
    EXPECT_EQ(view_->displayLineCount, 0);

    // A special record first is accepted, even one that shows nothing.
    EXPECT_EQ(Lay(TextBuilder().Empty().Para(0x01, 0, "a")), kViewOk);
    EXPECT_EQ(view_->lineCount, 1);

    // No text: 2; the held text goes only with the release flag.
    held = view_->text;
    EXPECT_EQ(SetViewText(view_, nullptr, 0), kViewNoText);
    EXPECT_EQ(view_->text, held);
    EXPECT_EQ(SetViewText(view_, nullptr, 1), kViewNoText);
    EXPECT_EQ(view_->text, nullptr);
    EXPECT_EQ(PaintPage(view_, 1), -1);
}

TEST_F(Layout, FontsAreCachedByKey) {
    MakeView(0, 0, 300, 600);
    auto entries = [&] {
        int n = 0;
        for (ViewFontEntry* e = view_->fonts; e; e = e->next) ++n;
        return n;
    };
    ASSERT_EQ(Lay(TextBuilder()
                      .Para(0x01, 0, "a")
                      .Para(0x03, 0, "b")
                      .Para(0x02, 0, "c")
                      .Para(0x12, 0, "d")),
              kViewOk);
    EXPECT_EQ(entries(), 4);  // 0x01, 0x03, 0x02, 0x12: identical fonts are still cached apart
    EXPECT_EQ(view_->fonts->key, 0x12);

    const int smallHeight = Height(0x02);
    const int bigHeight = Height(0x04);
    EXPECT_GT(bigHeight, Height(0x01));
    EXPECT_GT(Height(0x01), smallHeight);

    // Without settings the fonts go but the entries stay; the next selection
    // makes a new entry in front.
    EXPECT_EQ(SetViewFont(view_, nullptr), 0);
    EXPECT_EQ(entries(), 5);  // 0x04 joined above
    for (ViewFontEntry* e = view_->fonts; e; e = e->next) EXPECT_EQ(e->font, nullptr);
    SelectObject(dc_, SelectViewFont(view_, 0x02));
    EXPECT_EQ(entries(), 6);
    EXPECT_NE(view_->fonts->font, nullptr);

    // New settings rebuild every font and lay the text out again.
    const FontSettings bigger = MonoFont(32);
    EXPECT_EQ(SetViewFont(view_, &bigger), 0);
    EXPECT_EQ(view_->lines[0].height, Height(0x01));
    EXPECT_GT(view_->lines[0].height, smallHeight * 2);
    EXPECT_EQ(SetViewFont(nullptr, &bigger), kViewNoView);
}

}  // namespace
