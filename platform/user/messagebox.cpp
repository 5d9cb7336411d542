// SPDX-License-Identifier: MIT
// Message boxes: MessageBoxW with the buttons its type names, and the box
// whose buttons the caller names; the hook that answers them in tests.
#include <algorithm>
#include <new>

#include "platform/user/controlviews.h"
#include "platform/user/hooks.h"
#include "platform/user/layout.h"
#include "platform/user/wm.h"

using namespace wm;

namespace {

// Builds a message box as a modal dialog and returns the id of the button that ended it. Both
// entry points ask the hook first and otherwise reduce their buttons to one list, which
// RunMessageBox measures, lays out and creates as child windows. It attaches a MessageBoxState to
// the dialog before the modal loop starts; MessageBoxProc paints from that state and uses it to
// decide which command ids may end the box. Sizes are worked out before the window exists, because
// the window's own size follows from the text and the buttons.
PlatMessageBoxHook g_messageBoxHook = nullptr;

// Owned by the dialog's Window through `control`. Its dynamic type is also the mark by which
// MessageBoxProc and InspectMessageBox tell a message box from other windows.
struct MessageBoxState : ControlState {
    std::u16string text;
    UINT type = 0;
    std::vector<int> named;  // the ids of buttons the caller named, if any
    // Both rectangles are in client pixels and already mirrored where the window is, so painting
    // uses them as they are.
    RECT textRect{};
    RECT iconRect{};
};

void DrawIcon(HDC dc, const RECT& r, UINT icon) {
    if (!icon) return;
    // Question and information share the blue disc; the mark drawn on it below tells them apart.
    COLORREF colour = icon == MB_ICONHAND          ? RGB(200, 0, 0)
                      : icon == MB_ICONEXCLAMATION ? RGB(230, 160, 0)
                                                   : RGB(0, 0, 156);
    HBRUSH b = CreateSolidBrush(colour);
    HPEN p = CreatePen(0, 0, colour);
    HGDIOBJ ob = SelectObject(dc, b);
    HGDIOBJ op = SelectObject(dc, p);
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    // The old objects go back first, since GDI must not delete a brush or pen that is still
    // selected.
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(b);
    DeleteObject(p);
    const char16_t* mark = icon == MB_ICONHAND          ? u"X"
                           : icon == MB_ICONEXCLAMATION ? u"!"
                           : icon == MB_ICONQUESTION    ? u"?"
                                                        : u"i";
    LOGFONTW lf{};
    // Three quarters of the disc's height: the 32-pixel icon gets a 24-pixel mark.
    lf.lfHeight = (r.bottom - r.top) * 3 / 4;
    lf.lfWeight = FW_BOLD;
    HFONT f = CreateFontIndirectW(&lf);
    HGDIOBJ of = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kWhite);
    RECT t = r;
    DrawTextW(dc, mark, 1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, of);
    DeleteObject(f);
}

// A dialog procedure: TRUE means the message was dealt with, FALSE leaves it to the dialog's
// default handling.
BOOL MessageBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM) {
    Window* w = FromHandle(h);
    // The cast gives null until RunMessageBox has attached the state, so messages sent while the
    // window is being created fall through as unhandled.
    auto* st = w ? dynamic_cast<MessageBoxState*>(w->control.get()) : nullptr;
    if (!st) return FALSE;
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        DrawIcon(dc, st->iconRect, st->type & MB_ICONMASK);
        HGDIOBJ old = SelectObject(dc, SystemFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kBlack);
        RECT r = st->textRect;
        // The wrapping flags match those of the measuring call in RunMessageBox. If they differed,
        // lines could break elsewhere and outgrow the rectangle. DT_NOPREFIX shows an ampersand as
        // it is.
        DrawTextW(dc, st->text.c_str(), static_cast<int>(st->text.size()), &r,
                  TextFormat(w, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX));
        SelectObject(dc, old);
        EndPaint(h, &ps);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (!st->named.empty()) {
            // Named buttons: one of them, or Escape and close (IDCANCEL).
            if (id == IDCANCEL ||
                std::find(st->named.begin(), st->named.end(), id) != st->named.end())
                EndDialog(h, id);
            return TRUE;
        }
        UINT kind = st->type & MB_TYPEMASK;
        // The Cancel id arrives for Escape as well as for a real button, so the type decides
        // whether it is an answer. A yes/no box ignores it and stays open.
        bool hasCancel = kind == MB_OKCANCEL || kind == MB_YESNOCANCEL || kind == MB_RETRYCANCEL;
        if (id == IDCANCEL && !hasCancel) {
            // Escape on a box without Cancel: OK for MB_OK, nothing otherwise.
            if (kind == MB_OK) EndDialog(h, IDOK);
            return TRUE;
        }
        if (id == IDOK && kind != MB_OK && kind != MB_OKCANCEL)
            return TRUE;  // the Enter key without OK
        EndDialog(h, id);
        return TRUE;
    }
    }
    return FALSE;
}

}  // namespace

