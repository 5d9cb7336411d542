// SPDX-License-Identifier: MIT
// Search Again over a small volume of 56 articles: the order of the search,
// what a hit does to the view, the current article, Flags and the history,
// and the message when nothing is found.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "platform/res/restable.h"
#include "platform/user/hooks.h"
#include "search/search.h"
#include "tests/view/view_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Every message box asked for while a test runs.
struct Messages {
    struct Shown {
        HWND owner;
        std::u16string text, caption;
        UINT type;
    };
    static std::vector<Shown> shown;
    static int Hook(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
        shown.push_back({owner, text ? text : u"", caption ? caption : u"", type});
        return IDOK;
    }
};
std::vector<Messages::Shown> Messages::shown;

// True when MessageBoxW honours the test hook (the window layer may still
// be a placeholder; the message checks are skipped then).
bool HookWorks() {
    static const bool works = [] {
        PlatSetMessageBoxHook(&Messages::Hook);
        Messages::shown.clear();
        MessageBoxW(nullptr, u"probe", nullptr, MB_OK);
        const bool seen = Messages::shown.size() == 1;
        Messages::shown.clear();
        return seen;
    }();
    return works;
}

// A container as the volume stores it, the text kept uncompressed as
// PalmDoc literals (bytes 0x01 to 0x08 and 0x80 up go in 1-byte runs).
Bytes Container(const Bytes& text) {
    Bytes stream;
    for (uint8_t b : text) {
        if ((b >= 1 && b <= 8) || b >= 0x80) stream.push_back(1);
        stream.push_back(b);
    }
    Bytes payload = {uint8_t(stream.size() >> 8), uint8_t(stream.size()), uint8_t(text.size() >> 8),
                     uint8_t(text.size())};
    payload.insert(payload.end(), stream.begin(), stream.end());
    payload.insert(payload.end(), 4, 0);
    Bytes out = {uint8_t(payload.size() >> 8), uint8_t(payload.size()), 0, 1, 0, 1};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

constexpr int kFiller = 40;  // paragraphs after the first two, so pages scroll

// Article n: heading "Article n", a first paragraph, kFiller more. Needles
// are put into chosen paragraphs; their offsets are kept.
struct Article {
    TextBuilder builder;
    std::vector<uint16_t> needles;  // offset of each needle's first byte
};

class SearchAgainTest : public ViewTest {
protected:
    static constexpr const char* kNeedle = "needle";

    void SetUp() override {
        ViewTest::SetUp();
        HookWorks();
        Messages::shown.clear();
        PlatSetMessageBoxHook(&Messages::Hook);
        strcpy(reinterpret_cast<char*>(AppState.SearchString), kNeedle);
        AppState.Flags = 0x40;  // a scroll bar, no explicit article yet
        AppState.PreviousLesson = 44;
        AppState.PreviousPosition = 7;
        for (int n = 1; n <= 56; ++n) needleAt_[n] = {};
    }
    void TearDown() override {
        PlatSetMessageBoxHook(nullptr);
        if (table_.size()) PlatRemoveResourceTable(table_.data());
        AppState.view = nullptr;
        ViewTest::TearDown();
    }

    // Puts a needle into paragraph `para` (0 = the first after the
    // heading) of article n.
    void Needle(int n, int para) { needleAt_[n].push_back(para); }

    // Builds the volume (articles listed in `missing` cannot be loaded) and
    // opens article `current` at display line `top`.
    void Open(uint16_t current, uint16_t top = 0, std::vector<int> missing = {}) {
        for (int n = 1; n <= 56; ++n) {
            Article& a = articles_[n];
            a = Article{};
            a.builder.Para(0xCC, 0, "Article " + std::to_string(n));
            for (int p = 0; p < kFiller + 1; ++p) {
                std::string s =
                    "words of paragraph " + std::to_string(p) + " in " + std::to_string(n);
                bool needle = false;
                for (int q : needleAt_[n]) needle |= q == p;
                const uint16_t at = a.builder.Next();
                if (needle) {
                    a.needles.push_back(uint16_t(at + 2 + 6));
                    s = "words " + std::string(kNeedle) + " " + s;
                }
                a.builder.Para(0x01, 0, s);
            }
            ArticleText* t = a.builder.Take();
            Bytes text(t, t + TextLength(t));
            free(t);
            bool skip = false;
            for (int m : missing) skip |= m == n;
            containers_[n] = skip ? Bytes{} : Container(text);
        }
        // An empty resource cannot be loaded (and shadows any built-in one).
        static const uint8_t kNothing = 0;
        table_.clear();
        for (auto& [n, bytes] : containers_)
            table_.push_back({10, uint16_t(1000 + n), bytes.empty() ? &kNothing : bytes.data(),
                              uint32_t(bytes.size())});
        table_.push_back({});
        PlatAddResourceTable(table_.data());

        MakeView(0, 0, 480, 400);
        AppState.view = view_;
        AppState.Lesson = current;
        ASSERT_EQ(SetViewText(view_, LoadBookText(current, nullptr), 1), kViewOk);
        view_->topLine = top;
    }

    // The hit shown: article and offset of its first byte.
    void ExpectHit(uint16_t article, uint16_t start) {
        EXPECT_EQ(AppState.Lesson, article);
        EXPECT_EQ(view_->hitStart, start);
        EXPECT_EQ(view_->hitEnd, start + strlen(kNeedle));
        ASSERT_NE(view_->text, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(view_->text) + start, strlen(kNeedle)),
                  kNeedle);
        // The hit's line is the top line (or the view stands at its end).
        EXPECT_TRUE(view_->topLine == view_->largestTopLine ||
                    (view_->lines[TopEntry()].offset <= start &&
                     start < view_->lines[TopEntry()].offset + view_->lines[TopEntry()].length))
            << "top line " << view_->topLine;
    }
    // The display line of the first entry that holds `offset`.
    uint16_t TopLineHolding(uint16_t offset) const {
        uint16_t line = 0;
        for (const LineEntry* e = view_->lines; e->style != 0; ++e) {
            if (e->offset <= offset && offset <= e->offset + e->length) break;
            line += (e->style & 0x80) ? 2 : 1;
        }
        return line;
    }
    uint32_t TopEntry() const {
        int32_t count = view_->topLine;
        uint32_t i = 0;
        while (view_->lines[i].style != 0 && count > 0) {
            count -= (view_->lines[i].style & 0x80) ? 2 : 1;
            ++i;
        }
        return i;
    }
    size_t NotFoundShown() const {
        size_t n = 0;
        for (const auto& m : Messages::shown)
            n += m.text == u"Not Found!" && m.caption == u"Velmora" && m.type == MB_OK;
        return n;
    }

    std::map<int, std::vector<int>> needleAt_;
    std::map<int, Article> articles_;
    std::map<int, Bytes> containers_;
    std::vector<ResourceEntry> table_;
};

