// SPDX-License-Identifier: MIT
// Copy and Append to ClipBoard: the article as UTF-16 lines, then either
// plain text or a Rich Text document on the clipboard.
#include "clipboard/export.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/letters.h"
#include "app/marks.h"
#include "app/stop.h"
#include "app/uistring.h"
#include "clipboard/plaintext.h"
#include "clipboard/rtfgroup.h"
#include "clipboard/selection.h"
#include "content/display.h"
#include "content/marked.h"
#include "content/records.h"
#include "view/textview.h"

const char kRtfHeader[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset177\\cpg1255 David;}}"
    "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red255\\green0\\blue0;}"
    "\\rtldoc\\pard\\rtlpar\\qr\\lang1033\\f0\\fs20\\uc0\r\n";
const char kRtfSeparator[] = "\\qc\\cf2\\fs72\\b*  *  *  *  *\\b0\\par\\par\\qr\\fs20\\cf0\r\n";
const char kRtfTrailer[] = "}\r\n";

namespace {

constexpr size_t kHeaderLength = sizeof kRtfHeader - 1;
constexpr size_t kSeparatorLength = sizeof kRtfSeparator - 1;
constexpr size_t kTrailerLength = sizeof kRtfTrailer - 1;
static_assert(kHeaderLength == 180 && kSeparatorLength == 52 && kTrailerLength == 3);

const char kParagraphMark[] = "\\par\\par\r\n";
constexpr size_t kParagraphMarkLength = sizeof kParagraphMark - 1;

// Length of the hyphen run that stands for a rule or a link with second
// byte b: b itself up to 160, beyond that twice the percentage over 160.
unsigned RuleLength(uint8_t b) { return b <= 160 ? b : 2u * (b - 160u); }

// ------------------------------------------------------------ wide text

// Writes units into the wide text buffer, keeping room for the final 0.
struct WideWriter {
    WCHAR* out;
    size_t used;
    size_t capacity;  // whole units of the buffer

