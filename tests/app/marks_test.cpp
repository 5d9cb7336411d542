// SPDX-License-Identifier: MIT
// The page's marks in the whole program: the Go menu's three choices and
// their keys, the verse at the top kept across a switch, the shaped page
// inside its width, and the choice stored while --marks is not.
#include <unistd.h>

#include "app/appstate.h"
#include "app/marks.h"
#include "app/palette.h"
#include "app/resource_ids.h"
#include "content/records.h"
#include "content/verses.h"
#include "platform/sys/sys.h"
#include "shell/mainwnd.h"
#include "tests/app/app_fixture.h"
#include "tests/clipboard/clipboard_reading.h"
#include "view/textview.h"

namespace apptest {
namespace {

class MarksTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StoreText(u"FontName", u"Frank Ruehl CLM");
        StoreNumber(u"Lesson", 45);  // Ruth 1
        StoreNumber(u"Flags", kFlagsDefault | kFlagExplicitArticle);
    }
    static bool Checked(UINT command) {
        return (GetMenuState(GetGoMenu(), command, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    // The record whose text holds the first byte of the page's top line.
    static uint32_t TopRecord(const TextView* v) {
        uint32_t passed = 0, i = 0;
        while (passed < v->topLine) passed += (v->lines[i++].style & kStyleSpaceAfter) ? 2 : 1;
        TextRecord r;
        for (uint32_t at = 0; ReadRecord(v->text, v->textLength, at, &r); at = r.next)
            if (v->lines[i].offset >= r.textOffset && v->lines[i].offset < r.next) return at;
        return 0;
    }
    // Ink right of the page's text column: a line that overflowed.
    int InkPastTheColumn(const TextView* v) {
        int right = 0;
        for (const LineEntry* e = v->lines; e->style; ++e)
            right = std::max(right, e->x + e->width + e->labelMargin);
        int ink = 0;
        const COLORREF page = ScreenPixel(v->x + v->width - 1, v->y + 1);
        for (int y = v->y; y < v->y + v->height; ++y)
            for (int x = right + 2; x < v->x + v->width - 1; ++x) ink += ScreenPixel(x, y) != page;
        return ink;
    }
};

TEST_F(MarksTest, TheGoMenuChoosesTheMarksAndKeepsTheTopVerse) {
    const struct {
        UINT command;
        MarksMode mode;
    } steps[] = {
        {IDM_MARKS_ALL, MarksMode::kAll},
        {IDM_MARKS_POINTS, MarksMode::kPoints},
        {IDM_MARKS_NONE, MarksMode::kNone},
        {IDM_MARKS_ALL, MarksMode::kAll},
    };
    uint32_t top = 0;
    Step([&] {
        EXPECT_TRUE(Checked(IDM_MARKS_NONE));
        ScrollRows(AppState.view, 9, 1, 0);
        top = TopRecord(AppState.view);
    });
    for (const auto& s : steps) {
        Step([&, s] { Command(s.command); });
        Step([&, s] {
            SCOPED_TRACE(static_cast<int>(s.mode));
            EXPECT_EQ(Marks.display, s.mode);
            EXPECT_TRUE(Checked(s.command));
            EXPECT_EQ(TopRecord(AppState.view), top);
            EXPECT_EQ(InkPastTheColumn(AppState.view), 0);
        });
    }
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(StoredNumber(u"Marks"), 2u);

    // The next run starts with the stored marks; --marks for one run
    // shows its own and leaves the stored value alone.
    Step([&] { EXPECT_TRUE(Checked(IDM_MARKS_ALL)); });
    EXPECT_EQ(Run(), 0);
    SetMarksForRun(MarksMode::kPoints);
    Step([&] { EXPECT_TRUE(Checked(IDM_MARKS_POINTS)); });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(StoredNumber(u"Marks"), 2u);
}

TEST_F(MarksTest, APointedQueryFindsTheLettersAndTheHitShowsWithItsMarks) {
    struct Hit {
        uint16_t article, start, end;
    };
    Hit plain{}, pointed{};
    int highlighted = 0;
    // Each query put into the search dialog's box, which holds what it
    // shows: the letters from left to right, each with its marks.
    auto search = [&](const char16_t* typed, Hit* hit) {
        Step([&] {
            AppState.view->topLine = 0;
            Command(IDM_SEARCH);
        });
        Step([&, typed] {
            SetDlgItemTextW(GetActiveWindow(), IDC_SEARCH_EDIT, reinterpret_cast<LPCWSTR>(typed));
            PostMessageW(GetActiveWindow(), WM_COMMAND, IDOK, 0);
        });
        Step([hit] {
            *hit = Hit{AppState.Lesson, AppState.view->hitStart, AppState.view->hitEnd};
        });
    };
    Step([&] { Command(IDM_MARKS_ALL); });
    search(u"ימענ", &plain);  // Naomi, נעמי
    search(u"יִמֳעָנ", &pointed);
    Step([&] {
        // The hit's background filled on the page, over the shaped line.
        const TextView* v = AppState.view;
        const COLORREF back = CurrentPalette().highlightBack;
        for (int y = v->y; y < v->y + v->height; ++y)
            for (int x = v->x; x < v->x + v->width; ++x) highlighted += ScreenPixel(x, y) == back;
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_NE(plain.end, 0);
    EXPECT_EQ(pointed.article, plain.article);
    EXPECT_EQ(pointed.start, plain.start);
    EXPECT_EQ(pointed.end, plain.end);
    EXPECT_GT(highlighted, 100) << "a filled highlight";
}

TEST_F(MarksTest, CopyTakesTheMarksOfThePageOrLeavesThemOut) {
    // Ruth 1:1's first word in the Rich Text, with its marks and without.
    const std::string pointed = "\\u1493\\u1463\\u1497\\u1456\\u1492\\u1460\\u1431\\u1497";
    const std::string bare = "\\u1493\\u1497\\u1492\\u1497";
    // What is selected before the copy: nothing (the whole article), all of
    // Ruth 1:1, or its first word alone.
    enum class Chosen { kNothing, kVerse, kFirstWord };
    const struct {
        UINT mode, copy;
        Chosen chosen;
        bool marked;
    } cases[] = {
        {IDM_MARKS_ALL, IDM_COPY, Chosen::kNothing, true},
        {IDM_MARKS_ALL, IDM_COPY_WITHOUT_MARKS, Chosen::kNothing, false},
        {IDM_MARKS_NONE, IDM_COPY, Chosen::kNothing, false},
        {IDM_MARKS_ALL, IDM_COPY, Chosen::kVerse, true},
        {IDM_MARKS_ALL, IDM_COPY, Chosen::kFirstWord, true},
        {IDM_MARKS_ALL, IDM_COPY_WITHOUT_MARKS, Chosen::kFirstWord, false},
        {IDM_MARKS_NONE, IDM_COPY, Chosen::kVerse, false},
    };
    for (const auto& c : cases) {
        Step([&, c] { Command(c.mode); });  // laid out again: no selection
        Step([&, c] {
            TextView* v = AppState.view;
            v->viewFlags &= ~kViewSelection;
            if (c.chosen != Chosen::kNothing) {
                // A verse is stored in screen order: its label and first
                // word are its last bytes ("א ", then the word's four).
                const VerseRecord first = ListVerses(v->text, v->textLength).front();
                const uint32_t end = first.next - 1u;
                v->hitStart = static_cast<uint16_t>(c.chosen == Chosen::kVerse ? first.offset + 2u
                                                                               : end - 6u);
                v->hitEnd = static_cast<uint16_t>(c.chosen == Chosen::kVerse ? end : end - 2u);
                v->viewFlags |= kViewSelection;
            }
            Command(c.copy);
        });
        Step([&, c] {
            SCOPED_TRACE(testing::Message() << c.copy << " selection " << int(c.chosen));
            const std::string rtf = cliptest::ClipboardRtf();
            EXPECT_EQ(rtf.find(pointed) != std::string::npos, c.marked) << rtf;
            EXPECT_EQ(rtf.find(bare) != std::string::npos, !c.marked) << rtf;
            AppState.view->viewFlags &= ~kViewSelection;
        });
    }
    EXPECT_EQ(Run(), 0);
}

// Turning the marks on with a face that lacks them asks once whether to
// read in one that has them (the first of culmus's installed here); "use
// it" takes that face as the font dialog's OK would, keeping leaves the
// face and is not asked again in the run; a face with the marks, or
// turning them off, asks nothing.
TEST_F(MarksTest, AFaceWithoutTheMarksIsOfferedOneThatHasThem) {
    const struct {
        const char16_t* face;
        UINT command;
        int answer;
        bool asked;
        const char16_t* after;
    } cases[] = {
        {u"DejaVu Sans", IDM_MARKS_ALL, IDYES, true, u"Frank Ruehl CLM"},
        {u"DejaVu Sans", IDM_MARKS_POINTS, IDYES, true, u"Frank Ruehl CLM"},
        {u"DejaVu Sans", IDM_MARKS_ALL, IDCANCEL, true, u"DejaVu Sans"},
        {u"David CLM", IDM_MARKS_ALL, IDCANCEL, true, u"David CLM"},
        {u"Keter YG", IDM_MARKS_ALL, IDYES, false, u"Keter YG"},
        {u"DejaVu Sans", IDM_MARKS_NONE, IDYES, false, u"DejaVu Sans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        unlink(registryPath.c_str());
        PlatRegistryReset();
        StoreText(u"FontName", c.face);
        StoreNumber(u"Lesson", 45);
        StoreNumber(u"Flags", kFlagsDefault | kFlagExplicitArticle);
        messages.clear();
        messageAnswer = c.answer;
        Step([&] { Command(c.command); });
        Step([&] {
            ASSERT_EQ(messages.size(), c.asked ? 1u : 0u);
            if (c.asked) {
                // The names whole, each on one line.
                std::u16string face = c.face;
                for (char16_t& ch : face)
                    if (ch == u' ') ch = u'\u00A0';
                EXPECT_NE(messages[0].text.find(face), std::u16string::npos);
                EXPECT_NE(messages[0].text.find(u"Frank\u00A0Ruehl\u00A0CLM"),
                          std::u16string::npos);
            }
            EXPECT_EQ(std::u16string(AppState.font.FontName), c.after);
            ASSERT_NE(AppState.view, nullptr);
            EXPECT_EQ(std::u16string(AppState.view->font.FontName), c.after);
            // Off and on again: the question came once.
            if (c.command == IDM_MARKS_NONE) return;
            Command(IDM_MARKS_NONE);
            Command(c.command);
        });
        Step([&] { EXPECT_EQ(messages.size(), c.asked ? 1u : 0u); });
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(StoredText(u"FontName"), c.after);
    }
}

}  // namespace
}  // namespace apptest
