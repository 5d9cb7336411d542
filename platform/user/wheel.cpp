// SPDX-License-Identifier: MIT
// The mouse wheel and the touchpad: a backend's turn becomes WM_MOUSEWHEEL
// or WM_MOUSEHWHEEL for the window under the pointer, and the controls
// scroll by lines, the desktop's number of lines a notch. Touchpads turn in
// fractions of a notch; what does not make a whole line yet is kept for the
// next turn, so slow and fast scrolling cover the same distance.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/backend/backend.h"
#include "platform/sys/files.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

WPARAM WheelParam(int delta, int mods) {
    const WORD keys = static_cast<WORD>(((mods & kKeyModCtrl) ? MK_CONTROL : 0) |
                                        ((mods & kKeyModShift) ? MK_SHIFT : 0));
    delta = std::clamp(delta, -32768, 32767);
    return MAKEWPARAM(keys, static_cast<WORD>(static_cast<SHORT>(delta)));
}

// A number of lines from 1 to 100 in `digits`, else 0.
int LinesFrom(const std::string& digits) {
    if (digits.empty() || digits.size() > 3 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int n = std::atoi(digits.c_str());
    return n >= 1 && n <= 100 ? n : 0;
}

// The KDE desktop keeps its lines a notch in kdeglobals ([KDE]
// WheelScrollLines); 0 when it says nothing. The file is read again only
// when it changes.
int KdeWheelLines() {
    static std::string readPath;
    static struct stat readStat {};
    static int readLines = 0;
    const std::string base = PlatXdgBaseDir("XDG_CONFIG_HOME", ".config");
    if (base.empty()) return 0;
    const std::string path = base + "/kdeglobals";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (1 << 20)) return 0;
    if (path == readPath && st.st_mtim.tv_sec == readStat.st_mtim.tv_sec &&
        st.st_mtim.tv_nsec == readStat.st_mtim.tv_nsec && st.st_size == readStat.st_size &&
        st.st_ino == readStat.st_ino)
        return readLines;
    readPath = path;
    readStat = st;
    readLines = 0;
    std::ifstream in(path);
    std::string line;
    bool inKde = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inKde = line == "[KDE]";
            continue;
        }
        const std::string key = "WheelScrollLines=";
        if (inKde && line.compare(0, key.size(), key) == 0)
            readLines = LinesFrom(line.substr(key.size()));
    }
    return readLines;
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

using namespace wm;

BOOL SystemParametersInfoW(UINT action, UINT, void* value, UINT) {
    if (action != SPI_GETWHEELSCROLLLINES || !value) return FALSE;
    // The settings file's desktop key first, then KDE's setting, else 3.
    int lines = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Desktop", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        BYTE data[64] = {};
        DWORD type = 0, size = sizeof data - 2;
        if (RegQueryValueExW(key, u"WheelScrollLines", nullptr, &type, data, &size) ==
            ERROR_SUCCESS) {
            if (type == REG_DWORD && size == 4) {
                const DWORD n = data[0] | (data[1] << 8) | (data[2] << 16) |
                                (static_cast<DWORD>(data[3]) << 24);
                lines = n >= 1 && n <= 100 ? static_cast<int>(n) : 0;
            } else if (type == REG_SZ) {
                std::string digits;
                for (DWORD i = 0; i + 1 < size && data[i + 1] == 0 && data[i] != 0; i += 2)
                    digits.push_back(static_cast<char>(data[i]));
                lines = LinesFrom(digits);
            }
        }
        RegCloseKey(key);
    }
    if (!lines) lines = KdeWheelLines();
    *static_cast<UINT*>(value) = lines ? static_cast<UINT>(lines) : 3;
    return TRUE;
}
