// SPDX-License-Identifier: MIT
// The main window procedure and the command dispatcher.
#include "shell/mainwnd.h"

#include "app/appstate.h"
#include "app/comfort.h"
#include "app/stop.h"
#include "clipboard/export.h"
#include "index/bookmarks.h"
#include "index/chooser.h"
#include "index/gotoverse.h"
#include "index/history.h"
#include "index/indexview.h"
#include "index/navigation.h"
#include "index/pagenotice.h"
#include "index/versemarks.h"
#include "search/hitlist.h"
#include "search/search.h"
#include "shell/about.h"
#include "shell/app.h"
#include "shell/comfortcmd.h"
#include "shell/fontdialog.h"
#include "shell/gotodialog.h"
#include "shell/language.h"
#include "shell/pagemenu.h"
#include "shell/pagemouse.h"
#include "shell/print.h"
#include "shell/readingtext.h"
#include "shell/session.h"
#include "shell/shortcuts.h"
#include "shell/todaysreading.h"
#include "view/selection.h"
#include "view/textview.h"

namespace {

// Scrolls the reading view by `lines` (clamped, repainted when it moved)
// and keeps the scroll bar in step.
void ScrollView(HWND window, int lines) {
    // There is no view before WM_CREATE has built it, nor after SaveSettingsAndQuit has destroyed
    // it.
    if (!AppState.view) return;
    ScrollRows(AppState.view, lines, 1, 1);
    UpdateScrollBar(window);
}

// Whether Left goes to the next article and Right to the previous: a
// Hebrew book's pages turn leftwards, so the Hebrew interface takes Left
// for Next unless "ArrowKeys" chooses one way for every language.
bool LeftArrowGoesNext() {
    if (Comfort.ArrowKeys == kArrowKeysLeftNext) return true;
    if (Comfort.ArrowKeys == kArrowKeysRightNext) return false;
    return HebrewInterface();
}

// Page step of PgUp and PgDn: Flags bits 20-22 hold 2 or 4 for half a page,
// anything else for a page less one line.
int KeyPageStep() {
    // With 10 lines to a page, a field of 2 or 4 gives 5 and any other value gives 9. Without a
    // view the result is 0 or -1, which does no harm because ScrollView then returns at once.
    const int lines = AppState.view ? AppState.view->linesPerPage : 0;
    const uint32_t field = (AppState.Flags & kFlagKeyPageStep) >> 20;
    return (field == 2 || field == 4) ? lines / 2 : lines - 1;
}

bool ShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// Shift with Up, Down, Page Up and Page Down: the selection grows or
// shrinks verse by verse or a page of verses; Escape drops it. False for
// any other key.
bool HandleSelectionKey(HWND window, WPARAM key) {
    TextView* view = AppState.view;
    if (!view) return false;
    bool changed = false;
    if (key == VK_ESCAPE) {
        changed = ClearSelection(view);
        if (!changed) return false;
    } else if (!ShiftHeld()) {
        return false;
    } else if (key == VK_DOWN || key == VK_UP) {
        changed = ExtendSelection(view, key == VK_DOWN ? 1 : -1);
    } else if (key == VK_NEXT || key == VK_PRIOR) {
        changed = ExtendSelectionByPages(view, key == VK_NEXT ? 1 : -1);
    } else {
        return false;
    }
    if (changed) {
        RepaintView(window, kPaintAll);
        UpdateScrollBar(window);
    }
    return true;
}

// WM_KEYDOWN: 0 when the key is one of the program's, 1 when not.
LRESULT HandleKey(HWND window, WPARAM key) {
    TextView* view = AppState.view;
    if (HandleSelectionKey(window, key)) return 0;
    switch (key) {
    case VK_F10:
        // Shift+F10 opens the page's context menu.
        if (!ShiftHeld()) return 1;
        ShowPageMenu(window);
        return 0;
    case VK_TAB:
        // Tab and Shift+Tab move the focus frame from link to link.
        if (view && FocusNextLink(view, ShiftHeld() ? -1 : 1)) RepaintView(window, kPaintAll);
        return 0;
    case VK_RETURN:
        // Enter follows the focused link, or else repeats the search.
        if (FollowLink(window, FocusedLinkTarget(view))) return 0;
        if (AppState.SearchString[0] != 0) SearchAgain(window);
        return 0;
    case VK_PRIOR:
        ScrollView(window, -KeyPageStep());
        return 0;
    case VK_NEXT:
        ScrollView(window, KeyPageStep());
        return 0;
    case VK_END:
        // Before the last page, End moves exactly to it: a step of the whole
        // largest top line from a page further down would overshoot it and
        // leave only the article's last few lines on the page.
        if (view && view->largestTopLine != 0 && view->topLine < view->largestTopLine)
            ScrollView(window, view->largestTopLine - view->topLine);
        else if (view && view->largestTopLine != 0)
            ScrollView(window, view->largestTopLine);
        else
            ScrollView(window, KeyPageStep());
        return 0;
    case VK_HOME:
        if (view && view->topLine != 0)
            ScrollView(window, -static_cast<int>(view->topLine));
        else
            ScrollView(window, -KeyPageStep());
        return 0;
    case VK_LEFT:
    case VK_RIGHT:
        // As the Go menu's item that names the key.
        SendMessageW(
            window, WM_COMMAND,
            MAKEWPARAM(
                (key == VK_LEFT) == LeftArrowGoesNext() ? kCmdNextArticle : kCmdPreviousArticle, 1),
            0);
        return 0;
    case VK_UP:
        ScrollView(window, -1);
        return 0;
    case VK_DOWN:
        ScrollView(window, 1);
        return 0;
    case VK_SPACE:
        // As on desktop readers: a page forward, with Shift a page back.
        ScrollView(window, (GetKeyState(VK_SHIFT) & 0x8000) ? -KeyPageStep() : KeyPageStep());
        return 0;
    default:
        return 1;
    }
}

// WM_VSCROLL: lines to scroll for the request; the page step here is always
// a page less one line.
int ScrollBarLines(WPARAM wParam) {
    // 0 means there is nothing to scroll. WM_VSCROLL then skips ScrollRows, which keeps a null
    // view from reaching it.
    TextView* view = AppState.view;
    if (!view) return 0;
    const int lines = view->linesPerPage;
    const int position = static_cast<int16_t>(HIWORD(wParam));
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        return -1;
    case SB_LINEDOWN:
        return 1;
    case SB_PAGEUP:
        return 1 - lines;
    case SB_PAGEDOWN:
        return lines - 1;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return position - view->topLine;
    case SB_TOP:
        return -static_cast<int>(view->topLine);
    case SB_BOTTOM:
        return 1;
    default:
        return 0;
    }
}

