// SPDX-License-Identifier: MIT
// The resource compiler: preprocessor (#define, #include, #if...), lexer,
// parser and the writers of the standard binary layouts.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "platform/sys/utf.h"
#include "tools/rc/rc.h"

namespace rc {

namespace {

// Resource types.
constexpr uint16_t kBitmap = 2, kIcon = 3, kMenu = 4, kDialog = 5, kString = 6, kRcData = 10;

struct Failure {
    std::string message;  // "file:line: text"
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw Failure{where + ": " + what};
}

std::string DirOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool FileExists(const std::string& path) {
    std::ifstream in(path);
    return static_cast<bool>(in);
}

// ---------------------------------------------------------------------------
// Tokens

enum class Tok { End, Ident, Number, String, Punct };

struct Token {
    Tok kind = Tok::End;
    std::string text;    // identifier, punctuation, or the number's spelling
    std::u16string str;  // string value (UTF-16)
    std::string bytes;   // string value as UTF-8 bytes (RCDATA "...")
    bool wide = false;   // L"..." or a number with an L suffix
    int64_t value = 0;
    std::string where;  // file:line
};

// Splits one source file into lines of tokens, running the preprocessor
// directives as it goes. Macros are expanded by the parser's token source.
class Lexer {
public:
    Lexer(std::string text, std::string file) : text_(std::move(text)), file_(std::move(file)) {}

    const std::string& File() const { return file_; }
    std::string Where() const { return file_ + ":" + std::to_string(line_); }
    int Line() const { return line_; }

    // The tokens of the next logical line; false at the end of the file.
    // A directive line comes back with `directive` set (its name) and the
    // rest of the line as raw text in `rest`.
    bool NextLine(std::vector<Token>* tokens, std::string* directive, std::string* rest) {
        tokens->clear();
        directive->clear();
        rest->clear();
        while (pos_ < text_.size()) {
            // Start of a line: a directive?
            size_t p = pos_;
            while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\t')) ++p;
            if (p < text_.size() && text_[p] == '#' && !inComment_) {
                size_t end = p + 1;
                std::string line;
                // Join continued lines.
                while (end < text_.size() && text_[end] != '\n') {
                    if (text_[end] == '\\' && end + 1 < text_.size() && text_[end + 1] == '\n') {
                        end += 2;
                        ++extraLines_;
                        continue;
                    }
                    line.push_back(text_[end++]);
                }
                pos_ = end < text_.size() ? end + 1 : end;
                size_t k = 0;
                while (k < line.size() && std::isspace(static_cast<unsigned char>(line[k]))) ++k;
                size_t n = k;
                while (n < line.size() &&
                       (std::isalnum(static_cast<unsigned char>(line[n])) || line[n] == '_'))
                    ++n;
                *directive = line.substr(k, n - k);
                *rest = StripComments(line.substr(n));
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

    int DirectiveLine() const { return directiveLine_; }

    // Lexes a piece of text (a macro body or an #if expression).
    static std::vector<Token> LexText(const std::string& text, const std::string& where) {
        Lexer l(text, "");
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
                continue;
            }
            if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
                inComment_ = true;
                pos_ += 2;
                continue;
            }
            Token t;
            t.where = At();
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
                if (std::string("|,{}()+-~&*/").find(c) == std::string::npos)
                    Fail(t.where, std::string("unexpected character '") + c + "'");
            }
            out->push_back(t);
        }
    }

    void LexNumber(Token* t) {
        t->kind = Tok::Number;
        size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        t->text = text_.substr(start, pos_ - start);
        std::string digits = t->text;
        while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' ||
                                   digits.back() == 'U' || digits.back() == 'u')) {
            if (digits.back() == 'L' || digits.back() == 'l') t->wide = true;
            digits.pop_back();
        }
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
            if (v > 0xFFFFFFFFull) Fail(t->where, "number out of range '" + t->text + "'");
        }
        t->value = static_cast<int64_t>(v);
    }

    void LexString(Token* t) {
        t->kind = Tok::String;
        ++pos_;           // opening quote
        std::string raw;  // UTF-8 with escapes resolved to code points below
        std::vector<char32_t> chars;
        while (true) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') Fail(t->where, "unterminated string");
            char c = text_[pos_];
            if (c == '"') {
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
        for (char32_t cp : chars) {
            PlatAppendUtf16(t->str, cp);
            PlatAppendUtf8(t->bytes, cp);
        }
    }

    std::string text_;
    std::string file_;
    std::string fixedWhere_;
    size_t pos_ = 0;
    int line_ = 1;
    int extraLines_ = 0;
    int directiveLine_ = 0;
    bool inComment_ = false;
};

// ---------------------------------------------------------------------------
// Built-in constants: window, dialog and control styles.

