// SPDX-License-Identifier: MIT
// The text a window shows, as a screen reader reads it: runs kept from
// what was drawn and wiped by what was filled over them, and lines in
// reading order (Hebrew lines from the right, each run reversed).
#include "platform/a11y/textlayer.h"

#include <gtest/gtest.h>

namespace {

using a11y::JoinLines;
using a11y::ReadShownLines;
using a11y::TextLayer;

const RECT kArea{0, 0, 480, 640};

void Draw(TextLayer& layer, RECT cell, const std::u16string& text) {
    layer.Drawn(cell, text.data(), static_cast<int>(text.size()));
}

std::u16string Read(const TextLayer& layer, const std::vector<RECT>& holes = {}) {
    return JoinLines(ReadShownLines(layer.Runs(), kArea, holes));
}

TEST(TextLayer, LinesReadTopToBottomAndHebrewLinesFromTheRight) {
    TextLayer layer;
    // Drawn out of order; a Hebrew line in screen order (logically first
    // letter last) with its hanging label to the right of the text.
    Draw(layer, RECT{10, 40, 200, 56}, u"second line");
    Draw(layer, RECT{10, 20, 100, 36}, u"first");
    Draw(layer, RECT{120, 20, 200, 36}, u"line");
    Draw(layer, RECT{10, 60, 300, 76}, u"(ב) גבא");
    Draw(layer, RECT{310, 60, 340, 76}, u".1");
    // Latin words and numbers inside a Hebrew line keep their own order.
    Draw(layer, RECT{10, 80, 300, 96}, u"ב ENTER 12 א");
    EXPECT_EQ(Read(layer), u"first line\nsecond line\n1. אבג (ב)\nא ENTER 12 ב");
}

TEST(TextLayer, FillsWipeTheRunsTheyCoverAndRedrawsReplaceOrKeep) {
    const struct {
        const char* what;
        void (*act)(TextLayer&);
        std::u16string expected;
    } cases[] = {
        {"a page cleared before the next one is drawn",
         [](TextLayer& l) {
             l.Filled(RECT{0, 0, 480, 640});
             Draw(l, RECT{10, 20, 100, 36}, u"next");
         },
         u"next"},
        {"an underline or a frame line across a run keeps it",
         [](TextLayer& l) {
             l.Filled(RECT{0, 35, 480, 36});
         },
         u"one two\nthree"},
        {"a highlight drawn over part of a run keeps the whole run",
         [](TextLayer& l) {
             Draw(l, RECT{40, 20, 70, 36}, u"two");
         },
         u"one two\nthree"},
        {"a run drawn over another in the same place replaces it",
         [](TextLayer& l) {
             Draw(l, RECT{10, 20, 110, 36}, u"changed");
         },
         u"changed\nthree"},
        {"a banner filled over the lower line wipes only that line",
         [](TextLayer& l) {
             l.Filled(RECT{0, 38, 480, 80});
         },
         u"one two"},
    };
    for (const auto& c : cases) {
        TextLayer layer;
        Draw(layer, RECT{10, 20, 100, 36}, u"one two");
        Draw(layer, RECT{10, 40, 100, 56}, u"three");
        const uint64_t before = layer.Version();
        c.act(layer);
        EXPECT_EQ(Read(layer), c.expected) << c.what;
        EXPECT_EQ(layer.Version() != before, Read(layer) != u"one two\nthree") << c.what;
    }
}

TEST(TextLayer, RunsOutsideTheAreaOrUnderAChildWindowAreNotRead) {
    TextLayer layer;
    Draw(layer, RECT{10, 20, 100, 36}, u"page");
    Draw(layer, RECT{10, 620, 100, 636}, u"bar");    // a child window's own text
    Draw(layer, RECT{500, 20, 560, 36}, u"beyond");  // outside the client area
    EXPECT_EQ(Read(layer, {RECT{0, 614, 480, 640}}), u"page");
}

}  // namespace
