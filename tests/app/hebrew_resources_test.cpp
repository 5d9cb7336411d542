// SPDX-License-Identifier: MIT
// The Hebrew resources beside the English ones: every string, menu and
// dialog exists in both languages (and nothing in one only), menus carry
// the same commands and shortcut keys, and a Hebrew dialog is its English
// twin mirrored, with every text translated.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/resource_ids.h"
#include "platform/api/windows.h"
#include "platform/res/restable.h"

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
    for (int id : {IDD_ABOUT, IDD_FONT, IDD_SEARCH, IDD_CHOOSE_SECTION}) {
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

}  // namespace
