// SPDX-License-Identifier: MIT
// Glyph images kept between runs: a later start draws from the file the
// same page pixel for pixel, really uses what the file holds, and a damaged
// file is ignored and replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/glyphcache.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class GlyphCacheRun : public ::testing::Test {
protected:
    void SetUp() override {
        program = std::string(VELMORA_BINARY_DIR) + "/velmora";
        if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "no program at " << program;
        char pattern[] = "/tmp/velmora-glyphrun-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::create_directories(dir + "/runtime");
        fs::permissions(dir + "/runtime", fs::perms::owner_all);
        Write(dir + "/registry.reg",
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n"
              "\"FontName\"=\"DejaVu Sans\"\n");
        glyphs = dir + "/cache/velmora/glyphs";
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // One start of the program; returns its screenshot's bytes.
    std::string Screenshot(const std::string& name) {
        const std::string png = dir + "/" + name + ".png";
        const std::string command = "XDG_CACHE_HOME='" + dir + "/cache' XDG_RUNTIME_DIR='" + dir +
                                    "/runtime' VELMORA_REGISTRY='" + dir + "/registry.reg' '" +
                                    program + "' --backend headless --screenshot '" + png + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return Read(png);
    }
    std::string program, dir, glyphs;
};

TEST_F(GlyphCacheRun, ALaterStartDrawsTheSamePageFromTheFile) {
    const std::string first = Screenshot("first");
    ASSERT_FALSE(first.empty());
    const std::string saved = Read(glyphs);
    ASSERT_FALSE(saved.empty()) << "the first run keeps what it rendered";
    EXPECT_EQ(Screenshot("second"), first);

    // The file really is what the second start draws with: with every
    // stored image made solid, the page comes out otherwise.
    uint64_t stamp = 0;
    ASSERT_GE(saved.size(), 23u);
    for (int i = 7; i >= 0; --i) stamp = stamp << 8 | static_cast<unsigned char>(saved[15 + i]);
    std::map<std::string, gdi::GlyphStrike> strikes;
    ASSERT_TRUE(gdi::DecodeGlyphCache(saved, stamp, &strikes));
    for (auto& entry : strikes)
        std::fill(entry.second.coverage.begin(), entry.second.coverage.end(), 255);
    Write(glyphs, gdi::EncodeGlyphCache(stamp, strikes));
    EXPECT_NE(Screenshot("solid"), first);

    // A damaged file is not drawn from, and the run puts a sound one back.
    std::string damaged = saved;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
    Write(glyphs, damaged);
    EXPECT_EQ(Screenshot("after-damage"), first);
    std::map<std::string, gdi::GlyphStrike> replaced;
    EXPECT_TRUE(gdi::DecodeGlyphCache(Read(glyphs), stamp, &replaced));
}

// A face cache entry whose file has the recorded size and time but is not a
// font (the file was replaced, the entry damaged) made every later start
// draw no text. The entry is checked when used, dropped and rebuilt: the
// page comes out as before, and the file no longer names the impostor.
TEST_F(GlyphCacheRun, AFaceEntryThatIsNotAFontIsRebuilt) {
    const std::string first = Screenshot("first");
    ASSERT_FALSE(first.empty());
    const std::string faces = dir + "/cache/velmora/faces";
    std::istringstream lines(Read(faces));
    const std::string impostor = dir + "/not-a-font.ttf";
    Write(impostor, "this is not a font file, though its size and time match\n");
    struct stat st {};
    ASSERT_EQ(stat(impostor.c_str(), &st), 0);
    const std::string mtime =
        std::to_string(int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec);
    // Fields: face bold italic index synthetic hebrew size mtime asked family file
    // letters.
    std::string line, rewritten;
    int entries = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("face\t", 0) == 0) {
            std::vector<std::string> f;
            std::istringstream fields(line);
            for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
            ASSERT_EQ(f.size(), 12u) << line;
            f[6] = std::to_string(st.st_size);
            f[7] = mtime;
            f[10] = impostor;
            line = f[0];
            for (size_t i = 1; i < f.size(); ++i) line += "\t" + f[i];
            ++entries;
        }
        rewritten += line + "\n";
    }
    ASSERT_GT(entries, 0);
    Write(faces, rewritten);
    EXPECT_EQ(Screenshot("impostor"), first) << "the text was drawn with the impostor";
    EXPECT_EQ(Read(faces).find(impostor), std::string::npos) << Read(faces);
    EXPECT_EQ(Screenshot("after"), first);
}

}  // namespace
