// SPDX-License-Identifier: MIT
// The search dialog: an edit box for the search string and a picture of a
// Hebrew keyboard (with "?" and "*" keys) whose keys type into it. What is
// typed goes in before the caret, so the edit box holds it in reverse
// typing order, which is the order in which Hebrew paragraphs are stored and
// matched.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "app/appstate.h"
#include "app/letters.h"
#include "app/uistring.h"
#include "content/display.h"
#include "search/hitlist.h"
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
    bool listed;            // Find All has filled the list: typing fills it again
    bool listTooSlow;       // a filling while typing took longer than a frame: no more
    // What Cancel puts back.
    uint8_t searchString[sizeof AppState.SearchString];
    SearchOptionsRecord options;
};

// A refill of the list while typing must fit into one frame.
constexpr auto kFrame = std::chrono::milliseconds(16);

// The option check boxes and the flags they stand for.
struct OptionBox {
    int id;
    uint32_t flag;
};
constexpr OptionBox kOptionBoxes[] = {
    {IDC_SEARCH_WHOLE_WORD, kMatchWholeWord},
    {IDC_SEARCH_PREFIXES, kMatchPrefixes},
    {IDC_SEARCH_FINALS, kMatchFinals},
    {IDC_SEARCH_MAQAF_SPACE, kMatchMaqafSpace},
};

// The scope buttons, in the order of SearchScope's values.
constexpr int kScopeButtons[] = {IDC_SEARCH_SCOPE_VOLUME, IDC_SEARCH_SCOPE_BOOK,
                                 IDC_SEARCH_SCOPE_ARTICLE};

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

// Shows the keyboard picture of the layout in use and hides the other.
void ShowKeyboard(HWND dialog) {
    const KeyboardPicture& shown = CurrentKeyboard();
    for (const KeyboardPicture& picture : kKeyboardPictures)
        if (HWND control = GetDlgItem(dialog, picture.pictureId))
            ShowWindow(control, &picture == &shown ? SW_SHOW : SW_HIDE);
    CheckDlgButton(dialog, IDC_SEARCH_ISRAELI,
                   SearchOptions.KeyboardLayout == kKeyboardIsraeli ? BST_CHECKED : BST_UNCHECKED);
}

// The edit box's text as the search string, the check boxes and the scope
// as the search options.
void TakeDialogChoices(HWND dialog) {
    WCHAR typed[kSearchStringMax + 1] = {};
    GetWindowTextW(GetDlgItem(dialog, kSearchEditId), typed, kSearchStringMax + 1);
    ConvertSearchText(typed);
    SearchOptions.typedScript = uint8_t(ScriptOfTyped(typed));
    SearchOptions.Match = 0;
    for (const OptionBox& box : kOptionBoxes)
        if (IsDlgButtonChecked(dialog, box.id) == BST_CHECKED) SearchOptions.Match |= box.flag;
    for (int scope = kScopeVolume; scope <= kScopeArticle; ++scope)
        if (IsDlgButtonChecked(dialog, kScopeButtons[scope]) == BST_CHECKED)
            SearchOptions.Scope = scope;
}

enum FillWhen { kFillAlways, kFillWhileTyping };

// Fills the list with every hit of what the dialog holds, and the count
// above it. While typing, only until a filling takes longer than a frame.
void FillList(HWND dialog, FillWhen when) {
    if (when == kFillWhileTyping && (!DialogState.listed || DialogState.listTooSlow)) return;
    const auto started = std::chrono::steady_clock::now();
    TakeDialogChoices(dialog);
    const int count = MakeHitList();
    HWND list = GetDlgItem(dialog, IDC_SEARCH_LIST);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i) {
        const std::u16string row = HitRow(i);
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
    std::u16string label;
    if (count < 0) {
        label = LoadUiString(IDS_WILDCARDS_ONLY,
                             u"The search string needs a letter besides the wildcards.")
                    .text;
    } else {
        label = LoadUiString(IDS_HIT_COUNT, u"%1 hits").text;
        const size_t at = label.find(u"%1");
        const std::string digits = std::to_string(count);
        if (at != std::u16string::npos)
            label.replace(at, 2, std::u16string(digits.begin(), digits.end()));
    }
    SetDlgItemTextW(dialog, IDC_SEARCH_COUNT, label.c_str());
    if (count > 0) SendMessageW(list, LB_SETCURSEL, 0, 0);
    DialogState.listed = true;
    if (when == kFillWhileTyping && std::chrono::steady_clock::now() - started > kFrame)
        DialogState.listTooSlow = true;
}

// Opens the hit of the list's selected row and closes the dialog over it.
bool OpenSelectedHit(HWND dialog) {
    const LRESULT row = SendDlgItemMessageW(dialog, IDC_SEARCH_LIST, LB_GETCURSEL, 0, 0);
    if (row < 0 || !ShowListedHit(int(row))) return false;
    CloseSearchDialog(dialog, IDOK);
    KeepBannerShown();
    return true;
}

