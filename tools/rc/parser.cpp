// SPDX-License-Identifier: MIT
// The resource compiler's parser: statements of a script to resources
// (dialogs, menus, string tables, bitmaps and icons, RCDATA).
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "platform/api/user.h"
#include "tools/rc/compiler.h"
#include "tools/rc/preprocessor.h"
#include "tools/rc/rc.h"
#include "tools/rc/writer.h"

namespace rc {

namespace {

// Reads a script as one stream of tokens by recursive descent and appends finished resources to
// out_. Run takes statements until the input ends; Statement picks the method for the resource
// type, which consumes its tokens, builds the binary form and hands it to Add. Strings take
// another path: StringTable gathers them in strings_, and FlushStrings must follow Run to turn
// them into resources. The language travels in the shared language_, which Add reads, so it has to
// be set before a resource is added.
class Parser {
public:
    Parser(Source& src, const Options& options, std::vector<Resource>* out)
        : src_(src), options_(options), out_(out) {}

    void Run() {
        while (src_.Peek().kind != Tok::End) Statement();
    }

    // Adds the merged string tables as blocks of 16 counted strings.
    // Each language has blocks of its own.
    void FlushStrings() {
        std::map<std::pair<uint16_t, uint16_t>,
                 std::vector<std::pair<uint16_t, const std::u16string*>>>
            blocks;  // (language, block) -> its strings
        for (const auto& [key, entry] : strings_) {
            const auto& [language, id] = key;
            // Block numbers start at 1 and the low four bits of the id pick the slot: id 37 gives
            // block (37 >> 4) + 1 = 3 and slot 37 & 15 = 5. The text is kept as a pointer into
            // strings_, which must not change until the blocks are written.
            blocks[{language, static_cast<uint16_t>((id >> 4) + 1)}].push_back({id, &entry.first});
        }
        for (const auto& [key, entries] : blocks) {
            Writer w;
            // Slots without a string stay empty and are written as a bare length of 0, so a reader
            // can step over them to the slot it wants.
            std::u16string slots[16];
            for (const auto& [id, text] : entries) slots[id & 15] = *text;
            for (const auto& s : slots) {
                w.U16(static_cast<uint32_t>(s.size()));
                for (char16_t c : s) w.U16(c);
            }
            // Add files the block under language_, so that is switched first. The block's origin
            // is that of its lowest id, since strings_ is walked in key order.
            language_ = key.first;
            Add(kString, key.second, std::move(w.b),
                strings_.at({key.first, entries.front().first}).second);
        }
    }

private:
    // --- helpers ---
    Token Expect(Tok kind, const char* what) {
        Token t = src_.Next();
        if (t.kind != kind) Fail(t.where, std::string("expected ") + what + Found(t));
        return t;
    }
    // Supplies the second half of an "expected ..." message; a string is named by its kind, not
    // quoted.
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
    // Takes the token if it matches and otherwise leaves it for the caller, which is how optional
    // commas are read. Comma is the strict form that fails.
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
    // BEGIN and { are interchangeable, as are END and } in AtEnd, and the two styles need not
    // match within one block.
    void Begin() {
        Token t = src_.Next();
        if (!(IsWord(t, "BEGIN") || IsPunct(t, "{"))) Fail(t.where, "expected BEGIN" + Found(t));
    }
    // Looks without consuming, so the caller takes the END itself after its loop. Failing at the
    // end of input is what stops those loops on a script with no END.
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
            // Source has expanded macros by now, so a #define wins over a built-in constant of the
            // same name.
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
        // Unary operators take a Primary, not an Expr, so they bind tighter than the binary ones:
        // -1 + 3 is 2, not -4.
        if (IsPunct(t, "-")) return -Primary();
        if (IsPunct(t, "~")) return ~Primary();
        Fail(t.where, "expected a number" + Found(t));
    }
    // The binary operators share one precedence and group from the left, so 1 | 2 + 1 is (1 | 2) +
    // 1 = 4, where C++ would give 3. Reading stops at the first other token, such as a comma, and
    // leaves it in place.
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
        // Copied before Expr moves on, so the message points at the start of the expression. Both
        // bounds are inclusive.
        const std::string where = src_.Peek().where;
        int64_t v = Expr();
        if (v < lo || v > hi)
            Fail(where, std::string(what) + " out of range: " + std::to_string(v));
        return v;
    }
    int64_t Coordinate() { return Ranged(-32768, 32767, "coordinate"); }
    // Negative ids are accepted and wrap to 16 bits, so the customary -1 is stored as 0xFFFF, the
    // same id as 65535.
    uint16_t ControlId() { return static_cast<uint16_t>(Ranged(-32768, 65535, "control id")); }
    uint16_t ResourceId() { return static_cast<uint16_t>(Ranged(1, 65535, "resource id")); }

