// SPDX-License-Identifier: MIT
// The bars: the Pocket PC menu bar along the bottom of the screen
// (SHCreateMenuBar), the command bar at the top of a window (CommandBar_*),
// their drop-down menu buttons, tool buttons with tooltips, the help
// adornment and the input-panel button. The tooltip window itself and the
// shell's taskbar strip are in strips.cpp.
#include <algorithm>

#include "platform/backend/backend.h"
#include "platform/sys/utf.h"
#include "platform/user/controlviews.h"
#include "platform/user/hooks.h"
#include "platform/user/layout.h"
#include "platform/user/observer.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

// Pixel widths for LayoutBar. SipRect uses kAdornWidth too, so the space LayoutBar keeps free and
// the rectangle SipRect returns must change together.
constexpr int kToolWidth = 28;
constexpr int kAdornWidth = 26;

// One entry of a bar, used for the ordinary buttons and for the adornments alike. The kind decides
// which fields count: an image for Tool, text and popup for MenuButton.
struct BarButton {
    enum Kind { MenuButton, Tool, Separator, Help, Ok };
    Kind kind = Tool;
    // Index into the bar's image strip; a negative value draws nothing.
    int image = -1;
    // The id a Tool posts in WM_COMMAND. For a menu button it is the key SHCMBM_GETSUBMENU
    // searches by; AddMenuButtons leaves it 0.
    int command = 0;
    // Enabled by default, so the adornments and the buttons from AddMenuButtons respond without
    // setting a state.
    BYTE state = TBSTATE_ENABLED;
    // Kept with its ampersand marks: KeyMenuButton needs them to find the letter, while LayoutBar
    // and InspectBar strip them.
    std::u16string text;
    // A submenu of BarState::menu, which is destroyed along with that menu; the button does not
    // own it.
    HMENU popup = nullptr;  // menu buttons: the popup they drop down
    // In client coordinates, and current only after LayoutBar has run.
    RECT rect{};
};

// The data behind one bar window, held by Window::control. It goes when the window goes, so a
// pointer to it must not be used after a call that may have destroyed the window.
struct BarState : ControlState {
    bool bottom = false;  // the menu bar (drops menus upwards)
    // Gets the bar's WM_COMMAND and WM_HELP. This is the parent given to CreateBar, even when a
    // bottom bar is owned by that parent's top-level window.
    HWND notify = nullptr;
    HMENU menu = nullptr;  // owned
    // Buttons and adornments share one index range: buttons first, then adornments. With 3
    // buttons, index 3 is the first adornment. pressed, hover and keyFocus all use it.
    std::vector<BarButton> buttons;
    std::vector<BarButton> adornments;
    // Matched to buttons by index, separators counted; it may be shorter than buttons.
    std::vector<std::u16string> tooltips;
    HBITMAP images = nullptr;  // owned
    int imageWidth = 16, imageHeight = 16;
    // The button drawn as pressed, while its menu is open or the mouse is captured, or -1.
    int pressed = -1;
    // The button last seen under the mouse, or -1, so that the tooltip is touched only when it
    // changes.
    int hover = -1;
    int keyFocus = -1;  // the button reached by keys (F6, then Left and Right), or -1
    HFONT font = nullptr;
    ~BarState() override {
        if (menu) DestroyMenu(menu);
        if (images) DeleteObject(images);
        if (font) DeleteObject(font);
    }
};

// One tooltip window shared by all the bars, made when first needed. The handle may outlive the
// window, so it is checked with FromHandle before use.
HWND g_tooltip = nullptr;
// One switch for the whole screen; only bottom bars draw the button and react to it.
bool g_sipButton = false;
HWND g_keyBar = nullptr;  // the bar whose buttons have the keyboard, or null

// Also serves as the test for being a bar: a null window, or one holding some other control, gives
// null.
BarState* BarOf(Window* w) { return w ? dynamic_cast<BarState*>(w->control.get()) : nullptr; }

// "&File" gives "File" and "A&&B" gives "A&B", since the character after a mark is copied
// unexamined. An ampersand at the very end has nothing to mark and stays.
std::u16string StripAmpersand(const std::u16string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) ++i;
        out.push_back(s[i]);
    }
    return out;
}

int TextWidth(BarState* st, const std::u16string& s) {
    HDC dc = ScratchDC();
    HGDIOBJ old = SelectObject(dc, st->font);
    SIZE sz{};
    GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &sz);
    // The old font goes back so that the scratch DC does not keep hold of a font the bar will
    // delete.
    SelectObject(dc, old);
    return sz.cx;
}