const std::map<std::string, int64_t>& Builtins() {
    static const std::map<std::string, int64_t> names = {
        // Window styles.
        {"WS_OVERLAPPED", 0x00000000},
        {"WS_POPUP", 0x80000000},
        {"WS_CHILD", 0x40000000},
        {"WS_MINIMIZE", 0x20000000},
        {"WS_VISIBLE", 0x10000000},
        {"WS_DISABLED", 0x08000000},
        {"WS_CLIPSIBLINGS", 0x04000000},
        {"WS_CLIPCHILDREN", 0x02000000},
        {"WS_MAXIMIZE", 0x01000000},
        {"WS_CAPTION", 0x00C00000},
        {"WS_BORDER", 0x00800000},
        {"WS_DLGFRAME", 0x00400000},
        {"WS_VSCROLL", 0x00200000},
        {"WS_HSCROLL", 0x00100000},
        {"WS_SYSMENU", 0x00080000},
        {"WS_THICKFRAME", 0x00040000},
        {"WS_GROUP", 0x00020000},
        {"WS_TABSTOP", 0x00010000},
        {"WS_MINIMIZEBOX", 0x00020000},
        {"WS_MAXIMIZEBOX", 0x00010000},
        {"WS_OVERLAPPEDWINDOW", 0x00CF0000},
        {"WS_POPUPWINDOW", 0x80880000},
        // Extended window styles.
        {"WS_EX_DLGMODALFRAME", 0x00000001},
        {"WS_EX_TOPMOST", 0x00000008},
        {"WS_EX_TRANSPARENT", 0x00000020},
        {"WS_EX_TOOLWINDOW", 0x00000080},
        {"WS_EX_WINDOWEDGE", 0x00000100},
        {"WS_EX_CLIENTEDGE", 0x00000200},
        {"WS_EX_CONTEXTHELP", 0x00000400},
        {"WS_EX_RIGHT", 0x00001000},
        {"WS_EX_RTLREADING", 0x00002000},
        {"WS_EX_STATICEDGE", 0x00020000},
        {"WS_EX_OVERLAPPEDWINDOW", 0x00000300},
        {"WS_EX_CAPTIONOKBTN", 0x80000000},
        {"WS_EX_NODRAG", 0x40000000},
        // Dialog styles.
        {"DS_ABSALIGN", 0x01},
        {"DS_SYSMODAL", 0x02},
        {"DS_LOCALEDIT", 0x20},
        {"DS_SETFONT", 0x40},
        {"DS_MODALFRAME", 0x80},
        {"DS_NOIDLEMSG", 0x100},
        {"DS_SETFOREGROUND", 0x200},
        {"DS_3DLOOK", 0x04},
        {"DS_FIXEDSYS", 0x08},
        {"DS_NOFAILCREATE", 0x10},
        {"DS_CONTROL", 0x400},
        {"DS_CENTER", 0x800},
        {"DS_CENTERMOUSE", 0x1000},
        {"DS_CONTEXTHELP", 0x2000},
        {"DS_SHELLFONT", 0x48},
        // Static controls.
        {"SS_LEFT", 0x00},
        {"SS_CENTER", 0x01},
        {"SS_RIGHT", 0x02},
        {"SS_ICON", 0x03},
        {"SS_BLACKRECT", 0x04},
        {"SS_GRAYRECT", 0x05},
        {"SS_WHITERECT", 0x06},
        {"SS_BLACKFRAME", 0x07},
        {"SS_GRAYFRAME", 0x08},
        {"SS_WHITEFRAME", 0x09},
        {"SS_LEFTNOWORDWRAP", 0x0C},
        {"SS_BITMAP", 0x0E},
        {"SS_NOPREFIX", 0x80},
        {"SS_NOTIFY", 0x100},
        {"SS_CENTERIMAGE", 0x200},
        {"SS_REALSIZEIMAGE", 0x800},
        {"SS_SUNKEN", 0x1000},
        // Buttons.
        {"BS_PUSHBUTTON", 0x00},
        {"BS_DEFPUSHBUTTON", 0x01},
        {"BS_CHECKBOX", 0x02},
        {"BS_AUTOCHECKBOX", 0x03},
        {"BS_RADIOBUTTON", 0x04},
        {"BS_3STATE", 0x05},
        {"BS_AUTO3STATE", 0x06},
        {"BS_GROUPBOX", 0x07},
        {"BS_USERBUTTON", 0x08},
        {"BS_AUTORADIOBUTTON", 0x09},
        {"BS_OWNERDRAW", 0x0B},
        {"BS_LEFTTEXT", 0x20},
        {"BS_TEXT", 0x00},
        {"BS_ICON", 0x40},
        {"BS_BITMAP", 0x80},
        {"BS_LEFT", 0x100},
        {"BS_RIGHT", 0x200},
        {"BS_CENTER", 0x300},
        {"BS_TOP", 0x400},
        {"BS_BOTTOM", 0x800},
        {"BS_VCENTER", 0xC00},
        {"BS_PUSHLIKE", 0x1000},
        {"BS_MULTILINE", 0x2000},
        {"BS_NOTIFY", 0x4000},
        {"BS_FLAT", 0x8000},
        // Edit boxes.
        {"ES_LEFT", 0x0000},
        {"ES_CENTER", 0x0001},
        {"ES_RIGHT", 0x0002},
        {"ES_MULTILINE", 0x0004},
        {"ES_UPPERCASE", 0x0008},
        {"ES_LOWERCASE", 0x0010},
        {"ES_PASSWORD", 0x0020},
        {"ES_AUTOVSCROLL", 0x0040},
        {"ES_AUTOHSCROLL", 0x0080},
        {"ES_NOHIDESEL", 0x0100},
        {"ES_COMBOBOX", 0x0200},
        {"ES_OEMCONVERT", 0x0400},
        {"ES_READONLY", 0x0800},
        {"ES_WANTRETURN", 0x1000},
        {"ES_NUMBER", 0x2000},
        // List boxes.
        {"LBS_NOTIFY", 0x0001},
        {"LBS_SORT", 0x0002},
        {"LBS_NOREDRAW", 0x0004},
        {"LBS_MULTIPLESEL", 0x0008},
        {"LBS_OWNERDRAWFIXED", 0x0010},
        {"LBS_OWNERDRAWVARIABLE", 0x0020},
        {"LBS_HASSTRINGS", 0x0040},
        {"LBS_USETABSTOPS", 0x0080},
        {"LBS_NOINTEGRALHEIGHT", 0x0100},
        {"LBS_MULTICOLUMN", 0x0200},
        {"LBS_WANTKEYBOARDINPUT", 0x0400},
        {"LBS_EXTENDEDSEL", 0x0800},
        {"LBS_DISABLENOSCROLL", 0x1000},
        {"LBS_NODATA", 0x2000},
        {"LBS_NOSEL", 0x4000},
        {"LBS_STANDARD", 0x00A00003},
        // Combo boxes and scroll bars.
        {"CBS_SIMPLE", 0x0001},
        {"CBS_DROPDOWN", 0x0002},
        {"CBS_DROPDOWNLIST", 0x0003},
        {"CBS_AUTOHSCROLL", 0x0040},
        {"CBS_SORT", 0x0100},
        {"CBS_HASSTRINGS", 0x0200},
        {"SBS_HORZ", 0x0000},
        {"SBS_VERT", 0x0001},
        // Common ids.
        {"IDOK", 1},
        {"IDCANCEL", 2},
        {"IDABORT", 3},
        {"IDRETRY", 4},
        {"IDIGNORE", 5},
        {"IDYES", 6},
        {"IDNO", 7},
        {"IDC_STATIC", -1},
    };
    return names;
}

