// SPDX-License-Identifier: MIT
// Reading comfort on a desktop: the page palette, compact verses, the line
// measure, the reading schedule and the last window size. Each value is
// stored under the product key with its own name; a settings file without
// them reads as the handheld's behaviour (day page, the book's blank line
// after each verse, the schedule by time zone).
#pragma once
#include <cstdint>

// Values of ComfortSettings::Schedule ("Schedule").
enum : int32_t {
    kScheduleByTimeZone = 0,  // Israel when the time zone or the maker key says so
    kScheduleInIsrael = 1,
    kScheduleOutsideIsrael = 2,
};

// The line measure in characters of the body font ("LineLength"); 0 is
// full width.
enum : int32_t { kLineLengthDefault = 70, kLineLengthFullWidth = 0 };

// Values of ComfortSettings::ArrowKeys ("ArrowKeys"): which arrow key goes
// to the next article. By language, the Hebrew interface takes Left (a
// Hebrew book's pages turn leftwards) and the English one Right.
enum : int32_t {
    kArrowKeysByLanguage = 0,
    kArrowKeysRightNext = 1,
    kArrowKeysLeftNext = 2,
};

// Pixels between the page's side edges and the text, at scale 1.
enum : int32_t { kPageMargin = 4 };

struct ComfortSettings {
    int32_t NightPage;      // nonzero: light text on a near-black page
    int32_t CompactVerses;  // nonzero: a small gap instead of a blank line after a verse
    int32_t LineLength;     // characters; kLineLengthFullWidth for the whole page width
    int32_t Schedule;       // kScheduleByTimeZone, kScheduleInIsrael, kScheduleOutsideIsrael
    int32_t WindowWidth;    // the main window's last size, 0 when never stored
    int32_t WindowHeight;
    int32_t HideAliyot;  // nonzero: the page leaves out the marks of the aliyot
    // Where the desktop window's frame was (device pixels), when WindowPlaced;
    // and whether it was maximised or covered the screen.
    int32_t WindowPlaced;
    int32_t WindowLeft, WindowTop;
    int32_t WindowMaximized;
    int32_t WindowFullScreen;
    int32_t ArrowKeys;  // kArrowKeysByLanguage, kArrowKeysRightNext, kArrowKeysLeftNext
};

extern ComfortSettings Comfort;

// Set by the program's start for a desktop window: the screen's size is
// kept in WindowWidth and WindowHeight whenever the window is resized.
extern int32_t RememberWindowSize;

// The defaults of a settings file that has none of the values.
void ResetComfortSettings();

// Reads the values from the product key (defaults for missing ones), and
// writes them back; the exit sequence calls the writer beside the others.
void LoadComfortSettings();
void SaveComfortSettings();
