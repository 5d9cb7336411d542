// SPDX-License-Identifier: MIT
// The modal lock: while a modal dialog or message box runs, it alone (with
// the windows it owns, such as its drop-down menus) takes input. Disabling
// the owner is not enough: the menu bar and the tooltips are top-level
// windows of their own, and a click on the bar would act on the article
// behind the dialog or open a second dialog over it.
#include <algorithm>
#include <vector>

#include "platform/user/hooks.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

std::vector<HWND> g_modal;  // the modal loops running, the innermost last

// Whether `w` is `dialog` or a window that `dialog` owns (at any depth).
bool OwnedBy(const Window* w, const Window* dialog) {
    for (; w; w = w->owner)
        if (w == dialog) return true;
    return false;
}

}  // namespace

void BeginModal(HWND dialog) {
    if (dialog) g_modal.push_back(dialog);
}

void EndModal(HWND dialog) {
    auto it = std::find(g_modal.rbegin(), g_modal.rend(), dialog);
    if (it != g_modal.rend()) g_modal.erase(std::next(it).base());
}

Window* InnermostModal() {
    // A dialog destroyed without its loop noticing yet counts no more.
    while (!g_modal.empty() && !FromHandle(g_modal.back())) g_modal.pop_back();
    return g_modal.empty() ? nullptr : FromHandle(g_modal.back());
}

bool TakesInput(Window* w) {
    Window* top = TopLevelOf(w);
    if (!top) return false;
    Window* modal = InnermostModal();
    if (!modal) return true;
    // The taskbar is the system's, not the program's: it stays usable; a
    // drop-down menu runs only when something allowed opened it.
    return OwnedBy(top, modal) || top->cls->name == u"HHTaskBar" || top->cls->name == u"#32768";
}

void ResetModal() { g_modal.clear(); }

}  // namespace wm

bool PlatWindowTakesInput(HWND window) {
    wm::Window* w = wm::FromHandle(window);
    return w && !(wm::TopLevelOf(w)->style & WS_DISABLED) && wm::TakesInput(w);
}
