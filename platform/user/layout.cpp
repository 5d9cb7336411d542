// SPDX-License-Identifier: MIT
// Mirrored layout for right-to-left interfaces, and the window manager's
// own words in the interface language.
#include "platform/user/layout.h"

#include "platform/api/gdi.h"
#include "platform/api/resource.h"

namespace wm {

namespace {

// Holds the process's default direction and applies mirroring to windows, child rectangles and
// text formats. InheritLayout puts the direction into a window's extended style, and the
// per-window functions read it from there, so changing the default later does not turn existing
// windows round. The process-wide text format reads the default directly.
DWORD g_defaultLayout = 0;

int ClientWidth(const Window* w) {
    const RECT c = ClientInWindow(w);
    return c.right - c.left;
}

}  // namespace

bool Mirrored(const Window* w) { return w && (w->exStyle & WS_EX_LAYOUTRTL); }

bool ProcessMirrored() { return (g_defaultLayout & LAYOUT_RTL) != 0; }

void InheritLayout(Window* w) {
    // A parent alone decides for its child; the process default counts only for windows without
    // one. The bit is only ever set, so a window that already has it keeps it.
    if (w->parent ? Mirrored(w->parent)
                  : ProcessMirrored() && (w->cls->name == u"#32770" || w->cls->name == u"#32768"))
        w->exStyle |= WS_EX_LAYOUTRTL;
}

RECT MirrorInParent(const Window* parent, const RECT& r) {
    if (!Mirrored(parent)) return r;
    const int width = ClientWidth(parent);
    // With a width of 200, x from 10 to 60 becomes 140 to 190, and a second pass gives 10 to 60
    // again.
    return RECT{width - r.right, r.top, width - r.left, r.bottom};
}

void KeepChildrenRightAligned(Window* w, int oldWidth) {
    // Needs the new size already in place: growing from 200 to 250 moves each child 50 to the
    // right.
    const int delta = ClientWidth(w) - oldWidth;
    if (!Mirrored(w) || delta == 0) return;
    for (Window* c : w->children) {
        RECT r = c->rect;
        OffsetRect(&r, delta, 0);
        SetWindowRectInternal(c, r, true, false);
    }
}

UINT ProcessTextFormat(UINT format) {
    if (!ProcessMirrored()) return format;
    // DT_LEFT is 0, so flipping the DT_RIGHT bit swaps the two sides.
    if (!(format & DT_CENTER)) format ^= DT_RIGHT;
    return format | DT_RTLREADING;
}

UINT TextFormat(const Window* w, UINT format) {
    if (Mirrored(w) && !(format & DT_CENTER)) format ^= DT_RIGHT;
    if (Mirrored(w) || (w && (w->exStyle & WS_EX_RTLREADING))) format |= DT_RTLREADING;
    return format;
}

int CaptionOkWidth() { return PRIMARYLANGID(GetThreadUILanguage()) == LANG_HEBREW ? 44 : 32; }

const char16_t* UiText(UiWord word) {
    struct Words {
        const char16_t* english;
        const char16_t* hebrew;
    };
    // Indexed by UiWord, so the rows must keep the enum's order; the small "ok" is CaptionOk.
    static const Words kWords[] = {
        {u"OK", u"אישור"},       {u"Cancel", u"ביטול"}, {u"Yes", u"כן"},
        {u"No", u"לא"},          {u"Abort", u"הפסקה"},  {u"Retry", u"ניסיון חוזר"},
        {u"Ignore", u"התעלמות"}, {u"Error", u"שגיאה"},  {u"ok", u"אישור"},
        {u"Help", u"עזרה"},
    };
    const Words& w = kWords[static_cast<int>(word)];
    return PRIMARYLANGID(GetThreadUILanguage()) == LANG_HEBREW ? w.hebrew : w.english;
}

}  // namespace wm

using namespace wm;

BOOL SetProcessDefaultLayout(DWORD layout) {
    // A value with any other bit is refused and the old default stays.
    if (layout & ~static_cast<DWORD>(LAYOUT_RTL)) return FALSE;
    g_defaultLayout = layout;
    return TRUE;
}

BOOL GetProcessDefaultLayout(DWORD* layout) {
    if (!layout) return FALSE;
    *layout = g_defaultLayout;
    return TRUE;
}
