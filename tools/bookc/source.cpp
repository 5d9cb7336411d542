// SPDX-License-Identifier: MIT
// The markup reader (see source.h and docs/book-format.md).
#include "tools/bookc/source.h"

#include <fribidi.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The 27 code points from U+05D0 to U+05EA map one to one onto the bytes 0x61..0x7B, so alef is
// stored as 0x61 and tav as 0x7B.
constexpr uint32_t kAlef = 0x05D0;
constexpr uint32_t kTav = 0x05EA;
constexpr uint32_t kFirstMark = 0x0591;
constexpr uint8_t kLetterBase = 0x61;
// The container stores the text length in 16 bits, so a longer text could not be described there.
constexpr size_t kMaxText = 65535;

// Styles and second bytes of the shorthand directives.
constexpr uint8_t kHeading = 0xDC;
constexpr uint8_t kSubtitle = 0xD1;
constexpr uint8_t kChapter = 0xD9;
constexpr uint8_t kVerse = 0xB1;
constexpr uint8_t kVerseLabel = 0xC0;  // label level 3, indent 0
constexpr uint8_t kRuleStyle = 0xC7;
constexpr uint8_t kFullRule = 0xD2;
constexpr uint8_t kBackLinkStyle = 0xC7;
constexpr uint8_t kLinkStyle = 0xD7;
constexpr uint8_t kLinkSecond = 0xA0;
constexpr uint8_t kIndexEntryStyle = 0x8C;
constexpr uint8_t kIndexItemStyle = 0x01;

std::string Where(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

// Dropping the carriage return lets files with CRLF line ends compile like the others, since
// getline removes just the newline.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A number in decimal or 0x hex, within [lo, hi].
bool ParseNumber(const std::string& s, long lo, long hi, long* value) {
    // Without this test an empty string would pass as 0 wherever the range includes 0, because
    // strtol stops at once on the terminator.
    if (s.empty()) return false;
    char* end = nullptr;
    // Base 0 lets the prefix choose: 0x10 gives 16, 10 gives 10, and a leading zero means octal,
    // so 010 gives 8.
    long v = std::strtol(s.c_str(), &end, 0);
    // Anything left after the digits is refused, as in "12a". A number too large for long is
    // clamped by strtol and then fails the range test. On refusal *value keeps what it had.
    if (*end != 0 || v < lo || v > hi) return false;
    *value = v;
    return true;
}

// Decodes UTF-8; false on a malformed sequence.
bool Utf8ToUtf32(const std::string& s, std::vector<uint32_t>* out) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        uint32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            n = 4;
        } else
            return false;
        // A sequence cut off by the end of the string is refused here, before the loop below could
        // index past it.
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            const unsigned char d = s[i + k];
            if ((d & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits. Alef is D7 90: 0xD7 & 0x1F is 0x17, shifted by
            // six it is 0x5C0, and the 0x10 from 0x90 makes 0x5D0.
            cp = cp << 6 | (d & 0x3F);
        }
        out->push_back(cp);
        i += n;
    }
    return true;
}

