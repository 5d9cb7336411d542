// SPDX-License-Identifier: MIT
// Menus: MENU resources, items with check marks and states, and the
// drop-down popup that runs a menu modally (labels with their shortcut
// column after 0x08 or a tab). A menu taller than the room it has scrolls:
// arrows at its ends scroll it while the pointer rests on them, the wheel
// scrolls it, and the keys keep the marked item in view.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform/user/controlviews.h"
#include "platform/user/layout.h"
#include "platform/user/observer.h"
#include "platform/user/queue.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

// One row of a menu. A non-null `sub` makes it a popup item, and DestroyMenu on the menu that
// holds it destroys the submenu too.
struct MenuItem {
    UINT type = MFT_STRING;  // MFT_STRING or MFT_SEPARATOR
    UINT state = 0;          // MFS_CHECKED, MFS_GRAYED
    UINT id = 0;
    HMENU sub = nullptr;
    std::u16string text;
    // The caller's own value; only the MIIM_DATA branches of GetMenuItemInfoW and SetMenuItemInfoW
    // touch it.
    ULONG_PTR data = 0;
};

// An HMENU is the address of one of these. Inserting or erasing items can move the vector's
// storage, so a MenuItem pointer from FindItem must not be kept across such a change.
struct Menu {
    std::vector<MenuItem> items;
};

// The menus that are alive. NewMenu adds to it and DestroyMenu removes from it.
std::set<Menu*> g_menus;

// Turns a handle into its menu by looking the address up before anything reads through it, so a
// null handle or one already destroyed gives null. Callers look the handle up again after running
// code that may destroy menus.
Menu* M(HMENU h) {
    auto* m = reinterpret_cast<Menu*>(h);
    return g_menus.count(m) ? m : nullptr;
}

HMENU NewMenu() {
    auto* m = new Menu;
    g_menus.insert(m);
    return reinterpret_cast<HMENU>(m);
}

// Finds an item by command (in submenus too) or by position.
MenuItem* FindItem(HMENU h, UINT item, bool byPosition, HMENU* owner = nullptr) {
    Menu* m = M(h);
    if (!m) return nullptr;
    if (byPosition) {
        // `item` is unsigned, so this one test also refuses a negative position that was cast.
        if (item >= m->items.size()) return nullptr;
        if (owner) *owner = h;
        return &m->items[item];
    }
    // Commands come first, depth first and in item order. Separators are passed over because they
    // usually carry id 0 and would answer a search for 0.
    for (MenuItem& it : m->items) {
        if (!it.sub && it.type != MFT_SEPARATOR && it.id == item) {
            if (owner) *owner = h;
            return &it;
        }
        if (it.sub)
            if (MenuItem* found = FindItem(it.sub, item, false, owner)) return found;
    }
    // Only when no command here and nothing in the submenus matched may a popup item answer by its
    // own id. MakeItem and ReadLevel leave that id 0; SetMenuItemInfoW can set it.
    for (MenuItem& it : m->items)
        if (it.sub && it.id == item) {
            if (owner) *owner = h;
            return &it;
        }
    return nullptr;
}

// Builds an item from AppendMenuW-style flags. `idOrPopup` is a submenu handle under MF_POPUP and
// a command id otherwise.
MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    MenuItem it;
    if (flags & MF_SEPARATOR) {
        it.type = MFT_SEPARATOR;
    } else {
        // A value that IS_INTRESOURCE accepts is a small integer rather than an address, so it
        // must not be read as a string.
        if (text && !IS_INTRESOURCE(text)) it.text = text;
    }
    if (flags & MF_POPUP)
        it.sub = reinterpret_cast<HMENU>(idOrPopup);
    else
        it.id = static_cast<UINT>(idOrPopup);
    if (flags & MF_CHECKED) it.state |= MFS_CHECKED;
    // Disabled and grayed are kept as one state, so a disabled item is also painted gray.
    if (flags & (MF_GRAYED | MF_DISABLED)) it.state |= MFS_GRAYED;
    return it;
}

// The standard MENU resource: a header (version 0, offset), then items.
// A popup item is WORD flags, text; a command item WORD flags, WORD id,
// text. MF_END marks the last item of a level.
bool ReadLevel(TemplateReader& r, HMENU menu, int depth) {
    // Bounds the recursion on malformed data: the top level is depth 0, so nine levels are read
    // and a tenth fails the whole menu.
    if (depth > 8) return false;
    for (;;) {
        WORD flags = r.Word();
        if (r.bad) return false;
        MenuItem it;
        if (flags & MF_POPUP) {
            it.text = r.String();
            it.sub = NewMenu();
            // The submenu is not in `menu` yet, so a failure has to destroy it here. Once pushed
            // below, it goes with its parent when ParseMenu destroys the top menu.
            if (!ReadLevel(r, it.sub, depth + 1)) {
                DestroyMenu(it.sub);
                return false;
            }
        } else {
            it.id = r.Word();
            it.text = r.String();
            // A command with id 0 and no text is how the resource writes a separator, even without
            // MF_SEPARATOR.
            if ((flags & MF_SEPARATOR) || (it.id == 0 && it.text.empty())) it.type = MFT_SEPARATOR;
        }
        // Tested before the item is stored, so a half-read item never enters the menu.
        if (r.bad) return false;
        if (flags & MF_CHECKED) it.state |= MFS_CHECKED;
        if (flags & (MF_GRAYED | MF_DISABLED)) it.state |= MFS_GRAYED;
        M(menu)->items.push_back(std::move(it));
        // `flags` belongs to this level's item, so an MF_END met inside a submenu ends only that
        // submenu.
        if (flags & MF_END) return true;
    }
}

