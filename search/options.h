// SPDX-License-Identifier: MIT
// The search dialog's choices, kept under the product key: the matching
// options, the scope of Find All and the layout of the on-screen keyboard.
// Each has a name of its own, so a settings file written before they
// existed reads as the search it always did, with the dialog's defaults.
#pragma once
#include <cstdint>

// Where Find All looks (SearchOptions.Scope, "SearchScope").
enum SearchScope : int32_t {
    kScopeVolume = 0,   // every article
    kScopeBook = 1,     // the articles of the current article's book
    kScopeArticle = 2,  // the current article
};

// The on-screen keyboard's layout (SearchOptions.KeyboardLayout,
// "KeyboardLayout").
enum KeyboardLayout : int32_t {
    kKeyboardAlphabetical = 0,  // the letters in the order of the alphabet
    kKeyboardIsraeli = 1,       // the standard Israeli layout
};

struct SearchOptionsRecord {
    uint32_t Match;  // SearchMatchFlag bits (query.h)
    int32_t Scope;
    int32_t KeyboardLayout;
    // The script the search string was typed in (a QueryScript), known
    // from the dialog's OK until the program ends; not stored.
    uint8_t typedScript;
};

// The options every search uses. Zero (no matching options, the whole
// volume) until LoadSearchOptions runs.
extern SearchOptionsRecord SearchOptions;

// Reads the options from the product key; missing values take the
// dialog's defaults (finals alike and the maqaf as a space on).
void LoadSearchOptions();
// Writes the values that changed since they were loaded.
void SaveSearchOptions();
