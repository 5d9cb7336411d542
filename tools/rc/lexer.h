// SPDX-License-Identifier: MIT
// The resource compiler's lexer: one source file to lines of tokens.
#pragma once
#include <cctype>
#include <string>
#include <vector>

#include "platform/sys/utf.h"
#include "tools/rc/compiler.h"

namespace rc {

// Splits one source file into lines of tokens, running the preprocessor
// directives as it goes. Macros are expanded by the parser's token source.
class Lexer {
public:
    Lexer(std::string text, std::string file) : text_(std::move(text)), file_(std::move(file)) {}

    const std::string& File() const { return file_; }
    // Names the line at the read position. Once NextLine has returned that is the line after the
    // one delivered, so use a token's own where, or DirectiveLine, to report on what was read.
    std::string Where() const { return file_ + ":" + std::to_string(line_); }
    int Line() const { return line_; }

    // The tokens of the next logical line; false at the end of the file.
    // A directive line comes back with `directive` set (its name) and the
    // rest of the line as raw text in `rest`.
    bool NextLine(std::vector<Token>* tokens, std::string* directive, std::string* rest) {
        // LexLine only appends, so the outputs are emptied here. A blank line, or one inside a
        // comment, therefore comes back as true with no tokens and an empty directive.
        tokens->clear();
        directive->clear();
        rest->clear();
        while (pos_ < text_.size()) {
            // Start of a line: a directive?
            size_t p = pos_;
            while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\t')) ++p;
            // A "#" counts only as the first character after blanks, and not while a block comment
            // from an earlier line is still open.
            if (p < text_.size() && text_[p] == '#' && !inComment_) {
                size_t end = p + 1;
                std::string line;
                // Join continued lines.
                while (end < text_.size() && text_[end] != '\n') {
                    if (text_[end] == '\\' && end + 1 < text_.size() && text_[end + 1] == '\n') {
                        end += 2;
                        // The newline is swallowed here without touching line_, so it is tallied
                        // for the correction below.
                        ++extraLines_;
                        continue;
                    }
                    line.push_back(text_[end++]);
                }
                pos_ = end < text_.size() ? end + 1 : end;
                // Blanks between "#" and the name are allowed, as in "#  define".
                size_t k = 0;
                while (k < line.size() && std::isspace(static_cast<unsigned char>(line[k]))) ++k;
                size_t n = k;
                while (n < line.size() &&
                       (std::isalnum(static_cast<unsigned char>(line[n])) || line[n] == '_'))
                    ++n;
                *directive = line.substr(k, n - k);
                *rest = StripComments(line.substr(n));
                // A lone "#" has no name. It gets this one because an empty directive is how
                // callers recognise an ordinary line.
                if (directive->empty()) *directive = "#";
                directiveLine_ = line_;
                line_ += 1 + extraLines_;
                extraLines_ = 0;
                return true;
            }
            // An ordinary line.
            LexLine(tokens);
            return true;
        }
        return false;
    }

    // Where the last directive began, since Line() has moved past it and its continuations by the
    // time the caller sees it.
    int DirectiveLine() const { return directiveLine_; }