std::string Describe(uint32_t cp) {
    char buf[32];
    if (cp < 0x80)
        std::snprintf(buf, sizeof buf, "byte 0x%02X", static_cast<unsigned>(cp));
    else
        std::snprintf(buf, sizeof buf, "character U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// A Latin string: every byte must lie in 0x20..0x7B.
bool LatinBytes(const std::string& s, std::string* out, std::string* what) {
    // The unsigned type matters: as a negative char, a byte such as 0xD7 would miss the ASCII hint
    // and be described by a wrong value. The range also shuts out 0, which ends a record's string.
    for (unsigned char c : s) {
        if (c < 0x20 || c > 0x7B) {
            *what = Describe(c) + " outside 0x20..0x7B" +
                    (c >= 0x80 ? " (a Latin paragraph holds ASCII only)" : "");
            return false;
        }
    }
    *out = s;
    return true;
}

// What one source line produced.
struct Line {
    std::string directive;
    std::vector<std::string> args;
    std::string text;
    // Tells "rule" from "rule |": both leave text empty, but the second has a bar and is refused.
    bool hasText = false;
};

// Cuts at the first bar, with directive and arguments before it and text after it. "link 12 | abc"
// gives directive "link", argument "12" and text "abc". Without a bar every word after the first
// is an argument. A line that starts with a bar has an empty directive, which the compilers
// refuse.
Line Split(const std::string& raw) {
    Line l;
    std::string head = raw;
    size_t bar = raw.find('|');
    if (bar != std::string::npos) {
        head = raw.substr(0, bar);
        l.text = Trim(raw.substr(bar + 1));
        l.hasText = true;
    }
    std::vector<std::string> w = Words(head);
    if (!w.empty()) {
        l.directive = w[0];
        l.args.assign(w.begin() + 1, w.end());
    }
    return l;
}

// Reads a source file and compiles each line that is neither blank nor a
// comment with `each(line number, line, out, &what)`, which appends its
// record to out->bytes or sets `what` and returns false. Then `trailer`
// zero bytes close the text; no text may exceed 65535 bytes.
template <typename F>
bool CompileLines(const std::string& path, size_t trailer, CompiledText* out, SourceError* error,
                  F each) {
    // The result is reset first, so a reused object carries nothing over. After a failure it may
    // hold the records compiled so far and must not be used.
    out->file = path;
    out->bytes.clear();
    out->links.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error->message = path + ": cannot be read";
        return false;
    }
    std::string raw, what;
    // The count advances for blank and comment lines too, so messages give the line number an
    // editor shows.
    for (int number = 1; std::getline(in, raw); ++number) {
        std::string t = Trim(raw);
        // A "#" starts a comment only as the first character of the trimmed line; further on it is
        // ordinary content.
        if (t.empty() || t[0] == '#') continue;
        if (!each(number, Split(t), out, &what)) {
            error->message = Where(path, number) + what;
            return false;
        }
        // The trailer is counted before it is written, so with three trailing bytes the records
        // may fill at most 65532. Checking after each line lets the message name the line that
        // crossed the limit.
        const size_t total = out->bytes.size() + trailer;
        if (total > kMaxText) {
            error->message = Where(path, number) + "the text grows to " + std::to_string(total) +
                             " bytes, more than 65535";
            return false;
        }
    }
    if (out->bytes.empty()) {
        error->message = path + ": no records";
        return false;
    }
    out->bytes.insert(out->bytes.end(), trailer, 0);
    return true;
}

// The string of a record: Hebrew (letter code, screen order) or Latin.
bool RecordString(bool hebrew, const std::string& text, std::string* out, std::string* what) {
    return hebrew ? HebrewToScreen(text, out, what) : LatinBytes(text, out, what);
}

}  // namespace

// Works in three passes: decode and check the characters, reorder them for the screen, then map
// letters to their byte codes. Alef followed by bet becomes the bytes 62 61, since the byte for
// the leftmost glyph comes first. Digits keep their own order, so alef, space, 12 is stored as 12,
// space, 61.
bool HebrewToScreen(const std::string& utf8, std::string* out, std::string* what) {
    std::vector<uint32_t> logical;
    if (!Utf8ToUtf32(utf8, &logical)) {
        *what = "malformed UTF-8";
        return false;
    }
    for (uint32_t cp : logical) {
        const bool letter = cp >= kAlef && cp <= kTav;
        // Latin small letters and "{" share their bytes with the letter
        // code, so a Hebrew run cannot hold them.
        const bool ascii = cp >= 0x20 && cp < 0x61;
        if (!letter && !ascii) {
            *what = Describe(cp) +
                    " cannot stand in a Hebrew run (bytes 0x20..0x60 and the letters "
                    "U+05D0..U+05EA only)";
            return false;
        }
    }
    std::vector<FriBidiChar> visual(logical.size() + 1);
    // The paragraph direction is fixed, not detected, so a line that begins with digits or Latin
    // capitals is still laid out from right to left.
    FriBidiParType base = FRIBIDI_PAR_RTL;
    std::vector<FriBidiChar> in(logical.begin(), logical.end());
    // FriBidi returns zero for failure. An empty string bypasses the call and yields an empty
    // result, which empty paragraphs rely on.
    if (!in.empty() && !fribidi_log2vis(in.data(), static_cast<FriBidiStrIndex>(in.size()), &base,
                                        visual.data(), nullptr, nullptr, nullptr)) {
        *what = "the bidi algorithm failed";
        return false;
    }
    out->clear();
    // The bound is the input length: visual has one spare element, whose zero would be refused
    // below.
    for (size_t i = 0; i < in.size(); ++i) {
        // The output is checked again because the algorithm may change characters as well as move
        // them: brackets in right-to-left runs are mirrored, and both forms stay within the
        // accepted range.
        const uint32_t cp = visual[i];
        if (cp >= kAlef && cp <= kTav)
            out->push_back(static_cast<char>(kLetterBase + (cp - kAlef)));
        else if (cp >= 0x20 && cp < 0x61)
            out->push_back(static_cast<char>(cp));
        else {
            *what = Describe(cp) + " came out of the bidi algorithm";
            return false;
        }
    }
    return true;
}