namespace {

// The common form of a button for both entry points. The label is an owned copy, so layout does
// not depend on the caller's strings.
struct Btn {
    int id;
    std::u16string label;
};

// The buttons MessageBoxW's type names, in the interface language.
std::vector<Btn> StandardButtons(UINT type) {
    struct Word {
        int id;
        UiWord label;
    };
    std::vector<Word> words;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        words = {{IDOK, UiWord::Ok}, {IDCANCEL, UiWord::Cancel}};
        break;
    case MB_ABORTRETRYIGNORE:
        words = {{IDABORT, UiWord::Abort}, {IDRETRY, UiWord::Retry}, {IDIGNORE, UiWord::Ignore}};
        break;
    case MB_YESNOCANCEL:
        words = {{IDYES, UiWord::Yes}, {IDNO, UiWord::No}, {IDCANCEL, UiWord::Cancel}};
        break;
    case MB_YESNO:
        words = {{IDYES, UiWord::Yes}, {IDNO, UiWord::No}};
        break;
    case MB_RETRYCANCEL:
        words = {{IDRETRY, UiWord::Retry}, {IDCANCEL, UiWord::Cancel}};
        break;
    // Takes MB_OK and any type value not listed above, so the list holds at least one button.
    default:
        words = {{IDOK, UiWord::Ok}};
        break;
    }
    std::vector<Btn> buttons;
    for (const Word& w : words) buttons.push_back({w.id, UiText(w.label)});
    return buttons;
}

}  // namespace