// ---------------------------------------------------------------------------
// Token source with the preprocessor: files, #include, #define, #if.

class Source {
public:
    explicit Source(const Options& options) : options_(options) {}

    void PushFile(const std::string& path, const std::string& from) {
        std::ifstream in(path, std::ios::binary);
        if (!in) Fail(from.empty() ? path : from, "cannot read " + path);
        std::ostringstream s;
        s << in.rdbuf();
        PushText(s.str(), path);
    }

    void PushText(const std::string& text, const std::string& name) {
        if (files_.size() > 32) Fail(name, "#include nested too deeply");
        files_.push_back(std::make_unique<Frame>(Frame{Lexer(text, name), {}}));
    }

    // The next token (macros expanded); Tok::End at the end of all input.
    Token Next() {
        Token t = Peek();
        queue_.erase(queue_.begin());
        return t;
    }

    const Token& Peek() {
        while (queue_.empty()) {
            if (!Fill()) {
                static Token end;
                end.kind = Tok::End;
                end.where = lastWhere_;
                queue_.push_back(end);
            }
        }
        return queue_.front();
    }

    // Expands macros in a token list (for #if and #define bodies).
    std::vector<Token> Expand(const std::vector<Token>& in, int depth = 0) const {
        std::vector<Token> out;
        for (const Token& t : in) {
            auto it = t.kind == Tok::Ident ? macros_.find(t.text) : macros_.end();
            if (it == macros_.end()) {
                out.push_back(t);
                continue;
            }
            if (depth > 32) Fail(t.where, "macro " + t.text + " expands into itself");
            std::vector<Token> body = it->second;
            for (Token& b : body) b.where = t.where;
            auto expanded = Expand(body, depth + 1);
            out.insert(out.end(), expanded.begin(), expanded.end());
        }
        return out;
    }

    bool Defined(const std::string& name) const { return macros_.count(name) > 0; }
    std::string CurrentFile() const {
        return files_.empty() ? std::string() : files_.back()->lexer.File();
    }

private:
    struct Frame {
        Lexer lexer;
        std::vector<bool> conditions;  // one per open #if: true = lines are taken
    };

    bool Active(const Frame& f) const {
        return std::all_of(f.conditions.begin(), f.conditions.end(), [](bool b) { return b; });
    }

    bool Fill() {
        while (!files_.empty()) {
            Frame& f = *files_.back();
            std::vector<Token> tokens;
            std::string directive, rest;
            if (!f.lexer.NextLine(&tokens, &directive, &rest)) {
                if (!f.conditions.empty()) Fail(f.lexer.Where(), "missing #endif");
                // Errors at the end of input name the line of the last token.
                if (lastWhere_.empty()) lastWhere_ = f.lexer.Where();
                files_.pop_back();
                continue;
            }
            if (!directive.empty()) {
                Directive(f, directive, rest,
                          f.lexer.File() + ":" + std::to_string(f.lexer.DirectiveLine()));
                continue;
            }
            if (!Active(f) || tokens.empty()) continue;
            auto expanded = Expand(tokens);
            queue_.insert(queue_.end(), expanded.begin(), expanded.end());
            lastWhere_ = tokens.back().where;
            return true;
        }
        return false;
    }

