// SPDX-License-Identifier: MIT
// Choosing the interface language and applying it.
#include "shell/language.h"

#include <cstdlib>
#include <cstring>

#include "app/settings.h"

namespace {

constexpr LANGID kHebrew = MAKELANGID(LANG_HEBREW, SUBLANG_HEBREW_ISRAEL);
constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// The stored choice; Desktop when the value is missing or says anything
// but "he" or "en".
LanguageChoice StoredChoice() {
    // The text belongs to the caller, so it is freed below once compared.
    WCHAR* text = ReadSettingText(u"InterfaceLanguage");
    if (!text) return LanguageChoice::Desktop;
    LanguageChoice choice = LanguageChoice::Desktop;
    // Each test stops at the first unit that differs, so a shorter text is not read past its 0;
    // "heb" fails on the third unit and stays Desktop.
    if (text[0] == u'h' && text[1] == u'e' && text[2] == 0) choice = LanguageChoice::Hebrew;
    if (text[0] == u'e' && text[1] == u'n' && text[2] == 0) choice = LanguageChoice::English;
    free(text);
    return choice;
}

}  // namespace

// On false `*choice` keeps its old value; a null `value` means --lang came last.
bool ParseLanguageOption(const char* value, LanguageChoice* choice) {
    if (!value) return false;
    if (!strcmp(value, "he")) {
        *choice = LanguageChoice::Hebrew;
        return true;
    }
    if (!strcmp(value, "en")) {
        *choice = LanguageChoice::English;
        return true;
    }
    return false;
}

void ApplyInterfaceLanguage(LANGID language) {
    SetThreadUILanguage(language);
    // The 0 matters as well: it takes back the mirroring when English follows Hebrew.
    SetProcessDefaultLayout(PRIMARYLANGID(language) == LANG_HEBREW ? LAYOUT_RTL : 0);
}

// Asks the thread, not a stored flag, so ApplyInterfaceLanguage must have run on this same thread
// first.
bool HebrewInterface() { return PRIMARYLANGID(GetThreadUILanguage()) == LANG_HEBREW; }

LANGID ChooseInterfaceLanguage(LanguageChoice option) {
    // With --lang en the stored "he" is not even read.
    if (option == LanguageChoice::Desktop) option = StoredChoice();
    const LANGID language = option == LanguageChoice::Hebrew    ? kHebrew
                            : option == LanguageChoice::English ? kEnglish
                                                                : GetUserDefaultUILanguage();
    ApplyInterfaceLanguage(language);
    return language;
}
