// SPDX-License-Identifier: MIT
// Verse bookmarks: notes are cleaned of control characters and cut at the
// limit, the setting's text reads back as written, and a damaged text
// loses only its unreadable lines.
#include <gtest/gtest.h>

#include <string>

#include "index/versemarks.h"

namespace {

// The bookmarks are one global list, so it is emptied on both sides of each test to keep entries
// from reaching the next one.
class VerseMarks : public ::testing::Test {
protected:
    void SetUp() override { VerseBookmarks.clear(); }
    void TearDown() override { VerseBookmarks.clear(); }
};

TEST_F(VerseMarks, NotesAreCleanedOfControlsAndCutAtTheLimit) {
    const std::u16string longHebrew(kVerseNoteLimit + 5, u'ש');
    std::u16string pairAtLimit(kVerseNoteLimit - 1, u'a');
    // The pair's first half would be the last unit allowed and its second half one too many.
    // Cutting between them would leave a broken character, so the whole pair goes and the note
    // ends one unit below the limit.
    pairAtLimit += u"\U0001F516x";  // a surrogate pair across the limit
    // Trimming outer spaces still reports kKept. U+007F, U+0085 and the line separator U+2028 are
    // dropped like the control characters below the space.
    const struct {
        std::u16string typed;
        std::u16string kept;
        NoteCleaning cleaning;
    } cases[] = {
        {u"לזכור לשבת", u"לזכור לשבת", NoteCleaning::kKept},
        {u"  Sabbath  ", u"Sabbath", NoteCleaning::kKept},
        {u"line\none\ttab\x7f\x85", u"lineonetab", NoteCleaning::kControlsDropped},
        {u"a\u2028b", u"ab", NoteCleaning::kControlsDropped},
        {longHebrew, longHebrew.substr(0, kVerseNoteLimit), NoteCleaning::kCut},
        {pairAtLimit, std::u16string(kVerseNoteLimit - 1, u'a'), NoteCleaning::kCut},
        {u"", u"", NoteCleaning::kKept},
    };
    for (const auto& c : cases) {
        NoteCleaning cleaning{};
        EXPECT_EQ(CleanVerseNote(c.typed, &cleaning), c.kept);
        EXPECT_EQ(cleaning, c.cleaning);
    }
}

TEST_F(VerseMarks, TheSettingsTextReadsBackAsWritten) {
    ASSERT_TRUE(AddVerseBookmark({kVolumeRuth, 3, 3}));
    ASSERT_TRUE(AddVerseBookmark({kVolumeExodus, 20, 2}));
    ASSERT_TRUE(AddVerseBookmark({kVolumeSong, 8, 14}));
    EXPECT_FALSE(AddVerseBookmark({kVolumeRuth, 3, 3})) << "a verse is bookmarked once";
    // The refused repeat added nothing, so the indices still follow the order of adding: 0 is
    // Ruth, 1 Exodus, 2 the Song.
    ASSERT_TRUE(RenameVerseBookmark(0, u"גורן"));
    ASSERT_TRUE(RenameVerseBookmark(2, u"the last verse, with spaces"));
    const std::u16string text = VerseBookmarksToText();
    // Entries are written in the order they were added, not sorted by book. One without a note
    // ends right after its verse number, with no trailing space.
    EXPECT_EQ(text, u"3.3.3 גורן\n1.20.2\n4.8.14 the last verse, with spaces");

    VerseBookmarks.clear();
    EXPECT_EQ(VerseBookmarksFromText(text), 0);
    ASSERT_EQ(VerseBookmarks.size(), 3u);
    EXPECT_EQ(VerseBookmarks[0].verse, (VerseRef{kVolumeRuth, 3, 3}));
    EXPECT_EQ(VerseBookmarks[0].note, u"גורן");
    EXPECT_EQ(VerseBookmarks[1].note, u"");
    EXPECT_EQ(VerseBookmarksToText(), text);

    EXPECT_TRUE(RemoveVerseBookmark(1));
    // Removing entry 1 moved the Song's verse down from 2 to 1, so index 2 is now past the end and
    // both calls refuse it.
    EXPECT_FALSE(RemoveVerseBookmark(2));
    EXPECT_FALSE(RenameVerseBookmark(2, u"x"));
    EXPECT_EQ(VerseBookmarksToText(), u"3.3.3 גורן\n4.8.14 the last verse, with spaces");
}

TEST_F(VerseMarks, ADamagedTextLosesOnlyItsUnreadableLines) {
    const std::u16string text =
        u"3.3.3 kept\n"
        u"9.1.1 no such book\n"
        u"3.5.1 Ruth has four chapters\n"
        u"3.1.23 the chapter has 22 verses\n"
        u"1.20 no verse\n"
        u"1.20.2x glued\n"
        u"0003.1.1 too many digits\n"
        u"\n"
        u"3.3.3 repeated\n"
        u"4.1.1\r\n"
        u"2.10.3 " +
        std::u16string(kVerseNoteLimit + 1, u'e');
    // Eleven lines leave three bookmarks, yet the result is 7 and not 8: not every line that
    // yields no bookmark is counted.
    EXPECT_EQ(VerseBookmarksFromText(text), 7);
    ASSERT_EQ(VerseBookmarks.size(), 3u);
    // The first entry for a verse wins; the later "repeated" line does not replace its note.
    EXPECT_EQ(VerseBookmarks[0].note, u"kept");
    // The carriage return before the line break does not spoil the verse number.
    EXPECT_EQ(VerseBookmarks[1].verse, (VerseRef{kVolumeSong, 1, 1}));
    EXPECT_EQ(VerseBookmarks[2].verse, (VerseRef{kVolumeEsther, 10, 3}));
    EXPECT_EQ(VerseBookmarks[2].note.size(), kVerseNoteLimit) << "a long stored note is cut";
}

}  // namespace