// Builds a whole menu or none: when any level fails, everything read so far is destroyed and the
// result is null.
HMENU ParseMenu(const void* bytes, size_t size) {
    TemplateReader r{static_cast<const BYTE*>(bytes), size};
    WORD version = r.Word();
    WORD offset = r.Word();
    if (r.bad || version != 0) return nullptr;
    // The offset counts from the end of the two header words, so 0 means the items follow at once.
    r.pos += offset;
    HMENU menu = NewMenu();
    if (!ReadLevel(r, menu, 0)) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

// ---------------------------------------------------------------------------
// The drop-down popup

constexpr int kRowHeight = 24;
// Row heights depend only on the item type. RowTop, RowAt and RowHeight must agree on them, or
// clicks land on a different row than the one painted.
constexpr int kSeparatorHeight = 7;
constexpr int kCheckColumn = 20;
constexpr int kArrowHeight = 14;  // the scroll arrows of a menu taller than its room
constexpr UINT_PTR kScrollTimer = 1;
// With the 8 pixels that WM_TIMER scrolls per tick, this gives 200 pixels a second.
constexpr UINT kScrollEvery_ms = 40;

// What one open popup knows. TrackMenu creates it and hands it to the window's `control`;
// PopupMenuProc changes it, and TrackMenu's loop watches `done` and then reads `chosen`.
struct PopupState : ControlState {
    HMENU menu = nullptr;
    // The marked row, or -1 for none. The pointer may set it to a separator or grayed row, so
    // painting and Choose both test Selectable as well.
    int hot = -1;
    bool done = false;
    bool keyChose = false;  // the last key down chose or marked by its mnemonic
    // 0 means nothing was chosen, so a command with id 0 looks the same to the caller as a closed
    // menu.
    UINT chosen = 0;
    // Made by TrackMenu, which also deletes it.
    HFONT font = nullptr;
    bool scrolls = false;  // taller than its room: the arrows show, the rows scroll
    int offset = 0;        // pixels of the rows scrolled off the top
    int arrow = 0;         // -1, 1: the pointer rests on the up or down arrow
    // The release of the press that opened the menu chooses nothing where
    // it was pressed: a menu with no room above its button covers it.
    POINT openedAt{};
    // Set by a press on the rows; from then on a release counts even at the spot where the menu
    // opened.
    bool pressedInside = false;
};

// Cuts at the first separator character: "Copy\tCtrl+C" gives "Copy" and "Ctrl+C". Without one,
// the whole text is the label and the shortcut is empty.
void SplitLabel(const std::u16string& text, std::u16string* label, std::u16string* shortcut) {
    size_t k = text.find_first_of(u"\x08\t");
    *label = text.substr(0, k);
    *shortcut = k == std::u16string::npos ? std::u16string() : text.substr(k + 1);
}

// The top of a row in unscrolled pixels, below one pixel of padding. For text, separator, text,
// row 2 starts at 1 + 24 + 7 = 32. An index equal to the item count gives the end of the last row,
// here 56, which MostOffset and TrackMenu use as the height of the rows.
int RowTop(Menu* m, int index) {
    int y = 1;
    for (int i = 0; i < index; ++i)
        y += m->items[static_cast<size_t>(i)].type == MFT_SEPARATOR ? kSeparatorHeight : kRowHeight;
    return y;
}

// The inverse of RowTop: with text, separator, text, y 25 to 31 is row 1 and y 32 is row 2. The
// padding pixel at the top and anything past the last row give -1.
int RowAt(Menu* m, int y) {
    int top = 1;
    for (size_t i = 0; i < m->items.size(); ++i) {
        int h = m->items[i].type == MFT_SEPARATOR ? kSeparatorHeight : kRowHeight;
        if (y >= top && y < top + h) return static_cast<int>(i);
        top += h;
    }
    return -1;
}

int RowHeight(const MenuItem& it) {
    return it.type == MFT_SEPARATOR ? kSeparatorHeight : kRowHeight;
}

// The part of the client area the rows show in (between the arrows).
int ViewTop(const PopupState* st) { return st->scrolls ? kArrowHeight : 0; }
// The first y below the rows' view, so tests against it use `<` or `>=`.
int ViewBottom(const PopupState* st, const RECT& c) {
    return c.bottom - (st->scrolls ? kArrowHeight : 0);
}

// Where row `index` lies in the client area, scrolled.
int RowY(const PopupState* st, Menu* m, int index) {
    // For example, row 1 below a text row, with 24 pixels scrolled off and the arrows showing,
    // lies at 25 - 24 + 14 = 15.
    return RowTop(m, index) - st->offset + ViewTop(st);
}

// The row under a client point; -1 outside the rows or on an arrow.
int RowAtPoint(const PopupState* st, Menu* m, const RECT& c, POINT p) {
    if (!PtInRect(&c, p) || p.y < ViewTop(st) || p.y >= ViewBottom(st, c)) return -1;
    // Undoes RowY: y 15 with the same 24 pixels scrolled becomes 15 - 14 + 24 = 25, which RowAt
    // finds in row 1.
    return RowAt(m, p.y - ViewTop(st) + st->offset);
}

// -1 on the up arrow, 1 on the down arrow, else 0.
int ArrowAt(const PopupState* st, const RECT& c, POINT p) {
    if (!st->scrolls || !PtInRect(&c, p)) return 0;
    return p.y < ViewTop(st) ? -1 : p.y >= ViewBottom(st, c) ? 1 : 0;
}

// The offset at which the last row ends at the bottom of the view. Twenty text rows take 481
// pixels; a 300-pixel client area leaves 272 between the arrows, so the offset stops at 209. Rows
// that fit give 0.
int MostOffset(const PopupState* st, Menu* m, const RECT& c) {
    const int rows = RowTop(m, static_cast<int>(m->items.size()));
    return std::max(0, rows - (ViewBottom(st, c) - ViewTop(st)));
}

// Scrolls by `dy` pixels (> 0 toward the end); false when it stood at that end.
bool ScrollBy(Window* w, PopupState* st, Menu* m, int dy) {
    RECT c;
    GetClientRect(w->handle, &c);
    // A step that would pass the end is shortened, not refused, so the last stretch still scrolls.
    // Only a step that moves nothing returns false, and that stops the arrow timer.
    const int offset = std::clamp(st->offset + dy, 0, MostOffset(st, m, c));
    if (offset == st->offset) return false;
    st->offset = offset;
    InvalidateWindow(w, nullptr, false, false);
    return true;
}

// Scrolls the least that shows row `index` whole.
void ScrollToRow(Window* w, PopupState* st, Menu* m, int index) {
    if (!st->scrolls || index < 0 || static_cast<size_t>(index) >= m->items.size()) return;
    RECT c;
    GetClientRect(w->handle, &c);
    const int top = RowTop(m, index),
              bottom = top + RowHeight(m->items[static_cast<size_t>(index)]);
    // Example with a view of 272 and offset 0: row 11 of a menu of text rows spans 265 to 289, so
    // it scrolls by 289 - 272 = 17. A row already whole in view moves nothing.
    const int view = ViewBottom(st, c) - ViewTop(st);
    if (top < st->offset)
        ScrollBy(w, st, m, top - st->offset);
    else if (bottom > st->offset + view)
        ScrollBy(w, st, m, bottom - view - st->offset);
}

// The arrows of a scrolling menu over the rows' ends: a triangle, grey at
// the end it cannot scroll past.
void PaintArrows(HDC dc, PopupState* st, Menu* m, const RECT& c) {
    const int most = MostOffset(st, m, c);
    for (int dir : {-1, 1}) {
        const RECT strip = dir < 0 ? RECT{c.left, c.top, c.right, c.top + kArrowHeight}
                                   : RECT{c.left, c.bottom - kArrowHeight, c.right, c.bottom};
        // Rows cut off at the edge of the view are painted at full height, so the strip is filled
        // to cover the part that reaches under the arrow.
        FillSolid(dc, strip, kWhite);
        const bool atEnd = dir < 0 ? st->offset == 0 : st->offset >= most;
        const int middle = (c.left + c.right) / 2, tip = dir < 0 ? strip.top + 4 : strip.bottom - 5;
        for (int k = 0; k < 5; ++k) {
            // Each line is two pixels wider than the one before (1, 3, 5, 7, 9), going down from
            // the tip for the up arrow and up from it for the down arrow.
            const int y = tip - dir * k;
            FillSolid(dc, RECT{middle - k, y, middle + k + 1, y + 1}, atEnd ? kGray : kBlack);
        }
    }
}

// The single test for what can be marked or chosen. Items with a submenu fail it: they are painted
// with a pointer sign, but clicks, Enter and mnemonics do not choose them.
bool Selectable(const MenuItem& it) {
    return it.type != MFT_SEPARATOR && !(it.state & MFS_GRAYED) && !it.sub;
}

// Gives null for a null window and for one whose control is absent or of another kind.
PopupState* PopupOf(Window* w) { return w ? dynamic_cast<PopupState*>(w->control.get()) : nullptr; }

// Paints the rows in view and then the arrows over them. The menu can be destroyed while its popup
// is open, so a null `m` paints no rows.
void PaintPopup(Window* w) {
    PopupState* st = PopupOf(w);
    PAINTSTRUCT ps;
    RECT c;
    HDC dc = BeginControlPaint(w, &ps, &c);
    Menu* m = M(st->menu);
    HGDIOBJ oldFont = SelectObject(dc, st->font);
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; m && i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        int top = RowY(st, m, static_cast<int>(i));
        // Skips rows wholly outside the view; one that is partly visible is still painted.
        if (top + RowHeight(it) <= ViewTop(st) || top >= ViewBottom(st, c)) continue;
        if (it.type == MFT_SEPARATOR) {
            RECT line{c.left + 4, top + kSeparatorHeight / 2, c.right - 4,
                      top + kSeparatorHeight / 2 + 1};
            FillSolid(dc, line, kGray);
            continue;
        }
        RECT row{c.left, top, c.right, top + kRowHeight};
        bool hot = static_cast<int>(i) == st->hot && Selectable(it);
        if (hot) {
            FillSolid(dc, row, kBlue);
        }
        COLORREF ink = (it.state & MFS_GRAYED) ? kGray : hot ? kWhite : kBlack;
        SetTextColor(dc, ink);
        if (it.state & MFS_CHECKED) {
            HPEN pen = CreatePen(PS_SOLID, 0, ink);
            HGDIOBJ op = SelectObject(dc, pen);
            int x = Mirrored(w) ? row.right - 15 : row.left + 5, y = top + kRowHeight / 2;
            // Two strokes one pixel apart make the check mark two pixels thick.
            for (int k = 0; k < 2; ++k) {
                MoveToEx(dc, x, y + k - 1, nullptr);
                LineTo(dc, x + 3, y + k + 2);
                LineTo(dc, x + 10, y + k - 5);
            }
            // The pen must leave the DC before it is deleted, since GDI does not delete a selected
            // object properly.
            SelectObject(dc, op);
            DeleteObject(pen);
        }
        std::u16string label, shortcut;
        SplitLabel(it.text, &label, &shortcut);
        // Mirrored: the check column on the right, the shortcuts on the left.
        RECT t = Mirrored(w) ? RECT{row.left + 8, row.top, row.right - kCheckColumn, row.bottom}
                             : RECT{row.left + kCheckColumn, row.top, row.right - 8, row.bottom};
        // Label and shortcut share one rectangle, aligned to opposite sides; the width TrackMenu
        // computes keeps them apart. Only the label lets "&" underline a letter, while DT_NOPREFIX
        // draws the shortcut as it is written.
        DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &t,
                  TextFormat(w, DT_LEFT | DT_VCENTER | DT_SINGLELINE));
        if (!shortcut.empty())
            DrawTextW(dc, shortcut.c_str(), static_cast<int>(shortcut.size()), &t,
                      TextFormat(w, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX));
        if (it.sub) {
            RECT arrow = Mirrored(w) ? RECT{row.left + 4, row.top, row.left + 14, row.bottom}
                                     : RECT{row.right - 14, row.top, row.right - 4, row.bottom};
            DrawTextW(dc, Mirrored(w) ? u"<" : u">", 1, &arrow,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    if (st->scrolls && m) PaintArrows(dc, st, m, c);
    SelectObject(dc, oldFont);
    EndPaint(w->handle, &ps);
}

// Ends the menu with a row's command. A row of -1, one out of range or one that is not selectable
// changes nothing, so the menu stays open.
void Choose(PopupState* st, int row) {
    Menu* m = M(st->menu);
    if (!m || row < 0 || static_cast<size_t>(row) >= m->items.size()) return;
    const MenuItem& it = m->items[static_cast<size_t>(row)];
    if (!Selectable(it)) return;
    st->chosen = it.id;
    st->done = true;
}

// The popup whose modal loop is running, else null. While it is set, TrackMenu refuses to open
// another.
HWND g_trackingPopup = nullptr;
// Good for one menu: TrackMenu reads and clears it.
bool g_markFirstItem = false;  // the next drop-down was opened by a key

// The rows whose labels underline a letter of `key`, a virtual key (their
// "&" mark): Latin or Hebrew, the letter on that key in either layout.
std::vector<int> MnemonicRows(Menu* m, WPARAM key) {
    std::vector<int> rows;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const std::u16string& t = m->items[i].text;
        // Stops one short of the end, so a "&" with no letter after it marks nothing.
        for (size_t k = 0; k + 1 < t.size(); ++k) {
            if (t[k] != u'&') continue;
            // VkKeyScanW puts the virtual key in the low byte and the shift state in the high one,
            // and returns -1 for a character no key types. Masking the shift state makes "&C" and
            // "&c" answer the same key.
            const SHORT named = VkKeyScanW(t[k + 1]);
            if (named >= 0 && static_cast<WPARAM>(named & 0xFF) == key && Selectable(m->items[i]))
                rows.push_back(static_cast<int>(i));
            // Only the first "&" of a label counts.
            break;
        }
    }
    return rows;
}

// A key that one item underlines chooses it; one that several share marks
// them in turn, for Enter to choose. False when no item underlines it.
bool ChooseByMnemonic(Window* w, PopupState* st, Menu* m, WPARAM key) {
    std::vector<int> rows = MnemonicRows(m, key);
    if (rows.size() == 1) {
        Choose(st, rows[0]);
    } else if (!rows.empty()) {
        // The rows are in ascending order, which upper_bound needs. With rows 1 and 4 sharing a
        // letter, a mark at -1 goes to 1, then to 4, then wraps to 1.
        auto next = std::upper_bound(rows.begin(), rows.end(), st->hot);
        st->hot = next == rows.end() ? rows.front() : *next;
        InvalidateWindow(w, nullptr, false, false);
        ScrollToRow(w, st, m, st->hot);
    }
    return !rows.empty();
}

}  // namespace

