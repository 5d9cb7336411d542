// SPDX-License-Identifier: MIT
// The letter code of the stored text and the letter bases of the fonts.
// The articles store a Hebrew letter as one byte from kLetterCodeFirst
// (alef) on, kLetterCount letters in alphabetical order with the final
// forms among them; a font shows letter code c as base + (c - 0x61).
#pragma once
#include <cstdint>

#include "platform/api/windows.h"

// The letter code of alef: the stored byte of the first Hebrew letter.
constexpr uint8_t kLetterCodeFirst = 0x61;
// The letters of the code: alef to tav with the five final forms.
constexpr int kLetterCount = 27;
// The letter code of the last letter (0x7B).
constexpr uint8_t kLetterCodeLast = kLetterCodeFirst + kLetterCount - 1;

// Letter bases (FontSettings.FontAsciiBase): where a font keeps its alef.
constexpr int32_t kLetterBaseAscii = 0x61;    // the bytes unchanged
constexpr int32_t kLetterBaseLatin1 = 0xE0;   // the old 8-bit Hebrew fonts
constexpr int32_t kLetterBaseHebrew = 0x5D0;  // Unicode Hebrew

// Unicode's alef, where a typed Hebrew letter is mapped back to the code.
constexpr WCHAR kUnicodeAlef = 0x05D0;

// Hebrew punctuation the text stores as ASCII: the maqaf as '-' and the
// sof pasuq as ':'.
constexpr WCHAR kUnicodeMaqaf = 0x05BE;
constexpr WCHAR kUnicodeSofPasuq = 0x05C3;
