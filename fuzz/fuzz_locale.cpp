// SPDX-License-Identifier: MIT
// libFuzzer target for the desktop's language from the locale variables:
// the input is LANGUAGE, LC_ALL, LC_MESSAGES and LANG separated by 0
// bytes (a missing one is unset). The answer is Hebrew or English, and
// nothing is read outside the texts (ASan). Run: make fuzz (scripts/fuzz),
// or build-fuzz/fuzz/fuzz_locale fuzz/corpus/locale
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sys/locale.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size && parts.size() <= 4; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    const auto part = [&](size_t i) { return i < parts.size() ? parts[i].c_str() : nullptr; };
    LocaleVariables variables;
    variables.language = part(0);
    variables.lcAll = part(1);
    variables.lcMessages = part(2);
    variables.lang = part(3);
    const LANGID language = PlatLanguageFromLocale(variables);
    if (PRIMARYLANGID(language) != LANG_HEBREW && PRIMARYLANGID(language) != LANG_ENGLISH)
        std::abort();
    return 0;
}