// All buttons in the order tooltips and hit tests see them; adornments and
// the input-panel button sit at the right end.
void LayoutBar(Window* w) {
    // Positions are worked out afresh on each call, not kept up to date by the code that adds
    // buttons. Whatever reads a rect has to call this first, as PaintBar, ButtonAt, TB_GETRECT and
    // InspectBar do.
    BarState* st = BarOf(w);
    RECT c;
    GetClientRect(w->handle, &c);
    int x = 2;
    for (BarButton& b : st->buttons) {
        // The 20 extra pixels leave 10 on each side of the text. A menu button with 30 pixels of
        // text at x = 2 covers 2 to 52, and a tool after it 52 to 80.
        int width = b.kind == BarButton::Separator    ? 6
                    : b.kind == BarButton::MenuButton ? TextWidth(st, StripAmpersand(b.text)) + 20
                                                      : kToolWidth;
        b.rect = RECT{x, 1, x + width, c.bottom - 1};
        x += width;
    }
    int right = c.right - 2;
    // Makes room for SipRect plus a gap. In a bar 240 wide, right drops from 238 to 208, while the
    // input-panel button covers 212 to 238.
    if (st->bottom && g_sipButton) right -= kAdornWidth + 4;
    // Going backwards puts the last adornment added at the outer end, so Help followed by OK
    // leaves OK outermost.
    for (auto it = st->adornments.rbegin(); it != st->adornments.rend(); ++it) {
        it->rect = RECT{right - kAdornWidth, 1, right, c.bottom - 1};
        right -= kAdornWidth + 2;
    }
    // A mirrored bar runs from the right edge: the first button on the
    // right, the adornments at the left end.
    if (!Mirrored(w)) return;
    // Left and right trade places in the reflection, which keeps left below right for PtInRect.
    // With a width of 240, 2 to 52 becomes 188 to 238.
    auto mirror = [&c](RECT& r) { r = RECT{c.right - r.right, r.top, c.right - r.left, r.bottom}; };
    for (BarButton& b : st->buttons) mirror(b.rect);
    for (BarButton& a : st->adornments) mirror(a.rect);
}

// Placed at the outer end, in the space LayoutBar leaves free: the right end normally, the left
// end in a mirrored bar.
RECT SipRect(Window* w) {
    RECT c;
    GetClientRect(w->handle, &c);
    if (Mirrored(w)) return RECT{c.left + 2, 1, c.left + kAdornWidth + 2, c.bottom - 1};
    return RECT{c.right - kAdornWidth - 2, 1, c.right - 2, c.bottom - 1};
}

// The tool images' background colour (CommandBar_AddBitmap).
constexpr COLORREF kToolImageBackground = RGB(255, 0, 255);

// The images lie side by side in one bitmap, so image i starts at i * imageWidth. It is centred in
// r: 16 pixels wide in 2 to 30 starts at (2 + 30 - 16) / 2 = 8.
void DrawImage(HDC dc, BarState* st, int image, const RECT& r) {
    if (!st->images || image < 0) return;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, st->images);
    int x = (r.left + r.right - st->imageWidth) / 2, y = (r.top + r.bottom - st->imageHeight) / 2;
    // The images' magenta background lets the bar (or the pressed
    // button's blue) show through, in the day palette and the night one.
    TransparentImage(dc, x, y, st->imageWidth, st->imageHeight, mem, image * st->imageWidth, 0,
                     st->imageWidth, st->imageHeight, kToolImageBackground);
    // The bitmap must be out of the DC before the DC goes; a bitmap still selected in one DC
    // cannot be selected into another or deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
}

BarButton* ButtonByIndex(BarState* st, int i);

