// SPDX-License-Identifier: MIT
// The language of the menus, dialogs and messages: Hebrew or English.
#pragma once
#include "platform/api/windows.h"

// What --lang asks for.
enum class LanguageChoice { Desktop, Hebrew, English };

// Parses the value of --lang ("he" or "en"); false for anything else.
bool ParseLanguageOption(const char* value, LanguageChoice* choice);

// Settles the interface language and applies it (SetThreadUILanguage, and
// the mirrored layout of dialogs and menus for Hebrew): --lang when given,
// else the stored "InterfaceLanguage" ("he" or "en"), else the desktop's
// locale. Returns the language chosen.
LANGID ChooseInterfaceLanguage(LanguageChoice option);

// Applies one language (the tests use this directly).
void ApplyInterfaceLanguage(LANGID language);

// Whether the interface applied speaks Hebrew.
bool HebrewInterface();