    int64_t EvalCondition(const std::string& rest, const std::string& where) {
        // defined(X) and defined X first, then macros, then a constant expression.
        std::vector<Token> raw = Lexer::LexText(rest, where), resolved;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i].kind == Tok::Ident && raw[i].text == "defined") {
                size_t k = i + 1;
                bool paren = k < raw.size() && raw[k].text == "(";
                if (paren) ++k;
                if (k >= raw.size() || raw[k].kind != Tok::Ident) Fail(where, "bad defined()");
                Token t;
                t.kind = Tok::Number;
                t.value = Defined(raw[k].text) ? 1 : 0;
                t.where = where;
                resolved.push_back(t);
                i = k + (paren ? 1 : 0);
                continue;
            }
            resolved.push_back(raw[i]);
        }
        auto tokens = Expand(resolved);
        int64_t v = 0;
        size_t pos = 0;
        if (tokens.empty()) Fail(where, "#if without a condition");
        v = ConditionExpr(tokens, &pos, where);
        if (pos != tokens.size()) Fail(where, "bad #if condition");
        return v;
    }

    static int64_t ConditionExpr(const std::vector<Token>& t, size_t* pos,
                                 const std::string& where) {
        auto primary = [&](auto& self) -> int64_t {
            if (*pos >= t.size()) Fail(where, "bad #if condition");
            const Token& k = t[(*pos)++];
            if (k.kind == Tok::Number) return k.value;
            if (k.kind == Tok::Ident) return 0;  // undefined names are 0
            if (k.text == "(") {
                int64_t v = ConditionExpr(t, pos, where);
                if (*pos >= t.size() || t[*pos].text != ")") Fail(where, "missing ) in #if");
                ++*pos;
                return v;
            }
            if (k.text == "-") return -self(self);
            if (k.text == "~") return ~self(self);
            Fail(where, "bad #if condition");
        };
        int64_t v = primary(primary);
        while (*pos < t.size() && (t[*pos].text == "|" || t[*pos].text == "&" ||
                                   t[*pos].text == "+" || t[*pos].text == "-")) {
            const std::string op = t[(*pos)++].text;
            int64_t r = primary(primary);
            v = op == "|" ? (v | r) : op == "&" ? (v & r) : op == "+" ? v + r : v - r;
        }
        return v;
    }

    void Directive(Frame& f, const std::string& name, const std::string& rest,
                   const std::string& where) {
        auto word = [&](const std::string& s) {
            std::istringstream in(s);
            std::string w;
            in >> w;
            return w;
        };
        if (name == "ifdef" || name == "ifndef") {
            const bool d = Defined(word(rest));
            f.conditions.push_back(name == "ifdef" ? d : !d);
            return;
        }
        if (name == "if") {
            f.conditions.push_back(Active(f) ? EvalCondition(rest, where) != 0 : false);
            return;
        }
        if (name == "else" || name == "elif") {
            if (f.conditions.empty()) Fail(where, "#" + name + " without #if");
            // Taken only when the #if branch was not (single #elif level).
            const bool was = f.conditions.back();
            f.conditions.pop_back();
            const bool outer = Active(f);
            bool now = !was;
            if (name == "elif" && now && outer) now = EvalCondition(rest, where) != 0;
            f.conditions.push_back(outer && now);
            return;
        }
        if (name == "endif") {
            if (f.conditions.empty()) Fail(where, "#endif without #if");
            f.conditions.pop_back();
            return;
        }
        if (!Active(f)) return;
        if (name == "define") {
            std::vector<Token> t = Lexer::LexText(rest, where);
            if (t.empty() || t[0].kind != Tok::Ident) Fail(where, "#define without a name");
            // A function-like macro has "(" right after the name.
            const size_t after = rest.find(t[0].text) + t[0].text.size();
            if (after < rest.size() && rest[after] == '(')
                Fail(where, "function-like macros are not supported");
            macros_[t[0].text] = std::vector<Token>(t.begin() + 1, t.end());
            return;
        }
        if (name == "undef") {
            macros_.erase(word(rest));
            return;
        }
        if (name == "include") {
            std::string target = rest;
            target.erase(0, target.find_first_not_of(" \t"));
            target.erase(target.find_last_not_of(" \t\r") + 1);
            if (target.size() < 2) Fail(where, "bad #include");
            const bool system = target.front() == '<';
            if (!((target.front() == '"' && target.back() == '"') ||
                  (system && target.back() == '>')))
                Fail(where, "bad #include");
            const std::string file = target.substr(1, target.size() - 2);
            std::vector<std::string> dirs;
            if (!system) dirs.push_back(DirOf(f.lexer.File()));
            dirs.insert(dirs.end(), options_.includeDirs.begin(), options_.includeDirs.end());
            for (const std::string& d : dirs) {
                const std::string path = file.size() && file[0] == '/' ? file : d + "/" + file;
                if (FileExists(path)) {
                    PushFile(path, where);
                    return;
                }
            }
            // System headers (<windows.h> and the like) are built in.
            if (system) return;
            Fail(where, "cannot find include file " + file);
        }
        if (name == "pragma") return;
        if (name == "error") Fail(where, "#error" + rest);
        Fail(where, "unknown directive #" + name);
    }

    const Options& options_;
    std::vector<std::unique_ptr<Frame>> files_;
    std::vector<Token> queue_;
    std::map<std::string, std::vector<Token>> macros_;
    std::string lastWhere_;
};

// ---------------------------------------------------------------------------
// Binary writers

struct Writer {
    std::vector<uint8_t> b;
    void U16(uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Str(const std::u16string& s) {
        for (char16_t c : s) U16(c);
        U16(0);
    }
    void AlignTo(size_t n) {
        while (b.size() % n) b.push_back(0);
    }
};

// A name or ordinal field of a dialog template.
struct NameOrId {
    bool isId = false;
    uint16_t id = 0;
    std::u16string name;
    void Write(Writer& w) const {
        if (isId) {
            w.U16(0xFFFF);
            w.U16(id);
        } else {
            w.Str(name);
        }
    }
};

struct Control {
    uint32_t style = 0, exStyle = 0;
    int64_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    NameOrId cls, text;
};

struct MenuItem {
    uint16_t flags = 0;
    uint16_t id = 0;
    std::u16string text;
    bool popup = false;
    std::vector<MenuItem> children;
};

// Menu flags in the resource.
constexpr uint16_t MF_GRAYED = 0x01, MF_INACTIVE = 0x02, MF_CHECKED = 0x08, MF_POPUP = 0x10,
                   MF_MENUBARBREAK = 0x20, MF_MENUBREAK = 0x40, MF_END = 0x80, MF_HELP = 0x4000;

void WriteMenuItems(Writer& w, const std::vector<MenuItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& m = items[i];
        uint16_t flags = m.flags;
        if (i + 1 == items.size()) flags |= MF_END;
        if (m.popup) {
            w.U16(flags | MF_POPUP);
            w.Str(m.text);
            WriteMenuItems(w, m.children);
        } else {
            w.U16(flags);
            w.U16(m.id);
            w.Str(m.text);
        }
    }
}

// ---------------------------------------------------------------------------
// Parser

class Parser {
public:
    Parser(Source& src, const Options& options, std::vector<Resource>* out)
        : src_(src), options_(options), out_(out) {}

