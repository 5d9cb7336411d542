#include "shell/settings.h"

#include <cstdlib>

#include "shell/appstate.h"

const WCHAR kProductKey[] = u"Software\\Quillane\\Velmora";
const WCHAR kMakerKey[] = u"software\\Quillane";

namespace {
bool exitSequenceDone = false;
}

int32_t ReadRegistryNumber(LPCWSTR, LPCWSTR, int32_t defaultValue) { return defaultValue; }
int32_t ReadSettingNumber(LPCWSTR valueName, int32_t defaultValue) {
    return ReadRegistryNumber(kProductKey, valueName, defaultValue);
}
int WriteSettingNumber(LPCWSTR, DWORD) { return 0; }
int WriteSettingText(LPCWSTR, LPCWSTR) { return 0; }
int WriteSettingByteString(LPCWSTR, const BYTE*) { return 0; }
int WriteSettingBlob(LPCWSTR, const void*, DWORD) { return 0; }
WCHAR* ReadSettingText(LPCWSTR) { return nullptr; }
BYTE* ReadSettingBytes(LPCWSTR) { return nullptr; }
void* ReadSettingBlob(LPCWSTR, void* fallback, DWORD*) { return fallback; }
void LoadSettings() {}
void SaveSettingsAndQuit() { exitSequenceDone = true; }
void* AllocateOrQuit(size_t size) { return malloc(size); }
bool ExitSequenceDone() { return exitSequenceDone; }
void ResetSettingsState() { exitSequenceDone = false; }
