// SPDX-License-Identifier: MIT
// The note dialog (see versenotedialog.h).
#include "shell/versenotedialog.h"

#include <string>

#include "app/appstate.h"
#include "app/uistring.h"
#include "content/reference.h"
#include "index/versemarks.h"
#include "shell/language.h"
#include "shell/mainwnd.h"

namespace {

// The edit box takes more than a note keeps, so that a longer note (typed
// or pasted) is cut with a word instead of stopping at the limit unseen.
constexpr int kTypedMax = 2 * kVerseNoteLimit;

// Index into VerseBookmarks of the note in the dialog. EditVerseNote sets it before RunDialog, and
// OnInitDialog and OnOk read it back, so it must name the same bookmark until the dialog ends.
size_t EditedMark = 0;

BOOL OnInitDialog(HWND dialog) {
    const VerseBookmark& mark = VerseBookmarks[EditedMark];
    const bool hebrew = HebrewInterface();
    const ReferenceRange range{mark.verse, mark.verse};
    const std::u16string citation =
        hebrew ? FormatCitation(range) : FormatReference(range, kReferenceEnglish, kNumeralsDigits);
    std::u16string label = LoadUiString(IDS_VERSE_NOTE_FOR, u"Note for %1:").text;
    // A label text without "%1" is shown as it stands; replace at npos would throw.
    const size_t at = label.find(u"%1");
    if (at != std::u16string::npos) label.replace(at, 2, citation);
    SetDlgItemTextW(dialog, IDC_VERSE_NOTE_LABEL, label.c_str());
    SendDlgItemMessageW(dialog, IDC_VERSE_NOTE_EDIT, EM_LIMITTEXT, kTypedMax, 0);
    SetDlgItemTextW(dialog, IDC_VERSE_NOTE_EDIT, mark.note.c_str());
    // Selects the whole old note, so that typing replaces it.
    SendDlgItemMessageW(dialog, IDC_VERSE_NOTE_EDIT, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, IDC_VERSE_NOTE_EDIT));
    return FALSE;  // the focus is set
}

void OnOk(HWND dialog) {
    WCHAR typed[kTypedMax + 1] = {};
    GetDlgItemTextW(dialog, IDC_VERSE_NOTE_EDIT, typed, kTypedMax + 1);
    NoteCleaning cleaning = NoteCleaning::kKept;
    // When the store refuses the note the dialog ends as cancelled, and EditVerseNote answers
    // false as it does after Cancel.
    if (!RenameVerseBookmark(EditedMark, typed, &cleaning)) {
        EndDialog(dialog, IDCANCEL);
        return;
    }
    // The note is already stored here; the message comes before EndDialog so that the dialog is
    // still there to own the box.
    if (cleaning != NoteCleaning::kKept) {
        const UiString told =
            cleaning == NoteCleaning::kCut
                ? LoadUiString(IDS_VERSE_NOTE_CUT, u"The note is kept to its first 200 characters.")
                : LoadUiString(IDS_VERSE_NOTE_CONTROLS,
                               u"Control characters were left out of the note.");
        MessageBoxW(dialog, told.text, LoadUiString(IDS_PROGRAM_NAME, u"Velmora").text,
                    MB_OK | MB_ICONINFORMATION);
    }
    EndDialog(dialog, IDOK);
}

}  // namespace

bool EditVerseNote(HWND owner, size_t mark) {
    // Checked before EditedMark is set, because OnInitDialog takes VerseBookmarks[EditedMark]
    // without a check of its own.
    if (mark >= VerseBookmarks.size()) return false;
    EditedMark = mark;
    return RunDialog(IDD_VERSE_NOTE, owner, VerseNoteDialogProc, 0) == IDOK;
}

BOOL VerseNoteDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog);
    case WM_COMMAND:
        // OnOk ends the dialog itself on both of its paths, with IDCANCEL or IDOK.
        return AnswerOkCancel(dialog, wParam, OnOk);
    default:
        return FALSE;
    }
}
