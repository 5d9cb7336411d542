// SPDX-License-Identifier: MIT
// The search dialog: an edit box for the search string and a picture of a
// Hebrew keyboard (with "?" and "*" keys) whose keys type into it. What is
// typed goes in before the caret, so the edit box holds it in reverse
// typing order, which is the order in which Hebrew paragraphs are stored and
// matched.
#include <cstdlib>

#include "app/appstate.h"
#include "app/letters.h"
#include "content/display.h"
#include "search/options.h"
#include "search/search.h"

namespace {

// What the dialog holds while it is open.
struct SearchDialogState {
    HFONT editFont;
    int baseX;              // horizontal dialog base unit
    int baseY;              // vertical dialog base unit
    WNDPROC editProc;       // the edit box's own procedure, while typing is routed here
    bool swallowBackspace;  // the WM_CHAR of a Backspace handled at WM_KEYDOWN
};

SearchDialogState DialogState;

// The display font's character for letter code `code` (0x61 to 0x7B).
WCHAR LetterChar(uint8_t code) {
    return static_cast<WCHAR>(AppState.font.FontAsciiBase + code - kLetterCodeFirst);
}

// Replaces the selection with `c` and puts the caret before it. A box that
// is full takes nothing and keeps its caret.
void InsertBeforeCaret(HWND edit, WCHAR c) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const int before = GetWindowTextLengthW(edit);
    const WCHAR text[2] = {c, 0};
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
    if (GetWindowTextLengthW(edit) != before - int(end > start ? end - start : 0) + 1) return;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start > 0) SendMessageW(edit, EM_SETSEL, start - 1, start - 1);
}

// The character right after the caret (0 when there is none or text is
// selected).
WCHAR CharAfterCaret(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start != end) return 0;
    WCHAR text[kSearchStringMax + 2] = {};
    const int n = GetWindowTextW(edit, text, kSearchStringMax + 2);
    return int(start) < n ? text[start] : 0;
}

// The edit box's procedure while the dialog is open: every character typed
// on the desktop keyboard (letters, the wildcards "?" and "*", spaces,
// digits) goes in before the caret as the picture's keys do, so that the
// box shows in reading order what is searched; Backspace then takes back
// the character last typed (the one after the caret). Control keys are the
// edit box's own handling.
LRESULT EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC own = DialogState.editProc;
    if (message == WM_CHAR) {
        WCHAR c = static_cast<WCHAR>(wParam);
        if (c == VK_BACK && DialogState.swallowBackspace) {
            DialogState.swallowBackspace = false;
            return 0;
        }
        if (c >= kUnicodeAlef && c < kUnicodeAlef + kLetterCount)
            c = LetterChar(static_cast<uint8_t>(c - kUnicodeAlef + kLetterCodeFirst));
        if (c >= u' ' && c != 0x7F) {
            InsertBeforeCaret(edit, c);
            return 0;
        }
    } else if (message == WM_KEYDOWN && wParam == VK_BACK) {
        if (CharAfterCaret(edit) != 0) {
            DWORD start = 0, end = 0;
            SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
            SendMessageW(edit, EM_SETSEL, start, start + 1);
            SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u""));
            DialogState.swallowBackspace = true;
            return 0;
        }
    }
    return own ? CallWindowProcW(own, edit, message, wParam, lParam)
               : DefWindowProcW(edit, message, wParam, lParam);
}

void CloseSearchDialog(HWND dialog, INT_PTR code) {
    EndDialog(dialog, code);
    SHSipPreference(AppState.mainWindow, SIP_FORCEDOWN);
    SipShowIM(SIPF_OFF);
    SHFullScreen(AppState.mainWindow, SHFS_HIDESIPBUTTON);
}

// The main window is enabled again before the dialog goes, and a repaint
// that this asks for is done at once, so that the heading banner drawn over
// the page by the search is drawn again after it and stays in view.
void KeepBannerShown() {
    EnableWindow(AppState.mainWindow, TRUE);
    UpdateWindow(AppState.mainWindow);
    if (AppState.view) PaintHeadingBanner(AppState.view);
}