    bool Fits(size_t units) const { return used + units + 1 <= capacity; }
    void Repeat(WCHAR c, size_t count) {
        for (size_t i = 0; i < count; ++i) out[used++] = c;
    }
};

// ------------------------------------------------------------ Rich Text

// Precomposed Hebrew presentation forms and their full canonical
// decompositions: Rich Text readers and fonts handle the base letter with
// its points far better than the presentation forms. Ends with a 0 key.
struct Decomposition {
    char16_t key;
    char16_t values[3];
};

const Decomposition HebrewDecompositions[] = {
    {0xFB2A, {0x05E9, 0x05C1, 0}},      {0xFB2B, {0x05E9, 0x05C2, 0}},
    {0xFB2C, {0x05E9, 0x05BC, 0x05C1}}, {0xFB2D, {0x05E9, 0x05BC, 0x05C2}},
    {0xFB30, {0x05D0, 0x05BC, 0}},      {0xFB31, {0x05D1, 0x05BC, 0}},
    {0xFB32, {0x05D2, 0x05BC, 0}},      {0xFB33, {0x05D3, 0x05BC, 0}},
    {0xFB34, {0x05D4, 0x05BC, 0}},      {0xFB35, {0x05D5, 0x05BC, 0}},
    {0xFB36, {0x05D6, 0x05BC, 0}},      {0xFB38, {0x05D8, 0x05BC, 0}},
    {0xFB39, {0x05D9, 0x05BC, 0}},      {0xFB3A, {0x05DA, 0x05BC, 0}},
    {0xFB3B, {0x05DB, 0x05BC, 0}},      {0xFB3C, {0x05DC, 0x05BC, 0}},
    {0xFB3E, {0x05DE, 0x05BC, 0}},      {0xFB40, {0x05E0, 0x05BC, 0}},
    {0xFB41, {0x05E1, 0x05BC, 0}},      {0xFB43, {0x05E3, 0x05BC, 0}},
    {0xFB44, {0x05E4, 0x05BC, 0}},      {0xFB46, {0x05E6, 0x05BC, 0}},
    {0xFB47, {0x05E7, 0x05BC, 0}},      {0xFB48, {0x05E8, 0x05BC, 0}},
    {0xFB49, {0x05E9, 0x05BC, 0}},      {0xFB4A, {0x05EA, 0x05BC, 0}},
    {0xFB4B, {0x05D5, 0x05B9, 0}},      {0, {0, 0, 0}},
};

const Decomposition* FindDecomposition(char16_t c) {
    if (c < 0x5EB) return nullptr;
    for (const Decomposition* d = HebrewDecompositions; d->key; ++d)
        if (d->key == c) return d;
    return nullptr;
}

bool IsTrailingWhiteSpace(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }
bool IsLineBreak(char16_t c) { return c == 0x0D || c == 0x0A; }
bool IsReserved(char16_t c) { return c == '\\' || c == '{' || c == '}'; }
bool IsPrintable(char16_t c) { return c > 0x20 && c < 0x7F; }

// Bytes of "\u%u" for the unit c.
size_t EscapeBound(char16_t c) { return c < 1000 ? 5 : c < 10000 ? 6 : 7; }

// The Rich Text walk, measuring (out == none: an upper bound) or writing.
//
// A \u escape is a control word: the one space that may follow it is its
// delimiter and not text. So a run of spaces right after an escape gets one
// space more, and any other character right after it (a letter or digit
// would be read as part of the word or its number, and some readers drop
// the next character as a fallback even under \uc0) is set off by a
// delimiting space. Elsewhere spaces are text as they are. The characters
// that Rich Text reserves are written as the control symbols \\, \{, \}.
size_t RtfWalk(const WCHAR* text, char* out, const std::vector<RtfParagraph>* paragraphs) {
    size_t n = out ? 0 : 13;  // measuring: room for the final paragraph mark
    bool afterEscape = false;
    size_t nextParagraph = 0;
    auto put = [&](const char* bytes, size_t count) {
        if (out) memcpy(out + n, bytes, count);
        n += count;
    };
    auto escape = [&](char16_t c, size_t bound) {
        if (out) {
            char number[16];
            const int length = snprintf(number, sizeof number, "\\u%u", static_cast<unsigned>(c));
            put(number, static_cast<size_t>(length));
        } else {
            n += bound;
        }
        afterEscape = true;
    };
    for (const WCHAR* p = text; *p;) {
        const char16_t c = *p;
        // A paragraph's format before its first character (a line that
        // stays empty gives no paragraph of its own: its format is passed).
        while (paragraphs && nextParagraph < paragraphs->size() && !IsLineBreak(c) &&
               (*paragraphs)[nextParagraph].at <= static_cast<size_t>(p - text)) {
            const std::string& control = (*paragraphs)[nextParagraph++].control;
            put(control.data(), control.size());
            afterEscape = false;
        }
        if (c == 0x20) {
            size_t k = 0;
            while (p[k] == 0x20) ++k;
            if (out) memset(out + n, ' ', afterEscape ? k + 1 : k);
            n += (afterEscape || !out) ? k + 1 : k;
            p += k;
            afterEscape = false;
            continue;
        }
        if (IsLineBreak(c)) {
            if (out)
                put(kParagraphMark, kParagraphMarkLength);
            else
                n += 12;
            while (IsLineBreak(*p)) ++p;
            afterEscape = false;
            continue;
        }
        // A character right after an escape is set off by its delimiter.
        if (afterEscape && (IsReserved(c) || IsPrintable(c))) put(" ", 1);
        afterEscape = false;
        if (IsReserved(c)) {
            const char symbol[2] = {'\\', static_cast<char>(c)};
            put(symbol, 2);
        } else if (IsPrintable(c)) {
            const char byte = static_cast<char>(c);
            put(&byte, 1);
        } else if (const Decomposition* d = FindDecomposition(c)) {
            for (int i = 0; i < 3 && d->values[i]; ++i) escape(d->values[i], 6);
        } else {
            escape(c, EscapeBound(c));
        }
        ++p;
    }
    if (out) {
        put(kParagraphMark, kParagraphMarkLength);
        out[n] = 0;
    }
    return n;
}

UINT RichTextFormat() { return RegisterClipboardFormatW(u"Rich Text Format"); }

// Written after the separator when the earlier document came from another
// program: the body's escapes are not followed by fallback characters, as
// our own header says for the whole document, but another program's
// document may expect one after each (\uc1, the default), and a reader
// would then swallow the character after every escape.
const char kNoFallback[] = "\\uc0 ";
constexpr size_t kNoFallbackLength = sizeof kNoFallback - 1;

// The line between appended articles in the text form, as the Rich Text
// has its line of stars.
const char16_t kPlainSeparator[] = u"*  *  *  *  *\n\n";

// What an Append builds on, read from the open clipboard: its Rich Text
// (only when it is one whole document), the text other programs get, and
// whether it all came from another program.
struct EarlierCopy {
    char* rtf = nullptr;  // malloc'd, or none
    size_t rtfLength = 0;
    std::u16string text;
    bool fromDesktop = false;
};

// A malloc'd copy of the open clipboard's data in `format`, as
// ReadClipboardCopy gives it.
void* CopyOfClipboardData(UINT format, size_t* length) {
    *length = 0;
    HANDLE data = GetClipboardData(format);
    if (!data) return nullptr;
    // Never read beyond the block, whatever its content.
    const size_t limit = LocalSize(data);
    size_t bytes = 0;
    if (format == CF_UNICODETEXT) {
        const auto* units = static_cast<const WCHAR*>(data);
        size_t n = 0;
        while (n < limit / 2 && units[n]) ++n;
        bytes = 2 * n;
    } else {
        const auto* p = static_cast<const char*>(data);
        while (bytes < limit && p[bytes]) ++bytes;
    }
    auto* copy = static_cast<char*>(AllocateOrQuit(bytes + 1));
    if (!copy) return nullptr;
    memcpy(copy, data, bytes);
    copy[bytes] = 0;
    *length = bytes;
    return copy;
}

EarlierCopy ReadEarlierCopy(UINT format, bool withText) {
    EarlierCopy earlier;
    earlier.fromDesktop = IsClipboardFromDesktop() != FALSE;
    earlier.rtf = static_cast<char*>(CopyOfClipboardData(format, &earlier.rtfLength));
    // Another program's document that is not one balanced group would
    // swallow the article or leave the result unreadable: it counts as no
    // document, and its text (when there is one) goes first instead.
    if (earlier.rtf && !IsOneRichTextGroup(earlier.rtf, earlier.rtfLength)) {
        free(earlier.rtf);
        earlier.rtf = nullptr;
        earlier.rtfLength = 0;
    }
    const int units = withText ? GetClipboardDesktopText(nullptr, 0) : 0;
    if (units > 0) {
        earlier.text.resize(static_cast<size_t>(units) + 1);
        GetClipboardDesktopText(earlier.text.data(), units + 1);
        earlier.text.resize(static_cast<size_t>(units));
    }
    return earlier;
}

// `earlier` followed by `next`, on a line of its own.
std::u16string Joined(const std::u16string& earlier, const char16_t* between,
                      const std::u16string& next) {
    if (earlier.empty()) return next;
    std::u16string out = earlier;
    if (out.back() != u'\n') out += u'\n';
    return out + between + next;
}

// Puts the Rich Text of `text` on the clipboard as PutRtfOnClipboard does.
// With `plain` (the article's plain text) other programs also get a text
// form, and an Append onto plain text that another program copied keeps
// that text as the new document's first paragraphs.
void PutRichTextOnClipboard(const WCHAR* text, const std::u16string* plain, int append,
                            const char* paragraphFormat = "",
                            const std::vector<RtfParagraph>* paragraphs = nullptr) {
    const size_t formatLength = strlen(paragraphFormat);
    const UINT format = RichTextFormat();
    // One opening for the whole Append: each opening may ask another
    // program for its copy, and a slow one would be waited for each time.
    if (!OpenClipboard(nullptr)) return;
    EarlierCopy earlier;
    if (append) earlier = ReadEarlierCopy(format, plain != nullptr);
    char* existing = earlier.rtf;
    const size_t existingLength = earlier.rtfLength;
    EmptyClipboard();

    // The earlier document loses its closing brace (after any trailing
    // white space) and the new article follows a line of stars. With no
    // earlier document left, this one starts with the header.
    size_t keep = existingLength;
    while (keep > 0 && IsTrailingWhiteSpace(existing[keep - 1])) --keep;
    if (keep > 0 && existing[keep - 1] == '}') --keep;
    bool continues = false;
    for (size_t i = 0; i < keep && !continues; ++i) continues = !IsTrailingWhiteSpace(existing[i]);

    std::u16string desktopText;
    std::u16string withEarlierText;
    std::vector<RtfParagraph> shifted;
    if (plain && continues) {
        desktopText = Joined(earlier.text, kPlainSeparator, *plain);
    } else if (plain && earlier.fromDesktop && !earlier.text.empty()) {
        desktopText = Joined(earlier.text, u"", *plain);
        withEarlierText = earlier.text + u"\r\n" + text;
        text = withEarlierText.c_str();
        // The article's paragraphs now start after the earlier text.
        if (paragraphs) {
            shifted = *paragraphs;
            for (RtfParagraph& p : shifted) p.at += earlier.text.size() + 2;
            paragraphs = &shifted;
        }
    } else if (plain) {
        desktopText = *plain;
    }

    const size_t bound = WideTextToRtf(text, nullptr, paragraphs);
    auto* body = static_cast<char*>(AllocateOrQuit(bound + 1));
    if (!body) {
        free(existing);
        CloseClipboard();
        return;
    }
    const size_t bodyLength = WideTextToRtf(text, body, paragraphs);
    const size_t noFallback = continues && earlier.fromDesktop ? kNoFallbackLength : 0;
    const size_t prefix =
        (continues ? keep + kSeparatorLength + noFallback : kHeaderLength) + formatLength;
    const size_t size = prefix + bodyLength + kTrailerLength + 1;

    auto* block = static_cast<char*>(LocalAlloc(LMEM_MOVEABLE, size));
    if (block) {
        char* at = block;
        if (continues) {
            memcpy(at, existing, keep);
            memcpy(at + keep, kRtfSeparator, kSeparatorLength);
            memcpy(at + keep + kSeparatorLength, kNoFallback, noFallback);
        } else {
            memcpy(at, kRtfHeader, kHeaderLength);
        }
        memcpy(at + prefix - formatLength, paragraphFormat, formatLength);
        at += prefix;
        memcpy(at, body, bodyLength);
        at += bodyLength;
        memcpy(at, kRtfTrailer, kTrailerLength + 1);
    }
    free(existing);
    free(body);
    if (block && !SetClipboardData(format, block)) LocalFree(block);
    // The text form goes with the Rich Text only: without it the clipboard
    // stays empty, as the Rich Text form has it.
    if (block && plain) SetClipboardDesktopText(desktopText.c_str());
    CloseClipboard();
}

}  // namespace