TEST_F(SearchAgainTest, GoesFromTheReadingPositionThroughTheFollowingArticlesAndWraps) {
    Needle(5, 2);
    Needle(5, 30);
    Needle(9, 10);
    Needle(3, 0);
    Open(5);
    const auto& a5 = articles_[5].needles;
    Clear();
    ASSERT_EQ(SearchAgain(nullptr), 1);
    ExpectHit(5, a5[0]);
    EXPECT_EQ(AppState.Flags & kFlagExplicitArticle, 0u);  // same article: Flags untouched
    // The hit is highlighted on the top line, and the heading banner
    // (yellow inside) stands over the page's bottom; nothing yellow between.
    EXPECT_GT(Count(0, 0, 480, 24, 0xFFFF00), 50);
    EXPECT_EQ(Count(0, 40, 480, 340, 0xFFFF00), 0);
    EXPECT_GT(Count(0, 340, 480, 400, 0xFFFF00), 100);
    ASSERT_EQ(SearchAgain(nullptr), 1);
    ExpectHit(5, a5[1]);
    ASSERT_EQ(SearchAgain(nullptr), 1);
    ExpectHit(9, articles_[9].needles[0]);
    ASSERT_EQ(SearchAgain(nullptr), 1);
    ExpectHit(3, articles_[3].needles[0]);  // 56 wrapped to 1
    ASSERT_EQ(SearchAgain(nullptr), 1);
    ExpectHit(5, a5[0]);
    EXPECT_EQ(NotFoundShown(), 0u);
}

TEST_F(SearchAgainTest, AHitInAnotherArticleMakesItCurrentWithoutHistory) {
    Needle(1, 12);
    Open(56, 3);
    AppState.LastPosition = 3;
    ASSERT_EQ(SearchAgain(nullptr), 1);
    ExpectHit(1, articles_[1].needles[0]);
    EXPECT_NE(AppState.Flags & kFlagExplicitArticle, 0u);
    EXPECT_EQ(AppState.LastPosition, 0);
    EXPECT_EQ(AppState.PreviousLesson, 44);
    EXPECT_EQ(AppState.PreviousPosition, 7);
    EXPECT_GT(view_->topLine, 0);  // scrolled down to the hit
}

TEST_F(SearchAgainTest, AHitInTheCurrentArticleChangesNoState) {
    Needle(20, 5);
    Open(20);
    AppState.LastPosition = 9;
    ASSERT_EQ(SearchAgain(nullptr), 1);
    ExpectHit(20, articles_[20].needles[0]);
    EXPECT_EQ(AppState.Flags, 0x40u);
    EXPECT_EQ(AppState.LastPosition, 9);
    EXPECT_EQ(AppState.PreviousLesson, 44);
}

TEST_F(SearchAgainTest, TheCurrentArticleBeforeTheStartIsSearchedLast) {
    Needle(7, 1);
    Open(7, 20);  // the needle lies above the top line
    ASSERT_EQ(SearchAgain(nullptr), 1);
    ExpectHit(7, articles_[7].needles[0]);
    // The only occurrence is the shown hit: shown again.
    const uint16_t top = view_->topLine;
    ASSERT_EQ(SearchAgain(nullptr), 1);
    ExpectHit(7, articles_[7].needles[0]);
    EXPECT_EQ(view_->topLine, top);
    EXPECT_EQ(NotFoundShown(), 0u);
}

