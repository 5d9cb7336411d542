// SPDX-License-Identifier: MIT
// The two strips of the shell that only show text: the tooltip a bar
// button shows under the pointer, and the taskbar at the top of the screen
// with the start flag and the title of the window in front.
#include "platform/backend/backend.h"
#include "platform/sys/utf.h"
#include "platform/user/controlviews.h"
#include "platform/user/hooks.h"
#include "platform/user/layout.h"
#include "platform/user/wm.h"

namespace wm {

namespace {

// One line of text, centred vertically in `r`, in the default face at
// `height` pixels.
void DrawLabel(HDC dc, const std::u16string& text, RECT r, int height, int weight, COLORREF colour,
               UINT align) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    HFONT f = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              ProcessTextFormat(align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX));
    SelectObject(dc, old);
    DeleteObject(f);
}

}  // namespace

LRESULT TooltipProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(h);
    if (w && msg == WM_PAINT) {
        PAINTSTRUCT ps;
        RECT c;
        HDC dc = BeginControlPaint(w, &ps, &c, RGB(255, 255, 225));
        DrawLabel(dc, w->text, c, 15, FW_DONTCARE, kBlack, DT_CENTER);
        EndPaint(h, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProcW(h, msg, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The taskbar: a dark strip with the start flag and the title of the
// window in front.

Window* Taskbar() {
    for (Window* w : ZOrder())
        if (w->cls->name == u"HHTaskBar") return w;
    return nullptr;
}

void TaskbarTitleChanged() {
    if (Window* t = Taskbar()) InvalidateWindow(t, nullptr, true, false);
    // The desktop window carries the main window's title, after the
    // document it shows when it names one.
    static std::string shown;
    Window* main = FromHandle(PlatFirstTopLevelWindow());
    if (!main) return;
    std::u16string text = main->text;
    if (!main->titleDocument.empty()) text = main->titleDocument + u" \u2013 " + text;
    std::string title = PlatWideToUtf8(text.c_str(), text.size());
    if (title == shown) return;
    shown = title;
    if (Backend* b = BackendIfAny()) b->set_title(b, title.c_str());
}

LRESULT TaskbarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(h);
    if (w && msg == WM_PAINT) {
        PAINTSTRUCT ps;
        RECT c;
        HDC dc = BeginControlPaint(w, &ps, &c, RGB(16, 40, 120));
        // The start flag: four coloured squares.
        const COLORREF flag[4] = {RGB(230, 60, 40), RGB(90, 190, 50), RGB(40, 120, 230),
                                  RGB(250, 200, 30)};
        for (int i = 0; i < 4; ++i) {
            RECT q{6 + (i % 2) * 8, 5 + (i / 2) * 8, 13 + (i % 2) * 8, 12 + (i / 2) * 8};
            FillSolid(dc, q, flag[i]);
        }
        Window* a = ActiveWindow();
        std::u16string title = a ? a->text : std::u16string();
        DrawLabel(dc, title, RECT{30, 0, c.right - 6, c.bottom}, 17, FW_BOLD, kWhite, DT_LEFT);
        EndPaint(h, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace wm
