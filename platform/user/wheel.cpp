// The mouse wheel and the touchpad: a backend's turn becomes WM_MOUSEWHEEL
// or WM_MOUSEHWHEEL for the window under the pointer, and the controls
// scroll by lines, the desktop's number of lines a notch. Touchpads turn in
// fractions of a notch; what does not make a whole line yet is kept for the
// next turn, so slow and fast scrolling cover the same distance.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/backend/backend.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

WPARAM WheelParam(int delta, int mods) {
    const WORD keys = static_cast<WORD>(((mods & kKeyModCtrl) ? MK_CONTROL : 0) |
                                        ((mods & kKeyModShift) ? MK_SHIFT : 0));
    delta = std::clamp(delta, -32768, 32767);
    return MAKEWPARAM(keys, static_cast<WORD>(static_cast<SHORT>(delta)));
}

}  // namespace

void PostWheel(Window* target, const BackendEvent& ev) {
    if (!target) return;
    const LPARAM at = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(ev.x)),
                                 static_cast<WORD>(static_cast<SHORT>(ev.y)));
    if (ev.wheelY) PostMessageW(target->handle, WM_MOUSEWHEEL, WheelParam(ev.wheelY, ev.mods), at);
    if (ev.wheelX) PostMessageW(target->handle, WM_MOUSEHWHEEL, WheelParam(ev.wheelX, ev.mods), at);
}

int WheelLines(Window* w, WPARAM wParam) {
    UINT perNotch = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    // Lines toward the end of the text for a turn toward the user.
    const int units = w->wheelRest - GET_WHEEL_DELTA_WPARAM(wParam) * static_cast<int>(perNotch);
    const int lines = units / WHEEL_DELTA;
    w->wheelRest = units - lines * WHEEL_DELTA;
    return lines;
}

}  // namespace wm

BOOL SystemParametersInfoW(UINT action, UINT, void* value, UINT) {
    if (action != SPI_GETWHEELSCROLLLINES || !value) return FALSE;
    UINT lines = 3;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Desktop", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        BYTE data[64] = {};
        DWORD type = 0, size = sizeof data - 2;
        if (RegQueryValueExW(key, u"WheelScrollLines", nullptr, &type, data, &size) ==
            ERROR_SUCCESS) {
            long n = 0;
            if (type == REG_DWORD && size == 4) {
                n = static_cast<long>(data[0] | (data[1] << 8) | (data[2] << 16) |
                                      (static_cast<DWORD>(data[3]) << 24));
            } else if (type == REG_SZ) {
                std::string digits;
                for (DWORD i = 0; i + 1 < size; i += 2)
                    if (data[i] >= '0' && data[i] <= '9' && data[i + 1] == 0)
                        digits.push_back(static_cast<char>(data[i]));
                    else
                        break;
                n = digits.empty() || digits.size() > 3 ? 0 : std::atol(digits.c_str());
            }
            if (n >= 1 && n <= 100) lines = static_cast<UINT>(n);
        }
        RegCloseKey(key);
    }
    *static_cast<UINT*>(value) = lines;
    return TRUE;
}
