// SPDX-License-Identifier: MIT
// Dialogs: binary templates (DLGTEMPLATE and DLGTEMPLATEEX), dialog units,
// the dialog window procedure and its keyboard handling, nested modal
// loops and SHInitDialog's Pocket PC sizing (message boxes are in
// messagebox.cpp).
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/user/controlviews.h"
#include "platform/user/hooks.h"
#include "platform/user/layout.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

// Made at the first SystemFont() call and kept. Dialogs without a font of their own share it, so
// no single dialog may delete it.
HFONT g_systemFont = nullptr;
// Zero means not measured yet. BaseUnitsOf gives at least 1, so GetDialogBaseUnits can use zero as
// its mark.
int g_sysBaseX = 0, g_sysBaseY = 0;

// One control as the template gives it, measured in dialog units. Class and text each come as a
// string or as a number; an ordinal of -1 means the string counts.
struct ItemTemplate {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    std::u16string className;
    int classOrdinal = -1;
    std::u16string text;
    int textOrdinal = -1;
};

// The template's header and controls. The font fields are filled only when style has DS_SETFONT.
struct DialogTemplate {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::u16string title;
    int pointSize = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    std::u16string face;
    std::vector<ItemTemplate> items;
};

// Template bytes carry no length of their own; reading stops at a bound
// large enough for any dialog.
constexpr size_t kTemplateLimit = 1 << 20;

// Reads both template forms strictly in order, since each field's place depends on the ones before
// it. On false, `t` may be partly filled and must be dropped.
bool ParseTemplate(const void* bytes, DialogTemplate* t) {
    TemplateReader r{static_cast<const BYTE*>(bytes), kTemplateLimit};
    WORD w0 = r.Word(), w1 = r.Word();
    // The extended form starts with the words 1 and 0xFFFF. In the plain form the same two words
    // are the halves of the style: 0x00C0 then 0x80C8 give 0x80C800C0.
    bool ex = (w0 == 1 && w1 == 0xFFFF);
    WORD count;
    if (ex) {
        r.Dword();  // help id
        t->exStyle = r.Dword();
        t->style = r.Dword();
    } else {
        t->style = w0 | (static_cast<DWORD>(w1) << 16);
        t->exStyle = r.Dword();
    }
    count = r.Word();
    t->x = static_cast<short>(r.Word());
    t->y = static_cast<short>(r.Word());
    t->cx = static_cast<short>(r.Word());
    t->cy = static_cast<short>(r.Word());
    // Menu and class are read only to get past them: the window is created as #32770 without a
    // menu.
    r.SzOrOrd(nullptr, nullptr);  // menu
    r.SzOrOrd(nullptr, nullptr);  // class
    r.SzOrOrd(&t->title, nullptr);
    // These fields exist only with DS_SETFONT. Reading them without it would shift every control
    // that follows.
    if (t->style & DS_SETFONT) {
        t->pointSize = r.Word();
        if (ex) {
            t->weight = r.Word();
            // The italic flag is the low byte of this word; the high byte, the character set, is
            // not used.
            WORD b = r.Word();
            t->italic = (b & 0xFF) != 0;
        }
        r.SzOrOrd(&t->face, nullptr);
    }
    if (count > 255) return false;
    for (WORD i = 0; i < count && !r.bad; ++i) {
        // Each control starts on a DWORD boundary, the first one too, because the strings before
        // it can end anywhere.
        r.AlignDword();
        ItemTemplate it;
        if (ex) {
            r.Dword();  // help id
            // The two forms store the styles in opposite order, and the extended one has a 32-bit
            // id where the plain one has 16 bits.
            it.exStyle = r.Dword();
            it.style = r.Dword();
        } else {
            it.style = r.Dword();
            it.exStyle = r.Dword();
        }
        it.x = static_cast<short>(r.Word());
        it.y = static_cast<short>(r.Word());
        it.cx = static_cast<short>(r.Word());
        it.cy = static_cast<short>(r.Word());
        it.id = ex ? r.Dword() : r.Word();
        r.SzOrOrd(&it.className, &it.classOrdinal);
        r.SzOrOrd(&it.text, &it.textOrdinal);
        // The length of the control's creation data, which is skipped; the controls are created
        // with a null parameter.
        WORD extra = r.Word();
        r.pos += extra;
        t->items.push_back(std::move(it));
    }
    return !r.bad;
}

