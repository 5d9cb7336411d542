// SPDX-License-Identifier: MIT
// The index dialog (Choose Article): the index full screen; a tap opens an article.
#include "index/chooser.h"

#include <cstdlib>
#include <cstring>

#include "app/frame.h"
#include "app/uistring.h"
#include "index/indexkeys.h"
#include "index/indexview.h"
#include "index/versemarks.h"

// Runs the index as a modal dialog around one shared record, because the dialog procedure is
// handed no state of its own. ChooseSection clears the record and enters the modal loop;
// WM_INITDIALOG takes the drawing context, measures the list and builds the view. A key or tap
// that picks an article, or a command, settles `result` and ends the dialog. Whatever repaints the
// view has the mark drawn again afterwards, since painting wipes it. WM_DESTROY gives up the
// context and the view, while `result` stays readable for ChooseSection.
ChooseSectionState ChooseSectionRecord;

namespace {

constexpr uint16_t kInitialLines = 100;

// The client area less a vertical scroll bar on the right.
void NoteListRect(HWND dialog) {
    RECT& list = ChooseSectionRecord.list;
    GetClientRect(dialog, &list);
    list.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (list.right < list.left) list.right = list.left;
}

void UpdateIndexScrollBar() {
    const IndexView* view = ChooseSectionRecord.view;
    SCROLLINFO info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_POS;
    // No page size is set, so the thumb travels from 0 to largestTopRow and its position is a top
    // row as it stands; ScrollRequestRows relies on this.
    info.nMin = 0;
    info.nMax = view ? view->largestTopRow : 0;
    info.nPos = view ? view->topRow : 0;
    SetScrollInfo(ChooseSectionRecord.dialog, SB_VERT, &info, TRUE);
}

void BuildIndexForDialog() {
    ChooseSectionState& s = ChooseSectionRecord;
    // AddBookmarkSection takes the loaded text over and returns either that text or the joined
    // one, so there is a single text to release below.
    IndexText* text = AddBookmarkSection(LoadIndexText());
    s.view = CreateIndexView(s.dc, &s.list, s.font, kInitialLines);
    if (!s.view) {
        // No view: the dialog stays empty and can still be closed.
        FreeIndexText(text);
        return;
    }
    LayoutIndex(s.view, text, 0);
    // LayoutIndex does not take a text whose first record is missing or empty. The view's pointer
    // is then still null and nobody else would release the text.
    if (s.view->text != text) FreeIndexText(text);
    // MarkIndexArticle looks at shown lines only, so an article inside a folded group has to be
    // revealed first.
    RevealArticle(s.view, s.result);
    s.mark = MarkIndexArticle(s.view, s.result);
    UpdateIndexScrollBar();
}

void OnSize(HWND dialog, LPARAM size) {
    ChooseSectionState& s = ChooseSectionRecord;
    NoteListRect(dialog);
    if (!s.view) return;
    // The layout starts again from the style bytes; what the reader has
    // shown and unfolded is carried over it.
    IndexStateEntry* state = SaveIndexState(s.view);
    const uint16_t marked = s.mark < s.view->lineCount ? s.view->lines[s.mark].code : 0;
    ResizeIndexView(s.view, LOWORD(size), HIWORD(size));
    RestoreIndexState(s.view, state);
    free(state);
    s.mark = RemarkIndexRecord(s.view, marked);
    if (s.view->largestTopRow == 0) s.view->topRow = 0;
    // The rows are drawn by the paint that follows, not here: the first
    // size comes while the dialog is set up, before its surface has grown
    // to it, and rows drawn then would be cut at the old height (a screen
    // reader would count those, and more after the next move).
    InvalidateRect(dialog, &s.list, TRUE);
    UpdateIndexScrollBar();
}

int32_t ScrollRequestRows(WPARAM wParam) {
    const IndexView* view = ChooseSectionRecord.view;
    const int32_t top = view ? view->topRow : 0;
    const int32_t page = view ? view->rowsPainted : 0;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        return -1;
    case SB_LINEDOWN:
        return 1;
    case SB_BOTTOM:
        return 1;
    case SB_PAGEUP:
        return -page;
    case SB_PAGEDOWN:
        return page;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The thumb reports an absolute row but ScrollIndex wants a difference: thumb at 12 with
        // top row 5 gives 7.
        return static_cast<int16_t>(HIWORD(wParam)) - top;
    case SB_TOP:
        return -top;
    default:
        return 0;
    }
}

VerseNoteEditor NoteEditor = nullptr;

// The verse bookmark of the marked row, or -1.
int32_t MarkedVerseBookmark() {
    const ChooseSectionState& s = ChooseSectionRecord;
    if (!s.view || s.mark >= s.view->lineCount) return -1;
    return VerseMarkOfLine(s.view->lines[s.mark]);
}