// WM_CREATE: stores the main window, builds the bar, creates the view.
int OnMainWindowCreate(HWND window) {
    // Stored first, because CreateMenuBar gets no window argument.
    AppState.mainWindow = window;
    CreateMenuBar();
    return CreateReadingView(window);
}

void OpenFontDialogFromMenu(HWND window) {
    // The order of the two tests matters: the view is looked at only after the dialog has closed,
    // since the exit sequence may run while the dialog is open and clear AppState.view.
    if (RunDialog(kFontDialog, window, FontDialogProc, reinterpret_cast<LPARAM>(&AppState.font)) ==
            1 &&
        AppState.view)
        SetViewFont(AppState.view, &AppState.font);
}

}  // namespace

// Returns the dialog's own result. DialogBoxIndirectParamW also gives -1 when it fails, so a
// missing template and a dialog that could not open look alike to the caller.
INT_PTR RunDialog(int id, HWND owner, DLGPROC procedure, LPARAM parameter) {
    HRSRC found = FindResourceW(AppState.instance, MAKEINTRESOURCEW(id), RT_DIALOG);
    if (!found) return -1;
    HGLOBAL loaded = LoadResource(AppState.instance, found);
    if (!loaded) return -1;
    return DialogBoxIndirectParamW(AppState.instance, static_cast<LPCDLGTEMPLATEW>(loaded), owner,
                                   procedure, parameter);
}

