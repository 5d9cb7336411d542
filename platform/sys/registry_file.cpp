// SPDX-License-Identifier: MIT
// The tree of the settings store and its .reg-style text form.
//
//     Windows Registry Editor Version 5.00
//
//     [HKEY_CURRENT_USER\Software\Quillane\Velmora]
//     "FontName"="Miriam"
//     "Flags"=dword:d1140040
//     "Bookmarks"=hex:05,00,09,00,00,00
//
// Text values are UTF-8 in the file and UTF-16 in memory. Data that the
// quoted form cannot carry exactly (no terminator, embedded zeros, control
// characters) is written as hex(1): so every value reads back byte for byte.
#include "platform/sys/registry_file.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "platform/sys/utf.h"

namespace {

// These three types have a spelling of their own in the file: quoted text for 1, hex: for 3 and
// dword: for 4. Another type, or data that does not suit the spelling of its type, goes out as
// hex(n): with the type number n in hex digits.
constexpr DWORD kRegSz = 1;
constexpr DWORD kRegBinary = 3;
constexpr DWORD kRegDword = 4;

// Folds by fixed ranges, one unit to one unit, so a folded name keeps its length and the result
// does not depend on the locale. Capitals outside these ranges stay as they are, so two names that
// differ only in the case of such a letter are two different names.
char16_t FoldUnit(char16_t c) {
    if (c >= u'A' && c <= u'Z') return c + 32;
    // 0xD7 is the multiplication sign, which sits among the capitals. Adding 32 would turn it into
    // 0xF7, the division sign, and make two different names equal.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    // This Cyrillic block lies 80 below its small letters, not 32: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

// Gives the first `parts` parts of a path, or the whole path if it has no more than that. For
// "A\B\C" and 2, the first search stops at 1 and steps over the backslash, the second stops at 3,
// and the result is "A\B".
std::u16string SplitJoin(const std::u16string& path, size_t parts) {
    size_t at = 0;
    for (size_t i = 0; i < parts; ++i) {
        at = path.find(u'\\', at);
        if (at == std::u16string::npos) return path;
        if (i + 1 < parts) ++at;
    }
    return path.substr(0, at);
}

// True for a key at any depth below `parent`, but not for `parent` itself. The unit after the
// prefix must be a backslash, or "a\bc" would count as lying under "a\b". The root has the empty
// path, so all but the root lie under it.
bool IsUnder(const std::u16string& folded, const std::u16string& parent) {
    if (parent.empty()) return !folded.empty();
    return folded.size() > parent.size() && folded.compare(0, parent.size(), parent) == 0 &&
           folded[parent.size()] == u'\\';
}

}  // namespace

std::u16string RegFold(const std::u16string& name) {
    std::u16string out(name);
    for (char16_t& c : out) c = FoldUnit(c);
    return out;
}

// A path with n backslashes has n + 1 parts, so the count of backslashes must stay below the
// limit, not reach it.
bool RegKeyPathFits(const std::u16string& path) {
    return path.size() <= kRegMaxKeyLength &&
           static_cast<size_t>(std::count(path.begin(), path.end(), u'\\')) < kRegMaxKeyParts;
}

// The caller folds the name first; a name with capitals in it would not be found. The pointer goes
// into `values`, so it must not be kept across a SetValue or DeleteValue on this key.
const RegValue* RegKey::FindValue(const std::u16string& folded_name) const {
    auto it = value_index_.find(folded_name);
    return it == value_index_.end() ? nullptr : &values[it->second];
}

// A value that exists under the same folded name keeps its place and the letters of its first
// name; only type and data change. A new one goes to the end, so the file lists values in the
// order they were first set.
void RegKey::SetValue(const std::u16string& name, DWORD type, std::string data) {
    std::u16string f = RegFold(name);
    auto it = value_index_.find(f);
    if (it != value_index_.end()) {
        values[it->second].type = type;
        values[it->second].data = std::move(data);
        return;
    }
    // The size before the push is the position the new value is about to get, so the index entry
    // has to be made first.
    value_index_.emplace(f, values.size());
    values.push_back(RegValue{name, f, type, std::move(data)});
}

bool RegKey::DeleteValue(const std::u16string& folded_name) {
    auto it = value_index_.find(folded_name);
    if (it == value_index_.end()) return false;
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Each value after the erased one has moved down by one, so the stored positions are wrong
    // until the index is built again.
    value_index_.clear();
    for (size_t i = 0; i < values.size(); ++i) value_index_.emplace(values[i].folded, i);
    return true;
}

// The root key, with an empty path, is there from the start, and Delete refuses to remove it.
// Values set on HKEY_CURRENT_USER itself live in it, and Find with an empty path gives it.
RegTree::RegTree() {
    keys_.push_back(RegKey{});
    Reindex();
}

// Needed after a removal, which shifts the keys behind it. Adding a key at the end needs only the
// one new entry that Create makes.
void RegTree::Reindex() {
    index_.clear();
    for (size_t i = 0; i < keys_.size(); ++i) index_[keys_[i].folded] = i;
}

// Takes a folded path. The pointer goes into `keys_` and must not be used after the tree has
// changed; look the key up again instead, as ParseValueLine does for each line.
const RegKey* RegTree::Find(const std::u16string& folded) const {
    auto it = index_.find(folded);
    return it == index_.end() ? nullptr : &keys_[it->second];
}

RegKey* RegTree::FindMutable(const std::u16string& folded) {
    auto it = index_.find(folded);
    return it == index_.end() ? nullptr : &keys_[it->second];
}

// Adds the key and whichever of its parents are missing, parents first. True means at least one
// key was added, which RegCreateKeyExW uses to decide whether to save. False covers a key that was
// there already as well as an empty or oversized path. The path must have no empty parts; JoinPath
// and ParseKeyLine see to that.
bool RegTree::Create(const std::u16string& path) {
    if (path.empty() || !RegKeyPathFits(path)) return false;
    bool created = false;
    size_t parts = static_cast<size_t>(std::count(path.begin(), path.end(), u'\\')) + 1;
    // For "A\B\C" with only "A" present, n = 1 is passed over, and n = 2 and 3 add "A\B" and
    // "A\B\C". RegSerialize relies on these parents being there when it leaves out keys without
    // values.
    for (size_t n = 1; n <= parts; ++n) {
        std::u16string prefix = SplitJoin(path, n);
        std::u16string folded = RegFold(prefix);
        if (index_.count(folded)) continue;
        index_[folded] = keys_.size();
        RegKey key;
        key.path = prefix;
        key.folded = folded;
        keys_.push_back(std::move(key));
        created = true;
    }
    return created;
}

bool RegTree::HasSubKeys(const std::u16string& folded) const {
    for (const RegKey& k : keys_)
        if (IsUnder(k.folded, folded)) return true;
    return false;
}

// Takes everything below the key along with it. RegDeleteKeyW checks HasSubKeys first and so
// refuses a key that has any, while a [-...] line in the file removes the whole branch.
void RegTree::Delete(const std::u16string& folded) {
    if (folded.empty()) return;
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(),
                               [&](const RegKey& k) {
                                   return k.folded == folded || IsUnder(k.folded, folded);
                               }),
                keys_.end());
    Reindex();
}

