// SPDX-License-Identifier: MIT
// The bookmark list: reading a stored block, adding, removing and the
// removal question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/resource_ids.h"
#include "index/bookmarks.h"
#include "platform/api/windows.h"
#include "platform/user/hooks.h"

namespace {

// Drives the bookmark functions through the global AppState: a test fills the list from stored
// bytes or by adding the article in AppState.Lesson, then reads it back as a vector and compares
// it. The message box hook answers the removal question and records what was asked, so no test
// waits for a user. Both AppState and that record are shared, so the fixture resets them before
// each test and frees the list after it.
std::vector<uint16_t> List() {
    std::vector<uint16_t> out;
    if (!AppState.bookmarks) return out;
    for (uint32_t i = 0; i < AppState.bookmarkCount; ++i) out.push_back(AppState.bookmarks[i]);
    return out;
}

// A malloc'ed copy of stored bytes, as the settings store hands it over.
void Take(const std::vector<uint8_t>& stored) {
    // An empty block still gets one byte, because malloc(0) may return null, and null stands for
    // no block at all, a different case. The block is not freed here: it passes to
    // TakeStoredBookmarks.
    void* block = malloc(stored.size() ? stored.size() : 1);
    if (!stored.empty()) memcpy(block, stored.data(), stored.size());
    TakeStoredBookmarks(block, static_cast<uint32_t>(stored.size()));
}

struct Asked {
    int calls = 0;
    int answer = IDYES;
    HWND owner = nullptr;
    std::u16string text, caption;
    UINT type = 0;
};
Asked asked;

// Copies both strings, so a test can compare them after the call that asked has returned.
int Answer(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    ++asked.calls;
    asked.owner = owner;
    asked.text = text;
    asked.caption = caption;
    asked.type = type;
    return asked.answer;
}

class Bookmarks : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing overwrites the bookmarks pointer without freeing it, so TearDown has to release
        // the list before the next test gets here.
        memset(&AppState, 0, sizeof AppState);
        asked = Asked();
        PlatSetMessageBoxHook(Answer);
    }
    void TearDown() override {
        PlatSetMessageBoxHook(nullptr);
        FreeBookmarks();
    }
};

struct StoredCase {
    const char* name;
    std::vector<uint8_t> stored;
    std::vector<uint16_t> list;
};

TEST_F(Bookmarks, StoredBlockBecomesTheList) {
    // Entries are 16-bit, low byte first, and a zero entry ends the list: 0x2C, 0x01 reads as
    // 0x012C, which is 300.
    const StoredCase cases[] = {
        {"five, nine, end", {5, 0, 9, 0, 0, 0}, {5, 9}},
        {"only the end", {0, 0}, {}},
        {"empty block", {}, {}},
        {"odd byte ignored", {5, 0, 0, 0, 7}, {5}},
        {"no end entry keeps every entry", {5, 0, 9, 0}, {5, 9}},
        {"one byte, no entry", {7}, {}},
        {"entries after the first end are dropped", {5, 0, 0, 0, 9, 0, 0, 0}, {5}},
        {"little-endian, out of range kept", {0x2C, 0x01, 3, 0, 0, 0}, {300, 3}},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        Take(c.stored);
        EXPECT_EQ(List(), c.list);
        // List() gives an empty vector for a null pointer too, so this tells an empty list from
        // none; it also guards the read below.
        ASSERT_NE(AppState.bookmarks, nullptr);
        // The list always carries its end entry: it can be stored as
        // (count + 1) * 2 bytes.
        EXPECT_EQ(AppState.bookmarks[AppState.bookmarkCount], 0);
        FreeBookmarks();
    }
}

TEST_F(Bookmarks, NoBlockGivesNoList) {
    Take({5, 0, 0, 0});
    TakeStoredBookmarks(nullptr, 0);
    EXPECT_EQ(AppState.bookmarks, nullptr);
    EXPECT_EQ(AppState.bookmarkCount, 0);
}

TEST_F(Bookmarks, AddAppendsOnceInOrder) {
    AppState.Lesson = 7;
    EXPECT_EQ(IsBookmarked(), 0);
    EXPECT_NE(AddBookmark(), 0);
    AppState.Lesson = 2;
    EXPECT_NE(AddBookmark(), 0);
    AppState.Lesson = 7;
    EXPECT_EQ(IsBookmarked(), 1);
    EXPECT_NE(AddBookmark(), 0);  // already there: nothing changes
    // Three successful adds leave two entries, so the end entry sits at index 2.
    EXPECT_EQ(List(), (std::vector<uint16_t>{7, 2}));
    EXPECT_EQ(AppState.bookmarks[2], 0);
}

