// SPDX-License-Identifier: MIT
// The language of the interface from the desktop's locale variables.
#include <gtest/gtest.h>

#include "platform/sys/locale.h"

namespace {

constexpr LANGID kEn = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr LANGID kHe = MAKELANGID(LANG_HEBREW, SUBLANG_HEBREW_ISRAEL);

TEST(Locale, EnvironmentsToTheLanguageChosen) {
    const struct {
        const char *language, *lcAll, *lcMessages, *lang;
        LANGID expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, kEn},  // nothing set
        {nullptr, nullptr, nullptr, "he_IL.UTF-8", kHe},
        {nullptr, nullptr, nullptr, "he_IL", kHe},
        {nullptr, nullptr, nullptr, "he", kHe},
        {nullptr, nullptr, nullptr, "iw_IL.UTF-8", kHe},  // the old code for Hebrew
        {nullptr, nullptr, nullptr, "en_US.UTF-8", kEn},
        {nullptr, nullptr, nullptr, "fr_FR.UTF-8", kEn},  // a language we have not: English
        {nullptr, nullptr, nullptr, "hex", kEn},          // not a Hebrew locale by its prefix
        {nullptr, nullptr, nullptr, "C", kEn},
        {nullptr, nullptr, nullptr, "POSIX", kEn},
        {nullptr, nullptr, nullptr, "C.UTF-8", kEn},
        // LC_ALL before LC_MESSAGES before LANG; empty counts as unset.
        {nullptr, "en_US.UTF-8", "he_IL.UTF-8", "he_IL.UTF-8", kEn},
        {nullptr, "he_IL.UTF-8", "en_US.UTF-8", "en_US.UTF-8", kHe},
        {nullptr, nullptr, "he_IL.UTF-8", "en_US.UTF-8", kHe},
        {nullptr, nullptr, "en_US.UTF-8", "he_IL.UTF-8", kEn},
        {nullptr, "", "", "he_IL.UTF-8", kHe},
        // LANGUAGE is a list read before the locale, its first known entry
        // deciding...
        {"he", nullptr, nullptr, nullptr, kHe},
        {"he", nullptr, nullptr, "en_US.UTF-8", kHe},
        {"en", nullptr, nullptr, "he_IL.UTF-8", kEn},
        {"fr:he_IL:en", nullptr, nullptr, "en_US.UTF-8", kHe},
        {"fr:en:he", nullptr, nullptr, "he_IL.UTF-8", kEn},
        {"fr:de", nullptr, nullptr, "he_IL.UTF-8", kHe},  // none known: the locale decides
        {"", nullptr, nullptr, "he_IL.UTF-8", kHe},
        // ...but not read when the locale is C or POSIX.
        {"he", "C", nullptr, nullptr, kEn},
        {"he", nullptr, "POSIX", nullptr, kEn},
        {"he", nullptr, nullptr, "C", kEn},
    };
    for (const auto& c : cases) {
        LocaleVariables v;
        v.language = c.language;
        v.lcAll = c.lcAll;
        v.lcMessages = c.lcMessages;
        v.lang = c.lang;
        EXPECT_EQ(PlatLanguageFromLocale(v), c.expected)
            << "LANGUAGE=" << (c.language ? c.language : "(unset)")
            << " LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
            << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)")
            << " LANG=" << (c.lang ? c.lang : "(unset)");
    }
}

}  // namespace