// Each line becomes a style byte, a second byte, an optional link target, the string and a zero.
// The branches below only choose these parts; the shared tail encodes the string and appends the
// record, so a refused line adds no bytes. For example, "link 200 | " followed by alef gives D7 A0
// C8 81 61 00.
bool CompileArticle(const std::string& path, CompiledText* out, SourceError* error) {
    // Declared outside the lambda and captured by reference, so it keeps its value from line to
    // line.
    bool first = true;
    // The end mark and two more zeros follow the last record.
    return CompileLines(
        path, 3, out, error, [&](int number, const Line& l, CompiledText* text, std::string* what) {
            auto fail = [&](const std::string& why) {
                *what = why;
                return false;
            };
            uint8_t style = 0, second = 0;
            bool hebrew = true;
            std::string string = l.text;
            std::string prefix;  // bytes before the string (link targets)
            bool needText = true;
            const std::string& d = l.directive;
            long v = 0, w = 0;
            if (d == "heading" || d == "subtitle" || d == "chapter") {
                style = d == "heading" ? kHeading : d == "subtitle" ? kSubtitle : kChapter;
            } else if (d == "verse") {
                if (l.args.size() != 1) return fail("verse needs its label: verse LABEL | text");
                style = kVerse;
                second = kVerseLabel;
                // The label joins the text before reordering, so it lands at the right-hand end of
                // the stored string. Label alef with text bet gimel is stored as 63 62 20 61.
                string = l.args[0] + " " + l.text;
            } else if (d == "para") {
                // The order of the tests matters: the argument count is checked before an argument
                // is read. When the second byte is left out, w stays 0. Style 0 is refused because
                // a zero there is the end mark.
                if (l.args.empty() || l.args.size() > 2 || !ParseNumber(l.args[0], 1, 255, &v) ||
                    (l.args.size() == 2 && !ParseNumber(l.args[1], 0, 255, &w)))
                    return fail(
                        "para needs a style 1..255 and an optional second byte: para STYLE "
                        "[SECOND] | text");
                style = static_cast<uint8_t>(v);
                second = static_cast<uint8_t>(w);
                if ((style & 7) == 7)
                    return fail("a paragraph style cannot have the low bits 7 (special records)");
                // Bit 0x10 of the style selects the Hebrew encoding: 0xD1 is encoded as Hebrew,
                // 0xC1 as Latin.
                hebrew = (style & 0x10) != 0;
            } else if (d == "rule") {
                if (l.args.size() > 1 ||
                    (l.args.size() == 1 && !ParseNumber(l.args[0], 1, 255, &w)))
                    return fail("rule takes one width byte 1..255");
                if (l.hasText) return fail("a rule has no text");
                style = kRuleStyle;
                second = l.args.empty() ? kFullRule : static_cast<uint8_t>(w);
                needText = false;
            } else if (d == "back") {
                style = kBackLinkStyle;
                second = kLinkSecond;
                hebrew = false;
                prefix = std::string("\xFF\xFF", 2);
            } else if (d == "link") {
                // The limit stops at 0x3FFE because 0x3FFF in the two-byte form would be FF FF,
                // the bytes of the back link.
                if (l.args.size() != 1 || !ParseNumber(l.args[0], 1, 0x3FFE, &v))
                    return fail("link needs the article number: link N | text");
                style = kLinkStyle;
                second = kLinkSecond;
                // CheckRecords in main.cpp pairs these entries with the article's link records by
                // position to find line numbers, so each numbered link must add exactly one, in
                // record order. The back link adds none, and the walker skips it.
                text->links.push_back({static_cast<uint16_t>(v), number});
                // One byte for 1..127; the two-byte form otherwise. Link text
                // bytes are below 0x80, so the one-byte form is never misread.
                if (v <= 127) {
                    prefix = std::string(1, static_cast<char>(v));
                } else {
                    // The low seven bits go first, then the high seven, each with the top bit set,
                    // so neither byte can be zero and end the record. Article 200 becomes C8 81.
                    prefix.push_back(static_cast<char>(0x80 | (v & 0x7F)));
                    prefix.push_back(static_cast<char>(0x80 | (v >> 7)));
                }
            } else {
                return fail("unknown directive \"" + d + "\"");
            }
            // An empty para is allowed and stores a record with no string; other directives that
            // take text must have some.
            if (needText && string.empty() && d != "para")
                return fail(d + " needs a text after \"|\"");
            std::string stored;
            if (needText && !RecordString(hebrew, string, &stored, what)) return false;
            // Styles with low bits 7 are exempt, so a rule, which has no string, may open an
            // article.
            if (first && stored.empty() && (style & 7) != 7)
                return fail("the first record must not be an empty paragraph");
            first = false;
            std::vector<uint8_t>& bytes = text->bytes;
            bytes.push_back(style);
            bytes.push_back(second);
            bytes.insert(bytes.end(), prefix.begin(), prefix.end());
            bytes.insert(bytes.end(), stored.begin(), stored.end());
            bytes.push_back(0);
            return true;
        });
}

