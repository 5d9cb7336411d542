// SPDX-License-Identifier: MIT
// The file helpers the settings store and the caches share: the XDG base
// folders, replacing a file whole, and making folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sys/files.h"
#include "tests/sys/scratch.h"

namespace {

// Sets (or, with none, clears) an environment variable for one scope.
class EnvValue {
public:
    EnvValue(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because the pointer getenv returns may stop being
        // valid once setenv or unsetenv runs. had_ separates a variable that was unset from one
        // that was set but empty, which old_ alone could not tell apart.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvValue() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Held as the bare pointer, so the name must outlive the object; the uses here pass string
    // literals.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(XdgBaseDir, TakesAnAbsoluteVariableElseTheFolderUnderHome) {
    struct Case {
        const char* variable;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/x/cache", "/home/u", "/x/cache"},
        {"relative/cache", "/home/u", "/home/u/.cache"},  // not absolute: ignored
        {"", "/home/u", "/home/u/.cache"},
        {nullptr, "/home/u", "/home/u/.cache"},
        {nullptr, "home/u", ""},  // a relative home is no home
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // Both guards live for one pass of the loop, so each case starts from the surrounding
        // environment and not from what the case before it set.
        EnvValue variable("XDG_CACHE_HOME", c.variable);
        EnvValue home("HOME", c.home);
        EXPECT_EQ(PlatXdgBaseDir("XDG_CACHE_HOME", ".cache"), c.expected)
            << (c.variable ? c.variable : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}

class ReplaceFile : public testing::Test {
protected:
    void SetUp() override { folder_ = MakeScratchFolder("files"); }
    void TearDown() override { RemoveScratchFolder(folder_); }

    // Binary mode and copying the whole stream buffer keep zero bytes and line ends as they are. A
    // file that cannot be opened reads as an empty string.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Names in the folder other than `except`.
    int OthersIn(const std::string& except) {
        // ls -A also lists dot files, so a hidden temporary file is counted. grep -x drops only a
        // line that matches the whole name, and wc prints 0 when nothing is left. A failed pipe or
        // scan gives -1, which cannot pass for an empty folder.
        std::string command = "ls -A '" + folder_ + "' | grep -vx '" + except + "' | wc -l";
        FILE* p = ::popen(command.c_str(), "r");
        int n = -1;
        if (p) {
            if (std::fscanf(p, "%d", &n) != 1) n = -1;
            ::pclose(p);
        }
        return n;
    }

    std::string folder_;
};

TEST_F(ReplaceFile, PutsTheWholeTextInPlaceForTheUserAloneAndLeavesNoTemporary) {
    const std::string path = folder_ + "/file";
    {
        // The file in the way is longer than either new text and has mode 0644, so a tail left
        // over or a mode carried over would show in the checks below.
        std::ofstream old(path);
        old << "an older and longer text";
    }
    ::chmod(path.c_str(), 0644);
    for (FileSync sync : {FileSync::kNone, FileSync::kData}) {
        // The explicit length 3 keeps the zero byte; built from the literal alone, the string
        // would end after "a".
        const std::string text = sync == FileSync::kData ? "synced" : std::string("a\0b", 3);
        ASSERT_TRUE(PlatReplaceFile(path, text, sync));
        EXPECT_EQ(Read(path), text);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(OthersIn("file"), 0);
    }
}

TEST_F(ReplaceFile, FailsWithoutATraceWhereTheFileCannotBeReplaced) {
    // A folder in the way: the rename fails and the temporary file goes.
    ASSERT_EQ(::mkdir((folder_ + "/taken").c_str(), 0700), 0);
    EXPECT_FALSE(PlatReplaceFile(folder_ + "/taken", "text", FileSync::kNone));
    EXPECT_EQ(OthersIn("taken"), 0);
    // A missing folder: nothing can be written.
    EXPECT_FALSE(PlatReplaceFile(folder_ + "/missing/file", "text", FileSync::kData));
}

TEST_F(ReplaceFile, MakeFoldersMakesTheWholePathOnceAndRefusesAFile) {
    const std::string deep = folder_ + "/a/b/c";
    EXPECT_TRUE(PlatMakeFolders(deep));
    EXPECT_TRUE(PlatMakeFolders(deep));  // already there
    struct stat st {};
    ASSERT_EQ(::stat(deep.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    ASSERT_TRUE(PlatReplaceFile(folder_ + "/a/plain", "x", FileSync::kNone));
    EXPECT_FALSE(PlatMakeFolders(folder_ + "/a/plain/below"));
}

}  // namespace
