// SPDX-License-Identifier: MIT
// The settings file does not grow on its own: a key is written once with
// its values, never once more for every part of its path, and hostile
// files (thousands of nested keys, a hundred thousand values) are read in
// linear time and bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/sys/registry_file.h"

namespace {

const char* kHead = "Windows Registry Editor Version 5.00\n";

std::string KeyPath(int parts) {
    std::string path = "HKEY_CURRENT_USER";
    for (int i = 0; i < parts; ++i) path += "\\k" + std::to_string(i);
    return path;
}

// Keys at the deepest allowed level and the keys above them come back as
// they were read: each named once, the implied parents not at all.
TEST(RegistrySize, KeysAreWrittenBackOnceEach) {
    const std::string text = std::string(kHead) + "\n[" + KeyPath(3) + "]\n\"Mid\"=\"x\"\n\n[" +
                             KeyPath(32) +
                             "]\n\"Deep\"=dword:00000001\n\n[HKEY_CURRENT_USER\\Empty]\n";
    RegTree tree;
    EXPECT_EQ(RegParse(text, &tree).bad_lines, 0u);
    EXPECT_EQ(RegSerialize(tree), text);
}

// A 4 KB file whose one key has 2,000 parts wrote back 4 MB (and every
// later start read all of it): the key is refused and reported, and what
// is written back is no larger than what was read.
TEST(RegistrySize, ADeepKeyIsRefusedAndTheFileDoesNotGrow) {
    std::string deep = "[HKEY_CURRENT_USER";
    for (int i = 0; i < 2000; ++i) deep += "\\a";
    const std::string text = std::string(kHead) + "\n" + deep + "]\n\"X\"=dword:00000001\n" +
                             "\n[HKEY_CURRENT_USER\\Software]\n\"Kept\"=dword:00000002\n";
    ASSERT_GT(text.size(), 4000u);
    RegTree tree;
    const RegParseResult parsed = RegParse(text, &tree);
    EXPECT_EQ(parsed.first_bad_line, 3u);
    EXPECT_EQ(parsed.first_problem, "a key path longer than 512 characters or deeper than 32 keys");
    EXPECT_EQ(tree.keys().size(), 2u);  // HKEY_CURRENT_USER and Software
    const std::string written = RegSerialize(tree);
    EXPECT_LE(written.size(), text.size());
    EXPECT_NE(written.find("\"Kept\"=dword:00000002"), std::string::npos);
    // The same bound holds for keys made by the program.
    std::u16string long_path(kRegMaxKeyLength + 1, u'a');
    EXPECT_FALSE(tree.Create(long_path));
    EXPECT_TRUE(tree.Create(std::u16string(kRegMaxKeyLength, u'a')));
}

// 100,000 values in one key took 46 s to read (each looked up in a list of
// those before). The bound is generous; a quadratic reader misses it by
// far.
TEST(RegistrySize, ManyValuesAreReadInLinearTime) {
    std::string text = std::string(kHead) + "\n[HKEY_CURRENT_USER\\Software]\n";
    for (int i = 0; i < 100000; ++i) text += "\"v" + std::to_string(i) + "\"=dword:00000001\n";
    text += "\"v7\"=dword:00000002\n";  // a repeated name: the last one counts
    const auto start = std::chrono::steady_clock::now();
    RegTree tree;
    EXPECT_EQ(RegParse(text, &tree).bad_lines, 0u);
    const std::string written = RegSerialize(tree);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0);
    const RegKey* key = tree.Find(u"software");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->values.size(), 100000u);
    EXPECT_EQ(key->FindValue(u"v7")->data, std::string("\x02\0\0\0", 4));
    EXPECT_LT(written.size(), text.size());
}

}  // namespace
