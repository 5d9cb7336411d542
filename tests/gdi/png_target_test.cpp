// SPDX-License-Identifier: MIT
// Where a screenshot may go: a failed write leaves the target as it was,
// and only a regular file (or a free name) is ever replaced.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/gdi/surface.h"

namespace {

class PngTarget : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-png-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        picture_.Resize(64, 64);
        for (size_t i = 0; i < picture_.pixels.size(); ++i)
            picture_.pixels[i] = static_cast<uint32_t>(i * 2654435761u);  // does not deflate
    }
    void TearDown() override {
        std::string command = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    // The names in the folder, sorted, one a line.
    std::string Listing() {
        std::string command = "ls -A '" + dir_ + "'";
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        char buffer[256];
        while (p && fgets(buffer, sizeof buffer, p)) out += buffer;
        if (p) pclose(p);
        return out;
    }
    std::string dir_;
    PlatSurface picture_;
};

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A disk that fills up while the picture is written (a file size limit
// gives the same EFBIG as a full disk gives ENOSPC): the older picture
// stays, and no temporary file is left beside it.
TEST_F(PngTarget, FailedWriteKeepsTheOldPicture) {
    const std::string path = dir_ + "/shot.png";
    std::ofstream(path) << "an older picture";
    struct rlimit old_limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct rlimit small = old_limit;
    small.rlim_cur = 512;
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string why;
    const bool written = PlatWritePng(picture_, path.c_str(), &why);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(Contents(path), "an older picture");
    EXPECT_EQ(Listing(), "shot.png\n");

    // Without the limit the same call replaces it whole.
    ASSERT_TRUE(PlatWritePng(picture_, path.c_str()));
    EXPECT_EQ(Contents(path).substr(1, 3), "PNG");
    EXPECT_EQ(Listing(), "shot.png\n");
}

// Targets that are not regular files are refused and left in place: an
// empty folder (which a remove() would delete) and a FIFO (whose opening
// would wait for a reader).
TEST_F(PngTarget, RefusesWhatIsNotARegularFile) {
    struct Case {
        const char* name;
        int (*make)(const char* path);
    };
    const Case cases[] = {
        {"folder", [](const char* p) { return mkdir(p, 0700); }},
        {"fifo", [](const char* p) { return mkfifo(p, 0600); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ + "/" + c.name;
        ASSERT_EQ(c.make(path.c_str()), 0);
        std::string why;
        EXPECT_FALSE(PlatWritePng(picture_, path.c_str(), &why));
        EXPECT_EQ(why, "not a regular file");
        struct stat st {};
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << "the target was removed";
    }
    EXPECT_EQ(Listing(), "fifo\nfolder\n");
}

// A link to a picture: the picture it points at is replaced, the link stays.
TEST_F(PngTarget, WritesThroughASymbolicLink) {
    const std::string real = dir_ + "/real.png", link = dir_ + "/link.png";
    std::ofstream(real) << "old";
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    ASSERT_TRUE(PlatWritePng(picture_, link.c_str()));
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Contents(real).substr(1, 3), "PNG");
}

}  // namespace