    void Run() {
        while (src_.Peek().kind != Tok::End) Statement();
    }

    // Adds the merged string tables as blocks of 16 counted strings.
    void FlushStrings() {
        std::map<uint16_t, std::vector<std::pair<uint16_t, const std::u16string*>>> blocks;
        for (const auto& [id, entry] : strings_)
            blocks[static_cast<uint16_t>((id >> 4) + 1)].push_back({id, &entry.first});
        for (const auto& [block, entries] : blocks) {
            Writer w;
            std::u16string slots[16];
            for (const auto& [id, text] : entries) slots[id & 15] = *text;
            for (const auto& s : slots) {
                w.U16(static_cast<uint32_t>(s.size()));
                for (char16_t c : s) w.U16(c);
            }
            Add(kString, block, std::move(w.b), strings_.at(entries.front().first).second);
        }
    }

private:
    // --- helpers ---
    Token Expect(Tok kind, const char* what) {
        Token t = src_.Next();
        if (t.kind != kind) Fail(t.where, std::string("expected ") + what + Found(t));
        return t;
    }
    static std::string Found(const Token& t) {
        switch (t.kind) {
        case Tok::End:
            return " but the file ended";
        case Tok::String:
            return " but found a string";
        default:
            return " but found '" + t.text + "'";
        }
    }
    bool IsPunct(const Token& t, const char* p) const {
        return t.kind == Tok::Punct && t.text == p;
    }
    bool IsWord(const Token& t, const char* w) const { return t.kind == Tok::Ident && t.text == w; }
    bool AcceptPunct(const char* p) {
        if (IsPunct(src_.Peek(), p)) {
            src_.Next();
            return true;
        }
        return false;
    }
    void Comma() {
        Token t = src_.Next();
        if (!IsPunct(t, ",")) Fail(t.where, "expected ','" + Found(t));
    }
    void Begin() {
        Token t = src_.Next();
        if (!(IsWord(t, "BEGIN") || IsPunct(t, "{"))) Fail(t.where, "expected BEGIN" + Found(t));
    }
    bool AtEnd() {
        const Token& t = src_.Peek();
        if (t.kind == Tok::End) Fail(t.where, "missing END");
        return IsWord(t, "END") || IsPunct(t, "}");
    }
    static bool IsMemoryOption(const Token& t) {
        static const std::set<std::string> words = {"DISCARDABLE", "MOVEABLE", "FIXED",
                                                    "PURE",        "IMPURE",   "PRELOAD",
                                                    "LOADONCALL",  "SHARED",   "NONSHARED"};
        return t.kind == Tok::Ident && words.count(t.text);
    }
    void SkipMemoryOptions() {
        while (IsMemoryOption(src_.Peek())) src_.Next();
    }

    // Numeric expressions: terms joined by | & + -, unary - ~ NOT, parentheses.
    int64_t Primary() {
        Token t = src_.Next();
        if (t.kind == Tok::Number) return t.value;
        if (t.kind == Tok::Ident) {
            auto it = Builtins().find(t.text);
            if (it != Builtins().end()) return it->second;
            Fail(t.where, "unknown name '" + t.text + "'");
        }
        if (IsPunct(t, "(")) {
            int64_t v = Expr();
            Token c = src_.Next();
            if (!IsPunct(c, ")")) Fail(c.where, "expected ')'" + Found(c));
            return v;
        }
        if (IsPunct(t, "-")) return -Primary();
        if (IsPunct(t, "~")) return ~Primary();
        Fail(t.where, "expected a number" + Found(t));
    }
    int64_t Expr() {
        int64_t v = Primary();
        while (true) {
            const Token& p = src_.Peek();
            if (IsPunct(p, "|")) {
                src_.Next();
                v |= Primary();
            } else if (IsPunct(p, "&")) {
                src_.Next();
                v &= Primary();
            } else if (IsPunct(p, "+")) {
                src_.Next();
                v += Primary();
            } else if (IsPunct(p, "-")) {
                src_.Next();
                v -= Primary();
            } else
                return v;
        }
    }
    int64_t Ranged(int64_t lo, int64_t hi, const char* what) {
        const std::string where = src_.Peek().where;
        int64_t v = Expr();
        if (v < lo || v > hi)
            Fail(where, std::string(what) + " out of range: " + std::to_string(v));
        return v;
    }
    int64_t Coordinate() { return Ranged(-32768, 32767, "coordinate"); }
    uint16_t ControlId() { return static_cast<uint16_t>(Ranged(-32768, 65535, "control id")); }
    uint16_t ResourceId() { return static_cast<uint16_t>(Ranged(1, 65535, "resource id")); }

    // A style list: items joined by "|", "NOT x" clears bits of the default.
    uint32_t Style(uint32_t base) {
        uint32_t set = 0, clear = 0;
        while (true) {
            if (IsWord(src_.Peek(), "NOT")) {
                src_.Next();
                clear |= static_cast<uint32_t>(Primary());
            } else {
                set |= static_cast<uint32_t>(Primary());
            }
            if (!AcceptPunct("|")) break;
        }
        return (base | set) & ~clear;
    }

    std::u16string StringValue(const char* what) { return Expect(Tok::String, what).str; }

    void Add(uint16_t type, uint16_t id, std::vector<uint8_t> data, const std::string& where) {
        for (const Resource& r : *out_)
            if (r.type == type && r.id == id)
                Fail(where, "resource " + std::to_string(id) +
                                " of this type is already defined at " + r.origin);
        out_->push_back(Resource{type, id, std::move(data), where});
    }

