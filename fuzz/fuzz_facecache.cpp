// SPDX-License-Identifier: MIT
// The face cache file on arbitrary bytes, read as a start reads it: it
// never crashes, and an entry it hands out names a file and a face index
// that are usable as they are.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gdi/facecache.h"

namespace {

const std::string& CachePath() {
    static const std::string path = [] {
        char pattern[] = "/tmp/velmora-fuzz-faces-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0) std::abort();
        close(fd);
        return std::string(pattern);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = CachePath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    gdi::FaceCache cache;
    cache.path = path;
    cache.fingerprint = "0123456789abcdef";
    // Ask for what the file itself names, so that inputs reach the entries.
    for (const char* family : {"DejaVu Sans", "Miriam Mono CLM", ""}) {
        for (int style = 0; style < 4; ++style) {
            gdi::CachedFace face;
            if (!gdi::FaceCacheLookup(cache, family, style & 1, style & 2, &face)) continue;
            if (face.file.empty() || face.index < 0) std::abort();
        }
    }
    for (const auto& [key, face] : cache.entries)
        if (face.file.empty() || face.index < 0) std::abort();
    return 0;
}
