// SPDX-License-Identifier: MIT
// Static controls (text, bitmap, icon) and buttons (push, default push,
// check box, radio, group box, owner-drawn).
#include <algorithm>

#include "platform/user/layout.h"
#include "platform/user/observer.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

HFONT FontOf(const Window* w) { return w->font ? w->font : SystemFont(); }

// Packs the control id into the low word and the code into the high word of wParam, with the
// control's handle in lParam, as WM_COMMAND expects. The send is synchronous, so the parent's
// handler may destroy w before this returns; callers must not touch w afterwards. A control
// without a parent notifies nobody.
void Notify(Window* w, int code) {
    if (!w->parent) return;
    SendMessageW(w->parent->handle, WM_COMMAND, MAKEWPARAM(w->id, code),
                 reinterpret_cast<LPARAM>(w->handle));
}

// ---------------------------------------------------------------------------
// Static

struct StaticState : ControlState {
    HBITMAP bitmap = nullptr;
    // True only for a bitmap that WM_CREATE loaded itself. A bitmap handed in through STM_SETIMAGE
    // belongs to the sender, so the destructor must leave it alone.
    bool ownsBitmap = false;
    HICON icon = nullptr;
    ~StaticState() override {
        if (ownsBitmap && bitmap) DeleteObject(bitmap);
    }
};

// Creates the state on first use, so it works whichever message arrives first. The cast is
// unchecked: call it only for windows run by StaticProc, since w->control may hold another
// control's state otherwise.
StaticState* StaticOf(Window* w) {
    if (!w->control) w->control = std::make_unique<StaticState>();
    return static_cast<StaticState*>(w->control.get());
}

DWORD StaticType(const Window* w) { return w->style & SS_TYPEMASK; }

// Resizes the control to the bitmap's size, keeping its position. A null handle or a failed
// GetObjectW leaves the rectangle as it was. For example, a 32 by 16 bitmap in a control at (10,
// 20) gives right 42 and bottom 36.
void FitToBitmap(Window* w, HBITMAP bmp) {
    BITMAP info{};
    if (!bmp || !GetObjectW(bmp, sizeof(info), &info)) return;
    // In a mirrored dialog the picture keeps its right edge.
    RECT r = MirrorInParent(w->parent, w->rect);
    r.right = r.left + info.bmWidth;
    r.bottom = r.top + info.bmHeight;
    // Mirroring again maps the result back. In a mirrored parent 200 wide, a control at 150..190
    // becomes 10..50, is cut to 10..42 for a 32-pixel bitmap, and returns as 158..190.
    SetWindowRectInternal(w, MirrorInParent(w->parent, r), true, false);
}

void PaintStatic(Window* w) {
    PAINTSTRUCT ps;
    RECT c;
    HDC dc = BeginControlPaint(w, &ps, &c);
    StaticState* st = StaticOf(w);
    if (StaticType(w) == SS_BITMAP) {
        if (st->bitmap) {
            BITMAP info{};
            GetObjectW(st->bitmap, sizeof(info), &info);
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, st->bitmap);
            // GDI paints a monochrome source with the text colour for 0 bits and the background
            // colour for 1 bits, so both are set before the copy.
            SetTextColor(dc, kBlack);
            SetBkColor(dc, kWhite);
            BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, mem, 0, 0, SRCCOPY);
            // The bitmap must leave the memory DC before later code can delete it or select it
            // into another DC.
            SelectObject(mem, old);
            DeleteDC(mem);
        }
    } else if (StaticType(w) == SS_ICON) {
        if (st->icon) DrawIcon(dc, 0, 0, st->icon);
    } else {
        HGDIOBJ old = SelectObject(dc, FontOf(w));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, (w->style & WS_DISABLED) ? kGray : kBlack);
        UINT fmt = DT_WORDBREAK | DT_EXPANDTABS;
        if (StaticType(w) == SS_CENTER)
            fmt |= DT_CENTER;
        else if (StaticType(w) == SS_RIGHT)
            fmt |= DT_RIGHT;
        if (w->style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
        // DT_VCENTER takes effect only together with DT_SINGLELINE, so word wrapping is given up
        // here.
        if (w->style & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
        DrawTextW(dc, w->text.c_str(), static_cast<int>(w->text.size()), &c, TextFormat(w, fmt));
        SelectObject(dc, old);
    }
    EndPaint(w->handle, &ps);
}

