// SPDX-License-Identifier: MIT
// FindResourceW picks among the languages a resource exists in: the user
// interface's, then its primary language, then neutral, then English.
#include <gtest/gtest.h>

#include "platform/api/resource.h"
#include "platform/res/restable.h"

namespace {

constexpr LANGID kEnUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr LANGID kEnGb = MAKELANGID(LANG_ENGLISH, 0x02);
constexpr LANGID kHe = MAKELANGID(LANG_HEBREW, SUBLANG_HEBREW_ISRAEL);
constexpr LANGID kFr = MAKELANGID(0x0C, SUBLANG_DEFAULT);

const unsigned char kHebrew[] = {'h'};
const unsigned char kEnglish[] = {'e'};
const unsigned char kBritish[] = {'b'};
const unsigned char kNeutral[] = {'n'};
const unsigned char kFrench[] = {'f'};

// Resource 1 in four languages, 2 in English and French, 3 in French only,
// 4 in British English and neutral.
const ResourceEntry kTable[] = {
    {10, 1, kEnglish, 1, kEnUs}, {10, 1, kHebrew, 1, kHe},    {10, 1, kNeutral, 1, 0},
    {10, 1, kFrench, 1, kFr},    {10, 2, kFrench, 1, kFr},    {10, 2, kEnglish, 1, kEnUs},
    {10, 3, kFrench, 1, kFr},    {10, 4, kBritish, 1, kEnGb}, {10, 4, kNeutral, 1, 0},
    {0, 0, nullptr, 0},
};

class ResourceLanguage : public ::testing::Test {
protected:
    void SetUp() override { PlatAddResourceTable(kTable); }
    void TearDown() override {
        PlatRemoveResourceTable(kTable);
        SetThreadUILanguage(kEnUs);
    }
    static char Found(int id) {
        HRSRC r = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_RCDATA);
        return r ? static_cast<const char*>(LoadResource(nullptr, r))[0] : '-';
    }
};

TEST_F(ResourceLanguage, PrefersTheInterfaceLanguageThenNeutralThenEnglish) {
    const struct {
        LANGID ui;
        const char* expected;  // resources 1 to 4
    } cases[] = {
        {kHe, "hefn"},
        {kEnUs, "eefb"},
        {kEnGb, "eefb"},  // same primary language before neutral
        {kFr, "fffn"},
        {MAKELANGID(0x07, SUBLANG_DEFAULT), "nefn"},  // German: neutral, else English
    };
    for (const auto& c : cases) {
        SetThreadUILanguage(c.ui);
        EXPECT_EQ(GetThreadUILanguage(), c.ui);
        std::string got;
        for (int id = 1; id <= 4; ++id) got += Found(id);
        EXPECT_EQ(got, c.expected) << "interface language 0x" << std::hex << c.ui;
    }
}

TEST_F(ResourceLanguage, ExactLanguageOnRequest) {
    HRSRC he = FindResourceExW(nullptr, RT_RCDATA, MAKEINTRESOURCEW(1), kHe);
    ASSERT_NE(he, nullptr);
    EXPECT_EQ(LoadResource(nullptr, he), kHebrew);
    EXPECT_EQ(FindResourceExW(nullptr, RT_RCDATA, MAKEINTRESOURCEW(2), kHe), nullptr);
}

// A table added later still shadows an earlier one whole, whatever
// languages the earlier one has.
TEST_F(ResourceLanguage, ALaterTableShadowsEveryLanguage) {
    const ResourceEntry shadow[] = {{10, 1, kFrench, 1, 0}, {0, 0, nullptr, 0}};
    PlatAddResourceTable(shadow);
    SetThreadUILanguage(kHe);
    EXPECT_EQ(Found(1), 'f');
    PlatRemoveResourceTable(shadow);
    EXPECT_EQ(Found(1), 'h');
}

}  // namespace
