// SPDX-License-Identifier: MIT
// The search options in the settings store (see options.h).
#include "search/options.h"

#include "app/settings.h"
#include "search/query.h"

// Moves the search options between the settings store and the SearchOptions global, with Loaded as
// the snapshot of what the store last gave or received. Loading fills both; saving compares them
// and writes only the differences, so it needs an earlier load for a true baseline.
SearchOptionsRecord SearchOptions;

namespace {

// One stored value for each matching option, 0 or 1.
struct MatchSetting {
    const WCHAR* name;
    uint32_t flag;
    int32_t fallback;
};

const MatchSetting kMatchSettings[] = {
    {u"SearchWholeWord", kMatchWholeWord, 0},
    {u"SearchPrefixes", kMatchPrefixes, 0},
    {u"SearchFinals", kMatchFinals, 1},
    {u"SearchMaqafSpace", kMatchMaqafSpace, 1},
};

SearchOptionsRecord Loaded;

// A stored number outside 0 to `last` counts as 0: with `last` 2, a stored 3 reads as
// kScopeVolume.
int32_t ReadChoice(const WCHAR* name, int32_t last) {
    const int32_t value = ReadSettingNumber(name, 0);
    return value >= 0 && value <= last ? value : 0;
}

}  // namespace

void LoadSearchOptions() {
    // Starts from zero because the loop only sets Match bits; this also resets typedScript.
    SearchOptions = SearchOptionsRecord{};
    for (const MatchSetting& s : kMatchSettings)
        if (ReadSettingNumber(s.name, s.fallback) != 0) SearchOptions.Match |= s.flag;
    SearchOptions.Scope = ReadChoice(u"SearchScope", kScopeArticle);
    SearchOptions.KeyboardLayout = ReadChoice(u"KeyboardLayout", kKeyboardIsraeli);
    Loaded = SearchOptions;
}

void SaveSearchOptions() {
    for (const MatchSetting& s : kMatchSettings) {
        const bool on = (SearchOptions.Match & s.flag) != 0;
        // A default left unchanged equals its Loaded bit, so it is not written.
        if (on != ((Loaded.Match & s.flag) != 0)) WriteSettingNumber(s.name, on ? 1 : 0);
    }
    if (SearchOptions.Scope != Loaded.Scope)
        WriteSettingNumber(u"SearchScope", static_cast<DWORD>(SearchOptions.Scope));
    if (SearchOptions.KeyboardLayout != Loaded.KeyboardLayout)
        WriteSettingNumber(u"KeyboardLayout", static_cast<DWORD>(SearchOptions.KeyboardLayout));
    Loaded = SearchOptions;
}
