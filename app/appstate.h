// SPDX-License-Identifier: MIT
// The program-wide state record and the values that live beside it.
#pragma once
#include <cstdint>

#include "platform/api/windows.h"

struct TextView;

// The font settings record: handed as one unit to the reading view, the
// index view and the font dialog.
struct FontSettings {
    WCHAR FontName[32];     // face name, at most 31 characters and a 0
    int32_t FontSize;       // cell height in pixels; 0 = not chosen
    int32_t FontAsciiBase;  // letter base: 0x61, 0xE0 or 0x5D0
};

// Members in PascalCase hold a stored setting and are named as its registry
// value (LastPosition, Flags, Lesson, ...: docs/settings.md), so a setting
// is found by its name in both; camelCase members live for one run only.
struct AppStateRecord {
    HINSTANCE instance;
    FontSettings font;
    uint16_t LastPosition;
    uint32_t Flags;
    uint16_t Lesson;           // the current article (1 to kArticleCount)
    uint8_t SearchString[34];  // at most 33 letter-code bytes and a 0
    TextView* view;            // the reading view, or none
    int32_t MenuBarOnBottom;
    int32_t barHeight;
    int32_t SurroundingGutter;
    HWND bar;
    HWND mainWindow;
    HBITMAP indexBitmaps[3];
    uint16_t PreviousLesson;
    uint16_t PreviousPosition;
    uint16_t bookmarkCount;
    uint16_t* bookmarks;  // owned, ended by 0, or none
    uint16_t bookmarkPromptFlags;
    // The command line asked for this week's article (/today, the desktop
    // entry's This Week): a running copy is told so, and the start recomputes
    // it over an explicit choice.
    bool thisWeekAsked;
    // The face the reader kept when a face with the vowel points was
    // offered: not offered again for it in this run.
    WCHAR marksFaceKept[32];
};

// Zeroed by AppMain at start.
extern AppStateRecord AppState;

// Outside AppState: set from the maker key at start-up.
extern int32_t FullScreen;
extern int32_t IgnoreActivate;
extern int32_t AllowSipInHebrewSearch;  // 1 when the program is loaded
extern HWND TaskbarWindow;

// Bits of AppState.Flags.
enum : uint32_t {
    kFlagExplicitArticle = 0x00000004,
    kFlagScrollBar = 0x000000C0,
    kFlagReverse = 0x00000800,
    kFlagKeyPageStep = 0x00700000,
    kFlagTapPageStep = 0x07000000,
    kFlagTapUpperLower = 0x10000000,
    kFlagTapTurnsPage = 0x80000000,
    kFlagsDefault = 0xD1140040,
};