// ---------------------------------------------------------------- reading

namespace {

// What one run of RegParse carries from line to line. `in_key` says whether value lines have a key
// to go to. The key is remembered by its folded path, not by pointer, because later key lines add
// and remove keys in the tree.
struct Parser {
    RegTree* tree = nullptr;
    RegParseResult result;
    bool in_key = false;
    std::u16string key_folded;

    void Bad(size_t line, const char* problem) {
        // Only the first problem is kept in words, for the one report on stderr; the later ones
        // are just counted.
        if (result.bad_lines++ == 0) {
            result.first_bad_line = line;
            result.first_problem = problem;
        }
    }
};

// Only the text from the file is folded, so `prefix` must be given in small letters.
bool StartsWithNoCase(const std::string& s, size_t at, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (at + i >= s.size()) return false;
        char c = s[at + i];
        if (c >= 'A' && c <= 'Z') c += 32;
        if (c != prefix[i]) return false;
    }
    return true;
}

void SkipBlanks(const std::string& s, size_t* at) {
    while (*at < s.size() && (s[*at] == ' ' || s[*at] == '\t')) ++*at;
}

// `at` may equal the size of the string but not exceed it, or the comparison would fail even
// though nothing is left.
bool IsBlankFrom(const std::string& s, size_t at) {
    SkipBlanks(s, &at);
    return at == s.size();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One to eight hex digits from `at`.
bool ParseHexNumber(const std::string& s, size_t* at, unsigned long* value) {
    size_t digits = 0;
    *value = 0;
    // Runs over all the digits before judging their number, so nine digits are refused as a whole
    // instead of being read as eight with one left over.
    while (*at < s.size() && HexDigit(s[*at]) >= 0) {
        *value = *value * 16 + static_cast<unsigned long>(HexDigit(s[*at]));
        ++*at;
        ++digits;
    }
    return digits > 0 && digits <= 8;
}

// A quoted string from `at` (on the opening quote); \\ and \" are escapes.
bool ParseQuoted(const std::string& s, size_t* at, std::string* out) {
    if (*at >= s.size() || s[*at] != '"') return false;
    ++*at;
    out->clear();
    while (*at < s.size()) {
        char c = s[*at];
        if (c == '"') {
            ++*at;
            return true;
        }
        // A backslash before any other character stands for itself, so a hand-written "C:\temp"
        // reads as meant. The skip by two keeps an escaped quote from ending the string.
        if (c == '\\' && *at + 1 < s.size() && (s[*at + 1] == '\\' || s[*at + 1] == '"')) {
            *out += s[*at + 1];
            *at += 2;
            continue;
        }
        *out += c;
        ++*at;
    }
    return false;
}

// Reads bytes separated by commas up to the end of the line, with blanks allowed around them.
// Nothing at all is a value of zero length, which is what the writer produces for empty data. On
// false, `out` may hold the bytes read so far, and the caller must drop them.
bool ParseHexBytes(const std::string& s, size_t at, std::string* out) {
    out->clear();
    SkipBlanks(s, &at);
    if (at == s.size()) return true;
    for (;;) {
        SkipBlanks(s, &at);
        int hi = at < s.size() ? HexDigit(s[at]) : -1;
        if (hi < 0) return false;
        ++at;
        int lo = at < s.size() ? HexDigit(s[at]) : -1;
        // A single digit is a whole byte: "5,0a" gives 05 0a.
        int byte = hi;
        if (lo >= 0) {
            byte = hi * 16 + lo;
            ++at;
        }
        *out += static_cast<char>(byte);
        SkipBlanks(s, &at);
        if (at == s.size()) return true;
        if (s[at] != ',') return false;
        ++at;
        // regedit ends a wrapped line with a comma; a last comma is allowed.
        if (IsBlankFrom(s, at)) return true;
    }
}

// Builds the form in which text values are held in memory: low byte first, then a terminating zero
// unit. "A" becomes 41 00 00 00.
std::string WideBytes(const std::u16string& text) {
    std::string out;
    out.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    out += '\0';
    out += '\0';
    return out;
}

// Makes the key the target of the value lines that follow. Each refusal clears `in_key`, or the
// values below a bad key line would land in the key before it; they are counted as damaged
// instead.
void ParseKeyLine(Parser& p, const std::string& line, size_t number) {
    // The last bracket closes the line, because a key name may contain one: [HKCU\a]b] names the
    // key "a]b".
    size_t close = line.find_last_of(']');
    if (close == std::string::npos || !IsBlankFrom(line, close + 1)) {
        p.in_key = false;
        return p.Bad(number, "a key line without its closing ]");
    }
    std::string inner = line.substr(1, close - 1);
    bool remove = !inner.empty() && inner[0] == '-';
    if (remove) inner.erase(0, 1);
    size_t root_len;
    if (StartsWithNoCase(inner, 0, "hkey_current_user")) {
        root_len = 17;
    } else if (StartsWithNoCase(inner, 0, "hkcu")) {
        root_len = 4;
    } else {
        p.in_key = false;
        return p.Bad(number, "a key outside HKEY_CURRENT_USER");
    }
    std::string rest = inner.substr(root_len);
    // Without this test a root such as HKCUX would pass, as it starts with the same letters as
    // HKCU.
    if (!rest.empty() && rest[0] != '\\') {
        p.in_key = false;
        return p.Bad(number, "a key outside HKEY_CURRENT_USER");
    }
    std::u16string path = PlatUtf8ToWide(rest.empty() ? rest : rest.substr(1));
    if (!rest.empty() && (path.empty() || path.front() == u'\\' || path.back() == u'\\' ||
                          path.find(u"\\\\") != std::u16string::npos)) {
        p.in_key = false;
        return p.Bad(number, "a key path with an empty part");
    }
    if (!RegKeyPathFits(path)) {
        p.in_key = false;
        return p.Bad(number, "a key path longer than 512 characters or deeper than 32 keys");
    }
    std::u16string folded = RegFold(path);
    // A [-key] line leaves no key open, so a value line right after it counts as damage.
    if (remove) {
        p.tree->Delete(folded);
        p.in_key = false;
        return;
    }
    // For the root the path is empty and Create does nothing, but the root is in the tree anyway
    // and is found by its empty folded path.
    p.tree->Create(path);
    p.in_key = true;
    p.key_folded = folded;
}

// Handles one value, with hex values already joined from their lines by RegParse. The value is
// stored only when the whole line has been read without a problem, so a damaged line leaves an
// earlier value of that name in place.
void ParseValueLine(Parser& p, const std::string& line, size_t number) {
    size_t at = 0;
    std::string name;
    // @ stands for the value without a name, which is stored under the empty name.
    if (line[0] == '@') {
        at = 1;
    } else if (!ParseQuoted(line, &at, &name)) {
        return p.Bad(number, "a value name without its closing quote");
    }
    SkipBlanks(line, &at);
    if (at >= line.size() || line[at] != '=') return p.Bad(number, "a value without =");
    ++at;
    SkipBlanks(line, &at);
    if (!p.in_key) return p.Bad(number, "a value outside any readable key");
    RegKey* key = p.tree->FindMutable(p.key_folded);
    if (!key) return p.Bad(number, "a value outside any readable key");
    std::u16string wide_name = PlatUtf8ToWide(name);

    // "Name"=- removes the value. It is no damage if there was none.
    if (at < line.size() && line[at] == '-' && IsBlankFrom(line, at + 1)) {
        key->DeleteValue(RegFold(wide_name));
        return;
    }
    if (at < line.size() && line[at] == '"') {
        std::string text;
        if (!ParseQuoted(line, &at, &text))
            return p.Bad(number, "a text value without its closing quote");
        if (!IsBlankFrom(line, at)) return p.Bad(number, "text after a quoted value");
        key->SetValue(wide_name, kRegSz, WideBytes(PlatUtf8ToWide(text)));
        return;
    }
    if (StartsWithNoCase(line, at, "dword:")) {
        at += 6;
        unsigned long number_value = 0;
        if (!ParseHexNumber(line, &at, &number_value) || !IsBlankFrom(line, at))
            return p.Bad(number, "a dword value that is not 1 to 8 hex digits");
        std::string bytes(4, '\0');
        // Stored low byte first: dword:d1140040 becomes 40 00 14 d1. Fewer digits are filled with
        // zeros at the top.
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((number_value >> (8 * i)) & 0xFF);
        key->SetValue(wide_name, kRegDword, std::move(bytes));
        return;
    }
    if (StartsWithNoCase(line, at, "hex")) {
        at += 3;
        DWORD type = kRegBinary;
        if (at < line.size() && line[at] == '(') {
            ++at;
            // The type is in hex too, as the writer prints it with %x: hex(b): is type 11.
            unsigned long t = 0;
            if (!ParseHexNumber(line, &at, &t) || at >= line.size() || line[at] != ')')
                return p.Bad(number, "a hex value with a bad type");
            ++at;
            type = static_cast<DWORD>(t);
        }
        if (at >= line.size() || line[at] != ':') return p.Bad(number, "a hex value without :");
        std::string bytes;
        if (!ParseHexBytes(line, at + 1, &bytes)) return p.Bad(number, "bad hex bytes");
        key->SetValue(wide_name, type, std::move(bytes));
        return;
    }
    return p.Bad(number, "a value of unknown type");
}

bool HasControlCharacters(const std::string& line) {
    // The loop variable is unsigned so that the bytes of multi-byte UTF-8 characters, 0x80 and up,
    // do not compare as negative and count as control characters.
    for (unsigned char c : line)
        if (c < 0x20 && c != '\t') return true;
    return false;
}

std::string FromUtf16LittleEndian(const std::string& text) {
    std::u16string wide;
    // Starts at 2 to leave out the byte-order mark.
    for (size_t i = 2; i + 1 < text.size(); i += 2)
        wide += static_cast<char16_t>(static_cast<unsigned char>(text[i]) |
                                      (static_cast<unsigned char>(text[i + 1]) << 8));
    std::string out = PlatWideToUtf8(wide.data(), wide.size());
    if (text.size() % 2) out += '\xFF';  // an odd byte: the last line shows as damaged
    return out;
}

// A last line without its newline may have been cut by a torn write: a
// number of fewer than the 8 digits every writer puts there, or a hex
// byte with one digit, would otherwise read as another value. Such a line
// counts as damage, and the value keeps its default.
bool CutInItsData(const std::string& line) {
    size_t eq = line.rfind('=');
    if (eq == std::string::npos) return false;
    size_t at = eq + 1;
    SkipBlanks(line, &at);
    if (StartsWithNoCase(line, at, "dword:")) {
        size_t digits = 0;
        for (at += 6; at < line.size() && HexDigit(line[at]) >= 0; ++at) ++digits;
        // "dword:d114" at the very end has 4 digits and counts as cut.
        return digits < 8;
    }
    if (StartsWithNoCase(line, at, "hex") && line.size() >= 2) {
        char last = line.back(), before = line[line.size() - 2];
        // "hex:05,0" is caught, as its last digit follows a comma; "hex:05,00" is not, as its last
        // digit follows another digit.
        return HexDigit(last) >= 0 && (before == ',' || before == ':');
    }
    return false;
}

}  // namespace