// ---------------------------------------------------------------- export

size_t WideTextUnits(const uint8_t* text) {
    const uint32_t length = TextLength(text);
    size_t bytes = 0, records = 0, spaceAfter = 0, rules = 0, indent = 0;
    TextRecord r;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
        bytes = r.next;
        ++records;
        if (r.style & kStyleSpaceAfter) ++spaceAfter;
        if (IsSpecialStyle(r.style))
            rules += RuleLength(r.second);
        else
            indent += RecordIndent(r.second);
    }
    return bytes + bytes / 2 + 2 * (records + spaceAfter) + rules + indent + 1;
}

int ArticleToWideText(const uint8_t* text, WCHAR* buffer, size_t sizeBytes,
                      const std::vector<std::u16string>* verses,
                      std::vector<RtfParagraph>* paragraphs) {
    size_t verse = 0;
    std::u16string shown;
    WideWriter w{buffer, 0, sizeBytes / 2};
    const uint32_t length = TextLength(text);
    const int32_t savedBase = DisplayBuffer.letterBase;
    int result = kWideTextOk;
    TextRecord r;
    for (uint32_t at = 0; result == kWideTextOk && ReadRecord(text, length, at, &r); at = r.next) {
        const unsigned breaks = (r.style & kStyleSpaceAfter) ? 2 : 1;
        if (paragraphs) paragraphs->push_back({w.used, RtfParagraphControl(r.style)});
        if (IsSpecialStyle(r.style)) {
            // Rules and links alike: a run of hyphens, nothing of a link's
            // target or text.
            const unsigned run = RuleLength(r.second);
            if (!w.Fits(run)) {
                result = kWideTextTooSmall;
                break;
            }
            w.Repeat(u'-', run);
        } else {
            const bool hebrew = (r.style & kStyleHebrew) != 0;
            const unsigned spaces = RecordIndent(r.second);
            DisplayBuffer.letterBase = hebrew ? AppState.font.FontAsciiBase : kLetterBaseAscii;
            const WCHAR* converted =
                r.textLength ? ConvertForDisplay(text + r.textOffset, &DisplayBuffer, r.textLength)
                             : u"";
            if (!converted) {
                result = kWideTextNoMemory;
                break;
            }
            if (verses && IsVerseRecord(r) && verse < verses->size()) {
                // The label as stored, then the verse as the page shows it.
                const std::u16string own(reinterpret_cast<const char16_t*>(converted));
                shown = own.substr(0, own.find(u' ')) + u' ' + (*verses)[verse];
                converted = reinterpret_cast<const WCHAR*>(shown.c_str());
            }
            if (IsVerseRecord(r)) ++verse;
            size_t units = 0;
            while (converted[units]) ++units;
            if (!w.Fits(spaces + units)) {
                result = kWideTextTooSmall;
                break;
            }
            if (!hebrew) w.Repeat(u' ', spaces);
            memcpy(w.out + w.used, converted, units * sizeof(WCHAR));
            w.used += units;
            if (hebrew) w.Repeat(u' ', spaces);
        }
        if (!w.Fits(2 * breaks)) {
            result = kWideTextTooSmall;
            break;
        }
        for (unsigned i = 0; i < breaks; ++i) {
            w.out[w.used++] = 0x0D;
            w.out[w.used++] = 0x0A;
        }
    }
    DisplayBuffer.letterBase = savedBase;
    if (result == kWideTextOk && !w.Fits(0)) result = kWideTextTooSmall;
    if (result == kWideTextTooSmall) {
        MessageBoxW(AppState.mainWindow,
                    LoadUiString(IDS_EXPORT_OVERFLOW, u"(obuf > (start + size))").text, nullptr,
                    MB_OK);
        return result;
    }
    if (result == kWideTextOk) w.out[w.used] = 0;
    return result;
}