    std::string FindImage(const std::string& name, const std::string& where) {
        if (!name.empty() && name[0] == '/') return name;
        std::vector<std::string> dirs{DirOf(src_.CurrentFile())};
        dirs.insert(dirs.end(), options_.includeDirs.begin(), options_.includeDirs.end());
        for (const std::string& d : dirs)
            if (FileExists(d + "/" + name)) return d + "/" + name;
        Fail(where, "cannot find image file " + name);
    }

    // --- statements ---
    void Statement() {
        Token first = src_.Peek();
        if (IsWord(first, "STRINGTABLE")) {
            src_.Next();
            StringTable();
            return;
        }
        if (IsWord(first, "LANGUAGE")) {
            src_.Next();
            Expr();
            Comma();
            Expr();
            return;
        }
        if (first.kind == Tok::Ident && !Builtins().count(first.text)) {
            Fail(first.where, "unknown keyword or undefined name '" + first.text + "'");
        }
        if (first.kind != Tok::Number && first.kind != Tok::Ident && !IsPunct(first, "("))
            Fail(first.where, "expected a resource id" + Found(first));
        const uint16_t id = ResourceId();
        Token type = src_.Next();
        if (type.kind != Tok::Ident) Fail(type.where, "expected a resource type" + Found(type));
        SkipMemoryOptions();
        if (type.text == "DIALOG")
            Dialog(id, type.where);
        else if (type.text == "MENU")
            Menu(id, type.where);
        else if (type.text == "BITMAP" || type.text == "ICON")
            Image(id, type.text == "ICON", type.where);
        else if (type.text == "RCDATA")
            RcData(id, type.where);
        else
            Fail(type.where, "unknown or unsupported resource type '" + type.text + "'");
    }

    void StringTable() {
        SkipMemoryOptions();
        while (IsWord(src_.Peek(), "LANGUAGE") || IsWord(src_.Peek(), "CHARACTERISTICS") ||
               IsWord(src_.Peek(), "VERSION")) {
            const bool language = IsWord(src_.Next(), "LANGUAGE");
            Expr();
            if (language) {
                Comma();
                Expr();
            }
        }
        Begin();
        while (!AtEnd()) {
            const std::string where = src_.Peek().where;
            const uint16_t id = static_cast<uint16_t>(Ranged(0, 65535, "string id"));
            AcceptPunct(",");
            std::u16string text = StringValue("a string");
            if (strings_.count(id))
                Fail(where, "string " + std::to_string(id) + " is already defined at " +
                                strings_[id].second);
            strings_[id] = {text, where};
        }
        src_.Next();
    }

    void Image(uint16_t id, bool icon, const std::string& where) {
        Token file = Expect(Tok::String, "an image file name");
        const std::string path = FindImage(file.bytes, file.where);
        std::vector<uint8_t> dib;
        std::string error;
        if (!(icon ? ImageToIcon(path, &dib, &error) : ImageToBitmap(path, &dib, &error)))
            Fail(file.where, error);
        Add(icon ? kIcon : kBitmap, id, std::move(dib), where);
    }

    void RcData(uint16_t id, const std::string& where) {
        Writer w;
        if (src_.Peek().kind == Tok::String) {
            Token file = src_.Next();
            const std::string path = FindImage(file.bytes, file.where);
            std::ifstream in(path, std::ios::binary);
            w.b.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            Add(kRcData, id, std::move(w.b), where);
            return;
        }
        Begin();
        while (!AtEnd()) {
            const Token& t = src_.Peek();
            if (t.kind == Tok::String) {
                Token s = src_.Next();
                if (s.wide)
                    for (char16_t c : s.str) w.U16(c);
                else
                    w.b.insert(w.b.end(), s.bytes.begin(), s.bytes.end());
            } else {
                const bool wide = t.kind == Tok::Number && t.wide;
                const std::string at = t.where;
                const int64_t v = Expr();
                if (wide) {
                    if (v < -2147483648LL || v > 0xFFFFFFFFLL)
                        Fail(at, "number out of range for a DWORD");
                    w.U32(static_cast<uint32_t>(v));
                } else {
                    if (v < -32768 || v > 65535)
                        Fail(at, "number out of range for a WORD: " + std::to_string(v));
                    w.U16(static_cast<uint32_t>(v) & 0xFFFF);
                }
            }
            if (!AcceptPunct(",")) {
                if (!AtEnd()) Fail(src_.Peek().where, "expected ',' or END" + Found(src_.Peek()));
            }
        }
        src_.Next();
        Add(kRcData, id, std::move(w.b), where);
    }

    // MENU: POPUP, MENUITEM and MENUITEM SEPARATOR.
    void Menu(uint16_t id, const std::string& where) {
        while (IsWord(src_.Peek(), "LANGUAGE")) {
            src_.Next();
            Expr();
            Comma();
            Expr();
        }
        Begin();
        std::vector<MenuItem> items = MenuItems(0);
        Writer w;
        w.U16(0);  // version
        w.U16(0);  // header size
        WriteMenuItems(w, items);
        Add(kMenu, id, std::move(w.b), where);
    }

    uint16_t MenuOptions() {
        uint16_t flags = 0;
        while (true) {
            AcceptPunct(",");
            const Token& t = src_.Peek();
            if (t.kind != Tok::Ident) break;
            if (t.text == "CHECKED")
                flags |= MF_CHECKED;
            else if (t.text == "GRAYED")
                flags |= MF_GRAYED;
            else if (t.text == "INACTIVE")
                flags |= MF_INACTIVE;
            else if (t.text == "MENUBARBREAK")
                flags |= MF_MENUBARBREAK;
            else if (t.text == "MENUBREAK")
                flags |= MF_MENUBREAK;
            else if (t.text == "HELP")
                flags |= MF_HELP;
            else
                break;
            src_.Next();
        }
        return flags;
    }