// Lays the index out again after its bookmarks changed, as a new size
// does: at the dialog's size, with the groups shown and unfolded as they
// were, the mark on the same row (or the first) and the list scrolled as
// it was, so the row acted on stays in sight.
void LayOutAgain() {
    ChooseSectionState& s = ChooseSectionRecord;
    if (!s.view) return;
    const uint16_t mark = s.mark;
    const uint16_t top = s.view->topRow;
    IndexStateEntry* state = SaveIndexState(s.view);
    DestroyIndexView(s.view, 1);
    s.view = nullptr;
    BuildIndexForDialog();
    if (s.view) {
        RECT client;
        GetClientRect(s.dialog, &client);
        ResizeIndexView(s.view, client.right - client.left, client.bottom - client.top);
        RestoreIndexState(s.view, state);
        s.mark = mark < s.view->lineCount ? mark : 0;
        s.view->topRow = top < s.view->largestTopRow ? top : s.view->largestTopRow;
        PaintIndex(s.view, 1);
        DrawIndexMark(s.view, s.mark);
        UpdateIndexScrollBar();
    }
    free(state);
}

// Delete on a verse bookmark's row removes that bookmark, the mark on the
// row that took its place. False when the marked row is no verse bookmark.
bool RemoveMarkedVerseBookmark() {
    const int32_t verseMark = MarkedVerseBookmark();
    if (verseMark < 0 || !RemoveVerseBookmark(static_cast<size_t>(verseMark))) return false;
    LayOutAgain();
    return true;
}

// F2 on a verse bookmark's row edits its note. False when the marked row
// is no verse bookmark.
bool EditMarkedVerseNote() {
    const int32_t verseMark = MarkedVerseBookmark();
    if (verseMark < 0 || !NoteEditor) return false;
    if (NoteEditor(ChooseSectionRecord.dialog, static_cast<size_t>(verseMark))) LayOutAgain();
    return true;
}

// The menu of a verse bookmark's row (the right button, the Menu key or
// Shift+F10): Edit Note and Remove Bookmark. `at` is where the pointer
// was, in screen pixels, or -1 for the marked row. A right click marks the
// row clicked first; other rows have no menu.
void OpenRowMenu(HWND dialog, LPARAM at) {
    ChooseSectionState& s = ChooseSectionRecord;
    if (!s.view) return;
    POINT corner{};
    if (at == LPARAM(-1)) {
        RECT frame;
        if (!IndexMarkFrame(s.view, s.mark, &frame)) return;
        corner = {frame.left + (frame.right - frame.left) / 2, frame.bottom};
        ClientToScreen(dialog, &corner);
    } else {
        corner = {static_cast<SHORT>(LOWORD(at)), static_cast<SHORT>(HIWORD(at))};
        POINT client = corner;
        ScreenToClient(dialog, &client);
        const int32_t row = IndexRecordAt(s.view, client.y);
        if (row < 0) return;
        s.mark = static_cast<uint16_t>(row);
        PaintIndex(s.view, 1);
        DrawIndexMark(s.view, s.mark);
    }
    if (MarkedVerseBookmark() < 0) return;
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    AppendMenuW(menu, MF_STRING, IDM_EDIT_VERSE_NOTE,
                LoadUiString(IDS_MENU_EDIT_NOTE, u"Edit Note...\bF2").text);
    AppendMenuW(menu, MF_STRING, IDM_REMOVE_VERSE_MARK,
                LoadUiString(IDS_MENU_REMOVE_VERSE_MARK, u"Remove Bookmark\bDelete").text);
    const BOOL chosen =
        TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN, corner.x, corner.y, dialog, nullptr);
    DestroyMenu(menu);
    if (chosen == IDM_EDIT_VERSE_NOTE) EditMarkedVerseNote();
    if (chosen == IDM_REMOVE_VERSE_MARK) RemoveMarkedVerseBookmark();
}

}  // namespace

