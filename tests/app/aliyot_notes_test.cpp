// SPDX-License-Identifier: MIT
// The aliyot in the margin: which verses of an article are marked, in the
// interface's language, by this year's division of Vayakhel and Pekudei,
// and Go > Aliyot hiding them.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/comfort.h"
#include "app/palette.h"
#include "content/book.h"
#include "content/records.h"
#include "search/reference.h"
#include "shell/aliyotnotes.h"
#include "shell/language.h"
#include "shell/mainwnd.h"
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

class AliyotNotes : public AppTest {
protected:
    void TearDown() override {
        unsetenv("VELMORA_TODAY");
        ApplyInterfaceLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        AppTest::TearDown();
    }
    // "First 1:1" for each note of article n, in order.
    std::vector<std::string> NotesOf(uint16_t n) {
        std::vector<std::string> out;
        BYTE* text = LoadBookText(n, nullptr);
        if (!text) return out;
        const uint32_t length = TextLength(text);
        const MarginNote* notes = nullptr;
        const int count = AliyotNotesOf(text, length, &notes);
        for (int i = 0; i < count; ++i) {
            TextRecord r;
            uint16_t record = 0;
            for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next)
                if (r.textOffset == notes[i].start) record = r.offset;
            const VerseReference ref = FindVerseReference(text, length, record);
            std::string label;
            for (const WCHAR* c = notes[i].text; *c; ++c) label += *c < 0x80 ? char(*c) : '?';
            out.push_back(label + " " + std::to_string(ref.chapter) + ":" +
                          std::to_string(ref.verse));
        }
        free(text);
        return out;
    }
};

TEST_F(AliyotNotes, MarkEachReadersFirstVerse) {
    ApplyInterfaceLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    setenv("VELMORA_TODAY", "2027-01-01", 1);  // 5787 reads Vayakhel and Pekudei apart
    EXPECT_EQ(NotesOf(4), (std::vector<std::string>{"First 1:1", "Second 1:18", "Third 2:11"}));
    EXPECT_EQ(NotesOf(18), (std::vector<std::string>{"Seventh 20:18", "Maftir 20:22"}));
    EXPECT_EQ(NotesOf(31).size(), 8u);
    EXPECT_TRUE(NotesOf(35).empty());  // Esther: no portion
    EXPECT_TRUE(NotesOf(1).empty());   // the title page

    // 5786 reads them together: the joined division.
    setenv("VELMORA_TODAY", "2026-03-01", 1);
    EXPECT_EQ(NotesOf(31), (std::vector<std::string>{"First 35:1", "Second 35:30", "Third 37:17",
                                                     "Fourth 38:1"}));

    ApplyInterfaceLanguage(MAKELANGID(LANG_HEBREW, SUBLANG_HEBREW_ISRAEL));
    BYTE* text = LoadBookText(4, nullptr);
    ASSERT_NE(text, nullptr);
    const MarginNote* notes = nullptr;
    ASSERT_EQ(AliyotNotesOf(text, TextLength(text), &notes), 3);
    EXPECT_EQ(std::u16string(notes[0].text), u"ראשון");
    Comfort.HideAliyot = 1;
    EXPECT_EQ(AliyotNotesOf(text, TextLength(text), &notes), 0);
    Comfort.HideAliyot = 0;
    free(text);
}

TEST_F(AliyotNotes, TheGoMenuHidesThemAndTheChoiceIsKept) {
    // This Week opens Shemot at its top: "First" beside its first verse, at
    // the page's left edge.
    setenv("VELMORA_TODAY", "2027-01-01 09:00", 1);
    StoreFaceName();
    int shown = 0, hidden = 0;
    auto noteInk = [this] {
        int ink = 0;
        const COLORREF page = CurrentPalette().page;
        for (int y = 30; y < 600; ++y)
            for (int x = 0; x < 40; ++x) ink += ScreenPixel(x, y) != page;
        return ink;
    };
    Step([&] { shown = noteInk(); });
    Step([this] { Command(IDM_ALIYOT); });
    Step([&] {
        hidden = noteInk();
        EXPECT_NE(Comfort.HideAliyot, 0);
        EXPECT_EQ(GetMenuState(GetGoMenu(), IDM_ALIYOT, MF_BYCOMMAND) & MF_CHECKED, 0u);
    });
    Run(u"/today");
    EXPECT_GT(shown, hidden + 20);  // the note's ink, beside the lines' own
    EXPECT_EQ(StoredNumber(u"HideAliyot"), 1u);

    Step([this] { Command(IDM_ALIYOT); });
    Step([] {
        EXPECT_EQ(Comfort.HideAliyot, 0);
        EXPECT_NE(GetMenuState(GetGoMenu(), IDM_ALIYOT, MF_BYCOMMAND) & MF_CHECKED, 0u);
    });
    Run();
    EXPECT_EQ(StoredNumber(u"HideAliyot"), 0u);
}

}  // namespace
}  // namespace apptest
