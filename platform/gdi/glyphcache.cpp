// SPDX-License-Identifier: MIT
// The file of rendered glyph images (see glyphcache.h).
//
// Format (numbers are 32-bit little-endian unless said otherwise):
//   "velmora-glyphs\n"  stamp (64-bit)  strike count
//   per strike: key length, key bytes, glyph count, coverage length,
//     per glyph: glyph index, left, top, width, rows (signed where it
//     matters), then the strike's coverage bytes, the glyphs' images one
//     after the other in glyph order;
//   the CRC-32 of everything before it.
// A file whose check value, counts or sizes do not fit discards whole.
#include "platform/gdi/glyphcache.h"

#include <zlib.h>

#include <algorithm>

#include <string_view>

#include "platform/gdi/facecache.h"

namespace gdi {

namespace {

constexpr char kMagic[] = "velmora-glyphs\n";
constexpr size_t kMagicSize = sizeof kMagic - 1;
// The file stays small: every start reads and checks all of it (a first
// page needs some 10 KB of images, a long session's fonts and sizes a few
// times that).
constexpr size_t kMaxFileSize = 256 << 10;
constexpr size_t kMaxKey = 4096;
constexpr int32_t kMaxSide = 4096;

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

void Put64(std::string& out, uint64_t v) {
    Put32(out, static_cast<uint32_t>(v));
    Put32(out, static_cast<uint32_t>(v >> 32));
}

// Reads from a byte range; every read checks what is left.
struct Reader {
    std::string_view rest;
    bool Take(size_t n, std::string_view* out) {
        if (rest.size() < n) return false;
        *out = rest.substr(0, n);
        rest.remove_prefix(n);
        return true;
    }
    bool U32(uint32_t* v) {
        std::string_view b;
        if (!Take(4, &b)) return false;
        *v = 0;
        for (int i = 3; i >= 0; --i) *v = (*v << 8) | static_cast<unsigned char>(b[i]);
        return true;
    }
    bool I32(int32_t* v) {
        uint32_t u;
        if (!U32(&u)) return false;
        *v = static_cast<int32_t>(u);
        return true;
    }
    bool U64(uint64_t* v) {
        uint32_t lo, hi;
        if (!U32(&lo) || !U32(&hi)) return false;
        *v = (uint64_t{hi} << 32) | lo;
        return true;
    }
};

uint32_t Check(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (!bytes.empty()) {
        const uInt n = static_cast<uInt>(std::min<size_t>(bytes.size(), 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), n);
        bytes.remove_prefix(n);
    }
    return static_cast<uint32_t>(crc);
}

size_t StrikeBytes(const std::string& key, const GlyphStrike& s) {
    return 12 + key.size() + s.glyphs.size() * 20 + s.coverage.size();
}

void Load(GlyphCache& cache) {
    if (cache.loaded) return;
    cache.loaded = true;
    std::string bytes;
    if (!ReadCacheFile(cache.path, kMaxFileSize, &bytes)) return;
    if (!DecodeGlyphCache(bytes, cache.stamp, &cache.strikes)) cache.strikes.clear();
}

}  // namespace

std::string DefaultGlyphCachePath() { return CacheFilePath("glyphs"); }

std::string EncodeGlyphCache(uint64_t stamp, const std::map<std::string, GlyphStrike>& strikes) {
    std::string out(kMagic, kMagicSize);
    Put64(out, stamp);
    Put32(out, static_cast<uint32_t>(strikes.size()));
    for (const auto& [key, s] : strikes) {
        Put32(out, static_cast<uint32_t>(key.size()));
        out += key;
        Put32(out, static_cast<uint32_t>(s.glyphs.size()));
        Put32(out, static_cast<uint32_t>(s.coverage.size()));
        for (const CachedGlyph& g : s.glyphs) {
            Put32(out, g.glyph);
            Put32(out, static_cast<uint32_t>(g.left));
            Put32(out, static_cast<uint32_t>(g.top));
            Put32(out, static_cast<uint32_t>(g.width));
            Put32(out, static_cast<uint32_t>(g.rows));
        }
        out.append(reinterpret_cast<const char*>(s.coverage.data()), s.coverage.size());
    }
    Put32(out, Check(out));
    return out;
}

bool DecodeGlyphCache(const std::string& bytes, uint64_t stamp,
                      std::map<std::string, GlyphStrike>* strikes) {
    if (bytes.size() < 4) return false;
    Reader tail{std::string_view(bytes).substr(bytes.size() - 4)};
    uint32_t check = 0;
    if (!tail.U32(&check) || check != Check(std::string_view(bytes).substr(0, bytes.size() - 4)))
        return false;
    Reader r{std::string_view(bytes).substr(0, bytes.size() - 4)};
    std::string_view magic;
    uint64_t fileStamp = 0;
    uint32_t count = 0;
    if (!r.Take(kMagicSize, &magic) || magic != std::string_view(kMagic, kMagicSize) ||
        !r.U64(&fileStamp) || fileStamp != stamp || !r.U32(&count))
        return false;
    std::map<std::string, GlyphStrike> out;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t keySize = 0, glyphs = 0, coverage = 0;
        std::string_view key, pixels;
        if (!r.U32(&keySize) || keySize == 0 || keySize > kMaxKey || !r.Take(keySize, &key) ||
            !r.U32(&glyphs) || !r.U32(&coverage) || glyphs > r.rest.size() / 20)
            return false;
        GlyphStrike s;
        s.glyphs.resize(glyphs);
        uint32_t offset = 0;
        for (CachedGlyph& g : s.glyphs) {
            if (!r.U32(&g.glyph) || !r.I32(&g.left) || !r.I32(&g.top) || !r.I32(&g.width) ||
                !r.I32(&g.rows))
                return false;
            g.offset = offset;
            if (g.width < 0 || g.rows < 0 || g.width > kMaxSide || g.rows > kMaxSide) return false;
            const uint64_t end = uint64_t{offset} + uint64_t(g.width) * uint64_t(g.rows);
            if (end > coverage) return false;
            offset = static_cast<uint32_t>(end);
        }
        if (offset != coverage || !r.Take(coverage, &pixels)) return false;
        s.coverage.assign(pixels.begin(), pixels.end());
        if (!out.emplace(std::string(key), std::move(s)).second) return false;  // a key twice
    }
    if (!r.rest.empty()) return false;
    *strikes = std::move(out);
    return true;
}

const GlyphStrike* GlyphCacheFind(GlyphCache& cache, const std::string& strike) {
    Load(cache);
    const auto it = cache.strikes.find(strike);
    return it == cache.strikes.end() ? nullptr : &it->second;
}

bool GlyphCacheSave(GlyphCache& cache, const std::map<std::string, GlyphStrike>& used) {
    Load(cache);
    std::map<std::string, GlyphStrike> keep;
    size_t total = kMagicSize + 16;
    auto add = [&](const std::string& key, const GlyphStrike& s) {
        if (key.empty() || key.size() > kMaxKey || keep.count(key)) return;
        const size_t n = StrikeBytes(key, s);
        if (total + n > kMaxFileSize) return;
        total += n;
        keep.emplace(key, s);
    };
    for (const auto& [key, s] : used) add(key, s);
    for (const auto& [key, s] : cache.strikes) add(key, s);
    return WriteCacheFile(cache.path, EncodeGlyphCache(cache.stamp, keep));
}

}  // namespace gdi