    std::vector<MenuItem> MenuItems(int depth) {
        if (depth > 16) Fail(src_.Peek().where, "menus nested too deeply");
        std::vector<MenuItem> items;
        while (!AtEnd()) {
            Token t = src_.Next();
            MenuItem m;
            if (IsWord(t, "POPUP")) {
                m.popup = true;
                m.text = StringValue("the popup's text");
                m.flags = MenuOptions();
                Begin();
                m.children = MenuItems(depth + 1);
                if (m.children.empty()) Fail(t.where, "empty POPUP");
            } else if (IsWord(t, "MENUITEM")) {
                if (IsWord(src_.Peek(), "SEPARATOR")) {
                    src_.Next();
                } else {
                    m.text = StringValue("the item's text");
                    Comma();
                    m.id = ControlId();
                    m.flags = MenuOptions();
                }
            } else {
                Fail(t.where, "unknown keyword '" + t.text + "' in MENU");
            }
            items.push_back(std::move(m));
        }
        src_.Next();
        return items;
    }

    // DIALOG x, y, cx, cy with its options and controls.
    void Dialog(uint16_t id, const std::string& where) {
        int64_t x = Coordinate();
        Comma();
        int64_t y = Coordinate();
        Comma();
        int64_t cx = Coordinate();
        Comma();
        int64_t cy = Coordinate();
        bool haveStyle = false, haveCaption = false, haveFont = false;
        uint32_t style = 0, exStyle = 0;
        std::u16string caption, fontFace;
        uint16_t fontSize = 0;
        NameOrId menu, cls;
        while (true) {
            Token t = src_.Peek();
            if (IsWord(t, "BEGIN") || IsPunct(t, "{")) break;
            if (t.kind == Tok::End) Fail(t.where, "expected BEGIN but the file ended");
            src_.Next();
            if (IsWord(t, "STYLE")) {
                style = Style(0);
                haveStyle = true;
            } else if (IsWord(t, "EXSTYLE")) {
                exStyle = Style(0);
            } else if (IsWord(t, "CAPTION")) {
                caption = StringValue("the caption");
                haveCaption = true;
            } else if (IsWord(t, "FONT")) {
                fontSize = static_cast<uint16_t>(Ranged(0, 65535, "font size"));
                Comma();
                fontFace = StringValue("the font's face name");
                haveFont = true;
            } else if (IsWord(t, "MENU")) {
                menu.isId = true;
                menu.id = ResourceId();
            } else if (IsWord(t, "CLASS")) {
                cls.name = StringValue("the class name");
            } else if (IsWord(t, "LANGUAGE")) {
                Expr();
                Comma();
                Expr();
            } else if (IsWord(t, "CHARACTERISTICS") || IsWord(t, "VERSION")) {
                Expr();
            } else {
                Fail(t.where, "unknown keyword '" + t.text + "' in DIALOG");
            }
        }
        Begin();
        if (!haveStyle) style = 0x80880000;    // WS_POPUP | WS_BORDER | WS_SYSMENU
        if (haveCaption) style |= 0x00C00000;  // WS_CAPTION
        if (haveFont) style |= 0x40;           // DS_SETFONT
        std::vector<Control> controls;
        while (!AtEnd()) controls.push_back(ParseControl());
        src_.Next();
        if (controls.size() > 0xFFFF) Fail(where, "too many controls");

        Writer w;
        w.U32(style);
        w.U32(exStyle);
        w.U16(static_cast<uint32_t>(controls.size()));
        for (int64_t v : {x, y, cx, cy}) w.U16(static_cast<uint32_t>(v) & 0xFFFF);
        menu.Write(w);
        cls.Write(w);
        w.Str(caption);
        if (style & 0x40) {
            w.U16(fontSize);
            w.Str(fontFace);
        }
        for (const Control& c : controls) {
            w.AlignTo(4);
            w.U32(c.style);
            w.U32(c.exStyle);
            for (int64_t v : {c.x, c.y, c.cx, c.cy}) w.U16(static_cast<uint32_t>(v) & 0xFFFF);
            w.U16(c.id);
            c.cls.Write(w);
            c.text.Write(w);
            w.U16(0);  // no creation data
        }
        Add(kDialog, id, std::move(w.b), where);
    }

    static NameOrId ClassFor(const std::u16string& name) {
        static const std::map<std::u16string, uint16_t> ordinals = {
            {u"button", 0x80},  {u"edit", 0x81},      {u"static", 0x82},
            {u"listbox", 0x83}, {u"scrollbar", 0x84}, {u"combobox", 0x85}};
        std::u16string lower;
        for (char16_t c : name)
            lower.push_back(c < 128 ? static_cast<char16_t>(std::tolower(c)) : c);
        NameOrId n;
        if (auto it = ordinals.find(lower); it != ordinals.end()) {
            n.isId = true;
            n.id = it->second;
        } else {
            n.name = name;
        }
        return n;
    }

    static NameOrId Ordinal(uint16_t id) {
        NameOrId n;
        n.isId = true;
        n.id = id;
        return n;
    }

    // Text of a control: a string, or a number (a resource id, as for
    // pictures).
    NameOrId ControlText() {
        if (src_.Peek().kind == Tok::String) {
            NameOrId n;
            n.name = src_.Next().str;
            return n;
        }
        return Ordinal(static_cast<uint16_t>(Ranged(0, 65535, "control text id")));
    }

    void Rect(Control& c, bool sizeOptional = false) {
        c.x = Coordinate();
        Comma();
        c.y = Coordinate();
        if (sizeOptional && !IsPunct(src_.Peek(), ",")) return;
        Comma();
        c.cx = Coordinate();
        Comma();
        c.cy = Coordinate();
    }

    void OptionalStyles(Control& c) {
        if (AcceptPunct(",")) {
            c.style = Style(c.style);
            if (AcceptPunct(",")) c.exStyle = Style(0);
        }
    }

