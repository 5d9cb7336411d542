// SPDX-License-Identifier: MIT
// The book compiler: a small volume compiles, and bad sources are refused
// with the file and line and nothing written.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test works in a directory of its own, named after the test, which holds a three-file
// volume. The usual course is Write to replace a source, Run to start the compiler through the
// shell, then a look at the exit status, the error text or out.cpp.
class Bookc : public ::testing::Test {
protected:
    fs::path dir;
    // Clears the directory before filling it, so an out.cpp or a changed source left by an earlier
    // run cannot affect the result.
    void SetUp() override {
        dir = fs::path(VELMORA_BINARY_DIR) / "test-bookc" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "book");
        // Article 1 links to article 2 and the index names both, so the default volume has no
        // dangling reference and a case can spoil one file while the others stay valid.
        Write("001.txt", "heading | שער\nlink 2 | הבא\n");
        Write("002.txt",
              "heading | שני\nsubtitle | א:א - א:ב\nback | << Back\nverse א | שלום (עולם):\n");
        Write("index.txt", "entry 1 | שער\nitem 2 | שני\n");
    }
    void Write(const std::string& name, const std::string& text) {
        // Binary mode writes the text byte for byte. The temporary stream closes at the end of the
        // statement, so the file is complete before Run starts the compiler.
        std::ofstream(dir / "book" / name, std::ios::binary) << text;
    }
    // Runs bookc; returns its exit status and its error output.
    int Run(std::string* err) {
        const fs::path out = dir / "out.cpp", log = dir / "stderr.txt";
        const std::string cmd = std::string(BOOKC_PATH) + " " + (dir / "book").string() + " " +
                                out.string() + " >/dev/null 2>" + log.string();
        const int status = std::system(cmd.c_str());
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        *err = s.str();
        // std::system returns a wait status, from which the exit code has to be extracted. A
        // process that did not exit normally gives -1, which matches neither the 0 nor the 1 the
        // tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() {
        std::ifstream in(dir / "out.cpp");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Bookc, CompilesASmallVolume) {
    std::string err;
    ASSERT_EQ(Run(&err), 0) << err;
    const std::string out = Output();
    EXPECT_NE(out.find("extern const ResourceEntry kBookResources[]"), std::string::npos);
    // The ids 1001 and 1002 match 001.txt and 002.txt. There is no 003.txt, so a row for 1003 must
    // not appear.
    EXPECT_NE(out.find("{10, 1001, "), std::string::npos);
    EXPECT_NE(out.find("{10, 1002, "), std::string::npos);
    EXPECT_NE(out.find("{10, 32767, "), std::string::npos);
    EXPECT_EQ(out.find("{10, 1003, "), std::string::npos);
}

TEST_F(Bookc, RefusesBadSourcesNamingFileAndLine) {
    const std::string big(300, 'x');
    std::string huge;
    for (int i = 0; i < 400; ++i) huge += "para 0x81 | " + big + "\n";
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        std::string where;  // expected "file:line:" prefix
        const char* what;
    } cases[] = {
        {"byte above 0x7B in Latin", "001.txt", "heading | שער\npara 0x81 | a|b\n",
         "001.txt:2:", "0x7C"},
        {"control byte in Latin", "001.txt", "heading | שער\n\npara 0x81 | tab\there\n",
         "001.txt:3:", "0x09"},
        {"accented Latin", "002.txt", "heading | שני\npara 0x81 | café\n",
         "002.txt:2:", "0x20..0x7B"},
        {"Latin letters in a Hebrew run", "001.txt", "heading | שער abc\n", "001.txt:1:", "0x61"},
        {"pointed Hebrew", "001.txt", "# comment\nheading | שָׁלוֹם\n", "001.txt:2:", "U+05B8"},
        {"link to a missing article", "001.txt", "heading | שער\nlink 3 | אין\n",
         "001.txt:2:", "article 3"},
        {"index entry for a missing article", "index.txt", "entry 1 | שער\nitem 9 | אין\n",
         "index.txt:2:", "article 9"},
        {"text over 65535 bytes", "002.txt", "heading | שני\n" + huge, "002.txt:218:", "65535"},
        {"unknown directive", "002.txt", "heading | שני\nbold | x\n", "002.txt:2:", "bold"},
        {"empty first paragraph", "002.txt", "para 0xB1 |\nheading | שני\n",
         "002.txt:1:", "first record"},
    };
    for (const Case& c : cases) {
        // Restores the valid volume between cases. Without it the previous case's bad file would
        // remain and could be reported instead of this one's.
        SetUp();
        Write(c.file, c.text);
        std::string err;
        EXPECT_EQ(Run(&err), 1) << c.name;
        EXPECT_NE(err.find((dir / "book").string() + "/" + c.where), std::string::npos)
            << c.name << ": " << err;
        EXPECT_NE(err.find(c.what), std::string::npos) << c.name << ": " << err;
        EXPECT_FALSE(fs::exists(dir / "out.cpp")) << c.name << ": nothing is written";
    }
}

}  // namespace