void CopyArticle(TextView* view, int append, CopyMarks marks) {
    const uint32_t savedFlags = AppState.Flags;
    if (!view || !view->text) return;
    // With a selection, what is selected goes, with its citation.
    if (CopySelection(view, append, kWithCitation,
                      marks == kCopyWithoutMarks ? kSelectionConsonants : kSelectionAsShown))
        return;
    // The verses as the page shows them: with their marks, unless the
    // reader asked for the consonants (or the page shows only those).
    MarkedText marked;
    std::vector<std::u16string> verses;
    const MarksMode mode = marks == kCopyWithoutMarks ? MarksMode::kNone : Marks.display;
    if (mode != MarksMode::kNone && AppState.font.FontAsciiBase > 256 &&
        LoadMarkedText(AppState.Lesson, &marked))
        for (const std::u16string& v : marked.verses) verses.push_back(VerseForMode(v, mode));
    size_t units = WideTextUnits(view->text);
    for (const std::u16string& v : verses) units += v.size();
    auto* wide = static_cast<WCHAR*>(AllocateOrQuit(units * sizeof(WCHAR)));
    if (!wide) return;
    // A Rich Text reader lays right-to-left text out by itself: it gets
    // the Hebrew paragraphs in reading order, whatever the screen setting
    // (the page shows alike in both since the drawing reorders itself).
    if (AppState.font.FontAsciiBase > 256) AppState.Flags |= kFlagReverse;
    std::vector<RtfParagraph> paragraphs;
    const int result = ArticleToWideText(view->text, wide, units * sizeof(WCHAR),
                                         verses.empty() ? nullptr : &verses, &paragraphs);
    AppState.Flags = savedFlags;
    if (result == kWideTextOk && AppState.font.FontAsciiBase > 256) {
        // Other programs that cannot read Rich Text get the article's plain text,
        // as --print writes it (without the back links).
        const std::u16string plain = ArticleToPlainText(view->text, kPlainWithoutBackLink,
                                                        verses.empty() ? nullptr : &marked, mode);
        PutRichTextOnClipboard(wide, &plain, append, "", &paragraphs);
    } else if (result == kWideTextOk) {
        PutTextOnClipboard(wide, append);
    }
    free(wide);
}

