// SPDX-License-Identifier: MIT
// A modal dialog or message box holds the whole program: while it runs, the
// bar, the page behind it and the keys take no part, so its answer acts on
// the article it was asked about and no dialog opens twice.
#include <unistd.h>

#include <string>

#include "app/appstate.h"
#include "index/bookmarks.h"
#include "platform/backend/headless/headless.h"
#include "platform/sys/sys.h"
#include "platform/user/controlviews.h"
#include "platform/user/hooks.h"
#include "platform/user/wm.h"
#include "search/search.h"
#include "shell/language.h"
#include "shell/mainwnd.h"
#include "tests/app/app_fixture.h"
#include "view/textview.h"

namespace apptest {
namespace {

constexpr uint32_t kExplicitFlags = 0xD1140044;  // the default with "chosen explicitly"

class ModalTest : public AppTest {
protected:
    void StartAt(uint16_t article) {
        StoreFaceName();
        StoreNumber(u"Lesson", article);
        StoreNumber(u"Flags", kExplicitFlags);
    }

    // Input through the backend, as the user's arrives; runs before any
    // step still waiting.
    static void TapScreen(POINT p) {
        ScriptStep tap;
        tap.kind = ScriptStep::Kind::Tap;
        tap.x = p.x;
        tap.y = p.y;
        PlatHeadlessAddStepNext(tap);
    }
    static void PressKey(int vk) {
        ScriptStep key;
        key.kind = ScriptStep::Kind::Key;
        key.value = vk;
        PlatHeadlessAddStepNext(key);
    }
    // The middle of the bar's tool button for `command`, on the screen.
    static POINT BarButton(int command) {
        RECT r{};
        EXPECT_TRUE(SendMessageW(AppState.bar, TB_GETRECT, command, reinterpret_cast<LPARAM>(&r)))
            << "no bar button for " << command;
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(AppState.bar, &p);
        return p;
    }
    // The middle of a dialog's control, on the screen.
    static POINT ControlCentre(HWND dialog, int id) {
        HWND c = GetDlgItem(dialog, id);
        EXPECT_NE(c, nullptr) << "no control " << id;
        RECT r{};
        GetWindowRect(c, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The visible dialogs and message boxes, back to front.
    static std::vector<HWND> Dialogs() {
        std::vector<HWND> out;
        for (wm::Window* w : wm::ZOrder())
            if (w->isDialog && (w->style & WS_VISIBLE)) out.push_back(w->handle);
        return out;
    }
    static std::u16string Title(HWND h) {
        WCHAR text[64] = {};
        GetWindowTextW(h, text, 64);
        return text;
    }
    static bool Bookmarked(uint16_t article) {
        for (uint32_t i = 0; AppState.bookmarks && i < AppState.bookmarkCount; ++i)
            if (AppState.bookmarks[i] == article) return true;
        return false;
    }
    // Taps Next and Search on the bar, presses Right and Left and turns the
    // wheel over the page: none of it may reach the window behind the
    // dialog in front.
    static void TryTheWindowBehind() {
        ScriptStep wheel;
        wheel.kind = ScriptStep::Kind::Wheel;
        wheel.x = 240;
        wheel.y = 120;
        wheel.y2 = -5 * WHEEL_DELTA;
        PlatHeadlessAddStepNext(wheel);
        PressKey(VK_LEFT);
        PressKey(VK_RIGHT);
        TapScreen(BarButton(kCmdSearch));
        TapScreen(BarButton(kCmdNextArticle));
    }
};

TEST_F(ModalTest, TheBookmarkQuestionHoldsItsArticleAgainstTheBarAndKeys) {
    StartAt(3);
    HWND box = nullptr;
    Step([] { PlatSetMessageBoxHook(nullptr); });  // the real message box
    Step([this] { Command(kCmdBookmark); });
    Step([this] {
        ASSERT_TRUE(Bookmarked(3));
        Command(kCmdBookmark);  // asks "Remove the bookmark?"
    });
    Step([&] {
        std::vector<HWND> shown = Dialogs();
        ASSERT_EQ(shown.size(), 1u);
        box = shown[0];
        EXPECT_EQ(GetForegroundWindow(), box);
        TryTheWindowBehind();
    });
    Step([&] {
        EXPECT_EQ(AppState.Lesson, 3) << "the article behind the question changed";
        EXPECT_EQ(AppState.view->topLine, 0) << "the page behind the question scrolled";
        EXPECT_EQ(Dialogs(), std::vector<HWND>{box}) << "a second dialog opened";
        TapScreen(ControlCentre(box, IDYES));
    });
    Step([&] {
        EXPECT_FALSE(IsWindow(box));
        EXPECT_EQ(AppState.Lesson, 3);
        EXPECT_FALSE(Bookmarked(3)) << "Yes removed another article's bookmark";
        // With the question gone the bar works again.
        TapScreen(BarButton(kCmdNextArticle));
    });
    Step([&] { EXPECT_EQ(AppState.Lesson, 4); });
    EXPECT_EQ(Run(), 0);
}

// The real bookmark question in each language: three buttons named for
// what they do; Escape and the close button keep the bookmark and ask again
// next time; "Remove, and don't ask again" removes it and stops asking.
TEST_F(ModalTest, TheBookmarkQuestionKeepsTheBookmarkUnlessARemoveButtonIsChosen) {
    const struct {
        LANGID language;
        const char16_t* question;
        const char16_t* names[3];
    } languages[] = {
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
         u"Remove the bookmark?",
         {u"Remove", u"Keep", u"Remove, and don't ask again"}},
        {MAKELANGID(LANG_HEBREW, SUBLANG_HEBREW_ISRAEL),
         u"להסיר את הסימנייה?",
         {u"הסרה", u"השארה", u"הסרה בלי לשאול שוב"}},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        unlink(registryPath.c_str());
        PlatRegistryReset();
        StartAt(3);
        StoreBytes(u"Bookmarks", {3, 0, 0, 0});
        ApplyInterfaceLanguage(l.language);
        HWND box = nullptr;
        auto ask = [&] {
            Step([this] { Command(kCmdBookmark); });
            Step([&] {
                ASSERT_EQ(Dialogs().size(), 1u);
                box = Dialogs()[0];
            });
        };
        Step([] { PlatSetMessageBoxHook(nullptr); });
        ask();
        Step([&] {
            std::u16string shown;
            ASSERT_TRUE(wm::InspectMessageBox(box, &shown));
            EXPECT_EQ(shown, l.question);
            const int ids[] = {IDYES, IDCANCEL, IDC_BOOKMARK_REMOVE_ALWAYS};
            for (int i = 0; i < 3; ++i) EXPECT_EQ(Title(GetDlgItem(box, ids[i])), l.names[i]);
            PressKey(VK_ESCAPE);
        });
        Step([&] {
            EXPECT_FALSE(IsWindow(box));
            EXPECT_TRUE(Bookmarked(3)) << "Escape removed the bookmark";
        });
        ask();
        Step([&] { PostMessageW(box, WM_CLOSE, 0, 0); });
        Step([&] {
            EXPECT_FALSE(IsWindow(box));
            EXPECT_TRUE(Bookmarked(3)) << "closing the box removed the bookmark";
            EXPECT_EQ(AppState.bookmarkPromptFlags & kBookmarkDontAsk, 0);
        });
        ask();
        Step([&] { TapScreen(ControlCentre(box, IDC_BOOKMARK_REMOVE_ALWAYS)); });
        Step([&] {
            EXPECT_FALSE(Bookmarked(3));
            EXPECT_NE(AppState.bookmarkPromptFlags & kBookmarkDontAsk, 0);
            Command(kCmdBookmark);  // adds it again
        });
        Step([this] { Command(kCmdBookmark); });  // removes it without a question
        Step([&] {
            EXPECT_TRUE(Dialogs().empty());
            EXPECT_FALSE(Bookmarked(3));
        });
        EXPECT_EQ(Run(), 0);
        ApplyInterfaceLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    }
}

TEST_F(ModalTest, SearchAndNotFoundHoldTheProgramAndSearchOpensOnce) {
    StartAt(1);
    HWND search = nullptr, notFound = nullptr;
    Step([] { PlatSetMessageBoxHook(nullptr); });
    Step([this] { Command(kCmdSearch); });
    Step([&] {
        std::vector<HWND> shown = Dialogs();
        ASSERT_EQ(shown.size(), 1u);
        search = shown[0];
        TryTheWindowBehind();
    });
    Step([&] {
        EXPECT_EQ(AppState.Lesson, 1);
        EXPECT_EQ(Dialogs(), std::vector<HWND>{search}) << "Search opened twice";
        // Four tav in a row are nowhere in the volume: "Not Found!".
        SetDlgItemTextW(search, kSearchEditId, u"\u05EA\u05EA\u05EA\u05EA");
        PostMessageW(search, WM_COMMAND, IDOK, 0);
    });
    Step([&] {
        std::vector<HWND> shown = Dialogs();
        ASSERT_EQ(shown.size(), 2u);
        notFound = shown[1];
        EXPECT_EQ(Title(notFound), u"Velmora");
        TryTheWindowBehind();
        // The search dialog itself is behind the message box too.
        TapScreen(ControlCentre(search, kSearchEditId));
    });
    Step([&] {
        EXPECT_EQ(AppState.Lesson, 1);
        EXPECT_EQ(Dialogs(), (std::vector<HWND>{search, notFound}));
        EXPECT_EQ(GetForegroundWindow(), notFound);
        PressKey(VK_RETURN);  // OK
    });
    Step([&] {
        EXPECT_FALSE(IsWindow(notFound));
        EXPECT_EQ(Dialogs(), std::vector<HWND>{search});
        PressKey(VK_ESCAPE);
    });
    Step([&] {
        EXPECT_TRUE(Dialogs().empty());
        EXPECT_EQ(AppState.Lesson, 1);
    });
    EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace apptest
