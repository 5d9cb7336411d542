// SPDX-License-Identifier: MIT
// The settings store's lazy saving: values set through an open key wait in
// memory and go out together, in one durable rewrite, when the key is
// closed or flushed or the program ends; an unchanged value writes nothing;
// waiting values survive another copy's save.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/api/windows.h"
#include "platform/sys/sys.h"
#include "tests/sys/scratch.h"

namespace {

const char16_t* kProduct = u"Software\\Quillane\\Velmora";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every save puts a new file in place by rename: a new inode.
ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool Holds(const std::string& text, const char* line) {
    return text.find(line) != std::string::npos;
}

class LazyRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeScratchFolder("velmora-lazy");
        ASSERT_FALSE(dir_.empty());
        path_ = dir_ + "/registry.reg";
        ::setenv("VELMORA_REGISTRY", path_.c_str(), 1);
        PlatRegistryReset();
        key_ = Open();
    }
    void TearDown() override {
        if (key_) RegCloseKey(key_);
        ::unsetenv("VELMORA_REGISTRY");
        PlatRegistryReset();
        RemoveScratchFolder(dir_);
    }
    static HKEY Open() {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProduct, 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    static void Set(HKEY key, const char16_t* name, DWORD value) {
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
                  ERROR_SUCCESS);
    }
    static DWORD Get(HKEY key, const char16_t* name) {
        DWORD value = 0, size = 4;
        EXPECT_EQ(
            RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
        return value;
    }
    std::string dir_, path_;
    HKEY key_ = nullptr;
};

TEST_F(LazyRegistryTest, ValuesSetThroughAKeyGoOutTogetherWhenItCloses) {
    ino_t before = InodeOf(path_);  // the key's creation was saved
    ASSERT_NE(before, 0u);
    Set(key_, u"Lesson", 12);
    Set(key_, u"Flags", 0xD1140040);
    Set(key_, u"LastPosition", 40);
    EXPECT_EQ(InodeOf(path_), before) << "a value was saved before the key closed";
    EXPECT_EQ(Get(key_, u"Lesson"), 12u);  // reads see it at once
    ASSERT_EQ(RegCloseKey(key_), ERROR_SUCCESS);
    key_ = nullptr;
    EXPECT_NE(InodeOf(path_), before);
    std::string text = ReadFile(path_);
    EXPECT_TRUE(Holds(text, "\"Lesson\"=dword:0000000c"));
    EXPECT_TRUE(Holds(text, "\"Flags\"=dword:d1140040"));
    EXPECT_TRUE(Holds(text, "\"LastPosition\"=dword:00000028"));
}

TEST_F(LazyRegistryTest, AValueSetToWhatItHoldsWritesNothing) {
    Set(key_, u"Lesson", 12);
    ASSERT_EQ(RegFlushKey(key_), ERROR_SUCCESS);
    ino_t saved = InodeOf(path_);
    Set(key_, u"Lesson", 12);
    ASSERT_EQ(RegCloseKey(key_), ERROR_SUCCESS);
    key_ = nullptr;
    EXPECT_EQ(InodeOf(path_), saved);
    // Closing a key that only read writes nothing either.
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProduct, 0, KEY_READ, &reader), ERROR_SUCCESS);
    EXPECT_EQ(Get(reader, u"Lesson"), 12u);
    EXPECT_EQ(RegCloseKey(reader), ERROR_SUCCESS);
    EXPECT_EQ(InodeOf(path_), saved);
}

TEST_F(LazyRegistryTest, WaitingValuesSurviveAnotherCopysSave) {
    Set(key_, u"Lesson", 3);
    // Another copy saves the file while our value waits.
    std::string other =
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n"
        "\"FontSize\"=dword:00000014\n";
    std::ofstream(path_ + ".new") << other;
    ASSERT_EQ(::rename((path_ + ".new").c_str(), path_.c_str()), 0);
    EXPECT_EQ(Get(key_, u"FontSize"), 20u);
    EXPECT_EQ(Get(key_, u"Lesson"), 3u);
    ASSERT_EQ(RegCloseKey(key_), ERROR_SUCCESS);
    key_ = nullptr;
    std::string text = ReadFile(path_);
    EXPECT_TRUE(Holds(text, "\"FontSize\"=dword:00000014"));
    EXPECT_TRUE(Holds(text, "\"Lesson\"=dword:00000003"));
}

TEST_F(LazyRegistryTest, ValuesStillWaitingAreSavedWhenTheProgramEnds) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HKEY key = Open();
        DWORD value = 9;
        RegSetValueExW(key, u"Lesson", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
        std::exit(0);  // the key is never closed
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(Holds(ReadFile(path_), "\"Lesson\"=dword:00000009"));
}

}  // namespace