// `named`: the buttons are the caller's (MessageBoxButtonsW), not the type's.
static int RunMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type,
                         const std::vector<Btn>& buttons, bool named) {
    EnsureStarted();
    std::u16string body = text ? text : u"";
    // Only a null caption gets the default title; an empty one stays empty.
    std::u16string title = caption ? caption : UiText(UiWord::Error);
    UINT icon = type & MB_ICONMASK;

    // Measure the text within most of the screen's width.
    HDC dc = ScratchDC();
    HGDIOBJ old = SelectObject(dc, SystemFont());
    int maxText = ScreenWidth() - 40 - (icon ? 44 : 0);
    // The right edge is the width to wrap at, never below 40. DT_CALCRECT draws nothing and
    // changes the rectangle to the size the text needs.
    RECT tr{0, 0, std::max(40, maxText), 0};
    DrawTextW(dc, body.c_str(), static_cast<int>(body.size()), &tr,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int margin = 12, buttonH = std::max(24, static_cast<int>(tm.tmHeight) + 10), gap = 8;
    // Each button fits its label (at least 64 pixels); a row too wide for
    // the screen becomes a column of buttons as wide as the widest.
    std::vector<int> widths;
    for (const Btn& b : buttons) {
        SIZE size{};
        GetTextExtentPoint32W(dc, b.label.c_str(), static_cast<int>(b.label.size()), &size);
        widths.push_back(std::max(64, static_cast<int>(size.cx) + 16));
    }
    SelectObject(dc, old);
    // Starting at minus one gap cancels the gap counted after the last button: three 64-pixel
    // buttons give -8 + 3 * 72 = 208.
    int rowW = -gap;
    for (int width : widths) rowW += width + gap;
    // The row must fit with both margins and the two border pixels. On a 240-pixel screen the
    // limit is 214, so three 64-pixel buttons (208) stay in a row and four (280) become a column.
    // The standard buttons keep to a row whatever its width.
    const bool column = named && rowW > ScreenWidth() - 2 * margin - 2;
    if (column) {
        rowW = *std::max_element(widths.begin(), widths.end());
        for (int& width : widths) width = rowW;
    }
    const int rows = column ? static_cast<int>(buttons.size()) : 1;
    int textW = tr.right - tr.left,
        textH = std::max(static_cast<int>(tr.bottom - tr.top), static_cast<int>(tm.tmHeight));
    int iconSize = icon ? 32 : 0;
    int clientW = std::max(margin * 2 + (icon ? iconSize + margin : 0) + textW, margin * 2 + rowW);
    clientW = std::max(clientW, 160);
    int bodyH = std::max(textH, iconSize);
    // With an icon, a single line of text and 24-pixel buttons this is 12 + 32 + 12 + 24 + 12 =
    // 92.
    int clientH = margin + bodyH + margin + rows * buttonH + (rows - 1) * gap + margin;

    // The caption's "ok" button is offered just for the types that have an OK button; named
    // buttons may have no such answer.
    DWORD ex = !named && ((type & MB_TYPEMASK) == MB_OK || (type & MB_TYPEMASK) == MB_OKCANCEL)
                   ? WS_EX_CAPTIONOKBTN
                   : 0;
    DialogInit init{MessageBoxProc};
    g_dialogInit = &init;
    Window* ownerWindow = TopLevelOf(FromHandle(owner));
    HWND h =
        CreateWindowExW(ex, u"#32770", title.c_str(), WS_POPUP | WS_CAPTION | WS_BORDER, 0, 0,
                        clientW + 2, clientH + kCaptionHeight + 1,
                        ownerWindow ? ownerWindow->handle : nullptr, nullptr, nullptr, nullptr);
    g_dialogInit = nullptr;
    Window* w = FromHandle(h);
    if (!w) return 0;
    // Without an owner to stay above, the box is made topmost instead.
    if (!ownerWindow) w->exStyle |= WS_EX_TOPMOST;
    w->font = SystemFont();
    const LONG units = GetDialogBaseUnits();
    w->baseX = LOWORD(units);
    w->baseY = HIWORD(units);
    auto st = std::make_unique<MessageBoxState>();
    st->text = body;
    st->type = type;
    if (named)
        for (const Btn& b : buttons) st->named.push_back(b.id);
    int tx = margin + (icon ? iconSize + margin : 0);
    st->iconRect = RECT{margin, margin, margin + iconSize, margin + iconSize};
    st->textRect = RECT{tx, margin, tx + textW + 1, margin + textH};
    // Mirroring is asked of the window itself, so this has to wait until it exists.
    if (Mirrored(w)) {  // the icon on the right, the text to its left
        st->iconRect = MirrorInParent(w, st->iconRect);
        st->textRect = MirrorInParent(w, st->textRect);
    }
    // `st` is empty after the move; the state must be complete by here. From now on MessageBoxProc
    // answers messages.
    w->control = std::move(st);
    w->placement = Placement::Centered;
    ApplyPlacement(w);
    int bx = (clientW - rowW) / 2, by = margin + bodyH + margin;
    // The default-button bits hold a zero-based index: MB_DEFBUTTON2 is 0x100 and gives 1. An
    // index past the last button falls back to the first, so MB_DEFBUTTON3 on a two-button box
    // selects button 0.
    size_t def = ((type & MB_DEFMASK) >> 8);
    if (def >= buttons.size()) def = 0;
    HWND defButton = nullptr;
    for (size_t i = 0; i < buttons.size(); ++i) {
        DWORD bs =
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        // For a child window the menu argument carries the control id, which comes back in
        // WM_COMMAND's low word.
        HWND b = CreateWindowExW(
            0, u"BUTTON", buttons[i].label.c_str(), bs, bx, by, widths[i], buttonH, h,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(buttons[i].id)), nullptr, nullptr);
        if (column)
            by += buttonH + gap;
        else
            bx += widths[i] + gap;
        SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(SystemFont()), 0);
        if (i == def) defButton = b;
    }
    w->lastFocus = defButton;
    return static_cast<int>(RunModal(h, ownerWindow ? ownerWindow->handle : nullptr));
}

void PlatSetMessageBoxHook(PlatMessageBoxHook hook) { g_messageBoxHook = hook; }

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // The hook comes before the quitting test, so it answers even then and no window is made.
    if (g_messageBoxHook) return g_messageBoxHook(owner, text, caption, type);
    if (Quitting()) return 0;
    // A box that cannot be made for lack of memory fails as the system's
    // does, with 0, instead of throwing into the caller.
    try {
        return RunMessageBox(owner, text, caption, type, StandardButtons(type), false);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int MessageBoxButtonsW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type,
                       const MSGBOXBUTTONW* buttons, UINT count) {
    // Clearing the type bits leaves MB_OK, which is what the hook sees; it is not passed the
    // caller's buttons.
    type &= ~static_cast<UINT>(MB_TYPEMASK);
    if (g_messageBoxHook) return g_messageBoxHook(owner, text, caption, type);
    if (Quitting() || !buttons || count == 0) return 0;
    try {
        // Labels are copied, and a null one becomes an empty label on a button of the minimum
        // width.
        std::vector<Btn> named;
        for (UINT i = 0; i < count; ++i)
            named.push_back({buttons[i].id, buttons[i].text ? buttons[i].text : u""});
        return RunMessageBox(owner, text, caption, type, named, true);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

namespace wm {

// Writes `*text` only when it returns true, so `text` must not be null for a message box. Other
// windows and dead handles give false.
bool InspectMessageBox(HWND box, std::u16string* text) {
    Window* w = FromHandle(box);
    auto* st = w ? dynamic_cast<MessageBoxState*>(w->control.get()) : nullptr;
    if (!st) return false;
    *text = st->text;
    return true;
}

}  // namespace wm