    // Lexes a piece of text (a macro body or an #if expression).
    static std::vector<Token> LexText(const std::string& text, const std::string& where) {
        Lexer l(text, "");
        // Tokens from a piece of text are located where the caller says, for instance at the
        // directive that held it, as line counts within the piece would mean nothing to the user.
        l.fixedWhere_ = where;
        std::vector<Token> all, line;
        std::string d, r;
        while (l.pos_ < l.text_.size()) {
            l.LexLine(&line);
            all.insert(all.end(), line.begin(), line.end());
        }
        return all;
    }

private:
    // Used for directive lines, whose raw text does not go through LexLine. A block comment that
    // is not closed within the text drops the remainder.
    static std::string StripComments(const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') break;
            if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
                const size_t end = s.find("*/", i + 2);
                if (end == std::string::npos) break;
                i = end + 1;
                out.push_back(' ');
                continue;
            }
            out.push_back(s[i]);
        }
        return out;
    }

    std::string At() const { return fixedWhere_.empty() ? Where() : fixedWhere_; }

    // Appends the tokens up to and including the next newline, or the end of the text. It neither
    // clears out nor looks for directives; NextLine does both beforehand. Malformed input leaves
    // through Fail, which throws.
    void LexLine(std::vector<Token>* out) {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (inComment_) {
                if (c == '*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                    inComment_ = false;
                    pos_ += 2;
                } else {
                    if (c == '\n') {
                        ++pos_;
                        ++line_;
                        // The line ends even inside a comment, so line counting stays exact;
                        // inComment_ carries the state into the next call.
                        return;
                    }
                    ++pos_;
                }
                continue;
            }
            if (c == '\n') {
                ++pos_;
                ++line_;
                return;
            }
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
                continue;
            }
            if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
                // The newline is left in place for the branch above, which counts it and ends the
                // line.
                continue;
            }
            if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
                inComment_ = true;
                pos_ += 2;
                continue;
            }
            Token t;
            t.where = At();
            // This test must come before the identifier branch, which would otherwise take the L
            // of L"..." as a name of its own.
            if (c == '"' ||
                ((c == 'L' || c == 'l') && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"')) {
                if (c != '"') {
                    t.wide = true;
                    ++pos_;
                }
                LexString(&t);
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                LexNumber(&t);
            } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                t.kind = Tok::Ident;
                while (
                    pos_ < text_.size() &&
                    (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
                    t.text.push_back(text_[pos_++]);
            } else {
                t.kind = Tok::Punct;
                t.text = std::string(1, c);
                ++pos_;
                // A backslash is not in the list, so lines can be continued only in directives.
                if (std::string("|,{}()+-~&*/").find(c) == std::string::npos)
                    Fail(t.where, std::string("unexpected character '") + c + "'");
            }
            out->push_back(t);
        }
    }

    // The whole run of letters and digits is taken first, so "12abc" is refused as one bad number
    // instead of splitting into 12 and a name. A minus sign is a separate token, so values here
    // are never negative.
    void LexNumber(Token* t) {
        t->kind = Tok::Number;
        size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        t->text = text_.substr(start, pos_ - start);
        std::string digits = t->text;
        // Suffixes may come in any number and order, and only L marks the number wide: "0x1FL"
        // leaves "0x1F", wide, with the value 31. Neither L nor U is a hex digit, so no digit is
        // lost.
        while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' ||
                                   digits.back() == 'U' || digits.back() == 'u')) {
            if (digits.back() == 'L' || digits.back() == 'l') t->wide = true;
            digits.pop_back();
        }
        // There is no octal form: a leading zero changes nothing and 010 is ten.
        int base = 10;
        size_t k = 0;
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            base = 16;
            k = 2;
        }
        if (k >= digits.size() && base == 16) Fail(t->where, "bad number '" + t->text + "'");
        uint64_t v = 0;
        for (; k < digits.size(); ++k) {
            const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(digits[k])));
            int d;
            if (ch >= '0' && ch <= '9')
                d = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                d = ch - 'a' + 10;
            else
                d = 99;
            if (d >= base) Fail(t->where, "bad number '" + t->text + "'");
            v = v * base + d;
            // Testing after each digit keeps v within 32 bits before the next multiplication, so
            // the 64-bit sum cannot overflow. 0xFFFFFFFF is the largest number accepted.
            if (v > 0xFFFFFFFFull) Fail(t->where, "number out of range '" + t->text + "'");
        }
        t->value = static_cast<int64_t>(v);
    }

    // Expects pos_ on the opening quote; the caller has already stepped over an L. Content is
    // gathered as code points and encoded at the end, so escapes and plain characters meet in one
    // form.
    void LexString(Token* t) {
        t->kind = Tok::String;
        ++pos_;           // opening quote
        std::string raw;  // UTF-8 with escapes resolved to code points below
        std::vector<char32_t> chars;
        while (true) {
            // A string must close on its own line. A backslash before the newline does not help,
            // as it is refused as an unknown escape.
            if (pos_ >= text_.size() || text_[pos_] == '\n') Fail(t->where, "unterminated string");
            char c = text_[pos_];
            if (c == '"') {
                // So "a""b" is the single string a"b, not two adjacent ones.
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {  // "" is a quote
                    chars.push_back('"');
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            if (c == '\\') {
                if (pos_ + 1 >= text_.size()) Fail(t->where, "unterminated string");
                char e = text_[pos_ + 1];
                pos_ += 2;
                switch (e) {
                case 'n':
                    chars.push_back('\n');
                    break;
                case 't':
                    chars.push_back('\t');
                    break;
                case 'r':
                    chars.push_back('\r');
                    break;
                // Both give 0x08, unlike C, where \a is 0x07.
                case 'a':
                case 'b':
                    chars.push_back(0x08);
                    break;
                case '\\':
                    chars.push_back('\\');
                    break;
                case '"':
                    chars.push_back('"');
                    break;
                case '\'':
                    chars.push_back('\'');
                    break;
                case 'x':
                case 'X': {
                    char32_t v = 0;
                    int n = 0;
                    // At most four digits are taken, so \x00E9 followed by a literal A stays two
                    // characters, while a shorter escape also absorbs any hex digits that follow
                    // it.
                    while (n < 4 && pos_ < text_.size() &&
                           std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
                        v = v * 16 + static_cast<char32_t>(
                                         std::stoi(std::string(1, text_[pos_]), nullptr, 16));
                        ++pos_;
                        ++n;
                    }
                    if (n == 0) Fail(t->where, "bad \\x escape in string");
                    chars.push_back(v);
                    break;
                }
                default:
                    if (e >= '0' && e <= '7') {
                        char32_t v = static_cast<char32_t>(e - '0');
                        int n = 1;
                        // Up to three digits: \101 is 64 + 1 = 65, the letter A, and a fourth
                        // digit would be ordinary text.
                        while (n < 3 && pos_ < text_.size() && text_[pos_] >= '0' &&
                               text_[pos_] <= '7') {
                            v = v * 8 + static_cast<char32_t>(text_[pos_++] - '0');
                            ++n;
                        }
                        chars.push_back(v);
                    } else {
                        Fail(t->where, std::string("unknown escape \\") + e + " in string");
                    }
                }
                continue;
            }
            // One UTF-8 sequence.
            const auto u = static_cast<unsigned char>(c);
            char32_t cp = u;
            int extra = u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : u >= 0xC0 ? 1 : 0;
            if (u >= 0x80 && u < 0xC0) Fail(t->where, "string is not valid UTF-8");
            // Drops the length bits of the lead byte. For C3 A9, extra is 1 and the mask 0x1F,
            // leaving 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
            if (extra) cp = u & (0x3F >> extra);
            ++pos_;
            for (int k = 0; k < extra; ++k) {
                if (pos_ >= text_.size() ||
                    (static_cast<unsigned char>(text_[pos_]) & 0xC0) != 0x80)
                    Fail(t->where, "string is not valid UTF-8");
                cp = (cp << 6) | (static_cast<unsigned char>(text_[pos_++]) & 0x3F);
            }
            chars.push_back(cp);
        }
        // Both forms are filled from the same code points, so U+00E9 is one UTF-16 unit in str and
        // the bytes C3 A9 in bytes, whether it was typed or escaped.
        for (char32_t cp : chars) {
            PlatAppendUtf16(t->str, cp);
            PlatAppendUtf8(t->bytes, cp);
        }
    }

    std::string text_;
    std::string file_;
    // Empty when tokens are to be located by file and line.
    std::string fixedWhere_;
    size_t pos_ = 0;
    int line_ = 1;
    // Belongs to the directive being read and returns to 0 once line_ has been corrected.
    int extraLines_ = 0;
    int directiveLine_ = 0;
    // Outlives a single LexLine call, because a block comment may span lines.
    bool inComment_ = false;
};

}  // namespace rc