BOOL ChooseSectionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ChooseSectionState& s = ChooseSectionRecord;
    switch (message) {
    case WM_INITDIALOG:
        s.dialog = dialog;
        s.dc = GetDC(dialog);
        NoteListRect(dialog);
        BuildIndexForDialog();
        FrameDialog(dialog, kFullScreenDialogFrame);
        return FALSE;
    case WM_ERASEBKGND:
        FillRect(reinterpret_cast<HDC>(wParam), &s.list,
                 static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        InvalidateRect(dialog, &s.list, FALSE);
        return TRUE;
    case WM_PAINT: {
        // The list is erased (WM_ERASEBKGND) before the rows are drawn, so
        // the paint never depends on a second request after the erase.
        PAINTSTRUCT paint;
        BeginPaint(dialog, &paint);
        PaintIndex(s.view, 1);
        DrawIndexMark(s.view, s.mark);
        EndPaint(dialog, &paint);
        return TRUE;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE && FullScreen && TaskbarWindow)
            ShowWindow(TaskbarWindow, SW_HIDE);
        return FALSE;
    case WM_SIZE:
        OnSize(dialog, lParam);
        return FALSE;
    case WM_GETDLGCODE:
        // Enter opens the marked row instead of pressing OK.
        SetWindowLongPtrW(dialog, DWL_MSGRESULT, wParam == VK_RETURN ? DLGC_WANTALLKEYS : 0);
        return wParam == VK_RETURN;
    case WM_CHAR: {
        // A typed letter whose key came without a key code (or none the
        // index took): its key marks as a key down would.
        const SHORT key = VkKeyScanW(static_cast<WCHAR>(wParam));
        const bool taken = s.letterKeyTaken;
        s.letterKeyTaken = false;
        if (taken || wParam <= 0x7F || key < 0) return FALSE;
        if (IndexKey(s.view, &s.mark, static_cast<WPARAM>(key & 0xFF)) != 0) UpdateIndexScrollBar();
        return TRUE;
    }
    case WM_KEYDOWN: {
        if (wParam == VK_DELETE && RemoveMarkedVerseBookmark()) return TRUE;
        if (wParam == VK_F2 && EditMarkedVerseNote()) return TRUE;
        if (wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000)) {
            OpenRowMenu(dialog, LPARAM(-1));
            return TRUE;
        }
        const int32_t r = IndexKey(s.view, &s.mark, wParam);
        s.letterKeyTaken = r != 0 && wParam >= 'A';
        if (r > 0) {
            s.result = static_cast<uint16_t>(r);
            EndDialog(dialog, 1);
            return FALSE;
        }
        if (r != 0) UpdateIndexScrollBar();
        return IsIndexKey(wParam) ? FALSE : TRUE;
    }
    case WM_MOUSEWHEEL: {
        UINT perNotch = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
        s.wheelRest -= GET_WHEEL_DELTA_WPARAM(wParam) * static_cast<int>(perNotch);
        const int32_t rows = s.wheelRest / WHEEL_DELTA;
        s.wheelRest -= rows * WHEEL_DELTA;
        if (rows && s.view) {
            ScrollIndex(s.view, rows, 1, 1);
            DrawIndexMark(s.view, s.mark);
            UpdateIndexScrollBar();
        }
        return TRUE;
    }
    case WM_VSCROLL: {
        const int32_t rows = ScrollRequestRows(wParam);
        if (rows) ScrollIndex(s.view, rows, 1, 1);
        DefWindowProcW(dialog, message, wParam, lParam);
        if (rows) {
            DrawIndexMark(s.view, s.mark);
            UpdateIndexScrollBar();
        }
        return TRUE;
    }
    case WM_LBUTTONDOWN: {
        const int32_t r = TapIndex(s.view, LOWORD(lParam), HIWORD(lParam));
        if (r > 0) {
            s.result = static_cast<uint16_t>(r);
            EndDialog(dialog, 1);
        } else if (r < 0) {
            DrawIndexMark(s.view, s.mark);
            UpdateIndexScrollBar();
        }
        return FALSE;
    }
    case WM_CONTEXTMENU:
        OpenRowMenu(dialog, lParam);
        return TRUE;
    case WM_GETMARKEDROW: {
        RECT* frame = reinterpret_cast<RECT*>(lParam);
        const bool shown = frame && s.view && IndexMarkFrame(s.view, s.mark, frame);
        SetWindowLongPtrW(dialog, DWL_MSGRESULT, shown);
        return shown;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(dialog, 1);
        } else if (LOWORD(wParam) == IDCANCEL) {
            s.result = 0;
            EndDialog(dialog, 2);
        }
        return TRUE;
    case WM_DESTROY:
        if (s.dc) ReleaseDC(dialog, s.dc);
        s.dc = nullptr;
        DestroyIndexView(s.view, 1);
        s.view = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

void SetVerseNoteEditor(VerseNoteEditor editor) { NoteEditor = editor; }

uint16_t ChooseSection(HINSTANCE instance, HWND parent, uint16_t current,
                       const FontSettings* font) {
    ChooseSectionState& s = ChooseSectionRecord;
    // Open already (Choose Article from the menu bar, which a modal dialog
    // does not disable, or from another start): the open one comes forward
    // and nothing is chosen here. Starting afresh would drop its view.
    if (s.dialog && IsWindow(s.dialog)) {
        SetForegroundWindow(s.dialog);
        return 0;
    }
    // Until this point the record still holds the handle of a dialog closed earlier, hence the
    // IsWindow test above.
    memset(&s, 0, sizeof s);
    s.font = font;
    s.result = current;
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(kChooseSectionDialog), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    if (!loaded) return 0;
    DialogBoxIndirectParamW(instance, static_cast<LPCDLGTEMPLATEW>(LockResource(loaded)), parent,
                            ChooseSectionProc, 0);
    return s.result;
}
