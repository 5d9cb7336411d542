// SPDX-License-Identifier: MIT
// The resource compiler's token source: the preprocessor over the lexer
// (files, #include, #define, #if) with macros expanded.
#pragma once
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/rc/lexer.h"
#include "tools/rc/rc.h"

namespace rc {

// Feeds the parser one token stream out of nested files. files_ is a stack whose top is the file
// being read, and queue_ holds expanded tokens not yet taken. Peek calls Fill when the queue runs
// dry; Fill reads lines from the top file, passes directives to Directive, expands an ordinary
// line into the queue and pops a file at its end. Directive changes what later lines see: the
// macros, the open conditions and, through PushFile, the stack itself.
class Source {
public:
    explicit Source(const Options& options) : options_(options) {}

    void PushFile(const std::string& path, const std::string& from) {
        std::ifstream in(path, std::ios::binary);
        // from is the place of the #include; when it is empty the error names the path itself.
        if (!in) Fail(from.empty() ? path : from, "cannot read " + path);
        std::ostringstream s;
        s << in.rdbuf();
        PushText(s.str(), path);
    }

    void PushText(const std::string& text, const std::string& name) {
        // The limit also ends a file that includes itself. Frames sit behind pointers so that the
        // reference Fill holds stays valid when an #include makes files_ grow.
        if (files_.size() > 32) Fail(name, "#include nested too deeply");
        files_.push_back(std::make_unique<Frame>(Frame{Lexer(text, name), {}}));
    }

    // The next token (macros expanded); Tok::End at the end of all input.
    Token Next() {
        // Copied before the erase, which invalidates the reference Peek gave. Callers must finish
        // with such a reference before they call Next.
        Token t = Peek();
        queue_.erase(queue_.begin());
        return t;
    }

    const Token& Peek() {
        // A loop, because a line may expand to nothing, as with an empty macro. Once the input is
        // used up, an End token is queued whenever the queue is empty, so End can be read
        // repeatedly.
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
            // Nesting beyond 32 levels is taken for recursion, such as A defined as B and B as A.
            if (depth > 32) Fail(t.where, "macro " + t.text + " expands into itself");
            std::vector<Token> body = it->second;
            // Tokens from a macro take the position of its use, so an error names the line that
            // used it and not the #define.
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
                // Conditions belong to a file, so an #if must be closed in the file that opened
                // it.
                if (!f.conditions.empty()) Fail(f.lexer.Where(), "missing #endif");
                // Errors at the end of input name the line of the last token.
                if (lastWhere_.empty()) lastWhere_ = f.lexer.Where();
                files_.pop_back();
                continue;
            }
            if (!directive.empty()) {
                // Directives are passed on even in skipped text, since a nested #if there must
                // still be matched with its #endif.
                Directive(f, directive, rest,
                          f.lexer.File() + ":" + std::to_string(f.lexer.DirectiveLine()));
                continue;
            }
            if (!Active(f) || tokens.empty()) continue;
            auto expanded = Expand(tokens);
            queue_.insert(queue_.end(), expanded.begin(), expanded.end());
            lastWhere_ = tokens.back().where;
            // Returning after one line keeps CurrentFile in step with the tokens just queued.
            return true;
        }
        return false;
    }

    int64_t EvalCondition(const std::string& rest, const std::string& where) {
        // defined(X) and defined X first, then macros, then a constant expression.
        std::vector<Token> raw = Lexer::LexText(rest, where), resolved;
        for (size_t i = 0; i < raw.size(); ++i) {
            // Handled before Expand, which would replace the name being asked about: with X
            // defined as 5, defined(X) would turn into defined(5).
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
        // Leftover tokens, as in 1 2, mean that the expression stopped early.
        if (pos != tokens.size()) Fail(where, "bad #if condition");
        return v;
    }

    static int64_t ConditionExpr(const std::vector<Token>& t, size_t* pos,
                                 const std::string& where) {
        // The lambda takes itself as a parameter so that unary operators can recurse, and pos is
        // shared with the nested call for parentheses. Binary operators have equal rank and group
        // from the left: 6 & 3 + 1 is (6 & 3) + 1 = 3.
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
            // In skipped text the condition is not evaluated, so it cannot fail there; false is
            // pushed to keep the nesting.
            f.conditions.push_back(Active(f) ? EvalCondition(rest, where) != 0 : false);
            return;
        }
        if (name == "else" || name == "elif") {
            if (f.conditions.empty()) Fail(where, "#" + name + " without #if");
            // Taken only when the #if branch was not (single #elif level).
            const bool was = f.conditions.back();
            f.conditions.pop_back();
            // With this #if's own entry popped, Active looks at the enclosing ones alone, so an
            // #else inside a skipped block stays skipped.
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
        // Past this point directives act only in taken text, so an #error or an unknown directive
        // in a skipped block is ignored.
        if (!Active(f)) return;
        if (name == "define") {
            std::vector<Token> t = Lexer::LexText(rest, where);
            if (t.empty() || t[0].kind != Tok::Ident) Fail(where, "#define without a name");
            // A function-like macro has "(" right after the name.
            const size_t after = rest.find(t[0].text) + t[0].text.size();
            if (after < rest.size() && rest[after] == '(')
                Fail(where, "function-like macros are not supported");
            // The body is stored unexpanded and looked up at use, so a macro may refer to one
            // defined later. A repeated #define replaces the earlier body.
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
            // A quoted name is tried beside the including file first; the <> form goes straight to
            // the include directories.
            if (!system) dirs.push_back(DirOf(f.lexer.File()));
            dirs.insert(dirs.end(), options_.includeDirs.begin(), options_.includeDirs.end());
            for (const std::string& d : dirs) {
                const std::string path = file.size() && file[0] == '/' ? file : d + "/" + file;
                if (FileExists(path)) {
                    // The new file goes on top of the stack, so its lines are read before the rest
                    // of this one.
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
    // Kept when a file ends, so a #define holds in the files read after it.
    std::map<std::string, std::vector<Token>> macros_;
    std::string lastWhere_;
};

}  // namespace rc
