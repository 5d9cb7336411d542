// SPDX-License-Identifier: MIT
// The file of rendered glyph images: what is saved comes back exactly, a
// file of another FreeType or with any damage is ignored, and a save keeps
// this run's strikes first and stays under its size limit.
#include "platform/gdi/glyphcache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using gdi::CachedGlyph;
using gdi::GlyphCache;
using gdi::GlyphStrike;
using Strikes = std::map<std::string, GlyphStrike>;

// A strike of `count` glyphs of w x h pixels, each filled with its own byte.
GlyphStrike MakeStrike(uint32_t firstGlyph, int count, int w, int h) {
    GlyphStrike s;
    for (int i = 0; i < count; ++i) {
        s.glyphs.push_back(CachedGlyph{firstGlyph + uint32_t(i), i - 1, h - i, w, h,
                                       static_cast<uint32_t>(s.coverage.size())});
        s.coverage.insert(s.coverage.end(), size_t(w) * h, static_cast<uint8_t>(17 * i + 3));
    }
    return s;
}

void ExpectSame(const Strikes& a, const Strikes& b) {
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [key, s] : a) {
        const auto it = b.find(key);
        ASSERT_NE(it, b.end()) << key;
        EXPECT_EQ(s.coverage, it->second.coverage) << key;
        ASSERT_EQ(s.glyphs.size(), it->second.glyphs.size()) << key;
        for (size_t i = 0; i < s.glyphs.size(); ++i) {
            const CachedGlyph &x = s.glyphs[i], &y = it->second.glyphs[i];
            EXPECT_EQ(std::tie(x.glyph, x.left, x.top, x.width, x.rows, x.offset),
                      std::tie(y.glyph, y.left, y.top, y.width, y.rows, y.offset));
        }
    }
}

const Strikes kTwo = {
    {"/fonts/A.ttf\n0 1000 5 16 0", MakeStrike(36, 3, 7, 9)},
    {"/fonts/B.ttf\n1 2000 6 13 42", MakeStrike(900, 2, 0, 5)},  // empty images (a space)
};

TEST(GlyphCacheFile, RoundTripsAndRefusesAnotherStampOrAnyDamage) {
    const std::string bytes = gdi::EncodeGlyphCache(7, kTwo);
    Strikes back;
    ASSERT_TRUE(gdi::DecodeGlyphCache(bytes, 7, &back));
    ExpectSame(kTwo, back);

    Strikes untouched = {{"keep", MakeStrike(1, 1, 2, 2)}};
    EXPECT_FALSE(gdi::DecodeGlyphCache(bytes, 8, &untouched)) << "another FreeType or flags";
    // Cut anywhere, one bit changed anywhere, or a byte added: refused, and
    // the caller's map is left as it was.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(gdi::DecodeGlyphCache(bytes.substr(0, n), 7, &untouched)) << "cut at " << n;
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string bad = bytes;
        bad[i] = static_cast<char>(bad[i] ^ 0x10);
        EXPECT_FALSE(gdi::DecodeGlyphCache(bad, 7, &untouched)) << "byte " << i;
    }
    EXPECT_FALSE(gdi::DecodeGlyphCache(bytes + "x", 7, &untouched));
    ASSERT_EQ(untouched.size(), 1u);
    EXPECT_EQ(untouched.begin()->first, "keep");
}

class GlyphCacheFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-glyphcache-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/cache/velmora/glyphs";  // folders made by the first save
    }
    void TearDown() override { fs::remove_all(dir); }
    GlyphCache Open() const {
        GlyphCache c;
        c.path = path;
        c.stamp = 99;
        return c;
    }
    std::string dir, path;
};

TEST_F(GlyphCacheFileTest, ALaterRunFindsWhatWasSavedAndTheOldStrikesAfterThisRunsOnes) {
    GlyphCache first = Open();
    EXPECT_EQ(gdi::GlyphCacheFind(first, "anything"), nullptr) << "no file yet";
    ASSERT_TRUE(gdi::GlyphCacheSave(first, kTwo));

    GlyphCache second = Open();
    const GlyphStrike* a = gdi::GlyphCacheFind(second, "/fonts/A.ttf\n0 1000 5 16 0");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->glyphs.size(), 3u);
    // This run used another strike only: the old ones stay beside it.
    ASSERT_TRUE(
        gdi::GlyphCacheSave(second, {{"/fonts/C.ttf\n0 1 1 20 0", MakeStrike(5, 1, 3, 3)}}));
    GlyphCache third = Open();
    for (const char* key : {"/fonts/A.ttf\n0 1000 5 16 0", "/fonts/B.ttf\n1 2000 6 13 42",
                            "/fonts/C.ttf\n0 1 1 20 0"})
        EXPECT_NE(gdi::GlyphCacheFind(third, key), nullptr) << key;
}

TEST_F(GlyphCacheFileTest, TheFileStaysUnderItsLimitKeepingThisRunsStrikes) {
    // Old strikes of 75 KB each, then a run that uses a new one of 75 KB.
    Strikes old;
    for (char c : std::string("pqrs")) old[std::string("old-") + c] = MakeStrike(1, 3, 100, 250);
    GlyphCache first = Open();
    ASSERT_TRUE(gdi::GlyphCacheSave(first, old));
    GlyphCache second = Open();
    ASSERT_TRUE(gdi::GlyphCacheSave(second, {{"new", MakeStrike(1, 3, 100, 250)}}));
    EXPECT_LE(fs::file_size(path), size_t{256} << 10);
    GlyphCache third = Open();
    EXPECT_NE(gdi::GlyphCacheFind(third, "new"), nullptr);
    int oldKept = 0;
    for (const auto& entry : old) oldKept += gdi::GlyphCacheFind(third, entry.first) != nullptr;
    EXPECT_EQ(oldKept, 2);  // 3 x 75 KB fit, a fourth would not
}

TEST_F(GlyphCacheFileTest, ADamagedFileIsIgnoredAndReplaced) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << "velmora-glyphs\nthis is not what was written";
    GlyphCache c = Open();
    EXPECT_EQ(gdi::GlyphCacheFind(c, "/fonts/A.ttf\n0 1000 5 16 0"), nullptr);
    ASSERT_TRUE(gdi::GlyphCacheSave(c, kTwo));
    GlyphCache later = Open();
    EXPECT_NE(gdi::GlyphCacheFind(later, "/fonts/B.ttf\n1 2000 6 13 42"), nullptr);
}

}  // namespace
