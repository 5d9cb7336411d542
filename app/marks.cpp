// SPDX-License-Identifier: MIT
// Reading and storing which marks the page shows, and the choice of one run.
#include "app/marks.h"

#include <cstring>

#include "app/settings.h"

// Carries the marks mode and the reading choice between the settings store and the page. Marks
// holds the values in use, loaded the values last read or saved, and origin where the display mode
// came from. Saving compares the first two and consults origin, so a mode set for one run stays
// out of the store.
MarksSettings Marks = {MarksMode::kNone, ReadMarks::kConsonants};

namespace {

MarksSettings loaded = Marks;
enum class Origin { kStored, kForRun, kChosen };
Origin origin = Origin::kStored;

int32_t ReadChoice(const WCHAR* name, int32_t last) {
    const int32_t value = ReadSettingNumber(name, 0);
    // A stored 3 with a last of 2 gives 0, so the casts to the enums get a named value.
    return value < 0 || value > last ? 0 : value;
}

}  // namespace

void ResetMarksSettings() {
    Marks = MarksSettings{MarksMode::kNone, ReadMarks::kConsonants};
    loaded = Marks;
    origin = Origin::kStored;
}

void LoadMarksSettings() {
    const MarksMode forRun = Marks.display;
    const bool keepForRun = origin == Origin::kForRun;
    Marks.display = static_cast<MarksMode>(ReadChoice(u"Marks", 2));
    Marks.read = static_cast<ReadMarks>(ReadChoice(u"ReadMarks", 1));
    loaded = Marks;
    // A mode set for the run before loading outlasts it, while loaded keeps the stored one.
    if (keepForRun) Marks.display = forRun;
}

void SaveMarksSettings() {
    if (origin == Origin::kChosen && Marks.display != loaded.display)
        WriteSettingNumber(u"Marks", static_cast<DWORD>(Marks.display));
    if (Marks.read != loaded.read) WriteSettingNumber(u"ReadMarks", static_cast<DWORD>(Marks.read));
    // Left alone for a run-only mode, so a later ChooseMarks is still compared with the stored
    // value.
    if (origin == Origin::kChosen) loaded.display = Marks.display;
    loaded.read = Marks.read;
}

void SetMarksForRun(MarksMode mode) {
    Marks.display = mode;
    origin = Origin::kForRun;
}

void ChooseMarks(MarksMode mode) {
    Marks.display = mode;
    origin = Origin::kChosen;
}

bool ParseMarksMode(const char* word, MarksMode* mode) {
    if (!word) return false;
    static const struct {
        const char* name;
        MarksMode mode;
    } kModes[] = {
        {"none", MarksMode::kNone}, {"points", MarksMode::kPoints}, {"all", MarksMode::kAll}};
    for (const auto& m : kModes)
        if (!std::strcmp(word, m.name)) {
            *mode = m.mode;
            return true;
        }
    return false;
}