TEST_F(SearchAgainTest, ScrollingAwayFromTheHitRestartsAtTheTopLine) {
    Needle(11, 3);
    Needle(11, 10);
    Needle(12, 0);
    Open(11, 6);  // the first needle lies above the top line
    ASSERT_EQ(SearchAgain(nullptr), 1);
    ExpectHit(11, articles_[11].needles[1]);
    // The user scrolls back to the top: the next search starts at the top
    // line, not after the hit, and finds the needle above it first.
    view_->topLine = 0;
    ASSERT_EQ(SearchAgain(nullptr), 1);
    ExpectHit(11, articles_[11].needles[0]);
}

TEST_F(SearchAgainTest, UnloadableArticlesAreSkipped) {
    Needle(4, 0);
    Open(2, 0, {3});
    ASSERT_EQ(SearchAgain(nullptr), 1);
    ExpectHit(4, articles_[4].needles[0]);
}

TEST_F(SearchAgainTest, NothingFoundLeavesEverythingAndSaysSo) {
    Open(30, 5);
    view_->hitStart = 40;  // a hit shown from before
    view_->hitEnd = 46;
    const ArticleText* text = view_->text;
    HWND owner = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(SearchAgain(owner), 0);
    EXPECT_EQ(AppState.Lesson, 30);
    EXPECT_EQ(view_->text, text);
    EXPECT_EQ(view_->topLine, 5);
    EXPECT_EQ(view_->hitStart, 40);
    EXPECT_EQ(view_->hitEnd, 46);
    EXPECT_EQ(AppState.Flags, 0x40u);
    if (HookWorks()) {
        ASSERT_EQ(Messages::shown.size(), 1u);
        EXPECT_EQ(NotFoundShown(), 1u);
        EXPECT_EQ(Messages::shown[0].owner, owner);
    }
}

TEST_F(SearchAgainTest, AnEmptySearchStringDoesNothing) {
    Needle(30, 0);
    Open(30, 5);
    AppState.SearchString[0] = 0;
    EXPECT_EQ(SearchAgain(nullptr), 0);
    EXPECT_EQ(view_->topLine, 5);
    EXPECT_EQ(view_->hitEnd, 0);
    EXPECT_TRUE(Messages::shown.empty());
}

TEST_F(SearchAgainTest, AOneByteStringHighlightsOneByte) {
    Open(12);
    strcpy(reinterpret_cast<char*>(AppState.SearchString), "A");  // only in "Article n"
    // The search begins at the top line's last byte, so the heading on the
    // top line is searched first.
    ASSERT_EQ(SearchAgain(nullptr), 1);
    EXPECT_EQ(AppState.Lesson, 12);
    EXPECT_EQ(view_->hitStart, 2);
    EXPECT_EQ(view_->hitEnd, 3);
    // The hit begins its line: the search goes on after the next line.
    ASSERT_EQ(SearchAgain(nullptr), 1);
    EXPECT_EQ(AppState.Lesson, 13);
    EXPECT_EQ(view_->hitStart, 2);
    EXPECT_EQ(view_->hitEnd, 3);
}

// A hit on a later line of a long paragraph: the page starts at the
// paragraph's first line when both fit above the banner's room, else at the
// hit's line; the next Search Again goes on after the hit either way.
TEST_F(SearchAgainTest, AHitInsideAParagraphShowsItsFirstLine) {
    const struct {
        int wordsBefore;  // words of the paragraph before the needle
        bool fromFirstLine;
    } cases[] = {{30, true}, {600, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wordsBefore);
        Open(5);
        std::string words;
        for (int i = 0; i < c.wordsBefore; ++i) words += "word ";
        TextBuilder b;
        b.Para(0xCC, 0, "Heading");
        const uint16_t para = b.Next();
        b.Para(0x01, 0, words + kNeedle + " end");
        b.Para(0x01, 0, std::string("next ") + kNeedle);
        for (int i = 0; i < kFiller; ++i) b.Para(0x01, 0, "filler so that the page scrolls");
        ASSERT_EQ(SetViewText(view_, b.Take(), 1), kViewOk);
        ASSERT_EQ(PaintPage(view_, 1), 0);  // the page's size in lines is known
        const uint16_t first = uint16_t(para + 2 + c.wordsBefore * 5);
        ASSERT_EQ(SearchAgain(nullptr), 1);
        EXPECT_EQ(view_->hitStart, first);
        EXPECT_EQ(
            view_->topLine,
            c.fromFirstLine ? 2 : TopLineHolding(first));  // 2: after the heading's blank line
        // The search goes on from the hit, not from the top line again.
        ASSERT_EQ(SearchAgain(nullptr), 1);
        EXPECT_NE(view_->hitStart, first);
        EXPECT_EQ(AppState.Lesson, 5);
    }
}

}  // namespace
