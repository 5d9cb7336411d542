// SPDX-License-Identifier: MIT
// The font dialog's list of families: those with the Hebrew letters first,
// each marked, then the rest, each group in alphabetical order; and the
// family a first start preselects.
#pragma once
#include <cstddef>

#include "platform/api/windows.h"

// The mark after the name of a family that has the Hebrew letters: the
// letter alef in brackets.
extern const WCHAR kHebrewFamilyMark[];
// The mark of a family that has the vowel points and the cantillation
// accents too: alef with qamats and etnahta in brackets.
extern const WCHAR kPointedFamilyMark[];

// Fills the dialog's family list from FontFamilyList.
void FillFamilyList(HWND dialog);

// Units of a list entry that are the family's name (the mark left out).
size_t FamilyNameLength(const WCHAR* entry);

// Selects the desktop's serif Hebrew face (DefaultReadingFace) when the
// list has it, else the first family with the Hebrew letters, else the
// first family.
void SelectDefaultHebrewFamily(HWND dialog);
