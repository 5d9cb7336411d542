// SPDX-License-Identifier: MIT
// Internal to the platform layer: the desktop's language, from the locale
// variables, for GetUserDefaultUILanguage and the tests.
#pragma once
#include "platform/api/resource.h"

// The locale variables as the environment has them (null when unset).
struct LocaleVariables {
    const char* language = nullptr;    // LANGUAGE: a list of languages, "he:en"
    const char* lcAll = nullptr;       // LC_ALL
    const char* lcMessages = nullptr;  // LC_MESSAGES
    const char* lang = nullptr;        // LANG
};

// The language of the user interface for those variables, in the order
// gettext reads them: the messages locale is the first set and non-empty
// of LC_ALL, LC_MESSAGES, LANG. When it is "C" or "POSIX" the interface
// is English and LANGUAGE is not read; otherwise the first entry of
// LANGUAGE that names Hebrew or English decides, else the messages locale
// itself. Hebrew ("he", or the old code "iw", with any territory, codeset
// or modifier) gives LANG_HEBREW; everything else gives English.
LANGID PlatLanguageFromLocale(const LocaleVariables& variables);

// The same for this process's environment.
LocaleVariables PlatLocaleFromEnvironment();
