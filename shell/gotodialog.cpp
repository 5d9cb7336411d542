// SPDX-License-Identifier: MIT
// The Go To dialog (see gotodialog.h).
#include "shell/gotodialog.h"

#include "app/appstate.h"
#include "app/letters.h"
#include "app/uistring.h"
#include "content/reference.h"
#include "index/gotoverse.h"
#include "search/options.h"
#include "search/search.h"
#include "shell/language.h"
#include "shell/mainwnd.h"

namespace {

// The longest reference the box takes.
constexpr int kReferenceMax = 80;

// Dialog base units, for the keyboard picture's place.
int BaseX = 0;
int BaseY = 0;

// A key of the picture: its letter (or a space) at the caret, in typing
// order; the delete key as Backspace. The wildcard keys mean nothing in a
// reference.
void TypeKey(HWND dialog, int position) {
    if (position == kDeleteKeyPosition) PressBackspace(GetDlgItem(dialog, IDC_GO_TO_EDIT));
    if (position < 0 || position == kQuestionKeyPosition || position >= kStarKeyPosition) return;
    WCHAR text[2] = {u' ', 0};
    if (position > 0) {
        const uint8_t code = static_cast<uint8_t>(KeyLetterCodes[position - 1]);
        text[0] = static_cast<WCHAR>(kUnicodeAlef + (code - kLetterCodeFirst));
    }
    SendDlgItemMessageW(dialog, IDC_GO_TO_EDIT, EM_REPLACESEL, TRUE,
                        reinterpret_cast<LPARAM>(text));
}

BOOL OnInitDialog(HWND dialog) {
    const LONG units = GetDialogBaseUnits();
    BaseX = LOWORD(units);
    BaseY = HIWORD(units);
    SendDlgItemMessageW(dialog, IDC_GO_TO_EDIT, EM_LIMITTEXT, kReferenceMax, 0);
    SetFocus(GetDlgItem(dialog, IDC_GO_TO_EDIT));
    return FALSE;  // the focus is set
}

void OnOk(HWND dialog) {
    WCHAR typed[kReferenceMax + 1] = {};
    GetDlgItemTextW(dialog, IDC_GO_TO_EDIT, typed, kReferenceMax + 1);
    ReferenceRange range{};
    const ReferenceError error = ParseReference(typed, &range);
    if (error == kReferenceOk && OpenVerses(AppState.mainWindow, range) == 0) {
        EndDialog(dialog, IDOK);
        return;
    }
    MessageBoxW(dialog, GoToRefusal(typed), LoadUiString(IDS_PROGRAM_NAME, u"Velmora").text,
                MB_OK | MB_ICONEXCLAMATION);
    SendDlgItemMessageW(dialog, IDC_GO_TO_EDIT, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, IDC_GO_TO_EDIT));
}

}  // namespace

const WCHAR* GoToRefusal(const WCHAR* typed) {
    ReferenceRange range{};
    ReferenceError error = ParseReference(typed ? typed : u"", &range);
    // A reference that reads well but that the volume does not hold.
    if (error == kReferenceOk) error = kReferenceNoVerse;
    return ReferenceErrorText(error, HebrewInterface() ? kReferenceHebrew : kReferenceEnglish);
}

BOOL GoToDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog);
    case WM_LBUTTONDOWN: {
        // Measured from where the dialog put the picture: a mirrored dialog
        // puts it at its right edge, and its keys stay as drawn.
        POINT corner{kKeyboardLeftDlu * BaseX / 4, kKeyboardTopDlu * BaseY / 8};
        if (HWND picture = GetDlgItem(dialog, IDC_GO_TO_PICTURE)) {
            RECT r;
            GetWindowRect(picture, &r);
            corner = {r.left, r.top};
            ScreenToClient(dialog, &corner);
        }
        TypeKey(dialog, KeyPositionIn(kKeyboardPictures[0], int(LOWORD(lParam)) - corner.x,
                                      int(HIWORD(lParam)) - corner.y));
        return TRUE;
    }
    case WM_GETPICTUREKEY: {
        // The keys for assistive technologies, those that mean something
        // in a reference.
        auto* key = reinterpret_cast<PICTUREKEY*>(lParam);
        const BOOL named = key && key->picture == GetDlgItem(dialog, IDC_GO_TO_PICTURE) &&
                           NameNthKey(kKeyboardPictures[kKeyboardAlphabetical],
                                      static_cast<int>(wParam), WildcardKeys::kLeftOut, key);
        SetWindowLongPtrW(dialog, DWL_MSGRESULT, named);
        return named;
    }
    case WM_COMMAND:
        return AnswerOkCancel(dialog, wParam, OnOk);
    default:
        return FALSE;
    }
}