// Adds to the tree it is given and does not clear it; Load passes a fresh one. A bad line is
// counted and skipped and reading goes on, so the tree holds all that could be read even when
// `bad_lines` is not zero.
RegParseResult RegParse(const std::string& raw, RegTree* tree) {
    Parser p;
    p.tree = tree;
    // A file saved by a Windows tool is UTF-16 with a byte-order mark.
    std::string text;
    if (raw.size() >= 2 && raw[0] == '\xFF' && raw[1] == '\xFE') {
        text = FromUtf16LittleEndian(raw);
    } else if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        // Left in place, the mark would become part of the first line, and the header would be
        // reported as damage.
        text = raw.substr(3);
    } else {
        text = raw;
    }

    size_t pos = 0, number = 0;
    bool terminated = true;  // the line just read ended with a newline
    // Gives the next physical line without its line end, a CR before it, or blanks at either side.
    // A newline at the very end of the file does not yield one more empty line.
    auto next_line = [&](std::string* line) {
        if (pos >= text.size()) return false;
        size_t end = text.find('\n', pos);
        terminated = end != std::string::npos;
        if (end == std::string::npos) end = text.size();
        *line = text.substr(pos, end - pos);
        // With no newline left this goes one past the end, and the next call stops there.
        pos = end + 1;
        ++number;
        if (!line->empty() && line->back() == '\r') line->pop_back();
        size_t start = 0;
        SkipBlanks(*line, &start);
        line->erase(0, start);
        while (!line->empty() && (line->back() == ' ' || line->back() == '\t')) line->pop_back();
        return true;
    };

    std::string line;
    while (next_line(&line)) {
        // Damage in a joined value is reported at the line where the value starts, not where its
        // last piece ends.
        size_t first = number;
        // Long hex values go on over lines that end with a backslash.
        if (!line.empty() && (line[0] == '"' || line[0] == '@') && line.back() == '\\' &&
            line.find("=hex") != std::string::npos) {
            bool cut = false;
            // The blanks at the start of each further line are already gone, so "hex:05,\" and "
            // 00" join to "hex:05,00".
            while (!line.empty() && line.back() == '\\') {
                line.pop_back();
                std::string more;
                if (!next_line(&more)) {
                    cut = true;
                    break;
                }
                line += more;
            }
            if (cut) {
                p.Bad(first, "a value cut off at the end of the file");
                break;
            }
        }
        // Comments are not held in the tree, so the next save leaves them out of the file.
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (!PlatIsValidUtf8(line)) {
            p.Bad(first, "not UTF-8 text");
            continue;
        }
        if (HasControlCharacters(line)) {
            p.Bad(first, "control characters in a line");
            continue;
        }
        // The header is accepted anywhere and is not required, so a file that lacks it still
        // loads.
        if (line.rfind("Windows Registry Editor", 0) == 0 || line == "REGEDIT4") continue;
        // Has to come before the line is parsed: a cut "dword:1" is a valid value to
        // ParseValueLine and would be stored.
        if (!terminated && CutInItsData(line)) {
            p.Bad(first, "a value cut off at the end of the file");
            continue;
        }
        if (line[0] == '[') {
            ParseKeyLine(p, line, first);
        } else if (line[0] == '"' || line[0] == '@') {
            ParseValueLine(p, line, first);
        } else {
            p.Bad(first, "neither a key nor a value");
        }
    }
    p.result.lines = number;
    return p.result;
}