// Unlike an article, a marked text keeps its UTF-8 in reading order and has no style bytes: each
// verse is a string ended by a zero, and one more zero closes the list. The label must be present
// but is not stored. Verses pair with the article's by order, and main.cpp refuses a differing
// count.
bool CompileMarked(const std::string& path, CompiledText* out, SourceError* error) {
    return CompileLines(
        path, 1, out, error, [&](int, const Line& l, CompiledText* text, std::string* what) {
            // An empty verse would put two zeros in a row, which is how the list ends.
            if (l.directive != "verse" || l.args.size() != 1 || l.text.empty()) {
                *what = "a marked text holds verse lines only: verse LABEL | text";
                return false;
            }
            std::vector<uint32_t> chars;
            if (!Utf8ToUtf32(l.text, &chars)) {
                *what = "malformed UTF-8";
                return false;
            }
            for (uint32_t cp : chars) {
                const bool hebrew = cp >= kFirstMark && cp <= kTav;
                if (!hebrew && !(cp >= 0x20 && cp < 0x61)) {
                    *what = Describe(cp) +
                            " cannot stand in a marked verse (bytes 0x20..0x60 and U+0591..U+05EA "
                            "only)";
                    return false;
                }
            }
            // The original bytes are stored; the decoded characters serve just for the range
            // check, which also keeps out a zero that would split the verse.
            text->bytes.insert(text->bytes.end(), l.text.begin(), l.text.end());
            text->bytes.push_back(0);
            return true;
        });
}

// Each record is a two-byte code, a style, a level, the string in screen order and a zero. Article
// numbers are only collected in links here; main.cpp compares them with the number of articles.
bool CompileIndex(const std::string& path, CompiledText* out, SourceError* error) {
    // The list ends with an all-zero record: code, style, level and text.
    return CompileLines(
        path, 5, out, error, [&](int number, const Line& l, CompiledText* text, std::string* what) {
            auto fail = [&](const std::string& why) {
                *what = why;
                return false;
            };
            long code = 0, style = 0, level = 0, v = 0;
            const std::string& d = l.directive;
            if (d == "entry" || d == "item") {
                if (l.args.size() != 1 || !ParseNumber(l.args[0], 1, 0x3FFF, &v))
                    return fail(d + " needs the article number: " + d + " N | text");
                // The top two bits 01 mark a code that refers to an article, with its number in
                // the low 14 bits: article 5 is 0x4005.
                code = 0x4000 | v;
                style = d == "entry" ? kIndexEntryStyle : kIndexItemStyle;
                level = d == "entry" ? 1 : 2;
                text->links.push_back({static_cast<uint16_t>(v), number});
            } else if (d == "group") {
                if (l.args.size() != 1 || !ParseNumber(l.args[0], 0x8000, 0xFFFF, &code))
                    return fail("group needs a heading code 0x8000..0xFFFF: group CODE | text");
                style = kIndexEntryStyle;
                level = 1;
            } else if (d == "record") {
                // Code and style start at 1, so no written record can be mistaken for the all-zero
                // one that ends the list.
                if (l.args.size() != 3 || !ParseNumber(l.args[0], 1, 0xFFFF, &code) ||
                    !ParseNumber(l.args[1], 1, 255, &style) ||
                    !ParseNumber(l.args[2], 0, 255, &level))
                    return fail("record needs CODE STYLE LEVEL: record CODE STYLE LEVEL | text");
                // A raw code that refers to an article is recorded as well, so its number gets the
                // same check as that of an entry or item.
                if ((code & 0xC000) == 0x4000)
                    text->links.push_back({static_cast<uint16_t>(code & 0x3FFF), number});
            } else {
                return fail("unknown directive \"" + d + "\"");
            }
            if (l.text.empty()) return fail(d + " needs a text after \"|\"");
            std::string stored;
            if (!HebrewToScreen(l.text, &stored, what)) return false;
            std::vector<uint8_t>& bytes = text->bytes;
            // The code is stored low byte first, so 0x4005 becomes 05 40, whereas the container
            // header written in main.cpp puts the high byte first.
            bytes.push_back(static_cast<uint8_t>(code & 0xFF));
            bytes.push_back(static_cast<uint8_t>(code >> 8));
            bytes.push_back(static_cast<uint8_t>(style));
            bytes.push_back(static_cast<uint8_t>(level));
            bytes.insert(bytes.end(), stored.begin(), stored.end());
            bytes.push_back(0);
            return true;
        });
}
