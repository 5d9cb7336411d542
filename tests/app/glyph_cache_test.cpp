// SPDX-License-Identifier: MIT
// Glyph images kept between runs: a later start draws from the file the
// same page pixel for pixel, really uses what the file holds, and a damaged
// file is ignored and replaced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace
