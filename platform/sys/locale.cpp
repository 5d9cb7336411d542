// SPDX-License-Identifier: MIT
// The desktop's language from the locale variables.
#include "platform/sys/locale.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr LANGID kHebrew = MAKELANGID(LANG_HEBREW, SUBLANG_HEBREW_ISRAEL);

bool IsSet(const char* value) { return value && *value; }

// The language part of a locale name: "he" of "he_IL.UTF-8@euro".
std::string LanguageOf(const std::string& locale) {
    // Without a separator find_first_of gives npos, and substr then returns the whole name.
    return locale.substr(0, locale.find_first_of("_.@"));
}

// Hebrew, English, or neither (0) for one locale or LANGUAGE entry.
LANGID Known(const std::string& locale) {
    const std::string language = LanguageOf(locale);
    if (language == "he" || language == "iw") return kHebrew;
    if (language == "en") return kEnglish;
    return 0;
}

}  // namespace

LANGID PlatLanguageFromLocale(const LocaleVariables& v) {
    // An empty variable counts as unset, so an empty LC_ALL lets LC_MESSAGES decide.
    const char* messages = IsSet(v.lcAll)        ? v.lcAll
                           : IsSet(v.lcMessages) ? v.lcMessages
                           : IsSet(v.lang)       ? v.lang
                                                 : nullptr;
    // The "C." prefix covers names such as C.UTF-8. With no messages locale at all this test is
    // skipped and LANGUAGE is still read.
    if (messages && (!std::strcmp(messages, "C") || !std::strcmp(messages, "POSIX") ||
                     !std::strncmp(messages, "C.", 2)))
        return kEnglish;
    if (IsSet(v.language)) {
        const std::string list = v.language;
        // For "fr:he:en", start 0 yields "fr", which is unknown, and start 3 yields "he", which
        // returns Hebrew. After the last entry, end is the list's size, so start passes it and the
        // loop stops; empty entries match nothing.
        for (size_t start = 0; start <= list.size();) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            if (const LANGID known = Known(list.substr(start, end - start))) return known;
            start = end + 1;
        }
    }
    if (messages && Known(messages) == kHebrew) return kHebrew;
    return kEnglish;
}

LocaleVariables PlatLocaleFromEnvironment() {
    LocaleVariables v;
    // getenv returns pointers into the environment, not copies, so they must be used before
    // anything changes these variables.
    v.language = std::getenv("LANGUAGE");
    v.lcAll = std::getenv("LC_ALL");
    v.lcMessages = std::getenv("LC_MESSAGES");
    v.lang = std::getenv("LANG");
    return v;
}

LANGID GetUserDefaultUILanguage() { return PlatLanguageFromLocale(PlatLocaleFromEnvironment()); }
