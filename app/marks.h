// SPDX-License-Identifier: MIT
// Which marks the page shows over the consonants: none (the consonantal
// text), the vowel points, or the points and the cantillation accents.
// Stored as "Marks" (0, 1, 2) under the product key; `--marks` chooses for
// one run without storing. "ReadMarks" (0, 1) has the accessibility layer
// read the marked text instead of the consonants.
#pragma once
#include <cstdint>

enum class MarksMode : int32_t {
    kNone = 0,
    kPoints = 1,
    kAll = 2,
};

enum class ReadMarks : int32_t {
    kConsonants = 0,  // a speech engine spells a marked letter by letter
    kAsShown = 1,
};

struct MarksSettings {
    MarksMode display;  // what the page, copy and print show
    ReadMarks read;
};

extern MarksSettings Marks;

// The defaults: consonants only, read as consonants.
void ResetMarksSettings();

// Reads "Marks" and "ReadMarks" (out-of-range values read as the default).
void LoadMarksSettings();

// Writes what changed since loading. A mode given for one run
// (SetMarksForRun) is not written unless the reader chose one since.
void SaveMarksSettings();

// The mode for this run only (`--marks`).
void SetMarksForRun(MarksMode mode);

// The reader's choice (the Go menu, the key): shown now and stored at exit.
void ChooseMarks(MarksMode mode);

// "none", "points", "all" to a mode; false for any other word.
bool ParseMarksMode(const char* word, MarksMode* mode);