BOOL AnswerOkCancel(HWND dialog, WPARAM wParam, void (*onOk)(HWND dialog)) {
    if (LOWORD(wParam) == IDOK) {
        onOk(dialog);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

void LabelArrowKeys(HMENU menu) {
    const bool leftNext = LeftArrowGoesNext();
    const struct {
        UINT command;
        const WCHAR* key;
    } items[] = {
        {IDM_PREVIOUS_ARTICLE, leftNext ? u"Right" : u"Left"},
        {IDM_NEXT_ARTICLE, leftNext ? u"Left" : u"Right"},
    };
    for (const auto& item : items) {
        WCHAR text[128] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_TYPE;
        info.dwTypeData = text;
        info.cch = 128;
        if (!menu || !GetMenuItemInfoW(menu, item.command, FALSE, &info)) continue;
        // The name, without a key text it may carry, then the key.
        size_t n = 0;
        while (text[n] && text[n] != u'\b' && text[n] != u'\t') ++n;
        text[n++] = u'\b';
        for (const WCHAR* k = item.key; *k && n < 127; ++k) text[n++] = *k;
        text[n] = 0;
        info.fMask = MIIM_TYPE;
        info.dwTypeData = text;
        SetMenuItemInfoW(menu, item.command, FALSE, &info);
    }
}

// Null until the bar exists and again once WM_DESTROY has cleared it. A bar at the bottom is asked
// for the popup of its kCmdGoMenu button, a command bar for its first menu.
HMENU GetGoMenu() {
    if (!AppState.bar) return nullptr;
    if (AppState.MenuBarOnBottom)
        return reinterpret_cast<HMENU>(
            SendMessageW(AppState.bar, SHCMBM_GETSUBMENU, 0, kCmdGoMenu));
    return CommandBar_GetMenu(AppState.bar, 0);
}

int SetMenuCheck(HMENU menu, int mode, UINT item, int wanted) {
    // Set mode ignores the present mark and turns any nonzero `wanted` into 1.
    if (mode == kCheckSet) {
        CheckMenuItem(menu, item, MF_BYCOMMAND | (wanted ? MF_CHECKED : MF_UNCHECKED));
        return wanted ? 1 : 0;
    }
    // Toggle mode ignores `wanted` and goes by the mark itself. The structure is zeroed, so a
    // query that fills in nothing reads as unchecked and the result is 1.
    MENUITEMINFOW info = {};
    info.cbSize = 44;
    info.fMask = MIIM_STATE;
    GetMenuItemInfoW(menu, item, FALSE, &info);
    if (info.fState & MFS_CHECKED) {
        CheckMenuItem(menu, item, MF_BYCOMMAND | MF_UNCHECKED);
        return 0;
    }
    CheckMenuItem(menu, item, MF_BYCOMMAND | MF_CHECKED);
    return 1;
}

void UpdateBookmarkCheck(HWND) {
    SetMenuCheck(GetGoMenu(), kCheckSet, kCmdBookmark, IsBookmarked());
}

namespace {

// Back and Forward in the Go menu are greyed when the history has nowhere
// to go that way; asked each time the menu drops down.
void UpdateHistoryItems(HMENU menu) {
    EnableMenuItem(menu, kCmdHistoryBack,
                   MF_BYCOMMAND | (History.backCount > 0 ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, kCmdHistoryForward,
                   MF_BYCOMMAND | (History.forwardCount > 0 ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

void ShowArticleInTitle() {
    if (AppState.mainWindow)
        SHSetTitleDocument(AppState.mainWindow, ArticleTitle(AppState.Lesson).c_str());
}

void FollowArticleChange(HWND window) {
    UpdateBookmarkCheck(window);
    ShowArticleInTitle();
}

// In toggle mode the mark decides and the bit follows, so both must agree beforehand; the
// kCheckSet call in WM_CREATE sees to that. If the bit were set and the mark missing, the first
// toggle would only add the mark and change nothing on the page.
void UpdateReverseCheck(HWND, int mode) {
    const int state =
        SetMenuCheck(GetGoMenu(), mode, kCmdReverse, (AppState.Flags & kFlagReverse) != 0);
    if (state)
        AppState.Flags |= kFlagReverse;
    else
        AppState.Flags &= ~kFlagReverse;
}

int DispatchCommand(HWND window, WPARAM wParam) {
    // After the out-of-memory stop the view and lists are gone and the quit
    // message is on its way: commands of the program do nothing any more.
    const bool stopping = ExitSequenceDone();
    switch (LOWORD(wParam)) {
    case kCmdChooseArticle:
    case kCmdIndex: {
        if (stopping) return 0;
        const uint16_t chosen =
            ChooseSection(AppState.instance, AppState.mainWindow, AppState.Lesson, &AppState.font);
        if (chosen >= kIndexVerseMark) {
            const size_t mark = chosen - kIndexVerseMark;
            if (mark < VerseBookmarks.size())
                OpenVerses(window, {VerseBookmarks[mark].verse, VerseBookmarks[mark].verse});
        } else if (chosen != 0 && chosen != AppState.Lesson) {
            OpenArticle(window, chosen, 0, 0);
        }
        return 0;
    }
    case kCmdThisWeek:
        if (!stopping) OpenArticle(window, 0, 0, 0);
        return 0;
    case kCmdTodaysReading:
        if (!stopping) OpenTodaysReading(window);
        return 0;
    case kCmdNextArticle:
        if (!stopping) NextArticle(window);
        return 0;
    case kCmdPreviousArticle:
        if (!stopping) PreviousArticle(window);
        return 0;
    case kCmdSearch:
        if (!stopping) RunDialog(kSearchDialog, AppState.mainWindow, SearchDialogProc, 0);
        return 0;
    case kCmdHistoryBack:
        if (!stopping) GoBack(window);
        return 0;
    case kCmdHistoryForward:
        if (!stopping) GoForward(window);
        return 0;
    case kCmdGoTo:
        if (!stopping) RunDialog(kGoToDialog, AppState.mainWindow, GoToDialogProc, 0);
        return 0;
    case kCmdSearchAgain:
        if (!stopping) SearchAgain(AppState.mainWindow);
        return 0;
    case kCmdPreviousHit:
        if (!stopping) StepListedHit(-1);
        return 0;
    case kCmdFindAll:
        if (!stopping)
            RunDialog(kSearchDialog, AppState.mainWindow, SearchDialogProc, kSearchOpenWithList);
        return 0;
    case kCmdReverse:
        if (stopping) return 0;
        UpdateReverseCheck(window, kCheckToggle);
        if (AppState.view) PaintPage(AppState.view, 1);
        return 0;
    case kCmdBookmark:
        if (stopping) return 0;
        ToggleBookmark(IsBookmarked());
        UpdateBookmarkCheck(window);
        return 0;
    case kCmdCheckForUpdates:
        if (!stopping) CheckForUpdates(AppState.mainWindow);
        return 0;
    case kCmdAbout:
        if (!stopping) RunDialog(kAboutDialog, window, AboutDialogProc, 0);
        return 0;
    case kCmdExit:
        DestroyWindow(window);
        return 0;
    case kCmdFont:
        if (!stopping) OpenFontDialogFromMenu(window);
        return 0;
    case kCmdCopy:
        if (!stopping && AppState.view) CopyArticle(AppState.view, 0);
        return 0;
    case kCmdAppend:
        if (!stopping && AppState.view) CopyArticle(AppState.view, 1);
        return 0;
    case IDM_COPY_WITHOUT_MARKS:
        if (!stopping && AppState.view) CopyArticle(AppState.view, 0, kCopyWithoutMarks);
        return 0;
    case kCmdZoomIn:
    case kCmdZoomOut:
    case kCmdZoomReset:
        if (!stopping)
            ZoomText(LOWORD(wParam) == kCmdZoomIn ? 1 : LOWORD(wParam) == kCmdZoomOut ? -1 : 0);
        return 0;
    default:
        if (!stopping && DispatchPageMenuCommand(window, LOWORD(wParam))) return 0;
        return DispatchComfortCommand(window, LOWORD(wParam));
    }
}

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (LRESULT answer = 0; AnswerReadingText(window, message, wParam, lParam, &answer))
        return answer;
    switch (message) {
    case WM_CREATE:
        OnMainWindowCreate(window);
        UpdateReverseCheck(window, kCheckSet);
        UpdateBookmarkCheck(window);
        UpdateComfortChecks();
        return 0;
    case WM_DESTROY:
        if (AppState.view && AppState.view->dc) {
            ReleaseDC(window, AppState.view->dc);
            AppState.view->dc = nullptr;  // the view is destroyed next; nothing draws through it
        }
        if (AppState.bar) {
            DestroyWindow(AppState.bar);
            AppState.bar = nullptr;
        }
        SaveSettingsAndQuit();
        return 0;
    case WM_TIMER:
        if (wParam == kSessionSaveTimer) {
            SessionSaveTick();
            return 0;
        }
        if (wParam == kPageNoticeTimer) {
            EndPageNotice(window);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_SIZE:
        ResizeReadingView(window, lParam);
        NoteWindowSize();
        return 0;
    case WM_ACTIVATE:
        if (IgnoreActivate) return DefWindowProcW(window, message, wParam, lParam);
        if (LOWORD(wParam) != 0) SHFullScreen(window, FullScreen ? 0x2A : SHFS_HIDESIPBUTTON);
        return 0;
    case WM_PAINT:
        PaintWindow(reinterpret_cast<HDC>(wParam), window, kPaintAll);
        return 0;
    case WM_SETTINGCHANGE: {
        SHACTIVATEINFO info = {};
        info.cbSize = sizeof info;
        SHHandleWMSettingChange(window, wParam, lParam, &info);
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (pos && (pos->flags & 0xFFFF0000u) && (pos->flags & SWP_NOACTIVATE))
            DestroyWindow(window);
        return 0;
    }
    case WM_HELP:
        // F1, as the Go menu's About that names it.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(kCmdAbout, 1), 0);
        return 0;
    case WM_KEYDOWN:
        if (ExitSequenceDone()) return 0;
        return HandleKey(window, wParam);
    case WM_INITMENUPOPUP:
        UpdateHistoryItems(reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_COMMAND:
        if (DispatchCommand(window, wParam) == 1)
            return DefWindowProcW(window, message, wParam, lParam);
        return 0;
    case WM_VSCROLL: {
        const int lines = ScrollBarLines(wParam);
        if (lines != 0) ScrollRows(AppState.view, lines, 1, 1);
        DefWindowProcW(window, message, wParam, lParam);
        if (lines != 0) UpdateScrollBar(window);
        return 1;
    }
    case WM_LBUTTONDOWN:
        PagePress(window, wParam, lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        PageDoubleClick(window, lParam);
        return 0;
    case WM_MOUSEMOVE:
        PageMove(window, wParam, lParam);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_LBUTTONUP:
        PageRelease();
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_MOUSEWHEEL:
        if (!ExitSequenceDone()) OnMainWindowWheel(window, wParam);
        return 0;
    case WM_CONTEXTMENU:
        if (!ExitSequenceDone()) ShowPageMenuAt(window, lParam);
        return 0;
    case WM_XBUTTONUP:
        // The mouse's side buttons go back and forward through the history.
        if (!ExitSequenceDone())
            DispatchCommand(window, GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? kCmdHistoryBack
                                                                           : kCmdHistoryForward);
        return 0;
    case kMsgQuitProgram:
        DestroyWindow(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
