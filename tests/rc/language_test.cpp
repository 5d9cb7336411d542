// SPDX-License-Identifier: MIT
// LANGUAGE statements: resources and strings keep their language, the same
// id may exist once per language, and a file starts in English.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/api/windows.h"
#include "platform/res/restable.h"
#include "tools/rc/rc.h"

namespace {

// Two scripts are compiled in one call, and the resulting resources are turned into a table that
// the platform's string loading can search. Tests then check the compiled languages directly, or
// switch the thread's interface language and load strings through the table. The table points into
// the compiled data, so it has to be removed before the fixture's vectors go away. Error cases
// compile short texts on their own and need no table.
constexpr uint16_t kEnUs = 0x0409, kHe = 0x040D;

// Two scripts read as one, as the build reads resources/ui/*.rc.
const char kHebrewScript[] =
    "LANGUAGE LANG_HEBREW, SUBLANG_HEBREW_ISRAEL\n"
    "STRINGTABLE BEGIN 302, \"\xD7\x9C\xD7\x9A\" 303, \"\xD7\x91\" END\n"
    "7 MENU BEGIN MENUITEM \"\xD7\x90\", 5 END\n"
    "8 RCDATA LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL BEGIN 1 END\n";
// No LANGUAGE statement stands at the top, so the language left by the Hebrew script would show up
// here if it carried over.
const char kEnglishScript[] =
    "STRINGTABLE BEGIN 302, \"Go\" 303, \"B\" END\n"
    "7 MENU BEGIN MENUITEM \"A\", 5 END\n"
    "9 DIALOG 0, 0, 10, 10\nLANGUAGE 0x0D, 1\nBEGIN END\n";

class RcLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::string(VELMORA_BINARY_DIR) + "/rc-language-test";
        ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
        Write("a_he.rc", kHebrewScript);
        Write("b_en.rc", kEnglishScript);
        std::string error;
        ASSERT_TRUE(
            rc::Compile({dir + "/a_he.rc", dir + "/b_en.rc"}, rc::Options{}, &resources, &error))
            << error;
        // Entries borrow the data pointers, so `resources` must stay unchanged while the table is
        // registered.
        for (const rc::Resource& r : resources)
            entries.push_back(ResourceEntry{r.type, r.id, r.data.data(),
                                            static_cast<uint32_t>(r.data.size()), r.language});
        // The zero entry ends the table. It must be appended before the pointer is handed over,
        // since a later push_back could move the array.
        entries.push_back(ResourceEntry{0, 0, nullptr, 0});
        PlatAddResourceTable(entries.data());
    }
    void TearDown() override {
        PlatRemoveResourceTable(entries.data());
        // The interface language outlives the fixture, and the string test expects to start in
        // English.
        SetThreadUILanguage(kEnUs);
    }
    void Write(const char* name, const char* text) {
        FILE* f = fopen((dir + "/" + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(text, f);
        fclose(f);
    }
    std::vector<uint16_t> Languages(uint16_t type, uint16_t id) const {
        std::vector<uint16_t> out;
        for (const rc::Resource& r : resources)
            if (r.type == type && r.id == id) out.push_back(r.language);
        // Sorting makes the result independent of compile order. Duplicates are kept, so a
        // resource emitted twice would fail the comparison.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string dir;
    std::vector<rc::Resource> resources;
    std::vector<ResourceEntry> entries;
};

TEST_F(RcLanguage, EachResourceKeepsItsLanguage) {
    // The string block 302 / 16 + 1 = 19 exists once per language.
    EXPECT_EQ(Languages(6, 19), (std::vector<uint16_t>{kEnUs, kHe}));
    // Types 4, 5, 6 and 10 are the standard numbers for menus, dialogs, string tables and RCDATA.
    EXPECT_EQ(Languages(4, 7), (std::vector<uint16_t>{kEnUs, kHe}));
    // A LANGUAGE inside a statement is that resource's alone; the second
    // file starts in English again.
    EXPECT_EQ(Languages(10, 8), (std::vector<uint16_t>{0}));
    // The sublanguage sits above the 10 bits of the primary language, so 0x0D, 1 gives (1 << 10) +
    // 0x0D = 0x040D.
    EXPECT_EQ(Languages(5, 9), (std::vector<uint16_t>{kHe}));
}

TEST_F(RcLanguage, StringsFollowTheInterfaceLanguage) {
    WCHAR buffer[16];
    LoadStringW(nullptr, 302, buffer, 16);
    EXPECT_EQ(std::u16string(buffer), u"Go");
    SetThreadUILanguage(kHe);
    LoadStringW(nullptr, 302, buffer, 16);
    // The script holds UTF-8 and the loaded string is UTF-16: bytes D7 9C become U+05DC.
    EXPECT_EQ(std::u16string(buffer), u"\u05DC\u05DA");
    LoadStringW(nullptr, 303, buffer, 16);
    EXPECT_EQ(std::u16string(buffer), u"\u05D1");
}

TEST(RcLanguageErrors, DuplicatesWithinOneLanguageOnly) {
    std::vector<rc::Resource> out;
    std::string error;
    EXPECT_TRUE(rc::CompileText(
        "1 RCDATA BEGIN 1 END\n1 RCDATA LANGUAGE LANG_HEBREW, 1 BEGIN 2 END\n"
        "STRINGTABLE BEGIN 5 \"a\" END\nSTRINGTABLE LANGUAGE 0x0D, 1 BEGIN 5 \"b\" END\n",
        "t.rc", rc::Options{}, &out, &error))
        << error;
    EXPECT_FALSE(
        rc::CompileText("LANGUAGE 0x0D, 1\n1 RCDATA BEGIN 1 END\n"
                        "1 RCDATA LANGUAGE 0x0D, 1 BEGIN 2 END\n",
                        "t.rc", rc::Options{}, &out, &error));
    EXPECT_EQ(error.rfind("t.rc:3: resource 1 of this type is already defined", 0), 0u) << error;
    // A primary language has 10 bits, so 0x3FF is the largest value and 0x400 is the first one
    // refused.
    EXPECT_FALSE(rc::CompileText("LANGUAGE 0x400, 1\n", "t.rc", rc::Options{}, &out, &error));
    EXPECT_EQ(error.rfind("t.rc:1: primary language out of range", 0), 0u) << error;
}

}  // namespace
