// SPDX-License-Identifier: MIT
// The About box with its link to the maker's site, and Check For Updates.
#include "shell/about.h"

#include "velmora_version.h"

// The home address is set once at configure time (VELMORA_HOME_URL, by
// default https://velmora.example.org); the link and the update address
// are made from it.
const WCHAR kMakerHome[] = VELMORA_HOME_U;
const WCHAR kMakerSite[] = VELMORA_HOME_U u"/";
const WCHAR kProgramIdentity[] = u"Quillane/Velmora";

HFONT AboutLinkFont;

namespace {

// Ends inside the value of p, so the escaped identity continues that value and the & of
// kUpdateVersion closes it.
constexpr WCHAR kUpdateStart[] = VELMORA_HOME_U u"/cgi-bin/upgrade?p=arm/";
constexpr WCHAR kUpdateVersion[] = u"&v=" VELMORA_VERSION_U;
constexpr int kUpdateAddressSize = 200;
constexpr int kLinkTextSize = 100;

// Appends `text` at buffer[*length] when it fits with a 0 after it.
bool Append(WCHAR* buffer, int size, int* length, const WCHAR* text) {
    int n = 0;
    while (text[n]) ++n;
    // The >= keeps one unit for the final 0: with size 200 and 190 units used, 9 more fit and 10
    // are refused. A refusal leaves both the buffer and *length as they were.
    if (*length + n >= size) return false;
    for (int i = 0; i < n; ++i) buffer[*length + i] = text[i];
    *length += n;
    buffer[*length] = 0;
    return true;
}

// One unit as it goes into the query: itself, '+' for a space, or '%' and
// at least two upper-case hex digits.
void EscapeUnit(WCHAR unit, WCHAR out[6]) {
    const bool plain = (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') ||
                       (unit >= u'a' && unit <= u'z') || unit == u'.' || unit == u'/';
    if (plain || unit == u' ') {
        out[0] = unit == u' ' ? u'+' : unit;
        out[1] = 0;
        return;
    }
    static const char16_t kHex[] = u"0123456789ABCDEF";
    // Two digits up to 0xFF, three up to 0xFFF, else four: '-' gives %2D, U+05D0 gives %5D0 and
    // U+20AC gives %20AC. The longest form, with its % and final 0, just fills the six units of
    // `out`.
    int digits = unit > 0xFFF ? 4 : unit > 0xFF ? 3 : 2;
    out[0] = u'%';
    for (int i = 0; i < digits; ++i) out[1 + i] = kHex[(unit >> (4 * (digits - 1 - i))) & 0xF];
    out[1 + digits] = 0;
}

void CloseAbout(HWND dialog, int id) {
    EndDialog(dialog, id);
    if (AboutLinkFont) DeleteObject(AboutLinkFont);
    // Cleared because the handle is dead now; a second close then finds nothing to delete.
    AboutLinkFont = nullptr;
}

}  // namespace

int BuildUpdateAddress(WCHAR* buffer, int size, const WCHAR* identity) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    int length = 0;
    bool fits = Append(buffer, size, &length, kUpdateStart);
    // A null identity counts as empty, leaving the fixed beginning and the version. The first
    // piece that does not fit ends the loop and skips the version too.
    for (const WCHAR* p = identity; fits && p && *p; ++p) {
        WCHAR escaped[6];
        EscapeUnit(*p, escaped);
        fits = Append(buffer, size, &length, escaped);
    }
    if (fits) fits = Append(buffer, size, &length, kUpdateVersion);
    if (!fits) {
        // A cut address would ask the server about another program.
        buffer[0] = 0;
        return 0;
    }
    return length;
}

void OpenUrl(HWND owner, const WCHAR* address) {
    SHELLEXECUTEINFO info = {};
    info.cbSize = sizeof info;
    // Keeps the shell from showing its own error box when the address cannot be opened.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = u"Open";
    info.lpFile = address;
    ShellExecuteEx(&info);
}