// ---------------------------------------------------------------- writing

namespace {

std::string Escape(const std::u16string& text) {
    std::string utf8 = PlatWideToUtf8(text.data(), text.size());
    std::string out;
    for (char c : utf8) {
        // The counterpart of ParseQuoted: C:\a goes out as C:\\a. Working on bytes is enough, as
        // no byte of a multi-byte UTF-8 character equals a quote or a backslash.
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

// Text data that the quoted form carries exactly: whole units, one
// terminating 0 at the end and nowhere else, no control characters, no
// unpaired surrogates.
bool QuotableText(const std::string& data, std::u16string* text) {
    // Empty data, or an odd number of bytes, cannot be whole units with a terminator, so it goes
    // out as hex(1):.
    if (data.size() < 2 || data.size() % 2) return false;
    size_t units = data.size() / 2;
    text->clear();
    for (size_t i = 0; i < units; ++i) {
        char16_t c = static_cast<char16_t>(static_cast<unsigned char>(data[2 * i]) |
                                           (static_cast<unsigned char>(data[2 * i + 1]) << 8));
        if (i + 1 == units) return c == 0;
        // A newline inside the quotes would split the line, and the reader refuses lines with
        // control characters other than a tab.
        if (c < 0x20 && c != u'\t') return false;
        if (c == 0x7F) return false;
        *text += c;
    }
    for (size_t i = 0; i < text->size(); ++i) {
        char16_t c = (*text)[i];
        if (c >= 0xD800 && c < 0xDC00) {
            if (i + 1 >= text->size() || (*text)[i + 1] < 0xDC00 || (*text)[i + 1] >= 0xE000)
                return false;
            ++i;
        } else if (c >= 0xDC00 && c < 0xE000) {
            return false;
        }
    }
    return true;
}

// `column` is how many bytes the line already holds. With "Bookmarks"=hex: it starts at 16, so 21
// bytes fit on the first line; their commas take it to 79, and the backslash is the 80th. The
// first data byte is written without a test, so a long name can make a longer line.
void AppendHex(std::string& out, size_t column, const std::string& data) {
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < data.size(); ++i) {
        if (i > 0) {
            out += ',';
            ++column;
            // The 3 leaves room for two digits and the comma after them; the backslash may still
            // follow.
            if (column + 3 > 79) {
                out += "\\\n  ";
                column = 2;
            }
        }
        unsigned char b = static_cast<unsigned char>(data[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
        column += 2;
    }
}

}  // namespace

std::string RegSerialize(const RegTree& tree) {
    // A key without values whose existence a key below it already shows is
    // not written: the file names each key of the user's once, and does not
    // grow with the depth of the paths.
    std::unordered_set<std::u16string> parents;
    for (const RegKey& key : tree.keys()) {
        // Entering only the direct parent is enough, because each parent is a key in the tree
        // itself and enters its own.
        size_t slash = key.folded.find_last_of(u'\\');
        if (slash != std::u16string::npos) parents.insert(key.folded.substr(0, slash));
    }
    std::string out = "Windows Registry Editor Version 5.00\n";
    for (const RegKey& key : tree.keys()) {
        // The root without values says nothing and is left out. An empty key with no keys below it
        // is written, or it would be gone after the next load.
        if (key.values.empty() && (key.path.empty() || parents.count(key.folded))) continue;
        out += "\n[HKEY_CURRENT_USER";
        if (!key.path.empty()) out += "\\" + PlatWideToUtf8(key.path.data(), key.path.size());
        out += "]\n";
        for (const RegValue& v : key.values) {
            // Remembered so that AppendHex learns how far the name and the hex prefix have already
            // filled the line.
            size_t line_start = out.size();
            out += v.name.empty() ? std::string("@") : "\"" + Escape(v.name) + "\"";
            out += '=';
            std::u16string text;
            if (v.type == kRegSz && QuotableText(v.data, &text)) {
                out += "\"" + Escape(text) + "\"";
            } else if (v.type == kRegDword && v.data.size() == 4) {
                unsigned long n = 0;
                // From the top byte down, the reverse of ParseValueLine: 40 00 14 d1 gives
                // d1140040.
                for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(v.data[i]);
                char buffer[16];
                // Must stay padded to 8 digits, as CutInItsData takes a shorter number on an
                // unterminated last line for a cut one.
                std::snprintf(buffer, sizeof buffer, "dword:%08lx", n);
                out += buffer;
            } else {
                if (v.type == kRegBinary) {
                    out += "hex:";
                } else {
                    char buffer[24];
                    std::snprintf(buffer, sizeof buffer, "hex(%x):", static_cast<unsigned>(v.type));
                    out += buffer;
                }
                AppendHex(out, out.size() - line_start, v.data);
            }
            out += '\n';
        }
    }
    return out;
}