void PaintBar(Window* w) {
    BarState* st = BarOf(w);
    LayoutBar(w);
    PAINTSTRUCT ps;
    RECT c;
    HDC dc = BeginControlPaint(w, &ps, &c, RGB(236, 240, 248));
    // The dividing line lies on the side facing the window's content: the top of a bottom bar, the
    // bottom of a top one.
    RECT edge = st->bottom ? RECT{c.left, c.top, c.right, c.top + 1}
                           : RECT{c.left, c.bottom - 1, c.right, c.bottom};
    FillSolid(dc, edge, kGray);
    HGDIOBJ oldFont = SelectObject(dc, st->font);
    SetBkMode(dc, TRANSPARENT);
    // Takes pressed as an argument rather than comparing indexes itself, because the key-focus
    // drawing below repeats a button in its plain look.
    auto drawButton = [&](const BarButton& b, bool pressed) {
        if (pressed) {
            FillSolid(dc, b.rect, kBlue);
        }
        SetTextColor(dc, pressed ? kWhite : (b.state & TBSTATE_ENABLED) ? kBlack : kGray);
        RECT r = b.rect;
        switch (b.kind) {
        case BarButton::MenuButton:
            // The text goes in with its marks and without DT_NOPREFIX, so the marks are not drawn
            // as characters. That is why LayoutBar measures the stripped text.
            DrawTextW(dc, b.text.c_str(), static_cast<int>(b.text.size()), &r,
                      ProcessTextFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
            break;
        case BarButton::Tool:
            DrawImage(dc, st, b.image, b.rect);
            break;
        case BarButton::Help:
            DrawTextW(dc, u"?", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            break;
        case BarButton::Ok:
            DrawTextW(dc, UiText(UiWord::CaptionOk), -1, &r,
                      ProcessTextFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX));
            break;
        case BarButton::Separator:
            break;
        }
    };
    for (size_t i = 0; i < st->buttons.size(); ++i)
        drawButton(st->buttons[i], static_cast<int>(i) == st->pressed);
    // The offset by buttons.size() turns an adornment's position into the shared index that
    // pressed holds.
    for (size_t i = 0; i < st->adornments.size(); ++i)
        drawButton(st->adornments[i], static_cast<int>(st->buttons.size() + i) == st->pressed);
    if (const BarButton* k = g_keyBar == w->handle ? ButtonByIndex(st, st->keyFocus) : nullptr) {
        // The button the keys reached shows the focus.
        RECT f = k->rect;
        InflateRect(&f, -2, -2);
        // The fill covers what the loop above drew, so the button's content has to be drawn again
        // on top, and the frame last.
        FillSolid(dc, f, RGB(208, 220, 244));
        drawButton(*k, false);
        FrameSolid(dc, f, kBlack);
    }
    if (st->bottom && g_sipButton) {
        // The input-panel button: a small keyboard.
        RECT k = SipRect(w);
        InflateRect(&k, -4, -6);
        HBRUSH fb = CreateSolidBrush(kBlack);
        FrameRect(dc, &k, fb);
        // The outline is 26 - 8 = 18 pixels wide, so x takes the offsets 3, 7, 11 and 15: a row of
        // four keys, each 2 by 2 pixels.
        for (int x = k.left + 3; x < k.right - 2; x += 4) {
            RECT key{x, k.top + 3, x + 2, k.top + 5};
            FillRect(dc, &key, fb);
        }
        DeleteObject(fb);
    }
    SelectObject(dc, oldFont);
    EndPaint(w->handle, &ps);
}

// Gives the shared index of the button at a client point, or -1. Separators do not count as hits,
// and where rectangles overlap in a narrow bar the first match wins, buttons before adornments.
int ButtonAt(Window* w, POINT p) {
    BarState* st = BarOf(w);
    LayoutBar(w);
    for (size_t i = 0; i < st->buttons.size(); ++i)
        if (st->buttons[i].kind != BarButton::Separator && PtInRect(&st->buttons[i].rect, p))
            return static_cast<int>(i);
    for (size_t i = 0; i < st->adornments.size(); ++i)
        if (PtInRect(&st->adornments[i].rect, p)) return static_cast<int>(st->buttons.size() + i);
    return -1;
}

// Turns a shared index into its entry. Null for -1 or an index past the end, so callers can pass
// on what ButtonAt returned. The pointer is into a vector and does not survive adding buttons.
BarButton* ButtonByIndex(BarState* st, int i) {
    if (i < 0) return nullptr;
    if (static_cast<size_t>(i) < st->buttons.size()) return &st->buttons[static_cast<size_t>(i)];
    size_t k = static_cast<size_t>(i) - st->buttons.size();
    return k < st->adornments.size() ? &st->adornments[k] : nullptr;
}

void HideTooltip() {
    if (FromHandle(g_tooltip)) ShowWindow(g_tooltip, SW_HIDE);
}

// Shows the tip of one button, or hides the tooltip when there is none to show. Adornments have
// indexes past buttons.size(), so moving onto one hides it.
void ShowTooltip(Window* bar, int index) {
    BarState* st = BarOf(bar);
    if (index < 0 || static_cast<size_t>(index) >= st->buttons.size() ||
        static_cast<size_t>(index) >= st->tooltips.size() ||
        st->tooltips[static_cast<size_t>(index)].empty()) {
        HideTooltip();
        return;
    }
    const std::u16string& tip = st->tooltips[static_cast<size_t>(index)];
    // Made on first use, and again if the earlier window has been destroyed since.
    if (!FromHandle(g_tooltip))
        g_tooltip = CreateWindowExW(WS_EX_TOPMOST, u"tooltips_class32", u"", WS_POPUP | WS_BORDER,
                                    0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Window* t = FromHandle(g_tooltip);
    if (!t) return;
    t->text = tip;
    int width = TextWidth(st, tip) + 10, height = 20;
    RECT br = st->buttons[static_cast<size_t>(index)].rect;
    // Two pixels clear of the button, on the side away from the screen's edge: above it for a
    // bottom bar, below it for a top one.
    POINT p{br.left, st->bottom ? br.top - height - 2 : br.bottom + 2};
    ClientToScreen(bar->handle, &p);
    // Within the desktop's work area when it is a window of its own.
    bool apart = false;
    const RECT room = PopupArea(&apart);
    t->apart = apart ? ApartKind::Tooltip : ApartKind::None;
    // std::clamp needs its lower bound not above its upper one. For a room of 0 to 240 and a tip
    // 300 wide the upper bound would be -60; std::max makes it 0, and the tip starts at the left
    // edge.
    p.x = std::clamp<LONG>(p.x, room.left, std::max<LONG>(room.left, room.right - width));
    p.y = std::clamp<LONG>(p.y, room.top, std::max<LONG>(room.top, room.bottom - height));
    SetWindowRectInternal(t, RECT{p.x, p.y, p.x + width, p.y + height}, true, false);
    InvalidateWindow(t, nullptr, true, false);
    // SW_SHOWNA shows the tip without activating it, so the window in use stays active.
    ShowWindow(g_tooltip, SW_SHOWNA);
    BringToTop(t);
}

// Makes the window and then gives it a BarState. A bottom bar is a pop-up across the screen's
// lower edge and ignores id; a top bar is a child as wide as its parent's client area. Null if the
// parent is not a live window or creation fails.
HWND CreateBar(HINSTANCE instance, HWND parent, bool bottom, int id) {
    Window* p = FromHandle(parent);
    if (!p) return nullptr;
    HWND h;
    if (bottom) {
        h = CreateWindowExW(0, u"menu_worker", u"", WS_POPUP | WS_VISIBLE, 0,
                            ScreenHeight() - kMenuBarHeight, ScreenWidth(), kMenuBarHeight,
                            TopLevelOf(p)->handle, nullptr, instance, nullptr);
    } else {
        RECT c;
        GetClientRect(parent, &c);
        h = CreateWindowExW(0, u"CommandBar", u"", WS_CHILD | WS_VISIBLE, 0, 0, c.right,
                            kMenuBarHeight, parent,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), instance, nullptr);
    }
    Window* w = FromHandle(h);
    if (!w) return nullptr;
    if (bottom) w->placement = Placement::BottomBar;
    // The bottom bar is a pop-up of its own; it takes the layout of the
    // window it serves.
    if (bottom && Mirrored(TopLevelOf(p))) w->exStyle |= WS_EX_LAYOUTRTL;
    auto st = std::make_unique<BarState>();
    st->bottom = bottom;
    st->notify = parent;
    LOGFONTW lf{};
    lf.lfHeight = 16;
    lf.lfWeight = FW_BOLD;
    st->font = CreateFontIndirectW(&lf);
    // Until this line BarOf finds no state, and BarProc hands such messages to DefWindowProcW.
    w->control = std::move(st);
    InvalidateWindow(w, nullptr, true, false);
    return h;
}

// Adds a drop-down button for each popup of `menu` at `position`.
void AddMenuButtons(BarState* st, HMENU menu, size_t position) {
    int n = GetMenuItemCount(menu);
    std::vector<BarButton> added;
    for (int i = 0; i < n; ++i) {
        HMENU sub = GetSubMenu(menu, i);
        // Items without a popup get no button, so a plain command at the menu's top level does not
        // show on the bar.
        if (!sub) continue;
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_TYPE;
        // Zero-filled, so an item with no text gives an empty string; room for 63 characters and
        // the terminator.
        WCHAR text[64] = {};
        info.dwTypeData = text;
        info.cch = 64;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        BarButton b;
        b.kind = BarButton::MenuButton;
        b.text = text;
        b.popup = sub;
        added.push_back(b);
    }
    // A position past the end means append: 5 on a bar with 2 buttons becomes 2. Without this the
    // iterator below would run past the end.
    position = std::min(position, st->buttons.size());
    st->buttons.insert(st->buttons.begin() + static_cast<long>(position), added.begin(),
                       added.end());
}

// The menu button for SC_KEYMENU's key (a virtual key): the one whose text
// underlines a letter of that key ("&Go", "&תפריט") or, without a mark,
// starts with one; the first menu button for no key. -1 for none.
int KeyMenuButton(BarState* st, UINT key) {
    for (size_t i = 0; i < st->buttons.size(); ++i) {
        const BarButton& b = st->buttons[i];
        if (b.kind != BarButton::MenuButton) continue;
        if (!key) return static_cast<int>(i);
        size_t amp = b.text.find(u'&');
        // A mark at the very end names no letter, so the first character is tried instead; empty
        // text gives 0, which matches nothing.
        const char16_t named = amp != std::u16string::npos && amp + 1 < b.text.size()
                                   ? b.text[amp + 1]
                                   : (b.text.empty() ? 0 : b.text[0]);
        // The low byte of VkKeyScanW is the virtual key and the high byte the shift state.
        // Dropping the latter lets "&Go" and "&go" both match the G key.
        if (named && (VkKeyScanW(named) & 0xFF) == static_cast<SHORT>(key))
            return static_cast<int>(i);
    }
    return -1;
}

void Fire(Window* w, const BarButton& button);

// A menu button is handled here from start to finish. Other kinds are only marked and the mouse
// captured; Release completes the click. An index of -1 or a disabled button does nothing.
void Press(Window* w, int index) {
    BarState* st = BarOf(w);
    BarButton* b = ButtonByIndex(st, index);
    if (!b || !(b->state & TBSTATE_ENABLED)) return;
    // Kept apart from w, because the window may be destroyed while its menu is open.
    HWND h = w->handle;
    HideTooltip();
    switch (b->kind) {
    case BarButton::MenuButton: {
        st->pressed = index;
        InvalidateWindow(w, nullptr, true, false);
        // Paints at once, so the button looks pressed before TrackMenu starts.
        UpdateWindow(h);
        POINT p{b->rect.left, st->bottom ? b->rect.top : b->rect.bottom};
        ClientToScreen(h, &p);
        UINT chosen = TrackMenu(b->popup, p.x, st->bottom ? p.y - 1 : p.y, st->bottom, st->notify,
                                MenuOpening::DropDown);
        // If the window is gone, so are st and b. Nothing may touch either between TrackMenu's
        // return and this check.
        if (!(w = FromHandle(h))) return;
        st->pressed = -1;
        InvalidateWindow(w, nullptr, true, false);
        // Zero means nothing was chosen. The lParam is 0, as for a menu command, whereas Fire
        // passes the bar's handle.
        if (chosen) PostMessageW(st->notify, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
        break;
    }
    default:
        st->pressed = index;
        // With the capture the button-up arrives here even if the mouse has left the bar;
        // otherwise the button could stay pressed.
        SetCapture(h);
        InvalidateWindow(w, nullptr, true, false);
        break;
    }
}

// Completes the click Press began. The button fires only if the mouse is let go over the same
// button, so sliding off cancels it.
void Release(Window* w, POINT p) {
    BarState* st = BarOf(w);
    int index = st->pressed;
    // Cleared before anything else, after saving the index, so the bar is back to its plain state
    // whether or not the button fires.
    st->pressed = -1;
    ReleaseCapture();
    InvalidateWindow(w, nullptr, true, false);
    BarButton* b = ButtonByIndex(st, index);
    if (!b || ButtonAt(w, p) != index) return;
    Fire(w, *b);
}

// ---- the buttons reached by keys ----

int ButtonCount(const BarState* st) {
    return static_cast<int>(st->buttons.size() + st->adornments.size());
}

// Tells whether the keys may stop at a button: separators, disabled buttons and indexes out of
// range are passed over.
bool Reachable(BarState* st, int i) {
    const BarButton* b = ButtonByIndex(st, i);
    return b && b->kind != BarButton::Separator && (b->state & TBSTATE_ENABLED);
}

// The next reachable button after `from` in the direction of `step`,
// round the end; -1 when there is none.
int NextReachable(BarState* st, int from, int step) {
    const int n = ButtonCount(st);
    for (int k = 1; k <= n; ++k) {
        // The remainder of a negative number is negative in C++, hence the added n. With n = 4,
        // going left from 0 gives (-1 + 4) % 4 = 3; starting at -1 and going right gives 0. An
        // empty bar has no rounds in this loop, so there is no division by zero.
        const int i = ((from + step * k) % n + n) % n;
        if (Reachable(st, i)) return i;
    }
    return -1;
}

// Keeps keyFocus and g_keyBar in step; the two should not be set separately. An index of -1 gives
// the keys back, but clears g_keyBar only if this bar holds it, so another bar's hold is
// untouched.
void SetKeyFocus(Window* w, int index) {
    BarState* st = BarOf(w);
    st->keyFocus = index;
    if (index >= 0)
        g_keyBar = w->handle;
    else if (g_keyBar == w->handle)
        g_keyBar = nullptr;
    InvalidateWindow(w, nullptr, true, false);
    NotifyFocused(w->handle, w->handle);
}

// F6 gives the bar the keys: Left and Right move between its buttons,
// Enter or Space presses one (a menu button drops its menu, as do Up on
// the bottom bar and Down on a top one), Escape or F6 gives the keys back.
void BarKey(Window* w, int vk) {
    BarState* st = BarOf(w);
    // A bar without the keys reacts to F6 alone.
    if (g_keyBar != w->handle) {
        if (vk == VK_F6) {
            const int first = NextReachable(st, -1, 1);
            if (first >= 0) SetKeyFocus(w, first);
        }
        return;
    }
    const int index = st->keyFocus;
    switch (vk) {
    case VK_LEFT:
    case VK_RIGHT: {
        const int next = NextReachable(st, index, vk == VK_RIGHT ? 1 : -1);
        if (next >= 0) SetKeyFocus(w, next);
        return;
    }
    case VK_F6:
    case VK_ESCAPE:
        SetKeyFocus(w, -1);
        return;
    case VK_RETURN:
    case VK_SPACE:
    case VK_UP:
    case VK_DOWN: {
        BarButton* b = ButtonByIndex(st, index);
        if (!b) return;
        const bool opens = vk == (st->bottom ? VK_UP : VK_DOWN);
        if (b->kind == BarButton::MenuButton && (opens || vk == VK_RETURN || vk == VK_SPACE)) {
            // The keys are given back before the press, so the focus is no longer drawn while the
            // menu is open, and nothing has to be done to a bar its menu may have destroyed.
            SetKeyFocus(w, -1);
            Press(w, index);
        } else if (b->kind != BarButton::MenuButton && (vk == VK_RETURN || vk == VK_SPACE)) {
            SetKeyFocus(w, -1);
            Fire(w, *b);
        }
        return;
    }
    default:
        return;
    }
}

}  // namespace

// Drops a handle whose window no longer exists before returning it, so callers get a live bar or
// null.
HWND KeyBar() {
    if (g_keyBar && !FromHandle(g_keyBar)) g_keyBar = nullptr;
    return g_keyBar;
}

void LeaveBarKeys() {
    if (Window* w = FromHandle(KeyBar())) SetKeyFocus(w, -1);
}

// Decides whether a key goes to a bar instead of its usual target; true means it was taken. While
// a bar has the keys it takes even those BarKey ignores, so they do not reach the window behind.
bool BarTakesKey(const BackendEvent& ev) {
    if (TrackingPopup()) return false;
    HWND bar = KeyBar();
    // A key with modifiers, F10 or Alt ends the bar's hold and goes on its normal way, so
    // shortcuts and the menu keys keep working.
    if (bar && (ev.mods != 0 || ev.vk == VK_F10 || ev.vk == VK_MENU)) {
        LeaveBarKeys();
        return false;
    }
    if (!bar && ev.vk == VK_F6 && ev.mods == 0) {
        // The bar of the window in front: its own command bar, or the menu
        // bar it owns.
        if (Window* top = ActiveWindow()) {
            // There is no break, so the last visible bar among the children is taken. Owned bars
            // are looked at only if no child was found, and there the first match stays.
            for (Window* c : top->children)
                if (BarOf(c) && (c->style & WS_VISIBLE)) bar = c->handle;
            for (Window* o : ZOrder())
                if (!bar && o->owner == top && BarOf(o) && (o->style & WS_VISIBLE)) bar = o->handle;
        }
    }
    if (!bar) return false;
    // BarProc passes this to BarKey, which takes the keys on F6 or acts on the button in focus.
    PostMessageW(bar, WM_KEYDOWN, static_cast<WPARAM>(ev.vk), 1);
    return true;
}

namespace {

// What a released or key-pressed button does.
void Fire(Window* w, const BarButton& button) {
    BarState* st = BarOf(w);
    const BarButton* b = &button;
    switch (b->kind) {
    case BarButton::Tool:
        PostMessageW(st->notify, WM_COMMAND, MAKEWPARAM(b->command, 0),
                     reinterpret_cast<LPARAM>(w->handle));
        break;
    case BarButton::Help:
        PostMessageW(st->notify, WM_HELP, 0, 0);
        break;
    case BarButton::Ok:
        PostMessageW(st->notify, WM_COMMAND, MAKEWPARAM(IDOK, 0),
                     reinterpret_cast<LPARAM>(w->handle));
        break;
    default:
        break;
    }
}

}  // namespace

void SetSipButton(bool shown) {
    if (g_sipButton == shown) return;
    g_sipButton = shown;
    // LayoutBar gives the adornments of a bottom bar different places with and without this
    // button, so whole bars are repainted.
    for (Window* w : ZOrder())
        if (BarOf(w)) InvalidateWindow(w, nullptr, true, false);
}

bool SipButtonShown() { return g_sipButton; }

// Takes a screen point, and is false for top bars and while the button is off.
bool SipButtonAt(Window* bar, POINT screen) {
    BarState* st = BarOf(bar);
    if (!st || !st->bottom || !g_sipButton) return false;
    RECT sip = SipRect(bar);
    POINT p = screen;
    ScreenToClient(bar->handle, &p);
    return PtInRect(&sip, p);
}

// Makes the same search as WM_SYSCOMMAND in BarProc but presses nothing, so a caller can ask
// first.
bool BarNamesMenu(HWND bar, UINT key) {
    BarState* st = BarOf(FromHandle(bar));
    return st && KeyMenuButton(st, key) >= 0;
}

// Finds a visible bar with at least one menu button that serves top. The match goes through notify
// rather than the parent, so it covers both pop-up bars and child bars. Only top-level windows and
// their direct children are searched.
HWND MenuBarFor(Window* top) {
    auto shows = [top](Window* w) {
        BarState* st = BarOf(w);
        Window* notify = st ? FromHandle(st->notify) : nullptr;
        if (!notify || TopLevelOf(notify) != top || !IsVisibleDeep(w)) return false;
        for (const BarButton& b : st->buttons)
            if (b.kind == BarButton::MenuButton) return true;
        return false;
    };
    for (Window* w : ZOrder()) {
        if (shows(w)) return w->handle;
        for (Window* c : w->children)
            if (shows(c)) return c->handle;
    }
    return nullptr;
}

LRESULT BarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(h);
    BarState* st = BarOf(w);
    if (!st) return DefWindowProcW(h, msg, wParam, lParam);
    // Meaningful for mouse messages alone; other messages carry something else in lParam.
    POINT p = PointFromLParam(lParam);
    switch (msg) {
    case WM_PAINT:
        PaintBar(w);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN: {
        // Tested before the buttons, since this button is in neither list and ButtonAt knows
        // nothing of it. A press switches text input on or off.
        if (st->bottom && g_sipButton) {
            RECT sip = SipRect(w);
            if (PtInRect(&sip, p)) {
                SetTextInput(!TextInputRequested());
                return 0;
            }
        }
        Press(w, ButtonAt(w, p));
        return 0;
    }
    case WM_LBUTTONUP:
        // A button-up whose press did not start on a bar button is ignored.
        if (st->pressed >= 0) Release(w, p);
        return 0;
    case WM_KEYDOWN:
        BarKey(w, static_cast<int>(wParam));
        return 0;
    case WM_MOUSEMOVE: {
        // A nonzero wParam means a mouse button, Shift or Ctrl is down; the tooltip is left as it
        // is then.
        if (wParam) return 0;
        int index = ButtonAt(w, p);
        if (index != st->hover) {
            st->hover = index;
            ShowTooltip(w, index);
        }
        return 0;
    }
    case kMsgMouseLeave:
        // Forgetting the button lets its tip show again when the mouse comes back to it.
        st->hover = -1;
        HideTooltip();
        return 0;
    case WM_SIZE:
        InvalidateWindow(w, nullptr, true, false);
        return 0;
    case WM_DESTROY:
        HideTooltip();
        if (g_keyBar == h) g_keyBar = nullptr;
        return 0;
    case TB_SETTOOLTIPS: {
        // The new list replaces the old one. Null entries are stored as empty strings, not
        // skipped, so the later tips stay with their buttons.
        st->tooltips.clear();
        auto** tips = reinterpret_cast<LPCWSTR*>(lParam);
        for (WPARAM i = 0; tips && i < wParam && i < 256; ++i)
            st->tooltips.push_back(tips[i] ? std::u16string(tips[i]) : std::u16string());
        return TRUE;
    }
    case TB_ADDBUTTONSW: {
        auto* tb = reinterpret_cast<const TBBUTTON*>(lParam);
        // At most 256 entries are read from the caller's array. New buttons go after the existing
        // ones, menu buttons included.
        for (WPARAM i = 0; tb && i < wParam && i < 256; ++i) {
            BarButton b;
            b.kind = (tb[i].fsStyle & TBSTYLE_SEP) ? BarButton::Separator : BarButton::Tool;
            b.image = tb[i].iBitmap;
            b.command = tb[i].idCommand;
            b.state = tb[i].fsState;
            st->buttons.push_back(b);
        }
        InvalidateWindow(w, nullptr, true, false);
        return TRUE;
    }
    case TB_BUTTONCOUNT:
        // Counts menu buttons and separators, but not adornments.
        return static_cast<LRESULT>(st->buttons.size());
    case WM_SYSCOMMAND:
        // F10 or Alt alone (lParam 0): the first menu button drops its menu
        // down; Alt with a letter: the button that letter names.
        if ((wParam & 0xFFF0) == SC_KEYMENU) {
            const int index = KeyMenuButton(st, static_cast<UINT>(lParam));
            if (index >= 0) {
                // Has to come before Press, which opens the menu this applies to.
                MarkFirstItemOfNextMenu();
                Press(w, index);
            }
            return index >= 0;
        }
        return DefWindowProcW(h, msg, wParam, lParam);
    case TB_GETRECT:
        // The caller gets a rectangle by command id, not by index, and in client coordinates; the
        // layout must be current before it is copied.
        LayoutBar(w);
        for (const BarButton& b : st->buttons)
            if (b.kind == BarButton::Tool && b.command == static_cast<int>(wParam) && lParam) {
                *reinterpret_cast<RECT*>(lParam) = b.rect;
                return TRUE;
            }
        return FALSE;
    case SHCMBM_GETSUBMENU:
        for (const BarButton& b : st->buttons)
            if (b.kind == BarButton::MenuButton && b.command == static_cast<int>(lParam))
                return reinterpret_cast<LRESULT>(b.popup);
        return 0;
    case SHCMBM_GETMENU:
        return reinterpret_cast<LRESULT>(st->menu);
    }
    return DefWindowProcW(h, msg, wParam, lParam);
}