void MarkFirstItemOfNextMenu() { g_markFirstItem = true; }

HWND TrackingPopup() { return g_trackingPopup; }

// Runs the popup's input. Nothing here closes the window: a choice or a dismissal sets `done`, and
// TrackMenu's loop sees it and destroys the window.
LRESULT PopupMenuProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(h);
    PopupState* st = PopupOf(w);
    // Messages sent during CreateWindowExW arrive before TrackMenu attaches the state, so they
    // take the default path.
    if (!st) return DefWindowProcW(h, msg, wParam, lParam);
    Menu* m = M(st->menu);
    RECT c;
    GetClientRect(h, &c);
    // Meaningful only for the mouse messages whose lParam is a client point; the other cases leave
    // it alone.
    POINT p = PointFromLParam(lParam);
    switch (msg) {
    case WM_PAINT:
        PaintPopup(w);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE: {
        int row = m ? RowAtPoint(st, m, c, p) : -1;
        if (row != st->hot) {
            st->hot = row;
            InvalidateWindow(w, nullptr, false, false);
        }
        // Resting on an arrow scrolls on a timer until the pointer leaves it.
        const int arrow = ArrowAt(st, c, p);
        // Acts only when the arrow changes, so moving about on one arrow does not restart the
        // timer and delay its next tick.
        if (arrow != st->arrow) {
            st->arrow = arrow;
            if (arrow)
                SetTimer(h, kScrollTimer, kScrollEvery_ms, nullptr);
            else
                KillTimer(h, kScrollTimer);
        }
        return 0;
    }
    case WM_TIMER:
        // The scrolling itself happens inside this condition. When ScrollBy reports the end, or
        // there is no menu or arrow, the timer stops; clearing `arrow` lets a later move over an
        // arrow start it again.
        if (wParam == kScrollTimer && (!m || !st->arrow || !ScrollBy(w, st, m, st->arrow * 8))) {
            st->arrow = 0;
            KillTimer(h, kScrollTimer);
        }
        return 0;
    case WM_MOUSEWHEEL:
        if (m && st->scrolls) ScrollBy(w, st, m, WheelLines(w, wParam) * kRowHeight);
        return 0;
    case WM_LBUTTONDOWN:
        // The popup holds the mouse capture, so presses outside it arrive here too.
        if (!PtInRect(&c, p)) {
            st->done = true;  // a tap elsewhere closes the menu
        } else if (const int arrow = ArrowAt(st, c, p); arrow && m) {
            // A press on an arrow scrolls one row at once and leaves `pressedInside` unset.
            ScrollBy(w, st, m, arrow * kRowHeight);
        } else if (m) {
            st->pressedInside = true;
            st->hot = RowAtPoint(st, m, c, p);
            InvalidateWindow(w, nullptr, false, false);
        }
        return 0;
    case WM_LBUTTONUP: {
        POINT screen = p;
        ClientToScreen(h, &screen);
        // Compared in screen coordinates, with 4 pixels of slack. If the menu opened at (100, 50),
        // a release at (103, 48) is ignored, but one at (100, 80) chooses the row there, so press,
        // drag and release picks an item in one movement.
        const bool opening = !st->pressedInside && std::abs(screen.x - st->openedAt.x) <= 4 &&
                             std::abs(screen.y - st->openedAt.y) <= 4;
        if (m && !opening) Choose(st, RowAtPoint(st, m, c, p));
        return 0;
    }
    case WM_CANCELMODE:
        st->done = true;  // the desktop took the focus elsewhere
        return 0;
    case WM_KEYDOWN: {
        if (!m || m->items.empty()) {
            st->done = true;
            return 0;
        }
        int n = static_cast<int>(m->items.size());
        if (wParam == VK_ESCAPE || wParam == VK_LEFT || wParam == VK_F10) {
            // Closing by key leaves `chosen` at 0.
            st->done = true;
        } else if ((wParam >= 'A' && wParam <= 'Z') || (wParam >= '0' && wParam <= '9') ||
                   (wParam >= VK_OEM_1 && wParam <= VK_OEM_7)) {
            // Remembered for the WM_CHAR that follows: handling the same key twice would move a
            // shared mnemonic's mark two rows on.
            st->keyChose = ChooseByMnemonic(w, st, m, wParam);
        } else if (wParam == VK_RETURN || wParam == VK_SPACE) {
            Choose(st, st->hot);
        } else if (wParam == VK_DOWN || wParam == VK_UP) {
            int step = wParam == VK_DOWN ? 1 : -1;
            int row = st->hot;
            for (int k = 0; k < n; ++k) {
                // Steps with wrap-around until a selectable row turns up, at most once round. With
                // five rows and no mark, Down starts from -1 and reaches 0, while Up starts from 0
                // and reaches (0 - 1 + 5) % 5 = 4.
                row = ((row < 0 ? (step > 0 ? -1 : 0) : row) + step + n) % n;
                if (Selectable(m->items[static_cast<size_t>(row)])) break;
            }
            st->hot = row;
            InvalidateWindow(w, nullptr, false, false);
            ScrollToRow(w, st, m, row);
            NotifyFocused(h, h);
        }
        return 0;
    }
    case WM_CHAR: {
        // A typed letter the key before did not already choose by: a key
        // the keyboard has no virtual key for, say.
        const SHORT key = VkKeyScanW(static_cast<WCHAR>(wParam));
        if (m && !st->keyChose && wParam > 0x7F && key >= 0)
            ChooseByMnemonic(w, st, m, static_cast<WPARAM>(key & 0xFF));
        // Cleared on each character, so the flag covers only the key down just before it.
        st->keyChose = false;
        return 0;
    }
    }
    return DefWindowProcW(h, msg, wParam, lParam);
}