TEST_F(Bookmarks, AddToStoredListWithoutEndEntry) {
    Take({5, 0, 9, 0});
    AppState.Lesson = 9;
    EXPECT_EQ(IsBookmarked(), 1);
    AppState.Lesson = 11;
    AddBookmark();
    EXPECT_EQ(List(), (std::vector<uint16_t>{5, 9, 11}));
}

TEST_F(Bookmarks, OutOfRangeNumberNeverMatchesAndNoArticleIsNeverAdded) {
    Take({0x2C, 0x01, 0, 0});
    // Zero is the end entry's value, so it can be neither matched nor stored as an article.
    AppState.Lesson = 0;
    EXPECT_EQ(IsBookmarked(), 0);
    EXPECT_EQ(AddBookmark(), 0);
    // 44 is 0x2C, the low byte of the stored 300: a comparison of low bytes alone would match
    // here.
    AppState.Lesson = 44;
    EXPECT_EQ(IsBookmarked(), 0);
    EXPECT_EQ(List(), (std::vector<uint16_t>{300}));
}

TEST_F(Bookmarks, RemoveDropsEveryCopy) {
    // The copies of 4 stand first, in the middle and last, so 8 and 6 must both move down and keep
    // their order.
    Take({4, 0, 8, 0, 4, 0, 6, 0, 4, 0, 0, 0});
    AppState.Lesson = 4;
    RemoveBookmark();
    EXPECT_EQ(List(), (std::vector<uint16_t>{8, 6}));
    EXPECT_EQ(AppState.bookmarks[2], 0);
    AppState.Lesson = 8;
    RemoveBookmark();
    AppState.Lesson = 6;
    RemoveBookmark();
    EXPECT_EQ(AppState.bookmarkCount, 0);
    // Removing the last bookmark keeps the block, holding just its end entry.
    ASSERT_NE(AppState.bookmarks, nullptr);
    EXPECT_EQ(AppState.bookmarks[0], 0);
}

TEST_F(Bookmarks, ToggleAddsWithoutAsking) {
    AppState.Lesson = 12;
    ToggleBookmark(IsBookmarked());
    EXPECT_EQ(asked.calls, 0);
    EXPECT_EQ(List(), (std::vector<uint16_t>{12}));
}

TEST_F(Bookmarks, RemovalQuestionAndItsAnswers) {
    struct Case {
        const char* name;
        int answer;
        bool removed;
        bool stopsAsking;
    };
    const Case cases[] = {
        {"Remove removes", IDYES, true, false},
        {"Keep, Escape and closing the box keep", IDCANCEL, false, false},
        {"Remove, and don't ask again stops asking", IDC_BOOKMARK_REMOVE_ALWAYS, true, true},
        {"no answer keeps", 0, false, false},
        {"an answer of no button keeps", IDNO, false, false},
    };
    // An invented handle, used to check that the question gets the main window as its owner.
    AppState.mainWindow = reinterpret_cast<HWND>(0x1234);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeBookmarks();
        // The "don't ask again" case sets this flag; left set, it would keep the cases after it
        // from asking.
        AppState.bookmarkPromptFlags = 0;
        asked.calls = 0;
        asked.answer = c.answer;
        AppState.Lesson = 3;
        AddBookmark();
        ToggleBookmark(IsBookmarked());
        EXPECT_EQ(asked.calls, 1);
        EXPECT_EQ(asked.text, u"Remove the bookmark?");
        EXPECT_EQ(asked.caption, u"Bookmark");
        EXPECT_EQ(asked.owner, AppState.mainWindow);
        EXPECT_EQ(IsBookmarked(), c.removed ? 0 : 1);
        EXPECT_EQ((AppState.bookmarkPromptFlags & kBookmarkDontAsk) != 0, c.stopsAsking);
    }
}

TEST_F(Bookmarks, AfterRemoveAlwaysLaterRemovalsAskNothing) {
    asked.answer = IDC_BOOKMARK_REMOVE_ALWAYS;
    AppState.Lesson = 3;
    AddBookmark();
    AppState.Lesson = 5;
    AddBookmark();
    ToggleBookmark(IsBookmarked());
    EXPECT_EQ(asked.calls, 1);
    AppState.Lesson = 3;
    // The count of calls stays at 1 while the list empties, so this second removal happened
    // without a question.
    ToggleBookmark(IsBookmarked());
    EXPECT_EQ(asked.calls, 1);
    EXPECT_EQ(AppState.bookmarkCount, 0);
}

}  // namespace