// Both window classes share BarProc; BarState::bottom makes the difference.
LRESULT MenuBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    return BarProc(h, msg, wParam, lParam);
}
LRESULT CommandBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    return BarProc(h, msg, wParam, lParam);
}

}  // namespace wm

using namespace wm;

void InitCommonControls() { RegisterBuiltinClasses(); }

HWND CommandBar_Create(HINSTANCE instance, HWND parent, int id) {
    return CreateBar(instance, parent, false, id);
}

// Zero when the bar's rectangle cannot be read.
int CommandBar_Height(HWND bar) {
    RECT r;
    return GetWindowRect(bar, &r) ? static_cast<int>(r.bottom - r.top) : 0;
}

BOOL CommandBar_InsertMenubar(HWND bar, HINSTANCE instance, WORD menuId, WORD button) {
    BarState* st = BarOf(FromHandle(bar));
    if (!st) return FALSE;
    HMENU menu = LoadMenuW(instance, MAKEINTRESOURCEW(menuId));
    if (!menu) return FALSE;
    if (st->menu) DestroyMenu(st->menu);
    st->menu = menu;
    AddMenuButtons(st, menu, button);
    InvalidateRect(bar, nullptr, TRUE);
    return TRUE;
}

int CommandBar_AddBitmap(HWND bar, HINSTANCE instance, int bitmapId, int images, int imageWidth,
                         int imageHeight) {
    BarState* st = BarOf(FromHandle(bar));
    if (!st || images <= 0) return -1;
    HBITMAP bmp = LoadBitmapW(instance, MAKEINTRESOURCEW(bitmapId));
    if (!bmp) return -1;
    // The old strip is deleted only once the new one has loaded, so a failed load leaves the bar's
    // images as they were.
    if (st->images) DeleteObject(st->images);
    st->images = bmp;
    st->imageWidth = imageWidth > 0 ? imageWidth : 16;
    st->imageHeight = imageHeight > 0 ? imageHeight : 16;
    InvalidateRect(bar, nullptr, TRUE);
    // The new strip replaces the old one, so its first image has index 0.
    return 0;
}