// ---------------------------------------------------------------------------
// Button

struct ButtonState : ControlState {
    // Holds only BST_UNCHECKED or BST_CHECKED, because BM_SETCHECK reduces other values to these;
    // BM_GETSTATE relies on that when it adds its flag bits.
    UINT check = BST_UNCHECKED;
    bool pushed = false;  // held down with the pointer inside
    // Set from the button press until the release. It stays true while the pointer wanders
    // outside, when pushed goes false, so that coming back presses the button again.
    bool tracking = false;
};

ButtonState* ButtonOf(Window* w) {
    if (!w->control) w->control = std::make_unique<ButtonState>();
    return static_cast<ButtonState*>(w->control.get());
}

DWORD ButtonType(const Window* w) { return w->style & BS_TYPEMASK; }

// The class name is tested first because a group's siblings can be of any class, and the same
// style bits mean something else there.
bool IsRadio(const Window* w) {
    return w->cls->name == u"BUTTON" &&
           (ButtonType(w) == BS_RADIOBUTTON || ButtonType(w) == BS_AUTORADIOBUTTON);
}

// Unchecks the other radio buttons of w's group (from the previous
// WS_GROUP sibling up to the next one).
void UncheckGroup(Window* w) {
    if (!w->parent) return;
    auto& sib = w->parent->children;
    auto me = std::find(sib.begin(), sib.end(), w);
    if (me == sib.end()) return;
    // The walk starts at w itself, so a w that carries WS_GROUP is its own group's start. With
    // siblings A (WS_GROUP), B, C, D (WS_GROUP) and w = C, first becomes A and the loop below
    // visits A, B and C.
    auto first = me;
    while (first != sib.begin() && !((*first)->style & WS_GROUP)) --first;
    for (auto it = first; it != sib.end(); ++it) {
        // The first member's own WS_GROUP must not end the loop, hence the test against first.
        if (it != first && ((*it)->style & WS_GROUP)) break;
        // This cannot recurse, since BM_SETCHECK calls UncheckGroup only when checking. Buttons
        // that are already clear neither repaint nor report a change.
        if (*it != w && IsRadio(*it)) SendMessageW((*it)->handle, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// The radio button before or after `w` in its group (wrapping around),
// skipping hidden and disabled ones; null when it is alone.
Window* NeighbourRadio(Window* w, bool forward) {
    if (!w->parent) return nullptr;
    auto& sib = w->parent->children;
    auto me = std::find(sib.begin(), sib.end(), w);
    if (me == sib.end()) return nullptr;
    auto first = me;
    while (first != sib.begin() && !((*first)->style & WS_GROUP)) --first;
    // One past the group's last member. The search begins after w so that w's own WS_GROUP is not
    // taken for the start of the next group.
    auto last = me + 1;
    while (last != sib.end() && !((*last)->style & WS_GROUP)) ++last;
    std::vector<Window*> group;
    for (auto it = first; it != last; ++it)
        if (IsRadio(*it) && ((*it)->style & WS_VISIBLE) && !((*it)->style & WS_DISABLED))
            group.push_back(*it);
    // w is absent from the list if it is itself hidden, disabled or not a radio button; there is
    // then no position to move from.
    auto at = std::find(group.begin(), group.end(), w);
    if (group.size() < 2 || at == group.end()) return nullptr;
    const size_t n = group.size(), i = static_cast<size_t>(at - group.begin());
    // Adding n - 1 steps back without taking an unsigned index below zero: with n = 3, going back
    // from 0 gives (0 + 2) % 3 = 2, and going forward from 2 gives 3 % 3 = 0.
    return group[(i + (forward ? 1 : n - 1)) % n];
}

// Shared by mouse, keyboard and BM_CLICK. Only the automatic types change their own check mark,
// through BM_SETCHECK so that repainting, change reports and group clearing happen too; for the
// other types the parent must react to BN_CLICKED. Clicking a checked automatic radio button
// leaves it checked but still notifies.
void Click(Window* w) {
    HWND h = w->handle;
    switch (ButtonType(w)) {
    case BS_AUTOCHECKBOX:
        SendMessageW(h, BM_SETCHECK, ButtonOf(w)->check ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTORADIOBUTTON:
        SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
        break;
    }
    // Handling BM_SETCHECK may have destroyed the window, so w is looked up again by its handle.
    if ((w = FromHandle(h))) Notify(w, BN_CLICKED);
}

void PaintButton(Window* w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w->handle, &ps);
    RECT c;
    GetClientRect(w->handle, &c);
    ButtonState* st = ButtonOf(w);
    bool focused = GetFocus() == w->handle;
    bool disabled = (w->style & WS_DISABLED) != 0;
    if (ButtonType(w) == BS_OWNERDRAW) {
        // The parent draws the button. The structure lives on this stack frame, so its address is
        // valid only while the message is being handled.
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_BUTTON;
        di.CtlID = static_cast<UINT>(w->id);
        di.itemAction = ODA_DRAWENTIRE;
        di.itemState = (st->pushed ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) |
                       (disabled ? ODS_DISABLED : 0);
        di.hwndItem = w->handle;
        di.hDC = dc;
        di.rcItem = c;
        if (w->parent)
            SendMessageW(w->parent->handle, WM_DRAWITEM, static_cast<WPARAM>(w->id),
                         reinterpret_cast<LPARAM>(&di));
        // The focus shows whatever the owner drew.
        if (focused && FromHandle(di.hwndItem)) FrameSolid(dc, c, kGray);
        EndPaint(w->handle, &ps);
        return;
    }
    FillRect(dc, &c, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ oldFont = SelectObject(dc, FontOf(w));
    SetBkMode(dc, TRANSPARENT);
    COLORREF ink = disabled ? kGray : kBlack;
    SetTextColor(dc, ink);
    HPEN pen = CreatePen(PS_SOLID, 0, ink);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    DWORD type = ButtonType(w);
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(st->pushed ? BLACK_BRUSH : WHITE_BRUSH));
        RoundRect(dc, c.left, c.top, c.right, c.bottom, 6, 6);
        // A second outline one pixel further in gives the default button its heavier border.
        if (type == BS_DEFPUSHBUTTON)
            RoundRect(dc, c.left + 1, c.top + 1, c.right - 1, c.bottom - 1, 6, 6);
        SelectObject(dc, oldBrush);
        if (st->pushed) SetTextColor(dc, kWhite);
        RECT t = c;
        DrawTextW(dc, w->text.c_str(), static_cast<int>(w->text.size()), &t,
                  TextFormat(w, DT_CENTER | DT_VCENTER | DT_SINGLELINE));
        if (focused && !st->pushed) {
            RECT f = c;
            InflateRect(&f, -3, -3);
            FrameSolid(dc, f, kGray);
        }
    } else if (type == BS_GROUPBOX) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        // The frame's top edge runs through the middle of the caption line: with a text height of
        // 16 it lies 8 pixels down.
        RECT frame{c.left, c.top + tm.tmHeight / 2, c.right, c.bottom};
        FrameSolid(dc, frame, kGray);
        SIZE sz{};
        GetTextExtentPoint32W(dc, w->text.c_str(), static_cast<int>(w->text.size()), &sz);
        // The white label wipes the frame behind the caption, so it must come after the frame and
        // before the text. For a caption 40 wide and c.left = 0 it covers 6..50 and the text takes
        // 8..48, leaving 2 pixels free on each side.
        RECT label{c.left + 6, c.top, c.left + 10 + sz.cx, c.top + tm.tmHeight};
        FillRect(dc, &label, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        RECT t{label.left + 2, label.top, label.right, label.bottom};
        DrawTextW(dc, w->text.c_str(), static_cast<int>(w->text.size()), &t,
                  DT_LEFT | DT_SINGLELINE);
    } else {
        // Check boxes and radio buttons: a 12-pixel mark, then the text.
        int box = 12;
        int top = (c.top + c.bottom - box) / 2;
        // Mirrored: the mark on the right, the text to its left.
        const bool rtl = Mirrored(w);
        // In a client area 100 wide the mark spans 1..13, or 87..99 when mirrored; the text area
        // then starts at 17, or ends at 83.
        RECT mark = rtl ? RECT{c.right - 1 - box, top, c.right - 1, top + box}
                        : RECT{c.left + 1, top, c.left + 1 + box, top + box};
        bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        if (radio)
            Ellipse(dc, mark.left, mark.top, mark.right, mark.bottom);
        else
            Rectangle(dc, mark.left, mark.top, mark.right, mark.bottom);
        if (st->check == BST_CHECKED) {
            SelectObject(dc, GetStockObject(BLACK_BRUSH));
            if (radio) {
                Ellipse(dc, mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3);
            } else {
                // The tick is drawn twice, the second time one pixel lower, to make it thicker.
                for (int i = 0; i < 2; ++i) {
                    MoveToEx(dc, mark.left + 2, mark.top + 5 + i, nullptr);
                    LineTo(dc, mark.left + 5, mark.top + 8 + i);
                    LineTo(dc, mark.right - 2, mark.top + 2 + i);
                }
            }
        }
        SelectObject(dc, oldBrush);
        RECT t = rtl ? RECT{c.left, c.top, mark.left - 4, c.bottom}
                     : RECT{mark.right + 4, c.top, c.right, c.bottom};
        DrawTextW(dc, w->text.c_str(), static_cast<int>(w->text.size()), &t,
                  TextFormat(w, DT_LEFT | DT_VCENTER | DT_SINGLELINE));
        if (focused) {
            SIZE sz{};
            GetTextExtentPoint32W(dc, w->text.c_str(), static_cast<int>(w->text.size()), &sz);
            // The focus frame hugs the text but is held inside the client area. Unmirrored, with a
            // width of 100 and the text starting at 17, a 30-pixel text gives 16..49, while a
            // 200-pixel text is cut off at 100.
            RECT f = rtl ? RECT{std::max<LONG>(t.right - sz.cx - 2, c.left), c.top, t.right + 1,
                                c.bottom}
                         : RECT{t.left - 1, c.top, std::min<LONG>(t.left + sz.cx + 2, c.right),
                                c.bottom};
            FrameSolid(dc, f, kGray);
        }
    }
    // A pen must not be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldFont);
    EndPaint(w->handle, &ps);
}

// Whether a mouse message's point lies inside the control.
bool InClient(HWND h, LPARAM lParam) {
    RECT c;
    GetClientRect(h, &c);
    return PtInRect(&c, PointFromLParam(lParam));
}

}  // namespace

// These are the controls whose procedures ignore a left press: statics without SS_NOTIFY and group
// boxes. Keep this in step with WM_LBUTTONDOWN in both procedures.
bool IsTransparentForInput(const Window* w) {
    if (w->cls->name == u"STATIC") return !(w->style & SS_NOTIFY);
    if (w->cls->name == u"BUTTON") return (w->style & BS_TYPEMASK) == BS_GROUPBOX;
    return false;
}

LRESULT StaticProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(h);
    if (!w) return 0;
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        StaticState* st = StaticOf(w);
        // The window name can carry a resource number instead of text. Null also passes
        // IS_INTRESOURCE, so it is ruled out first.
        if (cs && cs->lpszName && IS_INTRESOURCE(cs->lpszName)) {
            if (StaticType(w) == SS_BITMAP) {
                st->bitmap = LoadBitmapW(w->instance, cs->lpszName);
                st->ownsBitmap = st->bitmap != nullptr;
                FitToBitmap(w, st->bitmap);
            } else if (StaticType(w) == SS_ICON) {
                st->icon = LoadIconW(w->instance, cs->lpszName);
            }
        }
        return 0;
    }
    case STM_SETIMAGE: {
        StaticState* st = StaticOf(w);
        HANDLE old;
        if (wParam == IMAGE_ICON) {
            old = st->icon;
            st->icon = reinterpret_cast<HICON>(lParam);
        } else {
            old = st->bitmap;
            if (st->ownsBitmap && st->bitmap) {
                DeleteObject(st->bitmap);
                // The control's own bitmap has just been deleted, so the sender gets null rather
                // than a dead handle. Otherwise the previous handle is returned and its owner can
                // free it.
                old = nullptr;
            }
            st->bitmap = reinterpret_cast<HBITMAP>(lParam);
            st->ownsBitmap = false;
            FitToBitmap(w, st->bitmap);
        }
        InvalidateWindow(w, nullptr, true, false);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
        return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(StaticOf(w)->icon)
                                    : reinterpret_cast<LRESULT>(StaticOf(w)->bitmap);
    case WM_PAINT:
        PaintStatic(w);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT: {
        // The default handling comes first so that the repaint uses the new text.
        LRESULT r = DefWindowProcW(h, msg, wParam, lParam);
        InvalidateWindow(w, nullptr, true, false);
        return r;
    }
    case WM_LBUTTONDOWN:
        if (w->style & SS_NOTIFY) Notify(w, 0);
        return 0;
    }
    return DefWindowProcW(h, msg, wParam, lParam);
}

