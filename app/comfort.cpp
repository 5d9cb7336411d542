// SPDX-License-Identifier: MIT
// Loading and saving the reading-comfort settings, each written only when it changed.
#include "app/comfort.h"

#include "app/settings.h"

#include <cstdint>

ComfortSettings Comfort = {0, 0, kLineLengthDefault,  kScheduleByTimeZone, 0, 0, 0, 0, 0, 0,
                           0, 0, kArrowKeysByLanguage};
int32_t RememberWindowSize = 0;

namespace {

// The values as read at start-up: the exit writes only those that changed,
// so a run that changes none costs no extra synced rewrite.
ComfortSettings loaded = {0, 0, kLineLengthDefault,  kScheduleByTimeZone, 0, 0, 0, 0, 0, 0,
                          0, 0, kArrowKeysByLanguage};

void WriteIfChanged(const WCHAR* name, int32_t value, int32_t before) {
    if (value != before) WriteSettingNumber(name, static_cast<DWORD>(value));
}

// Accepts 0 to `last`: with last = 2, a stored 3 or -1 gives the fallback.
int32_t ReadChoice(const WCHAR* name, int32_t fallback, int32_t last) {
    const int32_t value = ReadSettingNumber(name, fallback);
    return value < 0 || value > last ? fallback : value;
}

// A stored 40000 exceeds 0x7FFF (32767) and reads as 0, like a missing size.
int32_t ReadSize(const WCHAR* name) {
    const int32_t value = ReadSettingNumber(name, 0);
    return value > 0 && value <= 0x7FFF ? value : 0;
}

// A coordinate of the window's place; false when it is missing or beyond
// what a desktop has.
bool ReadCoordinate(const WCHAR* name, int32_t* value) {
    constexpr int32_t kMissing = INT32_MIN;
    *value = ReadSettingNumber(name, kMissing);
    return *value >= -0x8000 && *value <= 0x7FFF;
}

}  // namespace

void ResetComfortSettings() {
    Comfort = ComfortSettings{0, 0, kLineLengthDefault,  kScheduleByTimeZone, 0, 0, 0, 0, 0, 0,
                              0, 0, kArrowKeysByLanguage};
    loaded = Comfort;
}

void LoadComfortSettings() {
    ResetComfortSettings();
    Comfort.NightPage = ReadSettingNumber(u"NightPage", 0) != 0;
    Comfort.CompactVerses = ReadSettingNumber(u"CompactVerses", 0) != 0;
    // A measure too short to read falls back to the default.
    Comfort.LineLength = ReadSettingNumber(u"LineLength", kLineLengthDefault);
    if (Comfort.LineLength != kLineLengthFullWidth &&
        (Comfort.LineLength < 20 || Comfort.LineLength > 1000))
        Comfort.LineLength = kLineLengthDefault;
    Comfort.Schedule = ReadChoice(u"Schedule", kScheduleByTimeZone, kScheduleOutsideIsrael);
    Comfort.WindowWidth = ReadSize(u"WindowWidth");
    Comfort.WindowHeight = ReadSize(u"WindowHeight");
    Comfort.HideAliyot = ReadSettingNumber(u"HideAliyot", 0) != 0;
    const bool left = ReadCoordinate(u"WindowLeft", &Comfort.WindowLeft);
    const bool top = ReadCoordinate(u"WindowTop", &Comfort.WindowTop);
    Comfort.WindowPlaced = left && top;
    if (!Comfort.WindowPlaced) Comfort.WindowLeft = Comfort.WindowTop = 0;
    Comfort.WindowMaximized = ReadSettingNumber(u"WindowMaximized", 0) != 0;
    Comfort.WindowFullScreen = ReadSettingNumber(u"WindowFullScreen", 0) != 0;
    Comfort.ArrowKeys = ReadChoice(u"ArrowKeys", kArrowKeysByLanguage, kArrowKeysLeftNext);
    loaded = Comfort;
}

void SaveComfortSettings() {
    WriteIfChanged(u"NightPage", Comfort.NightPage ? 1 : 0, loaded.NightPage);
    WriteIfChanged(u"CompactVerses", Comfort.CompactVerses ? 1 : 0, loaded.CompactVerses);
    WriteIfChanged(u"LineLength", Comfort.LineLength, loaded.LineLength);
    WriteIfChanged(u"Schedule", Comfort.Schedule, loaded.Schedule);
    WriteIfChanged(u"HideAliyot", Comfort.HideAliyot ? 1 : 0, loaded.HideAliyot);
    if (Comfort.WindowWidth > 0 && Comfort.WindowHeight > 0) {
        WriteIfChanged(u"WindowWidth", Comfort.WindowWidth, loaded.WindowWidth);
        WriteIfChanged(u"WindowHeight", Comfort.WindowHeight, loaded.WindowHeight);
    }
    if (Comfort.WindowPlaced) {
        // Both together: a place read back is whole or not there.
        if (Comfort.WindowLeft != loaded.WindowLeft || Comfort.WindowTop != loaded.WindowTop ||
            !loaded.WindowPlaced) {
            WriteSettingNumber(u"WindowLeft", static_cast<DWORD>(Comfort.WindowLeft));
            WriteSettingNumber(u"WindowTop", static_cast<DWORD>(Comfort.WindowTop));
        }
        WriteIfChanged(u"WindowMaximized", Comfort.WindowMaximized ? 1 : 0, loaded.WindowMaximized);
        WriteIfChanged(u"WindowFullScreen", Comfort.WindowFullScreen ? 1 : 0,
                       loaded.WindowFullScreen);
    }
    loaded = Comfort;
}