void* ReadClipboardCopy(UINT format, size_t* length) {
    *length = 0;
    if (!OpenClipboard(nullptr)) return nullptr;
    void* copy = CopyOfClipboardData(format, length);
    CloseClipboard();
    return copy;
}

void PutTextOnClipboard(const WCHAR* text, int append) {
    if (AppState.font.FontAsciiBase > 256) {
        PutRtfOnClipboard(text, append);
        return;
    }
    // One opening for the whole Append, as for Rich Text.
    if (!OpenClipboard(nullptr)) return;
    size_t existingLength = 0;
    void* existing = append ? CopyOfClipboardData(CF_UNICODETEXT, &existingLength) : nullptr;
    size_t units = 0;
    while (text[units]) ++units;
    const size_t newBytes = 2 * (units + 1);
    auto* block = static_cast<uint8_t*>(LocalAlloc(LMEM_MOVEABLE, existingLength + newBytes));
    if (block) {
        if (existingLength) memcpy(block, existing, existingLength);
        memcpy(block + existingLength, text, newBytes);
    }
    free(existing);
    EmptyClipboard();
    if (block && !SetClipboardData(CF_UNICODETEXT, block)) LocalFree(block);
    CloseClipboard();
}

void PutTextWithPlainOnClipboard(const WCHAR* text, const std::u16string& plain,
                                 const char* paragraphFormat, int append) {
    if (AppState.font.FontAsciiBase > 256)
        PutRichTextOnClipboard(text, &plain, append, paragraphFormat);
    else
        PutTextOnClipboard(text, append);
}