// Shows the menu at a screen point and runs it until something is chosen or it closes. Returns the
// chosen command id, or 0 when it was dismissed, is empty, could not be shown, or another menu is
// already open.
UINT TrackMenu(HMENU menu, int x, int y, bool alignBottom, HWND owner, MenuOpening opening) {
    Menu* m = M(menu);
    // Taken before the early returns, so a menu that fails to open does not pass the mark on to
    // the next one.
    const bool markFirst = g_markFirstItem;
    g_markFirstItem = false;
    if (!m || m->items.empty() || g_trackingPopup) return 0;
    if (owner) SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    // The owner may rebuild or destroy the menu while handling WM_INITMENUPOPUP, so the handle is
    // looked up again.
    m = M(menu);
    if (!m) return 0;
    auto st = std::make_unique<PopupState>();
    st->menu = menu;
    LOGFONTW lf{};
    lf.lfHeight = 16;
    st->font = CreateFontIndirectW(&lf);
    // Width: the widest label plus the widest shortcut column.
    HDC dc = ScratchDC();
    HGDIOBJ old = SelectObject(dc, st->font);
    int labelW = 0, shortW = 0;
    for (const MenuItem& it : m->items) {
        std::u16string label, shortcut;
        SplitLabel(it.text, &label, &shortcut);
        RECT r{0, 0, 0, 0};
        // Measured without DT_NOPREFIX, as in painting, so the "&" marks add no width.
        DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &r,
                  DT_CALCRECT | DT_SINGLELINE);
        labelW = std::max<int>(labelW, r.right);
        SIZE sz{};
        if (!shortcut.empty())
            GetTextExtentPoint32W(dc, shortcut.c_str(), static_cast<int>(shortcut.size()), &sz);
        shortW = std::max<int>(shortW, sz.cx);
    }
    SelectObject(dc, old);
    // The menu keeps to the room it has: the desktop's work area when it is
    // a window of its own, else the screen; one taller than that scrolls.
    bool apart = false;
    const RECT room = PopupArea(&apart);
    const int roomW = room.right - room.left, roomH = room.bottom - room.top;
    // A widest label of 80 and a widest shortcut of 40 give 20 + 80 + (24 + 40) + 16 = 180;
    // without shortcuts the 24-pixel gap goes too.
    int width = kCheckColumn + labelW + (shortW ? 24 + shortW : 0) + 16;
    // The extra pixel matches the padding above the first row.
    const int content = RowTop(m, static_cast<int>(m->items.size())) + 1;
    width = std::min(width, roomW);
    const int height = std::min(content, roomH);
    st->scrolls = content > height;
    // Here `y` was the bottom edge. The height used is the one already cut to the room, so a
    // scrolling menu still ends at that point.
    if (alignBottom) y -= height;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    x = std::clamp<int>(x, room.left, std::max<int>(room.left, room.right - width));
    y = std::clamp<int>(y, room.top, std::max<int>(room.top, room.bottom - height));
    HWND h = CreateWindowExW(WS_EX_TOPMOST, u"#32768", u"", WS_POPUP | WS_BORDER, x, y, width,
                             height, nullptr, nullptr, nullptr, nullptr);
    Window* w = FromHandle(h);
    if (!w) {
        DeleteObject(st->font);
        return 0;
    }
    w->apart = !apart                             ? ApartKind::None
               : opening == MenuOpening::DropDown ? ApartKind::DropDownMenu
                                                  : ApartKind::Menu;
    // `st` is moved into the window below, so this plain pointer is what the rest uses; it is good
    // only while the window lives.
    PopupState* ps = st.get();
    ps->openedAt = LastInputPoint();
    w->control = std::move(st);
    if (markFirst)
        for (size_t i = 0; i < m->items.size(); ++i)
            if (Selectable(m->items[i])) {
                ps->hot = static_cast<int>(i);
                // Must come after `scrolls` is set and the window exists, because it measures the
                // client area.
                ScrollToRow(w, ps, m, ps->hot);
                break;
            }
    ShowWindow(h, SW_SHOWNA);
    // Capture brings presses outside the popup to PopupMenuProc, which closes the menu on them.
    HWND oldCapture = SetCapture(h);
    g_trackingPopup = h;
    NotifyFocused(h, h);  // the keys are the menu's
    // The handle is tested first because `ps` belongs to the window and must not be read once that
    // is gone.
    RunModalLoop(nullptr, [h, ps] { return !FromHandle(h) || ps->done || Quitting(); });
    g_trackingPopup = nullptr;
    NotifyFocused(h, h);
    UINT chosen = 0;
    // If the window was destroyed during the loop, its state is not touched and the result stays
    // 0. Otherwise `chosen` is copied out before DestroyWindow.
    if (FromHandle(h)) {
        chosen = ps->chosen;
        DeleteObject(ps->font);
        DestroyWindow(h);
    }
    // The earlier capture window may have been destroyed while the menu ran, so its handle is
    // checked before capture goes back.
    SetCapture(FromHandle(oldCapture) ? oldCapture : nullptr);
    if (GetCapture() == h) ReleaseCapture();
    return chosen;
}