// Returns null when the template names no font, and callers then use SystemFont(). A font returned
// here belongs to the caller.
HFONT MakeDialogFont(const DialogTemplate& t) {
    if (!(t.style & DS_SETFONT)) return nullptr;
    LOGFONTW lf{};
    // Points to pixels at 96 per inch, negative to ask for character height: 8 points give (768 +
    // 36) / 72 = 11, so -11.
    lf.lfHeight = -((t.pointSize * 96 + 36) / 72);
    lf.lfWeight = t.weight ? t.weight : FW_NORMAL;
    lf.lfItalic = t.italic ? 1 : 0;
    // One place is left free, so the zeroed structure ends the name even when it is cut.
    size_t n = std::min<size_t>(t.face.size(), LF_FACESIZE - 1);
    std::copy(t.face.begin(), t.face.begin() + static_cast<long>(n), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

// Check boxes and radio buttons do not count, so Enter on one of them goes to the default button.
bool IsPushButton(const Window* w) {
    if (!w || w->cls->name != u"BUTTON") return false;
    DWORD type = w->style & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

Window* DefaultButton(Window* dialog) {
    for (Window* c : dialog->children)
        if (c->cls->name == u"BUTTON" && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return c;
    return nullptr;
}

// Looks at the control's own bits and not at the dialog's, so it also works while the dialog is
// still hidden during creation.
bool CanFocus(const Window* c) {
    return (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && (c->style & WS_TABSTOP);
}

Window* FirstTabStop(Window* dialog) {
    for (Window* c : dialog->children)
        if (CanFocus(c)) return c;
    return nullptr;
}

// A single-line edit gets all its text selected, so typing replaces it; a multi-line one keeps its
// caret. Without a control the dialog itself takes the focus.
void FocusControl(Window* dialog, Window* c) {
    SetFocus(c ? c->handle : dialog->handle);
    if (c && c->cls->name == u"EDIT" && !(c->style & ES_MULTILINE))
        SendMessageW(c->handle, EM_SETSEL, 0, -1);
}

// Sends the same message a click would. It is handled before this returns, so the dialog may have
// ended or be gone afterwards.
void Command(Window* dialog, int id, HWND from) {
    SendMessageW(dialog->handle, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(from));
}

}  // namespace

// Shows an already created dialog, runs a nested loop until it is ended or destroyed, then
// destroys it and returns its result. With an owner only that top-level window is disabled;
// without one, the other top-level windows are, except the taskbar.
INT_PTR RunModal(HWND dialog, HWND ownerHandle) {
    Window* owner = TopLevelOf(FromHandle(ownerHandle));
    // Holds only the windows this call disabled. Those an outer modal dialog had disabled before
    // stay so when this one closes.
    std::vector<HWND> disabled;
    if (owner) {
        if (!(owner->style & WS_DISABLED)) {
            EnableWindow(owner->handle, FALSE);
            disabled.push_back(owner->handle);
        }
    } else {
        // Goes through a copy, so a change of the window order during the loop cannot upset it.
        for (Window* w : std::vector<Window*>(ZOrder())) {
            if (w->handle == dialog || (w->style & WS_DISABLED) || w->cls->name == u"HHTaskBar")
                continue;
            EnableWindow(w->handle, FALSE);
            disabled.push_back(w->handle);
        }
    }
    Window* d = FromHandle(dialog);
    // A dialog that was ended during WM_INITDIALOG is never shown; its result is returned
    // directly.
    if (d && !d->ended) {
        ShowWindow(dialog, SW_SHOW);
        BeginModal(dialog);
        // The window is looked up by handle at each test, because a message may have destroyed it.
        RunModalLoop(dialog, [dialog] {
            Window* x = FromHandle(dialog);
            return !x || x->ended;
        });
        EndModal(dialog);
    }
    // The pointer from before the loop may be stale. A dialog destroyed without EndDialog counts
    // as cancelled.
    d = FromHandle(dialog);
    INT_PTR result = d && d->ended ? d->endResult : IDCANCEL;
    // The windows are enabled before the dialog goes, so the owner can take the activation back
    // while the dialog still exists.
    for (HWND h : disabled) EnableWindow(h, TRUE);
    if (d) {
        if (owner && FromHandle(owner->handle) && ActiveWindow() == d) Activate(owner, WA_ACTIVE);
        DestroyWindow(dialog);
    }
    return result;
}

HFONT SystemFont() {
    if (!g_systemFont) {
        LOGFONTW lf{};
        lf.lfHeight = -((8 * 96 + 36) / 72);
        lf.lfWeight = FW_NORMAL;
        std::memcpy(lf.lfFaceName, u"System", sizeof(u"System"));
        g_systemFont = CreateFontIndirectW(&lf);
    }
    return g_systemFont;
}

// Averages the width of the 52 letters, rounded to the nearest pixel: 364 pixels give 364 / 26 =
// 14, then (14 + 1) / 2 = 7. The height is the font's full line height. The old font is selected
// again before returning.
void BaseUnitsOf(HFONT font, int* baseX, int* baseY) {
    HDC dc = ScratchDC();
    HGDIOBJ old = SelectObject(dc, font ? font : SystemFont());
    SIZE size{0, 0};
    static const char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32W(dc, kLetters, 52, &size);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    *baseX = std::max(1, static_cast<int>((size.cx / 26 + 1) / 2));
    *baseY = std::max(1, static_cast<int>(tm.tmHeight));
}

// True means the key was used up and the message must not be dispatched; false leaves it to the
// normal path.
bool DialogKey(Window* dialog, MSG* msg) {
    if (msg->message != WM_KEYDOWN) return false;
    Window* focus = FocusWindow();
    // Focus in another window, or on the dialog itself, counts as no control in focus.
    if (focus && TopLevelOf(focus) != dialog) focus = nullptr;
    if (focus == dialog) focus = nullptr;
    // A dialog without a control in focus may ask for a key itself.
    if (!focus &&
        (SendMessageW(dialog->handle, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) &
         DLGC_WANTALLKEYS))
        return false;
    switch (msg->wParam) {
    case VK_RETURN: {
        // Left to the edit control: the key is then translated to WM_CHAR, which puts in the line
        // break.
        if (focus && focus->cls->name == u"EDIT" && (focus->style & ES_MULTILINE) &&
            (focus->style & ES_WANTRETURN))
            return false;
        // A focused push button is pressed in place of the default one. With neither, IDOK is sent
        // without a button.
        if (focus && IsPushButton(focus)) {
            Command(dialog, focus->id, focus->handle);
            return true;
        }
        Window* def = DefaultButton(dialog);
        Command(dialog, def ? def->id : IDOK, def ? def->handle : nullptr);
        return true;
    }
    case VK_ESCAPE:
        // The command is sent even when the dialog has no cancel button; the handle is then null.
        Command(dialog, IDCANCEL, GetDlgItem(dialog->handle, IDCANCEL));
        return true;
    case VK_TAB: {
        // Tab order is the order of the children, and it wraps: with stops A, B, C, Tab on C goes
        // to A and Shift+Tab on A to C. Without a focused stop, Tab takes the first and Shift+Tab
        // the last.
        std::vector<Window*> stops;
        for (Window* c : dialog->children)
            if (CanFocus(c)) stops.push_back(c);
        if (stops.empty()) return true;
        auto it = std::find(stops.begin(), stops.end(), focus);
        Window* next;
        if (GetKeyState(VK_SHIFT) & 0x8000)  // Shift+Tab: the stop before
            next = (it == stops.end() || it == stops.begin()) ? stops.back() : *(it - 1);
        else
            next = (it == stops.end() || it + 1 == stops.end()) ? stops.front() : *(it + 1);
        FocusControl(dialog, next);
        return true;
    }
    }
    return false;
}

// Only marks the dialogs. Each RunModal sees the mark in its own loop test and unwinds from there;
// dialogs already ended keep their result.
void EndAllDialogs() {
    for (Window* w : ZOrder())
        if (w->isDialog && !w->ended) {
            w->ended = true;
            w->endResult = IDCANCEL;
        }
}

// The program's procedure goes first, and what it does not handle falls to DefDlgProcW.
LRESULT DialogWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(h);
    if (!w) return 0;
    if (w->dlgProc) {
        BOOL handled = w->dlgProc(h, msg, wParam, lParam);
        // Passed on unchanged, because the creating function reads it as the answer on who sets
        // the focus.
        if (msg == WM_INITDIALOG) return handled;
        if (handled) {
            // The procedure may have destroyed the window, so it is looked up again. A nonzero
            // msgResult takes precedence over the plain "handled" value.
            w = FromHandle(h);
            return w ? (w->msgResult ? w->msgResult : handled) : handled;
        }
        if (!FromHandle(h)) return 0;
    }
    return DefDlgProcW(h, msg, wParam, lParam);
}

}  // namespace wm

using namespace wm;

LRESULT DefDlgProcW(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(h);
    if (!w) return 0;
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT c;
        GetClientRect(h, &c);
        FillRect(reinterpret_cast<HDC>(wParam), &c,
                 static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return 1;
    }
    // Closing is only a cancel command; the dialog stays until its procedure ends or destroys it.
    case WM_CLOSE:
        Command(w, IDCANCEL, GetDlgItem(h, IDCANCEL));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            // Back to the control that last had the focus, if it still belongs here and can take
            // it. Otherwise the first tab stop, unless the focus is already inside the dialog.
            Window* f = FromHandle(w->lastFocus);
            if (f && TopLevelOf(f) == w && CanFocus(f))
                SetFocus(f->handle);
            else if (!FocusWindow() || TopLevelOf(FocusWindow()) != w)
                FocusControl(w, FirstTabStop(w));
        }
        return 0;
    // Focus given to the dialog itself moves on to its last control; without a fitting one the
    // dialog keeps it.
    case WM_SETFOCUS: {
        Window* f = FromHandle(w->lastFocus);
        if (f && TopLevelOf(f) == w && CanFocus(f)) SetFocus(f->handle);
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(w->font);
    }
    return DefWindowProcW(h, msg, wParam, lParam);
}

// The font comes first because its base units size the window and every control. The controls must
// all exist before WM_INITDIALOG, and only after that is the dialog focused and shown.
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate,
                                HWND ownerHandle, DLGPROC proc, LPARAM param) {
    if (!dialogTemplate) return nullptr;
    DialogTemplate t;
    if (!ParseTemplate(dialogTemplate, &t)) return nullptr;
    EnsureStarted();
    HFONT font = MakeDialogFont(t);
    int bx, by;
    BaseUnitsOf(font ? font : SystemFont(), &bx, &by);
    Window* owner = TopLevelOf(FromHandle(ownerHandle));

    // WS_VISIBLE is held back so that no half-built dialog appears; the template's own bit is
    // tested again at the end.
    DWORD style = (t.style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
    // A unit is a quarter of the base width and an eighth of the base height: with a base of 7 by
    // 13, 160 by 80 units make 280 by 130 pixels.
    int cw = t.cx * bx / 4, ch = t.cy * by / 8;
    // The window rectangle adds the caption strip and the one-pixel frame.
    int width = cw, height = ch;
    // WS_CAPTION is made of WS_BORDER and WS_DLGFRAME, so both bits must be set; one alone means
    // just a frame.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        width += 2;
        height += kCaptionHeight + 1;
    } else if (style & (WS_BORDER | WS_DLGFRAME)) {
        width += 2;
        height += 2;
    }
    int x = t.x * bx / 4, y = t.y * by / 8;
    // Template positions count from the owner's client area, not from its window corner.
    if (owner) {
        RECT oc = ScreenRect(owner);
        RECT c = ClientInWindow(owner);
        x += oc.left + c.left;
        y += oc.top + c.top;
    }
    // Hands the dialog procedure over while the window is being created. The pointer is to a
    // local, so it is cleared as soon as creation returns.
    DialogInit init{proc};
    g_dialogInit = &init;
    HWND h = CreateWindowExW(t.exStyle, u"#32770", t.title.c_str(), style, x, y, width, height,
                             owner ? owner->handle : nullptr, nullptr, instance, nullptr);
    g_dialogInit = nullptr;
    Window* w = FromHandle(h);
    if (!w) {
        // No window has taken the font over yet, so it must be freed here.
        if (font) DeleteObject(font);
        return nullptr;
    }
    w->baseX = bx;
    w->baseY = by;
    w->font = font ? font : SystemFont();
    // Null when the shared system font is used, which marks that the dialog has no font of its
    // own.
    w->ownedFont = font;
    if (t.style & DS_CENTER) {
        w->placement = Placement::Centered;
        ApplyPlacement(w);
    } else {
        // Keep the dialog on the screen.
        RECT r = w->rect;
        // Left and top are checked last and win. On a screen 480 wide, a dialog from 10 to 510
        // first gets dx = -30, then -10: it starts at 0 and its right side is cut.
        int dx = 0, dy = 0;
        if (r.right > ScreenWidth()) dx = ScreenWidth() - r.right;
        if (r.bottom > ScreenHeight()) dy = ScreenHeight() - r.bottom;
        if (r.left + dx < 0) dx = -r.left;
        if (r.top + dy < TaskbarHeight()) dy = TaskbarHeight() - r.top;
        if (dx || dy) {
            OffsetRect(&r, dx, dy);
            SetWindowRectInternal(w, r, true, false);
        }
    }
    HWND firstStop = nullptr;
    for (const ItemTemplate& it : t.items) {
        std::u16string cls = it.className;
        if (it.classOrdinal >= 0) {
            switch (it.classOrdinal) {
            case 0x80:
                cls = u"BUTTON";
                break;
            case 0x81:
                cls = u"EDIT";
                break;
            case 0x82:
                cls = u"STATIC";
                break;
            case 0x83:
                cls = u"LISTBOX";
                break;
            case 0x84:
                cls = u"SCROLLBAR";
                break;
            case 0x85:
                cls = u"COMBOBOX";
                break;
            default:
                cls.clear();
            }
        }
        // A numbered text is passed on as a resource number, not as a string.
        LPCWSTR name = it.textOrdinal >= 0 ? MAKEINTRESOURCEW(it.textOrdinal) : it.text.c_str();
        // For a child window the menu argument carries the id, cut to the 16 bits WM_COMMAND has
        // room for.
        HWND c = CreateWindowExW(
            it.exStyle, cls.c_str(), name, it.style | WS_CHILD, it.x * bx / 4, it.y * by / 8,
            it.cx * bx / 4, it.cy * by / 8, h,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(static_cast<WORD>(it.id))), instance,
            nullptr);
        // Creating a control sends messages, and one of them may have destroyed the dialog.
        if (!FromHandle(h)) return nullptr;
        if (!c) continue;  // an unknown class: the dialog goes on without the control
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(w->font), 0);
        Window* cw2 = FromHandle(c);
        if (!firstStop && cw2 && CanFocus(cw2)) firstStop = c;
    }
    // Nonzero asks for the default focus on the first tab stop; zero means the procedure has dealt
    // with the focus itself.
    LRESULT focusDefault =
        SendMessageW(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstStop), param);
    w = FromHandle(h);
    if (!w) return nullptr;
    if (focusDefault && !w->ended) {
        Window* f = FromHandle(firstStop);
        // Remembered for a hidden dialog too, so that WM_ACTIVATE can put the focus there later.
        w->lastFocus = firstStop;
        if (t.style & WS_VISIBLE) FocusControl(w, f);
    }
    if ((t.style & WS_VISIBLE) && !w->ended) ShowWindow(h, SW_SHOW);
    return h;
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM param) {
    // No new dialog opens once the run is ending; it counts as cancelled. A failed creation gives
    // -1 instead.
    if (Quitting()) return IDCANCEL;
    HWND h = CreateDialogIndirectParamW(instance, dialogTemplate, owner, proc, param);
    if (!h) return -1;
    return RunModal(h, owner);
}