    // A style list: items joined by "|", "NOT x" clears bits of the default.
    uint32_t Style(uint32_t base) {
        // Items are read with Primary so that the | is left for this loop, which looks for NOT
        // after it. Clearing comes last, so NOT wins in whatever order the items stand: with base
        // 0x50000000, the list 0x1 | NOT 0x10000000 gives 0x40000001.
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

    // Adds a resource in the language in force (language_).
    void Add(uint16_t type, uint16_t id, std::vector<uint8_t> data, const std::string& where) {
        // Type, id and language form the key together: an id may be used again for another type or
        // language, but a repeat of the three is an error that names the earlier place.
        for (const Resource& r : *out_)
            if (r.type == type && r.id == id && r.language == language_)
                Fail(where, "resource " + std::to_string(id) +
                                " of this type is already defined at " + r.origin);
        out_->push_back(Resource{type, id, std::move(data), where, language_});
    }

    // LANGUAGE primary, sub: a LANGID.
    uint16_t LanguageValue() {
        const int64_t primary = Ranged(0, 0x3FF, "primary language");
        Comma();
        const int64_t sub = Ranged(0, 0x3F, "sublanguage");
        // The sublanguage takes the top six bits: primary 9 with sub 1 is 1 << 10 | 9 = 0x409. The
        // two ranges above make the result fit 16 bits.
        return static_cast<uint16_t>(sub << 10 | primary);
    }

    // A LANGUAGE statement on its own applies to the rest of its file;
    // another file starts in the default language again.
    void StartStatement() {
        const std::string file = src_.CurrentFile();
        if (file != fileLanguageFile_) fileLanguage_ = kDefaultLanguage;
        // Setting it afresh for each statement confines a LANGUAGE inside a DIALOG, MENU,
        // STRINGTABLE or RCDATA to that one resource or table.
        language_ = fileLanguage_;
    }

    std::string FindImage(const std::string& name, const std::string& where) {
        if (!name.empty() && name[0] == '/') return name;
        // The directory of the script that names the image is tried before the include
        // directories. CurrentFile has to be asked before more tokens are peeked, as a peek may
        // open or close a file.
        std::vector<std::string> dirs{DirOf(src_.CurrentFile())};
        dirs.insert(dirs.end(), options_.includeDirs.begin(), options_.includeDirs.end());
        for (const std::string& d : dirs)
            if (FileExists(d + "/" + name)) return d + "/" + name;
        Fail(where, "cannot find image file " + name);
    }

    // --- statements ---
    void Statement() {
        // Copied, because later reads change the queue. The peek also makes CurrentFile name the
        // file this statement starts in, which StartStatement relies on.
        Token first = src_.Peek();
        StartStatement();
        if (IsWord(first, "STRINGTABLE")) {
            src_.Next();
            StringTable();
            return;
        }
        if (IsWord(first, "LANGUAGE")) {
            src_.Next();
            fileLanguage_ = LanguageValue();
            fileLanguageFile_ = src_.CurrentFile();
            return;
        }
        // A name may open a statement if it is a built-in constant used as an id. Other words are
        // reported here as unknown keywords, which says more than a complaint about the id would.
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

    // LANGUAGE, CHARACTERISTICS and VERSION before a STRINGTABLE's or an
    // RCDATA's BEGIN; the language is kept, the others are read past.
    void OptionalStatements() {
        while (IsWord(src_.Peek(), "LANGUAGE") || IsWord(src_.Peek(), "CHARACTERISTICS") ||
               IsWord(src_.Peek(), "VERSION")) {
            // The loop condition has limited the word already, so anything but LANGUAGE is
            // followed by a single value to discard.
            if (IsWord(src_.Next(), "LANGUAGE"))
                language_ = LanguageValue();
            else
                Expr();
        }
    }

    void StringTable() {
        SkipMemoryOptions();
        OptionalStatements();
        Begin();
        while (!AtEnd()) {
            const std::string where = src_.Peek().where;
            const uint16_t id = static_cast<uint16_t>(Ranged(0, 65535, "string id"));
            // The comma is optional, so 5, "a" and 5 "a" read alike.
            AcceptPunct(",");
            std::u16string text = StringValue("a string");
            // The language is part of the key, so translations can share an id. Within one
            // language a repeated id fails even when the text is the same and the tables are in
            // different files, since strings_ lives through the whole run.
            const std::pair<uint16_t, uint16_t> key{language_, id};
            if (strings_.count(key))
                Fail(where, "string " + std::to_string(id) + " is already defined at " +
                                strings_[key].second);
            strings_[key] = {text, where};
        }
        src_.Next();
    }

    void Image(uint16_t id, bool icon, const std::string& where) {
        Token file = Expect(Tok::String, "an image file name");
        const std::string path = FindImage(file.bytes, file.where);
        std::vector<uint8_t> dib;
        std::string error;
        // The converters report through error, so the message is tied to the file name's position
        // here. The origin stored with the resource is that of the type keyword instead.
        if (!(icon ? ImageToIcon(path, &dib, &error) : ImageToBitmap(path, &dib, &error)))
            Fail(file.where, error);
        Add(icon ? kIcon : kBitmap, id, std::move(dib), where);
    }

    void RcData(uint16_t id, const std::string& where) {
        Writer w;
        // A string right after the type names a file whose bytes become the data. Inline data
        // therefore needs a BEGIN before its first string.
        if (src_.Peek().kind == Tok::String) {
            Token file = src_.Next();
            const std::string path = FindImage(file.bytes, file.where);
            std::ifstream in(path, std::ios::binary);
            w.b.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            Add(kRcData, id, std::move(w.b), where);
            return;
        }
        OptionalStatements();
        Begin();
        while (!AtEnd()) {
            const Token& t = src_.Peek();
            if (t.kind == Tok::String) {
                Token s = src_.Next();
                // Strings go in without a length or terminator: a wide one as 16-bit units, a
                // plain one as its bytes. A script that wants a trailing zero has to spell it out.
                if (s.wide)
                    for (char16_t c : s.str) w.U16(c);
                else
                    w.b.insert(w.b.end(), s.bytes.begin(), s.bytes.end());
            } else {
                // The first token settles the width: a wide number makes the value four bytes,
                // anything else two. The width and position are copied before Expr, as t refers to
                // a queue entry that Expr consumes.
                const bool wide = t.kind == Tok::Number && t.wide;
                const std::string at = t.where;
                const int64_t v = Expr();
                if (wide) {
                    if (v < -2147483648LL || v > 0xFFFFFFFFLL)
                        Fail(at, "number out of range for a DWORD");
                    w.U32(static_cast<uint32_t>(v));
                } else {
                    // Signed and unsigned readings are both allowed, so -1 and 65535 both store
                    // 0xFFFF.
                    if (v < -32768 || v > 65535)
                        Fail(at, "number out of range for a WORD: " + std::to_string(v));
                    w.U16(static_cast<uint32_t>(v) & 0xFFFF);
                }
            }
            // A comma may also stand before END, since the loop test then finds the end. Two items
            // with no comma between them are an error.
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
            language_ = LanguageValue();
        }
        Begin();
        // BEGIN is consumed by the caller and the matching END by MenuItems, here and for nested
        // popups.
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
            // Commas are skipped if present, so CHECKED GRAYED and CHECKED, GRAYED both give
            // MF_CHECKED | MF_GRAYED. The first token that is no option stays in the stream, as it
            // belongs to the caller.
            AcceptPunct(",");
            const Token& t = src_.Peek();
            if (t.kind != Tok::Ident) break;
            if (t.text == "CHECKED")
                flags |= MF_CHECKED;
            else if (t.text == "GRAYED")
                flags |= MF_GRAYED;
            else if (t.text == "INACTIVE")
                flags |= MF_DISABLED;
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
        // Depths 0 to 16 are accepted; the limit bounds the recursion.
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
                // A separator is an item left at its defaults, with no text, id or options read
                // for it.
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
        // The options come in any order, and a repeated one replaces the earlier value. BEGIN is
        // left in place for the call after the loop.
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
                language_ = LanguageValue();
            } else if (IsWord(t, "CHARACTERISTICS") || IsWord(t, "VERSION")) {
                Expr();
            } else {
                Fail(t.where, "unknown keyword '" + t.text + "' in DIALOG");
            }
        }
        Begin();
        // The default applies when no STYLE was given, whereas the caption and font bits are added
        // to an explicit style too.
        if (!haveStyle) style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        if (haveCaption) style |= WS_CAPTION;
        if (haveFont) style |= DS_SETFONT;
        std::vector<Control> controls;
        while (!AtEnd()) controls.push_back(ParseControl());
        src_.Next();
        if (controls.size() > 0xFFFF) Fail(where, "too many controls");

        Writer w;
        // The order of the header fields is fixed. The control count comes before the controls,
        // which is why they are all parsed before anything is written.
        w.U32(style);
        w.U32(exStyle);
        w.U16(static_cast<uint32_t>(controls.size()));
        // The mask stores negative coordinates in two's complement: -5 becomes 0xFFFB.
        for (int64_t v : {x, y, cx, cy}) w.U16(static_cast<uint32_t>(v) & 0xFFFF);
        menu.Write(w);
        cls.Write(w);
        w.Str(caption);
        // The test is on the style bit and not on haveFont, because STYLE can set DS_SETFONT by
        // itself. A size of 0 and an empty face name are then written, so a reader finds the
        // fields the bit promises.
        if (style & DS_SETFONT) {
            w.U16(fontSize);
            w.Str(fontFace);
        }
        for (const Control& c : controls) {
            // A control record starts on a four-byte boundary. The texts before it vary in length,
            // so the padding is needed ahead of the first record as well.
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
        // The lookup ignores ASCII case, so Button and BUTTON both give 0x80; a class not in the
        // list keeps its name as written. The test for c < 128 keeps other characters out of
        // std::tolower, whose argument must fit an unsigned char.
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
        // With no comma here, cx and cy keep their defaults. A comma commits the script to both,
        // so styles can follow only after a size.
        if (sizeOptional && !IsPunct(src_.Peek(), ",")) return;
        Comma();
        c.cx = Coordinate();
        Comma();
        c.cy = Coordinate();
    }

    void OptionalStyles(Control& c) {
        // The first list edits the style the control already has, so NOT WS_TABSTOP drops that
        // default. The second is an extended style built from 0; position tells the two apart, so
        // it cannot be given alone.
        if (AcceptPunct(",")) {
            c.style = Style(c.style);
            if (AcceptPunct(",")) c.exStyle = Style(0);
        }
    }

    Control ParseControl() {
        Token t = src_.Next();
        if (t.kind != Tok::Ident) Fail(t.where, "expected a control" + Found(t));
        constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
        constexpr uint32_t kTab = WS_TABSTOP, kGroup = WS_GROUP, kBorder = WS_BORDER;
        struct Kind {
            const char* word;
            uint16_t cls;
            uint32_t style;
            bool hasText;
        };
        // Keywords that share the order text, id, rectangle, styles. The cls values are the
        // ordinals that ClassFor uses, and hasText is false for controls whose line starts with
        // the id.
        static const Kind kinds[] = {
            {"LTEXT", 0x82, kChild | kGroup | SS_LEFT, true},
            {"RTEXT", 0x82, kChild | kGroup | SS_RIGHT, true},
            {"CTEXT", 0x82, kChild | kGroup | SS_CENTER, true},
            {"PUSHBUTTON", 0x80, kChild | kTab | BS_PUSHBUTTON, true},
            {"DEFPUSHBUTTON", 0x80, kChild | kTab | BS_DEFPUSHBUTTON, true},
            {"CHECKBOX", 0x80, kChild | kTab | BS_CHECKBOX, true},
            {"AUTOCHECKBOX", 0x80, kChild | kTab | BS_AUTOCHECKBOX, true},
            {"RADIOBUTTON", 0x80, kChild | kTab | BS_RADIOBUTTON, true},
            {"AUTORADIOBUTTON", 0x80, kChild | kTab | BS_AUTORADIOBUTTON, true},
            {"GROUPBOX", 0x80, kChild | BS_GROUPBOX, true},
            {"EDITTEXT", 0x81, kChild | kTab | kBorder, false},
            {"LISTBOX", 0x83, kChild | kBorder | LBS_NOTIFY, false},
            {"COMBOBOX", 0x85, kChild | kTab | CBS_SIMPLE, false},
            {"SCROLLBAR", 0x84, kChild | SBS_HORZ, false},
        };
        Control c;
        // CONTROL names its class and puts a required style ahead of the rectangle, unlike the
        // shorthand keywords, so it needs a branch of its own.
        if (t.text == "CONTROL") {
            c.text = ControlText();
            Comma();
            c.id = ControlId();
            Comma();
            Token cls = src_.Next();
            if (cls.kind == Tok::String)
                c.cls = ClassFor(cls.str);
            else if (cls.kind == Tok::Ident) {
                // A bare word has to be one of the six predefined classes; a class of another name
                // must be quoted.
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
        // Inside a dialog ICON is a static control with SS_ICON, not the resource that Statement
        // handles, and it is the one keyword whose size may be missing.
        if (t.text == "ICON") {
            c.text = ControlText();
            Comma();
            c.id = ControlId();
            Comma();
            c.cls = Ordinal(0x82);
            c.style = kChild | SS_ICON;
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

    // Held by reference, like the options, so both must outlive the parser.
    Source& src_;
    const Options& options_;
    std::vector<Resource>* out_;
    // (language, id) -> text and where it was defined.
    std::map<std::pair<uint16_t, uint16_t>, std::pair<std::u16string, std::string>> strings_;
    uint16_t language_ = kDefaultLanguage;      // of the statement being read
    uint16_t fileLanguage_ = kDefaultLanguage;  // set by a LANGUAGE statement
    std::string fileLanguageFile_;              // the file that statement is in
};

// Serves both entry points; load pushes the input before the parser starts. A Failure at any stage
// leaves out empty, not half filled, and its message in error. On success error is not touched.
bool Run(const std::function<void(Source&)>& load, const Options& options,
         std::vector<Resource>* out, std::string* error) {
    out->clear();
    try {
        Source src(options);
        load(src);
        Parser parser(src, options, out);
        parser.Run();
        // Waits for the end of the script, because a later STRINGTABLE may still add to a block.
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
            // Source reads the file pushed last, hence the reversed list: for a.rc b.rc, b.rc is
            // pushed first and a.rc is read first. The files are opened here, so an unreadable one
            // fails before parsing begins.
            for (const std::string& f : reversed) src.PushFile(f, "");
        },
        options, out, error);
}

bool CompileText(const std::string& text, const std::string& name, const Options& options,
                 std::vector<Resource>* out, std::string* error) {
    // The name serves as the file name in messages and as the base for relative image and include
    // paths.
    return Run([&](Source& src) { src.PushText(text, name); }, options, out, error);
}

}  // namespace rc
