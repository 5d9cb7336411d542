// SPDX-License-Identifier: MIT
// The accelerator table from the menu's labels, the zoom keys and the wheel.
#include "shell/shortcuts.h"

#include <cstdlib>

#include "app/appstate.h"
#include "index/navigation.h"
#include "shell/fontdialog.h"
#include "shell/mainwnd.h"
#include "view/textview.h"

namespace {

// Keys that no menu item names: the zoom keys, "+" with or without Shift
// (it is Shift+"=" on many layouts) and the keypad's, "-" and "0" likewise,
// and the keys of Find All.
constexpr ACCEL kZoomKeys[] = {
    {FVIRTKEY | FCONTROL, VK_OEM_PLUS, kCmdZoomIn},
    {FVIRTKEY | FCONTROL | FSHIFT, VK_OEM_PLUS, kCmdZoomIn},
    {FVIRTKEY | FCONTROL, VK_ADD, kCmdZoomIn},
    {FVIRTKEY | FCONTROL, VK_OEM_MINUS, kCmdZoomOut},
    {FVIRTKEY | FCONTROL, VK_SUBTRACT, kCmdZoomOut},
    {FVIRTKEY | FCONTROL, '0', kCmdZoomReset},
    {FVIRTKEY | FCONTROL, VK_NUMPAD0, kCmdZoomReset},
    // Find All's list, and the hit before the shown one in it (F3, Search
    // Again, steps forward).
    {FVIRTKEY | FCONTROL | FSHIFT, 'F', kCmdFindAll},
    {FVIRTKEY | FSHIFT, VK_F3, kCmdPreviousHit},
};
constexpr int kZoomKeyCount = sizeof kZoomKeys / sizeof kZoomKeys[0];

// What the page's wheel has turned short of a whole line or zoom step, in
// 1/120 notches.
int WheelRest = 0;
int ZoomRest = 0;

// Keys the labels name that the windows take themselves: the page its
// arrows (the index's and the hit list's lists theirs) and F1 (WM_HELP, in
// the dialogs too). As accelerators they would reach no list or dialog.
bool OwnKeyOfTheWindows(const ACCEL& a) {
    return !(a.fVirt & (FSHIFT | FCONTROL | FALT)) &&
           (a.key == VK_LEFT || a.key == VK_RIGHT || a.key == VK_F1);
}

}  // namespace

HACCEL CreateReaderAccelerators(HMENU goMenu) {
    HACCEL fromMenu = CreateMenuAcceleratorTableW(goMenu);
    int labelled = CopyAcceleratorTableW(fromMenu, nullptr, 0);
    ACCEL* entries =
        static_cast<ACCEL*>(calloc(static_cast<size_t>(labelled + kZoomKeyCount), sizeof(ACCEL)));
    if (!entries) return fromMenu;
    CopyAcceleratorTableW(fromMenu, entries, labelled);
    int kept = 0;
    for (int i = 0; i < labelled; ++i)
        if (!OwnKeyOfTheWindows(entries[i])) entries[kept++] = entries[i];
    labelled = kept;
    for (int i = 0; i < kZoomKeyCount; ++i) entries[labelled + i] = kZoomKeys[i];
    HACCEL table = CreateAcceleratorTableW(entries, labelled + kZoomKeyCount);
    free(entries);
    if (!table) return fromMenu;
    if (fromMenu) DestroyAcceleratorTable(fromMenu);
    return table;
}

// The size is stored even without a view or main window. The view takes the font before the scroll
// bar is updated.
int ZoomText(int step) {
    const int32_t size =
        step == 0 ? kZoomResetSize : NextListedFontSize(AppState.font.FontSize, step);
    if (size == AppState.font.FontSize) return 0;
    AppState.font.FontSize = size;
    if (AppState.view) SetViewFont(AppState.view, &AppState.font);
    if (AppState.mainWindow) UpdateScrollBar(AppState.mainWindow);
    return 1;
}

void OnMainWindowWheel(HWND window, WPARAM wParam) {
    const int turn = GET_WHEEL_DELTA_WPARAM(wParam);
    if (LOWORD(wParam) & MK_CONTROL) {
        WheelRest = 0;
        // Small turns add up: three of 40 make 120, one step, and a single turn of 240 makes two.
        ZoomRest += turn;
        while (ZoomRest >= WHEEL_DELTA) {
            ZoomRest -= WHEEL_DELTA;
            ZoomText(1);
        }
        while (ZoomRest <= -WHEEL_DELTA) {
            ZoomRest += WHEEL_DELTA;
            ZoomText(-1);
        }
        return;
    }
    ZoomRest = 0;
    UINT perNotch = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    // A turn toward the reader scrolls toward the article's end.
    const int units = WheelRest - turn * static_cast<int>(perNotch);
    const int lines = units / WHEEL_DELTA;
    WheelRest = units - lines * WHEEL_DELTA;
    if (lines == 0 || !AppState.view) return;
    ScrollRows(AppState.view, lines, 1, 1);
    UpdateScrollBar(window);
}