// Only records the result, so the window is still valid on return. RunModal destroys it once its
// loop sees the mark; a modeless dialog is not destroyed by this.
BOOL EndDialog(HWND h, INT_PTR result) {
    Window* w = FromHandle(h);
    if (!w || !w->isDialog) return FALSE;
    w->ended = true;
    w->endResult = result;
    return TRUE;
}

// On TRUE the message has been fully handled, dispatch included, and the caller must not dispatch
// it again.
BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
    Window* d = FromHandle(dialog);
    Window* target = FromHandle(msg ? msg->hwnd : nullptr);
    if (!d || !target || TopLevelOf(target) != d) return FALSE;
    if (DialogKey(d, msg)) return TRUE;
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

// Searches direct children only; with duplicate ids the first one is found.
HWND GetDlgItem(HWND dialog, int id) {
    Window* w = FromHandle(dialog);
    if (!w) return nullptr;
    for (Window* c : w->children)
        if (c->id == id) return c->handle;
    return nullptr;
}

int GetDlgCtrlID(HWND control) {
    Window* w = FromHandle(control);
    return w && w->parent ? w->id : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SetWindowTextW(c, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        // A missing control reads as an empty text, so the caller's buffer does not keep old
        // contents.
        if (buffer && maxCount > 0) buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(c, buffer, maxCount));
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessageW(c, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return FALSE;
    SendMessageW(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    return c ? static_cast<UINT>(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}

// Both ends belong to the group and ids without a control are passed over. A checkId outside the
// range leaves every button in it unchecked.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id)
        if (HWND c = GetDlgItem(dialog, id))
            SendMessageW(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    if (!g_sysBaseX) BaseUnitsOf(SystemFont(), &g_sysBaseX, &g_sysBaseY);
    return MAKELONG(g_sysBaseX, g_sysBaseY);
}

// Uses the same rounding as the creation of the controls, so mapped rectangles line up with them:
// 10 units at a base width of 7 give 70 / 4 = 17 pixels.
BOOL MapDialogRect(HWND dialog, LPRECT r) {
    Window* w = FromHandle(dialog);
    if (!w || !r) return FALSE;
    int bx = w->baseX, by = w->baseY;
    // A window without base units of its own is measured by the system font.
    if (!bx) {
        LONG u = GetDialogBaseUnits();
        bx = LOWORD(u);
        by = HIWORD(u);
    }
    r->left = r->left * bx / 4;
    r->right = r->right * bx / 4;
    r->top = r->top * by / 8;
    r->bottom = r->bottom * by / 8;
    return TRUE;
}

// ---------------------------------------------------------------------------
// SHInitDialog: the Pocket PC sizing of a dialog

BOOL SHInitDialog(SHINITDLGINFO* info) {
    if (!info || !(info->dwMask & SHIDIM_FLAGS)) return FALSE;
    Window* w = FromHandle(info->hDlg);
    if (!w) return FALSE;
    DWORD f = info->dwFlags;
    if (f & SHIDIF_DONEBUTTON) {
        w->doneButton = true;
        w->ncDirty = true;
    }
    if (f & SHIDIF_SIPDOWN) SetTextInput(false);
    // Full screen takes precedence when both sizing flags are given.
    if (f & SHIDIF_SIZEDLGFULLSCREEN) {
        w->placement = Placement::FullScreen;
        ApplyPlacement(w);
    } else if ((f & SHIDIF_SIZEDLG) && w->apart != ApartKind::Dialog) {
        // Below the taskbar and above the menu bar's place.
        w->placement = Placement::Free;
        RECT r{0, TaskbarHeight(), ScreenWidth(), ScreenHeight() - kMenuBarHeight};
        SetWindowRectInternal(w, r, true, true);
    }
    return TRUE;
}
