// SPDX-License-Identifier: MIT
// The glyph cache file on arbitrary bytes. The file ends with the CRC-32 of
// the rest, which random bytes never match, so the input is taken as the
// body and given its correct check: the decoder's reading of the strikes
// is what is fuzzed. A file it accepts has glyph images that lie inside
// their strike's coverage, and what is written from it reads back the same.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/gdi/glyphcache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const uint32_t check =
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data), size));
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(check >> (8 * i)));
    // The stamp is the file's own (bytes 15 to 22), so that inputs get past it.
    uint64_t stamp = 0;
    for (int i = 7; i >= 0 && size >= 23; --i) stamp = stamp << 8 | data[15 + i];
    std::map<std::string, gdi::GlyphStrike> strikes;
    if (!gdi::DecodeGlyphCache(bytes, stamp, &strikes)) return 0;
    for (const auto& [key, strike] : strikes) {
        for (const gdi::CachedGlyph& g : strike.glyphs) {
            if (g.width < 0 || g.rows < 0) std::abort();
            if (uint64_t{g.offset} + uint64_t(g.width) * uint64_t(g.rows) > strike.coverage.size())
                std::abort();
        }
    }
    // What is written back reads back the same (strikes come out in key
    // order, so the bytes may differ from the input's).
    const std::string written = gdi::EncodeGlyphCache(stamp, strikes);
    std::map<std::string, gdi::GlyphStrike> again;
    if (!gdi::DecodeGlyphCache(written, stamp, &again) ||
        gdi::EncodeGlyphCache(stamp, again) != written)
        std::abort();
    return 0;
}
