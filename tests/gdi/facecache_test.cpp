// SPDX-License-Identifier: MIT
// The file of resolved faces: entries survive into a later run, go stale
// with their font file or the font configuration, and a damaged file is
// ignored and replaced.
#include "platform/gdi/facecache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using gdi::CachedFace;
using gdi::FaceCache;

class FaceCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-facecache-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        font = dir + "/Face.ttf";
        Write(font, "not really a font, only its size and time matter");
        cachePath = dir + "/cache/velmora/faces";  // folders made on first store
    }
    void TearDown() override { fs::remove_all(dir); }

    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A fresh run's view of the cache file.
    FaceCache Open(const std::string& fingerprint = "fp-1") const {
        FaceCache c;
        c.path = cachePath;
        c.fingerprint = fingerprint;
        return c;
    }
    CachedFace Resolved() const {
        CachedFace f;
        f.file = font;
        f.index = 2;
        f.syntheticBold = true;
        f.hebrew = true;
        f.letters = gdi::LetterGlyphs::kSymbols;
        f.family = "Some Sans";
        return f;
    }

    std::string dir, font, cachePath;
};

TEST_F(FaceCacheTest, StoredFaceIsFoundByALaterRunWithEverythingItLearnt) {
    FaceCache first = Open();
    ASSERT_TRUE(gdi::FaceCacheStore(first, "Some Sans", true, false, Resolved()));
    // The temporary file of the atomic rewrite is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(cachePath).parent_path()),
                            fs::directory_iterator()),
              1);

    FaceCache later = Open();
    CachedFace got;
    ASSERT_TRUE(gdi::FaceCacheLookup(later, "Some Sans", true, false, &got));
    EXPECT_EQ(got.file, font);
    EXPECT_EQ(got.index, 2);
    EXPECT_TRUE(got.syntheticBold);
    EXPECT_TRUE(got.hebrew);
    EXPECT_EQ(got.letters, gdi::LetterGlyphs::kSymbols);
    EXPECT_EQ(got.family, "Some Sans");
    // Bold and italic are part of what was asked.
    EXPECT_FALSE(gdi::FaceCacheLookup(later, "Some Sans", false, false, &got));
    EXPECT_FALSE(gdi::FaceCacheLookup(later, "Some Sans", true, true, &got));
    EXPECT_FALSE(gdi::FaceCacheLookup(later, "Other", true, false, &got));
}

TEST_F(FaceCacheTest, EntryWithoutWhatItsLettersDrawIsReadAsNotKnown) {
    FaceCache first = Open();
    ASSERT_TRUE(gdi::FaceCacheStore(first, "Some Sans", false, false, Resolved()));
    // The file as a program that did not keep the letters wrote it.
    std::string text = Read(cachePath);
    const size_t last = text.rfind('\t');
    ASSERT_NE(last, std::string::npos);
    text.erase(last, text.size() - 1 - last);
    Write(cachePath, text);
    FaceCache later = Open();
    CachedFace got;
    ASSERT_TRUE(gdi::FaceCacheLookup(later, "Some Sans", false, false, &got));
    EXPECT_EQ(got.letters, gdi::LetterGlyphs::kUnknown);
    EXPECT_EQ(got.file, font);
}

