// SPDX-License-Identifier: MIT
// The history's setting: it reads back what it writes, keeps the newest
// places when more come than it holds, and a damaged value loses only the
// places that cannot be read.
#include <gtest/gtest.h>

#include <string>

#include "index/history.h"

namespace {

TEST(HistorySetting, RoundTripsAndKeepsTheNewestPlaces) {
    ASSERT_EQ(HistoryFromText(u"b12:40 b5:0 f7:3"), 0);
    EXPECT_EQ(History.backCount, 2);
    EXPECT_EQ(History.forwardCount, 1);
    EXPECT_EQ(HistoryToText(), u"b12:40 b5:0 f7:3");

    HistoryFromText(u"");
    for (int i = 0; i < kHistoryPlaces + 5; ++i)
        NoteJumpFrom({static_cast<uint16_t>(1 + i % 56), static_cast<uint16_t>(i)});
    EXPECT_EQ(History.backCount, kHistoryPlaces);
    EXPECT_EQ(History.back[0].topLine, 5) << "the oldest went first";
    EXPECT_EQ(History.back[kHistoryPlaces - 1].topLine, kHistoryPlaces + 4);
    HistoryFromText(HistoryToText());
    EXPECT_EQ(History.backCount, kHistoryPlaces);
    HistoryFromText(u"");
}

TEST(HistorySetting, DamagedPlacesAreLeftOutAndTheRestKept) {
    const struct {
        const char16_t* text;
        int dropped;
        const char16_t* kept;
    } cases[] = {
        {u"b3:1 x4:2 b5:9", 1, u"b3:1 b5:9"}, {u"b0:1 b57:0 b3:", 3, u""},
        {u"b3:70000 f2:4", 1, u"f2:4"},       {u"b3:1:2 b4-1 f9:9", 2, u"f9:9"},
        {u"   b3:1   ", 0, u"b3:1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HistoryFromText(c.text), c.dropped) << std::string(c.text, c.text + 3);
        EXPECT_EQ(HistoryToText(), c.kept);
    }
    HistoryFromText(u"");
}

}  // namespace