void CheckForUpdates(HWND owner) {
    WCHAR address[kUpdateAddressSize];
    if (BuildUpdateAddress(address, kUpdateAddressSize, kProgramIdentity) > 0)
        OpenUrl(owner, address);
}

// The button must already have its text, since its size is taken from it here. The caller owns the
// font returned: AboutDialogProc keeps it in AboutLinkFont and CloseAbout deletes it.
HFONT CreateLinkFont(HWND dialog) {
    HWND button = GetDlgItem(dialog, kAboutLinkButton);
    if (!button) return nullptr;
    HDC dc = GetDC(button);

    LOGFONTW description = {};
    // Null means the button uses the system font; the description then stays all zero, and the
    // face and height are filled in below.
    HFONT present = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
    if (present) GetObjectW(present, sizeof description, &description);
    description.lfUnderline = TRUE;
    if (description.lfFaceName[0] == 0) {
        const WCHAR kFace[] = u"Tahoma";
        for (size_t i = 0; i < sizeof kFace / sizeof kFace[0]; ++i)
            description.lfFaceName[i] = kFace[i];
    }
    // Ten points in the device's pixels, negative to ask for character height rather than cell
    // height: at 96 dots an inch, -(10 * 96) / 72 gives -13.
    if (description.lfHeight == 0)
        description.lfHeight = -(10 * GetDeviceCaps(dc, LOGPIXELSY)) / 72;
    description.lfWeight = 800;

    HFONT font = CreateFontIndirectW(&description);
    if (font && dc) {
        // The extent is measured with the font the DC holds, so the new one must be selected
        // first.
        HGDIOBJ old = SelectObject(dc, font);
        WCHAR text[kLinkTextSize];
        const int length = GetWindowTextW(button, text, kLinkTextSize);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        SIZE extent = {};
        GetTextExtentExPointW(dc, text, length, 0, nullptr, nullptr, &extent);
        // Fits the button to its text plus an edge on each side, so the clickable area matches the
        // address; with edges of 2, a text 150 wide gives 154.
        SetWindowPos(button, nullptr, 0, 0, extent.cx + 2 * GetSystemMetrics(SM_CXEDGE),
                     extent.cy + 2 * GetSystemMetrics(SM_CYEDGE),
                     SWP_NOZORDER | SWP_NOMOVE | SWP_SHOWWINDOW);
        SelectObject(dc, old);
    } else if (font) {
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    if (dc) ReleaseDC(button, dc);
    return font;
}

void DrawLinkButton(HWND dialog, WPARAM id, const DRAWITEMSTRUCT* item) {
    if (!item || !item->hDC) return;
    WCHAR text[kLinkTextSize];
    const int length =
        static_cast<int>(GetDlgItemTextW(dialog, static_cast<int>(id), text, kLinkTextSize));
    HDC dc = item->hDC;
    // The button's own (underlined, heavy) font draws the text.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(item->hwndItem, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetTextColor(dc, RGB(0, 0, 255));
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, RGB(255, 255, 255));
    // ETO_OPAQUE fills the item's rectangle with the white background colour before the text is
    // drawn, whatever the background mode, so no earlier drawing shows through.
    ExtTextOutW(dc, GetSystemMetrics(SM_CXEDGE) / 2, 0, ETO_OPAQUE, &item->rcItem, text,
                static_cast<UINT>(length), nullptr);
    if (old) SelectObject(dc, old);
}

BOOL AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // The button shows the site's address, from the one constant.
        SetDlgItemTextW(dialog, kAboutLinkButton, kMakerSite);
        // Comes after the text is set, because CreateLinkFont measures it.
        AboutLinkFont = CreateLinkFont(dialog);
        return FALSE;
    case WM_DRAWITEM:
        DrawLinkButton(dialog, wParam, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            CloseAbout(dialog, LOWORD(wParam));
            return TRUE;
        case kAboutLinkButton:
            OpenUrl(GetDlgItem(dialog, kAboutLinkButton), kMakerSite);
            return FALSE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}