// Reports an open popup's menu, mark and row rectangles. There is one client-area rectangle per
// item, in item order, including rows scrolled out of view, so an index in `rows` matches a menu
// position. On false the outputs are untouched.
bool InspectPopup(HWND popup, HMENU* menu, int* hot, std::vector<RECT>* rows) {
    Window* w = FromHandle(popup);
    PopupState* st = PopupOf(w);
    Menu* m = st ? M(st->menu) : nullptr;
    if (!m) return false;
    *menu = st->menu;
    *hot = st->hot;
    RECT c;
    GetClientRect(popup, &c);
    rows->clear();
    for (size_t i = 0; i < m->items.size(); ++i) {
        const int top = RowY(st, m, static_cast<int>(i));
        rows->push_back(RECT{c.left, top, c.right, top + RowHeight(m->items[i])});
    }
    return true;
}

}  // namespace wm

using namespace wm;

HMENU CreateMenu() { return NewMenu(); }
HMENU CreatePopupMenu() { return NewMenu(); }

// Destroys the submenus first. A submenu already destroyed through its own handle is no longer in
// `g_menus`, so its call returns FALSE and does nothing.
BOOL DestroyMenu(HMENU h) {
    Menu* m = M(h);
    if (!m) return FALSE;
    for (MenuItem& it : m->items)
        if (it.sub) DestroyMenu(it.sub);
    g_menus.erase(m);
    delete m;
    return TRUE;
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
    HRSRC res = FindResourceW(instance, name, RT_MENU);
    if (!res) return nullptr;
    HGLOBAL data = LoadResource(instance, res);
    DWORD size = SizeofResource(instance, res);
    const void* bytes = LockResource(data);
    if (!bytes || !size) return nullptr;
    return ParseMenu(bytes, size);
}