BOOL OnInitDialog(HWND dialog, bool openWithList) {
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

    memcpy(DialogState.searchString, AppState.SearchString, sizeof AppState.SearchString);
    DialogState.options = SearchOptions;
    for (const OptionBox& box : kOptionBoxes)
        CheckDlgButton(dialog, box.id,
                       (SearchOptions.Match & box.flag) ? BST_CHECKED : BST_UNCHECKED);
    const int scope = SearchOptions.Scope >= kScopeVolume && SearchOptions.Scope <= kScopeArticle
                          ? SearchOptions.Scope
                          : kScopeVolume;
    CheckRadioButton(dialog, IDC_SEARCH_SCOPE_ARTICLE, IDC_SEARCH_SCOPE_VOLUME,
                     kScopeButtons[scope]);
    // The list's rows are in reading order, right to left and flush with
    // the right edge (a mirrored dialog puts them there by itself).
    if (HWND list = GetDlgItem(dialog, IDC_SEARCH_LIST)) {
        const bool mirrored = (GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
        SetWindowLongPtrW(
            list, GWL_EXSTYLE,
            GetWindowLongPtrW(list, GWL_EXSTYLE) | WS_EX_RTLREADING | (mirrored ? 0 : WS_EX_RIGHT));
    }
    ShowKeyboard(dialog);
    if (openWithList) FillList(dialog, kFillAlways);
    return TRUE;
}

BOOL OnCommand(HWND dialog, WORD command, WORD code) {
    switch (command) {
    case IDOK: {
        // Enter on the list opens the row chosen there.
        if (GetFocus() == GetDlgItem(dialog, IDC_SEARCH_LIST) && OpenSelectedHit(dialog))
            return TRUE;
        TakeDialogChoices(dialog);
        ClearHitList();
        if (AppState.SearchString[0] == 0) {
            CloseSearchDialog(dialog, IDOK);
        } else if (SearchAgain(dialog)) {
            CloseSearchDialog(dialog, IDOK);
            KeepBannerShown();
        } else {
            SendDlgItemMessageW(dialog, kSearchEditId, EM_SETSEL, 0, -1);
        }
        // What OK stored stays, whatever Cancel does after it.
        memcpy(DialogState.searchString, AppState.SearchString, sizeof AppState.SearchString);
        DialogState.options = SearchOptions;
        return TRUE;
    }
    case IDCANCEL:
        // The search string and the options stay as the last OK left them:
        // what the list's filling took from the dialog is put back.
        memcpy(AppState.SearchString, DialogState.searchString, sizeof AppState.SearchString);
        SearchOptions = DialogState.options;
        ClearHitList();
        CloseSearchDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_SEARCH_ISRAELI:
        SearchOptions.KeyboardLayout = IsDlgButtonChecked(dialog, IDC_SEARCH_ISRAELI) == BST_CHECKED
                                           ? kKeyboardIsraeli
                                           : kKeyboardAlphabetical;
        ShowKeyboard(dialog);
        return TRUE;
    case IDC_SEARCH_FIND_ALL:
        DialogState.listTooSlow = false;
        FillList(dialog, kFillAlways);
        SetFocus(GetDlgItem(dialog, IDC_SEARCH_LIST));
        return TRUE;
    case IDC_SEARCH_LIST:
        if (code == LBN_DBLCLK) OpenSelectedHit(dialog);
        return TRUE;
    case kSearchEditId:
        if (code == EN_CHANGE) FillList(dialog, kFillWhileTyping);
        return TRUE;
    case IDC_SEARCH_WHOLE_WORD:
    case IDC_SEARCH_PREFIXES:
    case IDC_SEARCH_FINALS:
    case IDC_SEARCH_MAQAF_SPACE:
    case IDC_SEARCH_SCOPE_ARTICLE:
    case IDC_SEARCH_SCOPE_BOOK:
    case IDC_SEARCH_SCOPE_VOLUME:
        if (DialogState.listed) FillList(dialog, kFillAlways);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

BOOL SearchDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog, lParam == kSearchOpenWithList);
    case WM_LBUTTONDOWN:
        return KeyboardHitTest(dialog, LOWORD(lParam), HIWORD(lParam));
    case WM_COMMAND:
        return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_GETPICTUREKEY: {
        // The keyboard's keys for assistive technologies.
        const KeyboardPicture& picture = CurrentKeyboard();
        auto* key = reinterpret_cast<PICTUREKEY*>(lParam);
        const BOOL named =
            key && key->picture == GetDlgItem(dialog, picture.pictureId) &&
            NameNthKey(picture, static_cast<int>(wParam), WildcardKeys::kOffered, key);
        SetWindowLongPtrW(dialog, DWL_MSGRESULT, named);
        return named;
    }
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

int KeyboardHitTest(HWND dialog, uint16_t x, uint16_t y) {
    int left = kKeyboardLeftDlu * DialogState.baseX / 4;
    int top = kKeyboardTopDlu * DialogState.baseY / 8;
    // The picture where the dialog put it: a mirrored dialog puts it at
    // its right edge, and its keys stay as drawn.
    if (HWND picture = GetDlgItem(dialog, CurrentKeyboard().pictureId)) {
        RECT r;
        GetWindowRect(picture, &r);
        POINT corner{r.left, r.top};
        ScreenToClient(dialog, &corner);
        left = corner.x;
        top = corner.y;
    }
    const int position = KeyPositionAt(int(x) - left, int(y) - top);
    if (position < 0) return 1;
    InsertKeyLetter(dialog, position);
    return 0;
}

void InsertKeyLetter(HWND dialog, int position) {
    HWND edit = GetDlgItem(dialog, kSearchEditId);
    if (position == kDeleteKeyPosition) PressBackspace(edit);
    if (!edit || position < 0 || position > kStarKeyPosition) return;
    const WCHAR c = position == 0                      ? u' '
                    : position == kQuestionKeyPosition ? u'?'
                    : position == kStarKeyPosition
                        ? u'*'
                        : LetterChar(uint8_t(KeyLetterCodes[position - 1]));
    InsertBeforeCaret(edit, c);
}
