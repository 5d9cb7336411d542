// SPDX-License-Identifier: MIT
// The back link's words as the view shows them: from the string table, in
// the interface language, in place of the text the article stores.
#pragma once
#include <cstdint>

constexpr int kBackLinkTextSize = 64;

struct BackLinkText {
    uint8_t bytes[kBackLinkTextSize];  // as a stored run of its script
    int32_t length;
    bool hebrew;  // a Hebrew run (display order, letter code), else Latin
};

// The back link's words now (the interface language may change).
BackLinkText ViewBackLinkText();