// A press sets tracking and captures the mouse, moves switch the pushed look as the pointer
// crosses the edge, and a release inside the control clicks. Checks changed by Click come back
// here as BM_SETCHECK.
LRESULT ButtonProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(h);
    if (!w) return 0;
    ButtonState* st = ButtonOf(w);
    switch (msg) {
    case WM_PAINT:
        PaintButton(w);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        if (ButtonType(w) == BS_GROUPBOX) return 0;
        if (w->style & WS_TABSTOP || ButtonType(w) != BS_OWNERDRAW) SetFocus(h);
        // SetFocus sends messages whose handlers may destroy the button, which would leave w and
        // st dangling.
        if (!(w = FromHandle(h))) return 0;
        // Capture brings the moves and the release here even when the pointer is outside the
        // button.
        SetCapture(h);
        st->tracking = true;
        st->pushed = true;
        InvalidateWindow(w, nullptr, true, false);
        return 0;
    case WM_MOUSEMOVE:
        if (st->tracking) {
            bool inside = InClient(h, lParam);
            if (inside != st->pushed) {
                st->pushed = inside;
                InvalidateWindow(w, nullptr, true, false);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (st->tracking) {
            st->tracking = false;
            ReleaseCapture();
            bool inside = InClient(h, lParam);
            // The pressed look ends before Click, so the parent sees a released button when
            // BN_CLICKED arrives. Click comes last because the parent may destroy the window.
            st->pushed = false;
            InvalidateWindow(w, nullptr, true, false);
            if (inside) Click(w);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            Click(w);
        } else if (IsRadio(w) && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT ||
                                  wParam == VK_RIGHT)) {
            // The arrows move through the radio group, choosing as they go.
            if (Window* next = NeighbourRadio(w, wParam == VK_DOWN || wParam == VK_RIGHT)) {
                // Only the handle is kept across SetFocus, since the neighbour may be gone
                // afterwards.
                HWND to = next->handle;
                SetFocus(to);
                if ((next = FromHandle(to))) Click(next);
            }
        }
        return 0;
    case BM_CLICK:
        Click(w);
        return 0;
    case BM_GETCHECK:
        return st->check;
    case BM_SETCHECK: {
        DWORD type = ButtonType(w);
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW ||
            type == BS_GROUPBOX)
            return 0;
        // Anything other than BST_CHECKED, including BST_INDETERMINATE, counts as unchecked.
        UINT check = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
        if (check != st->check) {
            st->check = check;
            InvalidateWindow(w, nullptr, true, false);
            NotifyStateChanged(h);
        }
        // Runs even if this button was already checked, so other members that were checked
        // meanwhile are still cleared.
        if (check == BST_CHECKED && type == BS_AUTORADIOBUTTON) UncheckGroup(w);
        return 0;
    }
    case BM_GETSTATE:
        return st->check | (st->pushed ? BST_PUSHED : 0) | (GetFocus() == h ? BST_FOCUS : 0);
    case BM_SETSTATE:
        // Changes the look only: tracking stays as it is, so this starts no click.
        st->pushed = wParam != 0;
        InvalidateWindow(w, nullptr, true, false);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateWindow(w, nullptr, true, false);
        return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(h, msg, wParam, lParam);
        InvalidateWindow(w, nullptr, true, false);
        return r;
    }
    case WM_GETDLGCODE:
        return 0;
    }
    return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace wm
