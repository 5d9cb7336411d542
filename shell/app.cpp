// SPDX-License-Identifier: MIT
// Start-up: the single copy, the main window and its bar, the message loop.
#include "shell/app.h"
#include "shell/aliyotnotes.h"

#include <cstring>

#include "app/appstate.h"
#include "app/notify.h"
#include "app/resource_ids.h"
#include "app/settings.h"
#include "app/stop.h"
#include "app/uistring.h"
#include "index/chooser.h"
#include "index/navigation.h"
#include "shell/fontdialog.h"
#include "shell/mainwnd.h"
#include "shell/session.h"
#include "shell/shortcuts.h"
#include "shell/versenotedialog.h"
#include "view/textview.h"

const WCHAR kMainWindowName[] = u"Velmora";

namespace {

constexpr int kMenuResource = IDR_MENUBAR;  // the menu and the menu-bar record
constexpr int kToolBitmap = IDB_TOOLS;      // seven 16 x 16 tool images
constexpr int kAcceleratorTable = 3;        // the resources hold none
constexpr int kIconResource = IDI_VELMORA;
constexpr UINT kCommandBarId = 1;
constexpr DWORD kFullScreenFlags = SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON;

// The bar's tooltips: the menu button has none, then one per tool button
// (string ids, with their English texts).
struct Tooltip {
    UINT id;
    LPCWSTR english;
};
const Tooltip kTooltips[7] = {
    {IDS_TIP_PREVIOUS_ARTICLE, u"Previous Article"},
    {IDS_TIP_THIS_WEEK, u"This Week"},
    {IDS_TIP_NEXT_ARTICLE, u"Next Article"},
    {IDS_TIP_CHOOSE_FONT, u"Choose Font"},
    {IDS_TIP_SEARCH, u"Search"},
    {IDS_TIP_SEARCH_AGAIN, u"Search Again"},
    {IDS_TIP_CHOOSE_ARTICLE, u"Choose Article"},
};

// Hands the tooltips in the interface language to the bar (which copies them).
void SetTooltips(HWND bar) {
    UiString texts[7];
    LPCWSTR tips[8] = {nullptr};
    for (int i = 0; i < 7; ++i) {
        texts[i] = LoadUiString(kTooltips[i].id, kTooltips[i].english);
        tips[i + 1] = texts[i].text;
    }
    SendMessageW(bar, TB_SETTOOLTIPS, 8, reinterpret_cast<LPARAM>(tips));
}

// Tool buttons in bar order; button i shows image i of the tool bitmap.
// The Hebrew interface's main window is mirrored (WS_EX_LAYOUTRTL).
bool MainWindowMirrored() {
    return (GetWindowLongPtrW(AppState.mainWindow, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

TBBUTTON MakeButton(int image, int command) {
    TBBUTTON b = {};
    b.iBitmap = image;
    b.idCommand = command;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = TBSTYLE_BUTTON;
    b.iString = -1;
    return b;
}

bool EqualIgnoringAsciiCase(LPCWSTR a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        WCHAR x = *a;
        char y = *b;
        if (x >= u'A' && x <= u'Z') x = static_cast<WCHAR>(x - u'A' + u'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != static_cast<WCHAR>(y)) return false;
    }
    return *a == 0 && *b == 0;
}

}  // namespace

bool IsTodayCommandLine(LPCWSTR commandLine) {
    if (!commandLine || !commandLine[0]) return false;
    return EqualIgnoringAsciiCase(commandLine, "/today") ||
           EqualIgnoringAsciiCase(commandLine, "--today");
}

void RegisterMainClass(HINSTANCE instance, LPCWSTR className) {
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = MainWindowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
    wc.hCursor = nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = className;
    RegisterClassW(&wc);
}

void CreateMenuBar() {
    OSVERSIONINFOW version;
    memset(&version, 0, sizeof version);
    version.dwOSVersionInfoSize = 276;
    GetVersionExW(&version);
    if (version.dwMajorVersion > 4 || (version.dwMajorVersion == 4 && version.dwMinorVersion >= 21))
        AppState.MenuBarOnBottom = 1;

    HINSTANCE instance = AppState.instance;
    HWND bar = nullptr;
    if (!AppState.MenuBarOnBottom) {
        bar = CommandBar_Create(instance, AppState.mainWindow, kCommandBarId);
        AppState.bar = bar;
        if (!bar) return;
        AppState.barHeight = CommandBar_Height(bar);
        CommandBar_InsertMenubar(bar, instance, kMenuResource, 0);
    } else {
        SHMENUBARINFO info;
        memset(&info, 0, sizeof info);
        info.cbSize = sizeof info;
        info.hwndParent = AppState.mainWindow;
        info.dwFlags = SHCMBF_HIDESIPBUTTON;
        info.nToolBarId = kMenuResource;
        info.hInstRes = instance;
        // Without a bar the program has no menu; the page then starts at
        // the top and reaches the bottom (bar height 0).
        if (!SHCreateMenuBar(&info) || !info.hwndMB) {
            AppState.bar = nullptr;
            AppState.barHeight = 0;
            return;
        }
        bar = info.hwndMB;
        AppState.bar = bar;
        RECT r = {};
        GetWindowRect(bar, &r);
        AppState.barHeight = r.bottom - r.top;
        // Leave the width of a vertical scroll bar free at the end where the
        // page's scroll bar is: the right, or the left in a mirrored window.
        const int scrollWidth = GetSystemMetrics(SM_CXVSCROLL);
        MoveWindow(bar, r.left + (MainWindowMirrored() ? scrollWidth : 0), r.top,
                   r.right - r.left - scrollWidth, r.bottom - r.top, TRUE);
    }

    SetTooltips(bar);
    CommandBar_AddBitmap(bar, instance, kToolBitmap, 7, 16, 16);
    // In a mirrored window the tools run right to left, so Previous sits
    // on the right and points there, and Next points left.
    const bool mirrored = MainWindowMirrored();
    const int previousImage = mirrored ? 2 : 0, nextImage = mirrored ? 0 : 2;
    const TBBUTTON buttons[7] = {
        MakeButton(previousImage, kCmdPreviousArticle),
        MakeButton(1, kCmdThisWeek),
        MakeButton(nextImage, kCmdNextArticle),
        MakeButton(3, kCmdFont),
        MakeButton(4, kCmdSearch),
        MakeButton(5, kCmdSearchAgain),
        MakeButton(6, kCmdChooseArticle),
    };
    SendMessageW(bar, TB_ADDBUTTONSW, 7, reinterpret_cast<LPARAM>(buttons));
    if (FullScreen && !AppState.MenuBarOnBottom) CommandBar_Show(bar, FALSE);
    CommandBar_AddAdornments(bar, CMDBAR_HELP, 0);
}

HWND InitInstance(int showState) {
    HWND other = FindWindowW(kMainWindowName, kMainWindowName);
    if (other) {
        HWND ancestor = nullptr;
        HWND foreground = GetForegroundWindow();
        for (HWND w = foreground; w; w = GetParent(w)) ancestor = w;
        // A start that asks for this week (/today, the desktop entry's This
        // Week action) gets it from the running copy even when that copy is
        // behind another window; a plain start only brings it forward.
        if (other == foreground || AppState.thisWeekAsked)
            SendMessageW(other, WM_COMMAND, kCmdThisWeek, 0);
        if (other != ancestor) SetForegroundWindow(other);
        return nullptr;
    }

    InitCommonControls();
    if (TaskbarWindow) ShowWindow(TaskbarWindow, SW_HIDE);
    LoadSettings();
    MakeArticleCurrent(0, AppState.thisWeekAsked);
    RegisterMainClass(AppState.instance, kMainWindowName);

    DWORD style = WS_VISIBLE;
    if (AppState.Flags & kFlagScrollBar) style |= WS_VSCROLL;
    // The Hebrew interface mirrors the main window as it does the dialogs:
    // the scroll bar on the left and the bar running right to left.
    DWORD layout = 0;
    GetProcessDefaultLayout(&layout);
    const DWORD exStyle = WS_EX_WINDOWEDGE | ((layout & LAYOUT_RTL) ? WS_EX_LAYOUTRTL : 0);
    HWND window = CreateWindowExW(exStyle, kMainWindowName, kMainWindowName, style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  AppState.instance, nullptr);
    if (!window) return nullptr;

    if (FullScreen) {
        RECT r = {};
        GetWindowRect(window, &r);
        SHFullScreen(window, kFullScreenFlags);
        MoveWindow(window, r.left, 0, r.right, r.bottom, FALSE);
    }
    ShowArticleInTitle();
    ShowWindow(window, showState);
    UpdateWindow(window);
    StartSessionSaving(window);

    if (AppState.font.FontName[0] == 0) {
        RunDialog(kFontDialog, window, FontDialogProc, reinterpret_cast<LPARAM>(&AppState.font));
        if (AppState.view) SetViewFont(AppState.view, &AppState.font);
    }
    return window;
}

int AppMain(HINSTANCE instance, HINSTANCE, LPCWSTR commandLine, int showState) {
    memset(&AppState, 0, sizeof AppState);
    AppState.instance = instance;
    ResetSettingsState();
    // The lower layers stop the program and announce a new current article
    // through these hooks instead of calling up into the shell.
    SetStopHook(SaveSettingsAndQuit);
    SetArticleChangedHandler(FollowArticleChange);
    InstallAliyotNotes();
    SetVerseNoteEditor(EditVerseNote);

    IgnoreActivate = ReadRegistryNumber(kMakerKey, u"IgnoreActivate", 0);
    FullScreen = ReadRegistryNumber(kMakerKey, u"FullScreen", 0);
    AllowSipInHebrewSearch = ReadRegistryNumber(kMakerKey, u"AllowSipInHebrewSearch", 1);

    bool taskbarWasVisible = false;
    TaskbarWindow = nullptr;
    if (FullScreen) {
        TaskbarWindow = FindWindowW(u"HHTaskBar", u"");
        taskbarWasVisible = TaskbarWindow && IsWindowVisible(TaskbarWindow);
    }
    AppState.MenuBarOnBottom = ReadRegistryNumber(kMakerKey, u"MenuBarOnBottom", 0);
    AppState.SurroundingGutter = ReadRegistryNumber(kMakerKey, u"SurroundingGutter", 0);

    if (IsTodayCommandLine(commandLine)) AppState.thisWeekAsked = true;

    if (!InitInstance(showState)) return 0;

    LabelArrowKeys(GetGoMenu());
    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(kAcceleratorTable));
    // The resources hold no table: the keys come from the Go menu's labels.
    const bool ownTable = !accelerators;
    if (ownTable) accelerators = CreateReaderAccelerators(GetGoMenu());
    MSG msg = {};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!TranslateAcceleratorW(msg.hwnd, accelerators, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // After the out-of-memory stop the main window is still there: take it
    // down now (its exit sequence has run and does not run again) rather
    // than leave it to the end of the process.
    if (AppState.mainWindow && IsWindow(AppState.mainWindow)) DestroyWindow(AppState.mainWindow);
    if (TaskbarWindow && taskbarWasVisible) ShowWindow(TaskbarWindow, SW_SHOW);
    if (ownTable && accelerators) DestroyAcceleratorTable(accelerators);
    return static_cast<int>(msg.wParam);
}
