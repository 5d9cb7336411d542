// SPDX-License-Identifier: MIT
// Internal to platform/gdi: glyph images rendered by earlier runs, so that a
// start draws its first page from a file read instead of hinting and
// rasterising every glyph on it again.
//
// Images are kept by strike: one font file face at one pixel size with one
// way of rendering (see StrikeKey in fontface.cpp, which names the file with
// its size and modification time). The whole file belongs to one FreeType
// version and one set of load flags (its stamp); a file with another stamp,
// or damaged anywhere, is ignored. The program writes it at exit with the
// strikes it used, then what it still holds of the old file, up to a size
// limit; like the face cache it goes through a temporary file and a rename
// and is not synced, since losing it costs only rendering.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gdi {

// One glyph image: `rows` rows of `width` coverage bytes at `offset` in
// the strike's coverage.
struct CachedGlyph {
    uint32_t glyph = 0;
    int32_t left = 0, top = 0, width = 0, rows = 0;
    uint32_t offset = 0;
};

struct GlyphStrike {
    std::vector<CachedGlyph> glyphs;
    std::vector<uint8_t> coverage;
};

struct GlyphCache {
    std::string path;    // the cache file; empty: nothing is kept
    uint64_t stamp = 0;  // FreeType version and load flags
    bool loaded = false;
    std::map<std::string, GlyphStrike> strikes;  // as read from the file
};

// $XDG_CACHE_HOME/velmora/glyphs, else ~/.cache/velmora/glyphs; empty when
// neither is known.
std::string DefaultGlyphCachePath();

// The images stored for a strike; loads the file on first use. Null when
// there are none.
const GlyphStrike* GlyphCacheFind(GlyphCache& cache, const std::string& strike);

// Rewrites the file with `used` (the strikes of this run) first, then the
// other strikes of the file as it was read, as long as the total stays
// under the limit. False when nothing could be written.
bool GlyphCacheSave(GlyphCache& cache, const std::map<std::string, GlyphStrike>& used);

// The file's bytes for these strikes and their parse (exposed for tests).
std::string EncodeGlyphCache(uint64_t stamp, const std::map<std::string, GlyphStrike>& strikes);
bool DecodeGlyphCache(const std::string& bytes, uint64_t stamp,
                      std::map<std::string, GlyphStrike>* strikes);

}  // namespace gdi