    Control ParseControl() {
        Token t = src_.Next();
        if (t.kind != Tok::Ident) Fail(t.where, "expected a control" + Found(t));
        constexpr uint32_t kChild = 0x50000000;  // WS_CHILD | WS_VISIBLE
        constexpr uint32_t kTab = 0x00010000, kGroup = 0x00020000, kBorder = 0x00800000;
        struct Kind {
            const char* word;
            uint16_t cls;
            uint32_t style;
            bool hasText;
        };
        static const Kind kinds[] = {
            {"LTEXT", 0x82, kChild | kGroup | 0x0, true},
            {"RTEXT", 0x82, kChild | kGroup | 0x2, true},
            {"CTEXT", 0x82, kChild | kGroup | 0x1, true},
            {"PUSHBUTTON", 0x80, kChild | kTab | 0x0, true},
            {"DEFPUSHBUTTON", 0x80, kChild | kTab | 0x1, true},
            {"CHECKBOX", 0x80, kChild | kTab | 0x2, true},
            {"AUTOCHECKBOX", 0x80, kChild | kTab | 0x3, true},
            {"RADIOBUTTON", 0x80, kChild | kTab | 0x4, true},
            {"AUTORADIOBUTTON", 0x80, kChild | kTab | 0x9, true},
            {"GROUPBOX", 0x80, kChild | 0x7, true},
            {"EDITTEXT", 0x81, kChild | kTab | kBorder, false},
            {"LISTBOX", 0x83, kChild | kBorder | 0x1, false},
            {"COMBOBOX", 0x85, kChild | kTab | 0x1, false},
            {"SCROLLBAR", 0x84, kChild | 0x0, false},
        };
        Control c;
        if (t.text == "CONTROL") {
            c.text = ControlText();
            Comma();
            c.id = ControlId();
            Comma();
            Token cls = src_.Next();
            if (cls.kind == Tok::String)
                c.cls = ClassFor(cls.str);
            else if (cls.kind == Tok::Ident) {
                std::u16string name(cls.text.begin(), cls.text.end());
                c.cls = ClassFor(name);
                if (!c.cls.isId) Fail(cls.where, "unknown control class '" + cls.text + "'");
            } else {
                Fail(cls.where, "expected a class name" + Found(cls));
            }
            Comma();
            c.style = Style(kChild);
            Comma();
            Rect(c);
            if (AcceptPunct(",")) c.exStyle = Style(0);
            return c;
        }
        if (t.text == "ICON") {
            c.text = ControlText();
            Comma();
            c.id = ControlId();
            Comma();
            c.cls = Ordinal(0x82);
            c.style = kChild | 0x3;  // SS_ICON
            Rect(c, true);
            OptionalStyles(c);
            return c;
        }
        for (const Kind& k : kinds) {
            if (t.text != k.word) continue;
            if (k.hasText) {
                c.text = ControlText();
                Comma();
            }
            c.id = ControlId();
            Comma();
            c.cls = Ordinal(k.cls);
            c.style = k.style;
            Rect(c);
            OptionalStyles(c);
            return c;
        }
        Fail(t.where, "unknown keyword '" + t.text + "' in DIALOG");
    }

    Source& src_;
    const Options& options_;
    std::vector<Resource>* out_;
    std::map<uint16_t, std::pair<std::u16string, std::string>> strings_;
};

bool Run(const std::function<void(Source&)>& load, const Options& options,
         std::vector<Resource>* out, std::string* error) {
    out->clear();
    try {
        Source src(options);
        load(src);
        Parser parser(src, options, out);
        parser.Run();
        parser.FlushStrings();
        return true;
    } catch (const Failure& f) {
        *error = f.message;
        out->clear();
        return false;
    }
}

}  // namespace

bool Compile(const std::vector<std::string>& files, const Options& options,
             std::vector<Resource>* out, std::string* error) {
    // Files are read one after another as a single script, so string tables
    // merge and ids must be unique across them; macros carry over.
    std::vector<std::string> reversed(files.rbegin(), files.rend());
    return Run(
        [&](Source& src) {
            for (const std::string& f : reversed) src.PushFile(f, "");
        },
        options, out, error);
}

bool CompileText(const std::string& text, const std::string& name, const Options& options,
                 std::vector<Resource>* out, std::string* error) {
    return Run([&](Source& src) { src.PushText(text, name); }, options, out, error);
}

std::string WriteTable(const std::vector<Resource>& resources, const std::string& tableName) {
    std::ostringstream s;
    s << "// Generated by the resource compiler; do not edit.\n"
         "#include \"platform/res/restable.h\"\n\n";
    s << "namespace {\n";
    for (size_t i = 0; i < resources.size(); ++i) {
        const Resource& r = resources[i];
        if (r.data.empty()) continue;
        s << "// " << r.origin << "\n";
        s << "alignas(4) const unsigned char r" << i << "[] = {";
        for (size_t k = 0; k < r.data.size(); ++k) {
            if (k % 16 == 0) s << "\n   ";
            s << " " << static_cast<unsigned>(r.data[k]) << ",";
        }
        s << "\n};\n";
    }
    s << "}  // namespace\n\n";
    s << "extern const ResourceEntry " << tableName << "[];\n";
    s << "const ResourceEntry " << tableName << "[] = {\n";
    for (size_t i = 0; i < resources.size(); ++i) {
        const Resource& r = resources[i];
        s << "    {" << r.type << ", " << r.id << ", "
          << (r.data.empty() ? std::string("nullptr") : "r" + std::to_string(i)) << ", "
          << r.data.size() << "},\n";
    }
    s << "    {0, 0, nullptr, 0},\n};\n";
    return s.str();
}

}  // namespace rc