BOOL CommandBar_Show(HWND bar, BOOL show) {
    if (!FromHandle(bar)) return FALSE;
    ShowWindow(bar, show ? SW_SHOWNA : SW_HIDE);
    return TRUE;
}

BOOL CommandBar_AddAdornments(HWND bar, DWORD flags, DWORD) {
    BarState* st = BarOf(FromHandle(bar));
    if (!st) return FALSE;
    // Help goes in before OK, and LayoutBar puts the later one at the outer end.
    if (flags & CMDBAR_HELP) {
        BarButton b;
        b.kind = BarButton::Help;
        st->adornments.push_back(b);
    }
    if (flags & CMDBAR_OK) {
        BarButton b;
        b.kind = BarButton::Ok;
        st->adornments.push_back(b);
    }
    InvalidateRect(bar, nullptr, TRUE);
    return TRUE;
}

// The menu still belongs to the bar, which destroys it; the caller must not.
HMENU CommandBar_GetMenu(HWND bar, WORD) {
    BarState* st = BarOf(FromHandle(bar));
    return st ? st->menu : nullptr;
}

BOOL CommandBar_Destroy(HWND bar) { return DestroyWindow(bar); }

// Reads the resources first and creates the window last, so a bad resource leaves no bar behind.
// Until the menu is handed to the BarState, each failing exit has to destroy it here.
BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
    if (!info || !FromHandle(info->hwndParent)) return FALSE;
    info->hwndMB = nullptr;
    HMENU menu = nullptr;
    std::vector<BarButton> buttons;
    if (!(info->dwFlags & SHCMBF_EMPTYBAR)) {
        if (info->dwFlags & SHCMBF_HMENU) {
            // With SHCMBF_HMENU, nToolBarId names a menu resource; without it, an RT_RCDATA
            // record.
            menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(info->nToolBarId));
            if (!menu) return FALSE;
        } else {
            // The menu-bar record: menu id, button count, then per button
            // image, command, state, style, string id, 0, popup index.
            HRSRC res =
                FindResourceW(info->hInstRes, MAKEINTRESOURCEW(info->nToolBarId), RT_RCDATA);
            if (!res) return FALSE;
            const auto* words =
                static_cast<const WORD*>(LockResource(LoadResource(info->hInstRes, res)));
            // The size in 16-bit words, the unit of the checks below.
            size_t count = SizeofResource(info->hInstRes, res) / 2;
            if (!words || count < 2) return FALSE;
            menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(words[0]));
            size_t n = words[1];
            // Two header words plus seven for each button: 2 buttons need 16 words. A shorter
            // record is refused before the loop can read past its end.
            if (count < 2 + 7 * n) {
                if (menu) DestroyMenu(menu);
                return FALSE;
            }
            for (size_t i = 0; i < n; ++i) {
                const WORD* b = words + 2 + 7 * i;
                BarButton bb;
                // The cast keeps the sign: 0xFFFE becomes -2, which DrawImage takes as no image.
                bb.image = static_cast<SHORT>(b[0]);
                bb.command = b[1];
                bb.state = static_cast<BYTE>(b[2]);
                WCHAR text[64] = {};
                if (b[4]) LoadStringW(info->hInstRes, b[4], text, 64);
                bb.text = text;
                // A drop-down style without a loaded menu has nothing to drop, so the button
                // becomes a plain tool.
                if ((b[3] & TBSTYLE_DROPDOWN) && menu) {
                    bb.kind = BarButton::MenuButton;
                    bb.popup = GetSubMenu(menu, b[6]);
                } else {
                    bb.kind = BarButton::Tool;
                }
                buttons.push_back(bb);
            }
        }
    }
    HWND bar = CreateBar(info->hInstRes, info->hwndParent, true, 0);
    BarState* st = BarOf(FromHandle(bar));
    if (!st) {
        if (menu) DestroyMenu(menu);
        return FALSE;
    }
    // From here on the BarState owns the menu and destroys it with the bar.
    st->menu = menu;
    if (info->dwFlags & SHCMBF_HMENU)
        AddMenuButtons(st, menu, 0);
    else
        st->buttons = buttons;
    if (info->dwFlags & SHCMBF_HIDDEN) ShowWindow(bar, SW_HIDE);
    // The switch is shared, so this removes the button from all bottom bars, not just the new one.
    // Without the flag it is left as it is.
    if (info->dwFlags & SHCMBF_HIDESIPBUTTON) SetSipButton(false);
    info->hwndMB = bar;
    return TRUE;
}