void PutRtfOnClipboard(const WCHAR* text, int append) {
    PutRichTextOnClipboard(text, nullptr, append);
}

size_t WideTextToRtf(const WCHAR* text, char* output, const std::vector<RtfParagraph>* paragraphs) {
    return RtfWalk(text, output, paragraphs);
}

std::string RtfParagraphControl(uint8_t style) {
    const bool hebrew = (style & kStyleHebrew) != 0;
    // \pard starts the paragraph afresh; some readers then forget \uc0
    // too, and would take the space after each escape for its fallback.
    std::string control = hebrew ? "\\pard\\uc0\\rtlpar" : "\\pard\\uc0\\ltrpar";
    const uint8_t align = IsSpecialStyle(style) ? kStyleAlignCentre : style & kStyleAlignMask;
    control += align == kStyleAlignCentre ? "\\qc" : align == kStyleAlignRight ? "\\qr" : "\\ql";
    const bool bold = !IsSpecialStyle(style) && (style & kStyleBold);
    const char* size = IsSpecialStyle(style) || !(style & (kStyleLarge | kStyleSmall)) ? "20"
                       : (style & kStyleLarge)                                         ? "28"
                                                                                       : "16";
    // Right-to-left letters take the associated properties (\ab, \afs,
    // \alang after \rtlch), the others the plain ones; the paragraph's
    // own kind comes last, for the text that follows.
    const std::string rtl = std::string("\\rtlch") + (bold ? "\\ab" : "\\ab0") + "\\afs" + size +
                            (hebrew ? "\\alang1037" : "");
    const std::string ltr = std::string("\\ltrch") + (bold ? "\\b" : "\\b0") + "\\fs" + size +
                            (hebrew ? "\\lang1037" : "\\lang1033");
    return control + (hebrew ? ltr + rtl : rtl + ltr) + " ";
}