BOOL OnInitDialog(HWND dialog) {
    DialogState = SearchDialogState{};
    // The stored string as the edit box shows it. It is shown unreversed
    // even in Reverse mode, so that confirming the box unedited keeps the
    // same search string.
    const uint32_t flags = AppState.Flags;
    AppState.Flags &= ~kFlagReverse;
    WCHAR* text = ConvertForDisplay(AppState.SearchString, nullptr, kSearchStringMax);
    AppState.Flags = flags;

    const LONG units = GetDialogBaseUnits();
    DialogState.baseX = LOWORD(units);
    DialogState.baseY = HIWORD(units);

    HWND edit = GetDlgItem(dialog, kSearchEditId);
    const FontSettings& font = AppState.view ? AppState.view->font : AppState.font;
    LOGFONTW logFont = {};
    logFont.lfHeight = font.FontSize;
    for (int i = 0; i < LF_FACESIZE - 1 && font.FontName[i]; ++i)
        logFont.lfFaceName[i] = font.FontName[i];
    DialogState.editFont = CreateFontIndirectW(&logFont);
    if (edit) {
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(DialogState.editFont), TRUE);
        SendMessageW(edit, EM_LIMITTEXT, kSearchStringMax, 0);
        SetWindowTextW(edit, text ? text : u"");
        DialogState.editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
    }
    free(text);
    return TRUE;
}

BOOL OnCommand(HWND dialog, WORD command) {
    switch (command) {
    case IDOK: {
        WCHAR typed[kSearchStringMax + 1] = {};
        GetWindowTextW(GetDlgItem(dialog, kSearchEditId), typed, kSearchStringMax + 1);
        ConvertSearchText(typed);
        SearchOptions.typedScript = uint8_t(ScriptOfTyped(typed));
        if (AppState.SearchString[0] == 0) {
            CloseSearchDialog(dialog, IDOK);
        } else if (SearchAgain(dialog)) {
            CloseSearchDialog(dialog, IDOK);
            KeepBannerShown();
        } else
            SendDlgItemMessageW(dialog, kSearchEditId, EM_SETSEL, 0, -1);
        return TRUE;
    }
    case IDCANCEL:
        CloseSearchDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

BOOL SearchDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog);
    case WM_LBUTTONDOWN:
        return KeyboardHitTest(dialog, LOWORD(lParam), HIWORD(lParam));
    case WM_COMMAND:
        return OnCommand(dialog, LOWORD(wParam));
    case WM_ACTIVATE: {
        const WORD state = LOWORD(wParam);
        if (state != WA_INACTIVE) {
            if (AllowSipInHebrewSearch) SHFullScreen(AppState.mainWindow, SHFS_SHOWSIPBUTTON);
            if (state == WA_ACTIVE && TaskbarWindow) ShowWindow(TaskbarWindow, SW_HIDE);
        }
        return FALSE;
    }
    case WM_DESTROY:
        if (DialogState.editFont) DeleteObject(DialogState.editFont);
        DialogState.editFont = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}

int KeyPositionAt(int dx, int dy) {
    if (dy < 0 || dx < 0 || dy >= kKeyboardHeight || dx >= kKeyboardWidth) return -1;
    const int row = dy / kKeyHeight;
    const int column = dx / kKeyWidth;  // 9 only on the picture's last pixel column
    if (row < kKeyRows) return kKeyColumns * (row + 1) - column;
    if (column == kQuestionKeyColumn) return kQuestionKeyPosition;
    if (column == kStarKeyColumn) return kStarKeyPosition;
    if (column < kSpaceBarLeft / kKeyWidth || column > kSpaceBarRight / kKeyWidth) return -1;
    return 0;
}

int KeyboardHitTest(HWND dialog, uint16_t x, uint16_t y) {
    const int left = kKeyboardLeftDlu * DialogState.baseX / 4;
    const int top = kKeyboardTopDlu * DialogState.baseY / 8;
    const int position = KeyPositionAt(int(x) - left, int(y) - top);
    if (position < 0) return 1;
    InsertKeyLetter(dialog, position);
    return 0;
}

void InsertKeyLetter(HWND dialog, int position) {
    HWND edit = GetDlgItem(dialog, kSearchEditId);
    if (!edit || position < 0 || position > kStarKeyPosition) return;
    const WCHAR c = position == 0                      ? u' '
                    : position == kQuestionKeyPosition ? u'?'
                    : position == kStarKeyPosition
                        ? u'*'
                        : LetterChar(uint8_t(KeyLetterCodes[position - 1]));
    InsertBeforeCaret(edit, c);
}
