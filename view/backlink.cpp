// SPDX-License-Identifier: MIT
// The back link's words in the interface language. Every article stores
// its back link in English ("<< Back"); the view lays out and draws the
// string table's words in its place, so the Hebrew interface shows its own
// while the stored article stays as it is.
#include "view/backlink.h"

#include "app/uistring.h"
#include "content/records.h"

namespace {

bool IsHebrewLetter(char16_t c) { return c >= 0x05D0 && c <= 0x05EA; }

// A bracket or arrow as it shows in a right-to-left run.
char16_t Mirrored(char16_t c) {
    switch (c) {
    case u'<':
        return u'>';
    case u'>':
        return u'<';
    case u'(':
        return u')';
    case u')':
        return u'(';
    default:
        return c;
    }
}

}  // namespace

BackLinkText ViewBackLinkText() {
    const UiString words = LoadUiString(IDS_BACK_LINK, u"<< Back");
    BackLinkText out{};
    int n = 0;
    while (words.text[n]) ++n;
    for (int i = 0; i < n; ++i) out.hebrew |= IsHebrewLetter(words.text[i]);
    // Hebrew is stored as it is shown, from left to right, with letters in
    // the letter code (0x61 is alef); Latin as it is read.
    for (int i = 0; i < n && out.length < kBackLinkTextSize; ++i) {
        const char16_t c = out.hebrew ? Mirrored(words.text[n - 1 - i]) : words.text[i];
        if (out.hebrew && IsHebrewLetter(c))
            out.bytes[out.length++] = static_cast<uint8_t>(0x61 + (c - 0x05D0));
        else if (c >= 0x20 && c < (out.hebrew ? 0x61 : 0x7F))
            out.bytes[out.length++] = static_cast<uint8_t>(c);
    }
    return out;
}
