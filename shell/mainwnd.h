// SPDX-License-Identifier: MIT
// The main window procedure, the command dispatcher and the two check marks
// of the "Go" menu.
#pragma once
#include <cstdint>

#include "app/resource_ids.h"
#include "platform/api/windows.h"

// Commands of the menu and the tool buttons.
enum : uint16_t {
    kCmdChooseArticle = IDM_CHOOSE_ARTICLE,
    kCmdThisWeek = IDM_THIS_WEEK,
    kCmdTodaysReading = IDM_TODAYS_READING,
    kCmdNextArticle = IDM_NEXT_ARTICLE,
    kCmdPreviousArticle = IDM_PREVIOUS_ARTICLE,
    kCmdSearch = IDM_SEARCH,
    kCmdSearchAgain = IDM_SEARCH_AGAIN,
    kCmdPreviousHit = IDM_PREVIOUS_HIT,
    kCmdFindAll = IDM_FIND_ALL,
    kCmdIndex = IDM_INDEX,
    kCmdReverse = IDM_REVERSE,
    kCmdBookmark = IDM_BOOKMARK,
    kCmdCheckForUpdates = IDM_CHECK_FOR_UPDATES,
    kCmdGoMenu = IDM_GO_MENU,
    kCmdAbout = IDM_ABOUT,
    kCmdExit = IDM_EXIT,
    kCmdFont = IDM_FONT,
    kCmdCopy = IDM_COPY,
    kCmdAppend = IDM_APPEND,
    kCmdGoTo = IDM_GO_TO,
    kCmdHistoryBack = IDM_HISTORY_BACK,
    kCmdHistoryForward = IDM_HISTORY_FORWARD,
};

// Dialog templates run by the commands.
enum : int {
    kAboutDialog = IDD_ABOUT,
    kFontDialog = IDD_FONT,
    kSearchDialog = IDD_SEARCH,
    kGoToDialog = IDD_GO_TO,
};

// The message that ends the program as Exit does (signals post it too).
enum : UINT { kMsgQuitProgram = 0x3FF };

// Modes of SetMenuCheck and UpdateReverseCheck.
enum : int { kCheckSet = 0, kCheckToggle = 1 };

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// 0 = handled, 1 = not a command of the program.
int DispatchCommand(HWND window, WPARAM wParam);

// The menu that holds the "Go" items: the popup of the menu bar's button,
// or the command bar's menu.
HMENU GetGoMenu();

// Names the arrow keys of Previous Article and Next Article in their
// labels, by the way the arrows go (the interface's language or
// "ArrowKeys"): the keys are the page's own, so the accelerator table
// leaves them out (CreateReaderAccelerators).
void LabelArrowKeys(HMENU menu);

// Sets (mode kCheckSet, to `wanted`) or flips (kCheckToggle) the check mark
// of `item`; returns its new state, 1 checked / 0 not.
int SetMenuCheck(HMENU menu, int mode, UINT item, int wanted);

// The Bookmark check mark follows IsBookmarked().
void UpdateBookmarkCheck(HWND window);

// The desktop's title names the current article before the main window's
// own text ("פרשת וארא א – Velmora"); the window's text stays the program's
// name, which finds a running copy.
void ShowArticleInTitle();

// After a move to another article: the Bookmark check and the title follow
// it. AppMain installs it as the handler of NotifyArticleChanged.
void FollowArticleChange(HWND window);

// The Reverse check mark and Flags bit 0x800: set mode makes the mark
// follow the bit; toggle mode flips the mark and the bit takes its state.
void UpdateReverseCheck(HWND window, int mode);

// Runs dialog template `id` modally with `procedure` and `parameter`;
// -1 when the template is missing.
INT_PTR RunDialog(int id, HWND owner, DLGPROC procedure, LPARAM parameter);

// WM_COMMAND of a dialog with OK and Cancel: OK calls `onOk` (which ends
// the dialog, or keeps it open), Cancel ends it with IDCANCEL; FALSE for
// any other command.
BOOL AnswerOkCancel(HWND dialog, WPARAM wParam, void (*onOk)(HWND dialog));
