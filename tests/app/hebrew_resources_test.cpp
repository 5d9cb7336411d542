// SPDX-License-Identifier: MIT
// The Hebrew resources beside the English ones: every string, menu and
// dialog exists in both languages (and nothing in one only), menus carry
// the same commands and shortcut keys, and a Hebrew dialog is its English
// twin mirrored, with every text translated.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/resource_ids.h"
#include "platform/api/windows.h"
#include "platform/res/restable.h"
#include "platform/sys/utf.h"

namespace {

constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr LANGID kHebrew = MAKELANGID(LANG_HEBREW, SUBLANG_HEBREW_ISRAEL);

std::vector<uint8_t> Bytes(LPCWSTR type, int id, LANGID language) {
    HMODULE m = GetModuleHandleW(nullptr);
    HRSRC r = FindResourceExW(m, type, MAKEINTRESOURCEW(id), language);
    if (!r) return {};
    const uint8_t* p = static_cast<const uint8_t*>(LoadResource(m, r));
    return std::vector<uint8_t>(p, p + SizeofResource(m, r));
}

struct Reader {
    const std::vector<uint8_t>& b;
    size_t at = 0;
    uint16_t Word() {
        if (at + 2 > b.size()) {
            at = b.size();
            return 0;
        }
        const uint16_t v = static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
        at += 2;
        return v;
    }
    uint32_t Dword() {
        const uint32_t lo = Word();
        return lo | uint32_t{Word()} << 16;
    }
    std::u16string Text() {
        std::u16string s;
        for (uint16_t u; at < b.size() && (u = Word()) != 0;) s.push_back(u);
        return s;
    }
    std::u16string NameOrId() {
        if (at + 2 <= b.size() && b[at] == 0xFF && b[at + 1] == 0xFF) {
            Word();
            const std::string n = "#" + std::to_string(Word());
            return std::u16string(n.begin(), n.end());
        }
        return Text();
    }
};

// Every non-empty string of one language's tables, by id.
std::map<int, std::u16string> Strings(LANGID language) {
    std::map<int, std::u16string> out;
    for (int block = 1; block <= 4096; ++block) {
        const std::vector<uint8_t> b = Bytes(RT_STRING, block, language);
        Reader r{b};
        for (int k = 0; k < 16 && r.at < b.size(); ++k) {
            const uint16_t n = r.Word();
            std::u16string s;
            for (uint16_t i = 0; i < n; ++i) s.push_back(r.Word());
            if (n) out[(block - 1) * 16 + k] = s;
        }
    }
    return out;
}

bool HasHebrew(const std::u16string& s) {
    for (char16_t c : s)
        if (c >= 0x05D0 && c <= 0x05EA) return true;
    return false;
}

// The labels of a menu resource (popups and items), "&" and shortcut texts
// included.
std::vector<std::u16string> MenuLabels(LANGID language) {
    const std::vector<uint8_t> b = Bytes(RT_MENU, IDR_MENUBAR, language);
    Reader r{b, 4};
    std::vector<std::u16string> labels;
    while (r.at < b.size()) {
        if (!(r.Word() & MF_POPUP)) r.Word();
        labels.push_back(r.Text());
    }
    return labels;
}

// The caption and the control texts of a dialog template.
std::vector<std::u16string> DialogTexts(int id, LANGID language) {
    const std::vector<uint8_t> b = Bytes(RT_DIALOG, id, language);
    Reader r{b};
    r.Dword();
    r.Dword();
    const uint16_t count = r.Word();
    for (int k = 0; k < 4; ++k) r.Word();
    r.NameOrId();
    r.NameOrId();
    std::vector<std::u16string> texts{r.Text()};
    r.Word();
    r.Text();
    for (uint16_t i = 0; i < count && r.at < b.size(); ++i) {
        r.at = (r.at + 3) & ~size_t{3};
        r.Dword();
        r.Dword();
        for (int k = 0; k < 5; ++k) r.Word();
        r.NameOrId();
        texts.push_back(r.NameOrId());
        r.Word();
    }
    return texts;
}

constexpr int kDialogs[] = {IDD_ABOUT, IDD_FONT, IDD_SEARCH, IDD_CHOOSE_SECTION, IDD_VERSE_NOTE};

// Every text of one language's resources: strings, menu labels, dialogs.
std::vector<std::u16string> AllTexts(LANGID language) {
    std::vector<std::u16string> all;
    for (const auto& [id, text] : Strings(language)) all.push_back(text);
    for (const std::u16string& label : MenuLabels(language)) all.push_back(label);
    for (int id : kDialogs)
        for (const std::u16string& text : DialogTexts(id, language)) all.push_back(text);
    return all;
}

bool IsHebrewLetter(char16_t c) { return c >= 0x05D0 && c <= 0x05EA; }

// The Hebrew words of a text, "&" marks dropped; a maqaf or geresh stays
// inside its word.
std::vector<std::u16string> HebrewWords(const std::u16string& text) {
    std::vector<std::u16string> words(1);
    for (char16_t c : text) {
        if (c == u'&') continue;
        if (IsHebrewLetter(c) ||
            ((c == 0x05BE || c == 0x05F3 || c == 0x05F4) && !words.back().empty()))
            words.back().push_back(c);
        else if (!words.back().empty())
            words.emplace_back();
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

bool ContainsPhrase(const std::vector<std::u16string>& words,
                    const std::vector<std::u16string>& phrase) {
    return std::search(words.begin(), words.end(), phrase.begin(), phrase.end()) != words.end();
}

std::string Utf8(const std::u16string& s) { return PlatWideToUtf8(s.c_str()); }

class HebrewResources : public ::testing::Test {
protected:
    void SetUp() override { VelmoraRegisterBuiltinResources(); }
};

TEST_F(HebrewResources, EveryStringHasATwinInTheOtherLanguage) {
    const auto english = Strings(kEnglish), hebrew = Strings(kHebrew);
    ASSERT_FALSE(english.empty());
    for (const auto& [id, text] : english) {
        ASSERT_TRUE(hebrew.count(id)) << "string " << id << " has no Hebrew twin";
        // Names and technical texts may stay as they are; the rest is Hebrew.
        if (text != u"Velmora" && text != u"(obuf > (start + size))") {
            EXPECT_TRUE(HasHebrew(hebrew.at(id))) << "string " << id << " is not translated";
        }
    }
    for (const auto& [id, text] : hebrew)
        EXPECT_TRUE(english.count(id)) << "Hebrew string " << id << " has no English twin";
}

// Menus and dialogs: the same ids in both languages.
TEST_F(HebrewResources, EveryMenuAndDialogHasATwin) {
    int found = 0;
    for (LPCWSTR type : {RT_MENU, RT_DIALOG}) {
        for (int id = 1; id < 1000; ++id) {
            const bool english = !Bytes(type, id, kEnglish).empty();
            const bool hebrew = !Bytes(type, id, kHebrew).empty();
            EXPECT_EQ(english, hebrew)
                << "resource " << id << " of type " << reinterpret_cast<uintptr_t>(type);
            found += english;
        }
    }
    EXPECT_GE(found, 5);  // the Go menu and the four dialogs
}

// The Go menu: the same items in the same order with the same commands,
// flags and shortcut texts; the labels in Hebrew.
TEST_F(HebrewResources, TheHebrewGoMenuHasTheSameCommandsAndKeys) {
    const std::vector<uint8_t> en = Bytes(RT_MENU, IDR_MENUBAR, kEnglish);
    const std::vector<uint8_t> he = Bytes(RT_MENU, IDR_MENUBAR, kHebrew);
    Reader a{en, 4}, b{he, 4};
    int items = 0;
    while (a.at < en.size()) {
        const uint16_t flags = a.Word();
        ASSERT_EQ(b.Word(), flags) << "item " << items;
        if (!(flags & MF_POPUP)) {
            ASSERT_EQ(b.Word(), a.Word()) << "item " << items;
        }
        const std::u16string label = a.Text(), twin = b.Text();
        const size_t key = label.find(u'\b'), twinKey = twin.find(u'\b');
        EXPECT_EQ(key == std::u16string::npos, twinKey == std::u16string::npos);
        if (key != std::u16string::npos && twinKey != std::u16string::npos) {
            EXPECT_EQ(label.substr(key), twin.substr(twinKey)) << "item " << items;
        }
        if (!label.empty()) {
            EXPECT_TRUE(HasHebrew(twin)) << "item " << items;
        }
        ++items;
    }
    EXPECT_EQ(b.at, he.size());
    EXPECT_GT(items, 15);
}

// A Hebrew dialog is its English twin with WS_EX_LAYOUTRTL: the same
// styles, size, controls, classes and places, every text translated.
TEST_F(HebrewResources, HebrewDialogsAreTheEnglishOnesMirrored) {
    for (int id : kDialogs) {
        SCOPED_TRACE(id);
        const std::vector<uint8_t> en = Bytes(RT_DIALOG, id, kEnglish);
        const std::vector<uint8_t> he = Bytes(RT_DIALOG, id, kHebrew);
        ASSERT_FALSE(en.empty());
        ASSERT_FALSE(he.empty());
        Reader a{en}, b{he};
        EXPECT_EQ(b.Dword(), a.Dword());                    // style
        EXPECT_EQ(b.Dword(), a.Dword() | WS_EX_LAYOUTRTL);  // extended style
        const uint16_t count = a.Word();
        ASSERT_EQ(b.Word(), count);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(b.Word(), a.Word());  // x, y, cx, cy
        EXPECT_EQ(b.NameOrId(), a.NameOrId());                      // menu
        EXPECT_EQ(b.NameOrId(), a.NameOrId());                      // class
        const std::u16string title = a.Text(), twinTitle = b.Text();
        if (title != u"Velmora") {
            EXPECT_TRUE(HasHebrew(twinTitle)) << "the title";
        }
        EXPECT_EQ(b.Word(), a.Word());  // font size
        EXPECT_EQ(b.Text(), a.Text());  // face
        for (uint16_t i = 0; i < count; ++i) {
            a.at = (a.at + 3) & ~size_t{3};
            b.at = (b.at + 3) & ~size_t{3};
            for (int k = 0; k < 2; ++k) EXPECT_EQ(b.Dword(), a.Dword()) << "control " << i;
            for (int k = 0; k < 5; ++k) EXPECT_EQ(b.Word(), a.Word()) << "control " << i;
            EXPECT_EQ(b.NameOrId(), a.NameOrId()) << "control " << i;  // class
            const std::u16string text = a.NameOrId(), twin = b.NameOrId();
            // Texts with words are translated; numbers ("224", "5D0") and
            // pictures stay.
            bool letters = false;
            int run = 0;
            for (char16_t c : text) {
                run = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ? run + 1 : 0;
                letters |= run >= 2;
            }
            if (letters)
                EXPECT_TRUE(HasHebrew(twin)) << "control " << i;
            else
                EXPECT_EQ(twin, text) << "control " << i;
            EXPECT_EQ(b.Word(), a.Word());  // creation data
        }
        EXPECT_EQ(b.at, he.size());
    }
}

// One term per concept: words that other texts of the program name
// otherwise never appear in a Hebrew resource (each row: the wrong wording,
// the glossary's).
TEST_F(HebrewResources, HebrewTextsUseTheGlossaryTerms) {
    const struct {
        std::vector<std::u16string> wrong;
        const char* right;
    } kTerms[] = {
        {{u"ניווט"}, "תפריט (the menu)"},
        {{u"היפוך", u"כיוון"}, "עברית לוגית"},
        {{u"דף", u"לילה"}, "מצב לילה"},
        {{u"רווח"}, "ריווח (spacing)"},
        {{u"תכנית"}, "תוכנה"},
        {{u"התכנית"}, "התוכנה"},
        {{u"בחירת", u"פרק"}, "בחירת מאמר (פרק is a chapter)"},
        {{u"תוכן", u"העניינים"}, "רשימת המאמרים (תוכן העניינים is article 3)"},
        {{u"מפתח"}, "רשימת המאמרים"},
        {{u"סימניה"}, "סימנייה"},
        {{u"סימן"}, "סימנייה / סימניות"},
        {{u"לא", u"מקוון"}, "ללא חיבור לרשת"},
        {{u"קורא"}, "תוכנה לקריאת..."},
        {{u"המשאב"}, "המאמר"},
        {{u"זכויות", u"יוצרים"}, "©"},
        {{u"העתק"}, "העתקה (a noun, not an imperative)"},
        {{u"הפסק"}, "הפסקה"},
        {{u"נסה"}, "ניסיון חוזר"},
        {{u"התעלם"}, "התעלמות"},
    };
    // "לוח" alone is the calendar, the schedule or the clipboard: it always
    // says which.
    const std::u16string kBoards[] = {u"לוח", u"ללוח", u"הלוח", u"בלוח"};
    const std::u16string kWhichBoard[] = {u"העריכה", u"הקריאה", u"העברי"};
    for (const std::u16string& text : AllTexts(kHebrew)) {
        const std::vector<std::u16string> words = HebrewWords(text);
        for (const auto& term : kTerms)
            EXPECT_FALSE(ContainsPhrase(words, term.wrong)) << Utf8(text) << ": " << term.right;
        for (size_t i = 0; i < words.size(); ++i) {
            if (std::find(std::begin(kBoards), std::end(kBoards), words[i]) == std::end(kBoards))
                continue;
            EXPECT_TRUE(i + 1 < words.size() &&
                        std::find(std::begin(kWhichBoard), std::end(kWhichBoard), words[i + 1]) !=
                            std::end(kWhichBoard))
                << Utf8(text) << ": which לוח";
        }
        // Messages are sentences with a period, never an exclamation.
        if (HasHebrew(text)) {
            EXPECT_EQ(text.find(u'!'), std::u16string::npos) << Utf8(text);
        }
    }
}

// The index dialog has one name in each language: its caption is the tool
// button's tip, and the Hebrew menu calls the list רשימת המאמרים.
TEST_F(HebrewResources, TheIndexDialogHasOneName) {
    for (LANGID language : {kEnglish, kHebrew}) {
        SCOPED_TRACE(language);
        EXPECT_EQ(DialogTexts(IDD_CHOOSE_SECTION, language).front(),
                  Strings(language).at(IDS_TIP_CHOOSE_ARTICLE));
    }
    const std::vector<std::u16string> labels = MenuLabels(kHebrew);
    EXPECT_NE(std::find(labels.begin(), labels.end(), u"&רשימת המאמרים\bCtrl+D"), labels.end());
}

// Every mnemonic of the Hebrew menu is a Hebrew letter of its own item,
// on a key that types it, and no two items share one (a shared letter only
// marks them in turn). An item may have none: the menu has more items than
// its labels have letters to go round.
TEST_F(HebrewResources, HebrewMenuMnemonicsAreUnique) {
    std::map<char16_t, std::u16string> seen;
    const std::vector<std::u16string> labels = MenuLabels(kHebrew);
    for (size_t i = 1; i < labels.size(); ++i) {  // the popup's own title first
        if (labels[i].empty()) continue;          // a separator
        const size_t amp = labels[i].find(u'&');
        if (amp == std::u16string::npos) continue;
        const char16_t c = labels[i][amp + 1];
        EXPECT_TRUE(IsHebrewLetter(c)) << Utf8(labels[i]);
        EXPECT_GE(VkKeyScanW(c), 0) << Utf8(labels[i]) << ": no key types its letter";
        EXPECT_TRUE(seen.emplace(c, labels[i]).second)
            << Utf8(labels[i]) << " and " << Utf8(seen[c]);
    }
}

}  // namespace
