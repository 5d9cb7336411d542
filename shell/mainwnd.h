// The main window procedure, the command dispatcher and the two check marks
// of the "Go" menu.
#pragma once
#include <cstdint>

#include "platform/api/windows.h"

// Commands of the menu and the tool buttons.
enum : uint16_t {
    kCmdChooseArticle = 107,
    kCmdThisWeek = 108,
    kCmdNextArticle = 109,
    kCmdPreviousArticle = 110,
    kCmdSearch = 116,
    kCmdSearchAgain = 117,
    kCmdIndex = 119,
    kCmdReverse = 122,
    kCmdBookmark = 123,
    kCmdCheckForUpdates = 129,
    kCmdGoMenu = 40001,
    kCmdAbout = 40004,
    kCmdExit = 40005,
    kCmdFont = 40006,
    kCmdCopy = 40007,
    kCmdAppend = 40009,
};

// Dialog templates run by the commands.
enum : int { kAboutDialog = 103, kFontDialog = 105, kSearchDialog = 115 };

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

// Sets (mode kCheckSet, to `wanted`) or flips (kCheckToggle) the check mark
// of `item`; returns its new state, 1 checked / 0 not.
int SetMenuCheck(HMENU menu, int mode, UINT item, int wanted);

// The Bookmark check mark follows IsBookmarked(); AppMain installs it as the
// handler of NotifyArticleChanged.
void UpdateBookmarkCheck(HWND window);

// The Reverse check mark and Flags bit 0x800: set mode makes the mark
// follow the bit; toggle mode flips the mark and the bit takes its state.
void UpdateReverseCheck(HWND window, int mode);

// Runs dialog template `id` modally with `procedure` and `parameter`;
// -1 when the template is missing.
INT_PTR RunDialog(int id, HWND owner, DLGPROC procedure, LPARAM parameter);