namespace wm {

// Describes a bar's buttons to code outside this one. False, with items untouched, if the window
// is not a bar; items must not be null, while notify may be.
bool InspectBar(HWND bar, std::vector<BarItem>* items, HWND* notify) {
    Window* w = FromHandle(bar);
    BarState* st = BarOf(w);
    if (!st) return false;
    LayoutBar(w);
    items->clear();
    if (notify) *notify = st->notify;
    const size_t count = st->buttons.size() + st->adornments.size();
    for (size_t i = 0; i < count; ++i) {
        const BarButton* b = ButtonByIndex(st, static_cast<int>(i));
        if (!b || b->kind == BarButton::Separator) continue;
        BarItem item;
        item.kind = b->kind == BarButton::MenuButton ? BarItem::Menu
                    : b->kind == BarButton::Help     ? BarItem::Help
                    : b->kind == BarButton::Ok       ? BarItem::Ok
                                                     : BarItem::Tool;
        // Separators are left out of the list but still counted, so the index stays valid for the
        // bar: with a separator at 1, the items have indexes 0, 2 and so on.
        item.index = static_cast<int>(i);
        item.command = b->command;
        item.enabled = (b->state & TBSTATE_ENABLED) != 0;
        item.checked = (b->state & TBSTATE_CHECKED) != 0;
        // Both tests are needed: keyFocus is kept per bar, and only the bar in g_keyBar has the
        // keys.
        item.hasKeys = g_keyBar == bar && st->keyFocus == static_cast<int>(i);
        if (b->kind == BarButton::MenuButton)
            item.name = StripAmpersand(b->text);
        else if (b->kind == BarButton::Help)
            item.name = UiText(UiWord::Help);
        else if (b->kind == BarButton::Ok)
            item.name = UiText(UiWord::Ok);
        else if (i < st->tooltips.size())
            item.name = st->tooltips[i];
        item.rect = b->rect;
        item.popup = b->popup;
        items->push_back(item);
    }
    return true;
}

}  // namespace wm