TEST_F(FaceCacheTest, EntryGoesStaleWhenItsFontFileChangesOrGoes) {
    struct Case {
        const char* what;
        void (*change)(const std::string& font);
    } cases[] = {
        {"rewritten with another size",
         [](const std::string& f) { Write(f, "a longer replacement font file body"); }},
        {"same size, newer time",
         [](const std::string& f) {
             fs::last_write_time(f, fs::last_write_time(f) + std::chrono::seconds(5));
         }},
        {"removed", [](const std::string& f) { fs::remove(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(font, "not really a font, only its size and time matter");
        FaceCache first = Open();
        ASSERT_TRUE(gdi::FaceCacheStore(first, "Some Sans", false, false, Resolved()));
        c.change(font);
        FaceCache later = Open();
        CachedFace got;
        EXPECT_FALSE(gdi::FaceCacheLookup(later, "Some Sans", false, false, &got));
        fs::remove(cachePath);
    }
}

TEST_F(FaceCacheTest, AnotherFontConfigurationIgnoresTheWholeFile) {
    FaceCache first = Open("fp-1");
    ASSERT_TRUE(gdi::FaceCacheStore(first, "Some Sans", false, false, Resolved()));
    FaceCache changed = Open("fp-2");
    CachedFace got;
    EXPECT_FALSE(gdi::FaceCacheLookup(changed, "Some Sans", false, false, &got));
    // Storing under the new configuration replaces the old entries.
    ASSERT_TRUE(gdi::FaceCacheStore(changed, "Mono", false, false, Resolved()));
    FaceCache back = Open("fp-1");
    EXPECT_FALSE(gdi::FaceCacheLookup(back, "Some Sans", false, false, &got));
}

TEST_F(FaceCacheTest, DamagedFileIsIgnoredAndRewritten) {
    FaceCache good = Open();
    ASSERT_TRUE(gdi::FaceCacheStore(good, "Some Sans", false, false, Resolved()));
    const std::string intact = Read(cachePath);
    ASSERT_FALSE(intact.empty());

    const std::string damaged[] = {
        "",                                                  // empty
        intact.substr(0, intact.size() - 5),                 // cut short inside the last line
        "garbage\n",                                         // not this file at all
        intact + "face\t1\t0\tx\t0\t1\t10\t10\tA\tA\t/f\n",  // a number that is not one
        intact + "face\t2\t0\t0\t0\t1\t10\t10\tA\tA\t/f\n",  // a flag out of range
        intact + "face\t1\t0\t0\n",                          // too few fields
        std::string("\0\0\0\n", 4),                          // binary
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(testing::PrintToString(text));
        Write(cachePath, text);
        FaceCache c = Open();
        CachedFace got;
        EXPECT_FALSE(gdi::FaceCacheLookup(c, "Some Sans", false, false, &got));
        // The next face resolved rewrites a sound file.
        ASSERT_TRUE(gdi::FaceCacheStore(c, "Some Sans", false, false, Resolved()));
        FaceCache later = Open();
        EXPECT_TRUE(gdi::FaceCacheLookup(later, "Some Sans", false, false, &got));
    }
}

TEST_F(FaceCacheTest, NamesThatWouldBreakTheFileAreNotStored) {
    FaceCache c = Open();
    CachedFace tab = Resolved();
    tab.family = "Bad\tName";
    EXPECT_FALSE(gdi::FaceCacheStore(c, "Bad", false, false, tab));
    EXPECT_FALSE(gdi::FaceCacheStore(c, "Line\nBreak", false, false, Resolved()));
    CachedFace missing = Resolved();
    missing.file = dir + "/missing.ttf";
    EXPECT_FALSE(gdi::FaceCacheStore(c, "Missing", false, false, missing));
    // A path that cannot be written is a plain failure.
    FaceCache nowhere = Open();
    nowhere.path = "/proc/velmora-no-such/faces";
    EXPECT_FALSE(gdi::FaceCacheStore(nowhere, "Some Sans", false, false, Resolved()));
}

TEST(FaceCacheDefaults, PathFollowsXdgCacheHomeAndFingerprintIsStable) {
    const char* old = std::getenv("XDG_CACHE_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
    EXPECT_EQ(gdi::DefaultFaceCachePath(), "/somewhere/cache/velmora/faces");
    const std::string a = gdi::FontconfigFingerprint();
    EXPECT_EQ(a, gdi::FontconfigFingerprint());
    // A fontconfig file named by the environment is part of the configuration.
    setenv("FONTCONFIG_FILE", "/nonexistent/fonts.conf", 1);
    EXPECT_NE(a, gdi::FontconfigFingerprint());
    unsetenv("FONTCONFIG_FILE");
    if (old)
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

}  // namespace

// A start that resolves several faces writes the file once, at the end,
// and a later run tells from the file alone whether fontconfig is needed.
TEST_F(FaceCacheTest, ChangesKeptForLaterAreWrittenOnceAndTellTheConfiguration) {
    FaceCache first = Open();
    ASSERT_TRUE(gdi::FaceCacheStore(first, "Some Sans", false, false, Resolved(),
                                    gdi::FaceCacheWrite::kLater));
    ASSERT_TRUE(
        gdi::FaceCacheStore(first, "Mono", true, false, Resolved(), gdi::FaceCacheWrite::kLater));
    EXPECT_FALSE(fs::exists(cachePath)) << "nothing is written before the save";
    EXPECT_FALSE(gdi::FaceCacheIsCurrent(cachePath, "fp-1"));
    ASSERT_TRUE(gdi::FaceCacheSaveChanges(first));
    const std::string written = Read(cachePath);
    ASSERT_TRUE(gdi::FaceCacheSaveChanges(first));  // nothing changed: no rewrite
    EXPECT_EQ(Read(cachePath), written);

    FaceCache later = Open();
    CachedFace got;
    EXPECT_TRUE(gdi::FaceCacheLookup(later, "Some Sans", false, false, &got));
    EXPECT_TRUE(gdi::FaceCacheLookup(later, "Mono", true, false, &got));
    EXPECT_TRUE(gdi::FaceCacheIsCurrent(later));
    EXPECT_TRUE(gdi::FaceCacheIsCurrent(cachePath, "fp-1"));
    EXPECT_FALSE(gdi::FaceCacheIsCurrent(cachePath, "fp-2"));
    EXPECT_FALSE(gdi::FaceCacheIsCurrent(dir + "/missing", "fp-1"));
}