// Reading stops at the top level's MF_END, so the size passed is only a limit.
HMENU LoadMenuIndirectW(const void* menuTemplate) {
    // The template carries no size; a menu is never larger than this.
    return menuTemplate ? ParseMenu(menuTemplate, 1 << 16) : nullptr;
}

// A popup appended here is from then on destroyed along with `h`.
BOOL AppendMenuW(HMENU h, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    Menu* m = M(h);
    if (!m) return FALSE;
    m->items.push_back(MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL InsertMenuW(HMENU h, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    Menu* m = M(h);
    if (!m) return FALSE;
    size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        // A position past the end appends, and so does -1, which becomes the largest UINT.
        at = std::min<size_t>(position, m->items.size());
    } else {
        // Looks by id in this menu only, not in its submenus; with no match the item goes to the
        // end.
        for (size_t i = 0; i < m->items.size(); ++i)
            if (m->items[i].id == position) at = i;
    }
    m->items.insert(m->items.begin() + static_cast<long>(at),
                    MakeItem(flags & ~MF_BYPOSITION, idOrPopup, text));
    return TRUE;
}

BOOL DeleteMenu(HMENU h, UINT position, UINT flags) {
    HMENU owner = nullptr;
    MenuItem* it = FindItem(h, position, (flags & MF_BYPOSITION) != 0, &owner);
    if (!it) return FALSE;
    // A search by command may find the item in a submenu, so the erase has to work on the menu
    // that holds it, not on `h`.
    Menu* m = M(owner);
    if (it->sub) DestroyMenu(it->sub);
    // The pointer's distance from the start of the storage is the item's index.
    m->items.erase(m->items.begin() + (it - m->items.data()));
    return TRUE;
}

HMENU GetSubMenu(HMENU h, int position) {
    Menu* m = M(h);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
    return m->items[static_cast<size_t>(position)].sub;
}

int GetMenuItemCount(HMENU h) {
    Menu* m = M(h);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// A popup item gives -1, the same as a bad handle or position.
UINT GetMenuItemID(HMENU h, int position) {
    Menu* m = M(h);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& it = m->items[static_cast<size_t>(position)];
    return it.sub ? static_cast<UINT>(-1) : it.id;
}

// Returns the earlier check state, or -1 when there is no such item.
DWORD CheckMenuItem(HMENU h, UINT item, UINT flags) {
    MenuItem* it = FindItem(h, item, (flags & MF_BYPOSITION) != 0);
    if (!it) return static_cast<DWORD>(-1);
    DWORD old = (it->state & MFS_CHECKED) ? MF_CHECKED : MF_UNCHECKED;
    if (flags & MF_CHECKED)
        it->state |= MFS_CHECKED;
    else
        it->state &= ~static_cast<UINT>(MFS_CHECKED);
    return old;
}

// MF_ENABLED is 0, so a 0 result means the item was enabled before; only -1 means it was not
// found.
BOOL EnableMenuItem(HMENU h, UINT item, UINT flags) {
    MenuItem* it = FindItem(h, item, (flags & MF_BYPOSITION) != 0);
    if (!it) return -1;
    BOOL old = (it->state & MFS_GRAYED) ? MF_GRAYED : MF_ENABLED;
    if (flags & (MF_GRAYED | MF_DISABLED))
        it->state |= MFS_GRAYED;
    else
        it->state &= ~static_cast<UINT>(MFS_GRAYED);
    return old;
}

UINT GetMenuState(HMENU h, UINT item, UINT flags) {
    MenuItem* it = FindItem(h, item, (flags & MF_BYPOSITION) != 0);
    if (!it) return static_cast<UINT>(-1);
    UINT s = it->state & (MFS_CHECKED | MFS_GRAYED);
    if (it->type == MFT_SEPARATOR) s |= MF_SEPARATOR;
    if (it->sub) s |= MF_POPUP;
    return s;
}

BOOL GetMenuItemInfoW(HMENU h, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
    if (!info) return FALSE;
    MenuItem* it = FindItem(h, item, byPosition != FALSE);
    if (!it) return FALSE;
    if (info->fMask & MIIM_STATE) info->fState = it->state;
    if (info->fMask & MIIM_ID) info->wID = it->id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it->sub;
    if (info->fMask & MIIM_DATA) info->dwItemData = it->data;
    if (info->fMask & MIIM_TYPE) {
        info->fType = it->type;
        // On entry `cch` is the buffer's size with the terminator, on return the full text length
        // without it. "Open" with `cch` 3 copies "Op" and a terminator, then reports 4. A null
        // buffer only asks for the length, and the test for 0 keeps `cch - 1` from wrapping.
        if (info->dwTypeData && info->cch > 0) {
            size_t n = std::min<size_t>(it->text.size(), info->cch - 1);
            std::copy(it->text.begin(), it->text.begin() + static_cast<long>(n), info->dwTypeData);
            info->dwTypeData[n] = 0;
        }
        info->cch = static_cast<UINT>(it->text.size());
    }
    return TRUE;
}

BOOL SetMenuItemInfoW(HMENU h, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
    if (!info) return FALSE;
    MenuItem* it = FindItem(h, item, byPosition != FALSE);
    if (!it) return FALSE;
    if (info->fMask & MIIM_STATE) it->state = info->fState & (MFS_CHECKED | MFS_GRAYED);
    if (info->fMask & MIIM_ID) it->id = info->wID;
    // Only the handle changes: the submenu it replaces is not destroyed here.
    if (info->fMask & MIIM_SUBMENU) it->sub = info->hSubMenu;
    if (info->fMask & MIIM_DATA) it->data = info->dwItemData;
    if (info->fMask & MIIM_TYPE) {
        // MFT_STRING is 0, so whatever is not a separator becomes a text item.
        it->type = info->fType & MFT_SEPARATOR;
        // A null pointer keeps the old text, so the type can change alone.
        if (info->dwTypeData) it->text = info->dwTypeData;
    }
    return TRUE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, void*) {
    UINT chosen =
        TrackMenu(menu, x, y, (flags & TPM_BOTTOMALIGN) != 0, owner, MenuOpening::InPlace);
    // With TPM_RETURNCMD the caller gets the command id itself and no WM_COMMAND is posted.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    // Posted rather than sent, so the owner handles the command from its message queue and not
    // inside this call.
    if (chosen && owner) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen != 0;
}

BOOL DrawMenuBar(HWND) { return TRUE; }
