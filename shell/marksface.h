// SPDX-License-Identifier: MIT
// A face for the pointed page: when the reader turns on the vowel points
// (or the points and accents) and the reading face lacks them, a question
// box offers an installed face that has them.
#pragma once
#include "platform/api/windows.h"

// The families a pointed page is offered first, in this order: the
// culmus faces drawn for the marks, then SIL's Ezra; after them any other
// installed family that has the points and accents.
extern const WCHAR* const kFacesWithMarks[];

// The family of the page's face (the one fontconfig resolved the chosen
// name to) into `current`, and, when that family lacks the points and
// accents, the family to offer into `offer` (empty when none is installed).
// Both hold LF_FACESIZE units.
void FindFaceWithMarks(WCHAR* current, WCHAR* offer);

// Asks once for each face kept: the reader's "use it" makes the offered
// family the reading face (as the font dialog's OK does, and stored the
// same way) and lays the page out in it. True when the face changed.
bool OfferFaceWithMarks(HWND window);
