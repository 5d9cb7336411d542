// SPDX-License-Identifier: MIT
// Internal to platform/gdi: a small file of faces already resolved through
// fontconfig, so that a start-up whose faces are all known opens them with
// FreeType directly and never loads fontconfig's configuration.
//
// An entry maps what was asked (family, bold, italic) to the font file and
// face index fontconfig chose, plus what was learnt about it. It is used only
// while the font file has the size and modification time it had when the
// entry was written, and the whole file only while the fontconfig
// configuration, its caches and the font folders look as they did then (see
// FontconfigFingerprint). A file that cannot be read is simply ignored; each
// store rewrites it whole through a temporary file and a rename, so a reader
// sees the old file or the new one, never a mix. Losing it costs one
// fontconfig start-up, so it is not synced to disk.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace gdi {

// What a face's glyphs for the Latin letters are, learnt once from their
// names (a dingbat face maps A to a pencil): reading the names parses a
// whole table, so the answer is kept with the face.
enum class LetterGlyphs { kUnknown, kLetters, kSymbols };

struct CachedFace {
    std::string file;  // font file path
    int index = 0;     // face index inside it
    bool syntheticBold = false;
    bool hebrew = false;
    LetterGlyphs letters = LetterGlyphs::kUnknown;
    std::string family;  // family name the match reports
    // The font file as it was when resolved.
    int64_t fileSize = -1;
    int64_t fileMtimeNs = -1;
};

struct FaceCache {
    std::string path;         // the cache file; empty: nothing is kept
    std::string fingerprint;  // state of the font configuration it belongs to
    bool loaded = false;
    bool current = false;  // the file was read whole and belongs to `fingerprint`
    bool changed = false;  // entries differ from the file (see FaceCacheWrite::kLater)
    std::map<std::tuple<std::string, bool, bool>, CachedFace> entries;
};

// When a change reaches the file: at once, or with the next
// FaceCacheSaveChanges (a start that resolves several faces writes once).
enum class FaceCacheWrite { kNow, kLater };

// $XDG_CACHE_HOME/velmora/faces, else ~/.cache/velmora/faces; empty when
// neither is known.
std::string DefaultFaceCachePath();

// Shared by the caches of platform/gdi: $XDG_CACHE_HOME/velmora/<name>
// (else under ~/.cache; empty when neither is known); reading a regular
// file of at most `limit` bytes whole; writing one whole through a
// temporary file and a rename (folders made as needed).
std::string CacheFilePath(const char* name);
bool ReadCacheFile(const std::string& path, size_t limit, std::string* bytes);
bool WriteCacheFile(const std::string& path, const std::string& bytes);

// A digest of the fontconfig configuration files and folders, its cache
// folders, the usual font folders (their sizes and modification times, or
// that they are missing) and the environment variables that move them.
// Installing or removing fonts (and running fc-cache) changes it.
std::string FontconfigFingerprint();

// The face stored for (family, bold, italic) when the file still matches;
// loads the cache file on first use.
bool FaceCacheLookup(FaceCache& cache, const std::string& family, bool bold, bool italic,
                     CachedFace* out);

// Forgets the entry for (family, bold, italic) and rewrites the file: an
// entry whose file matches but is not the face it claims (not a font, or
// without the letters it was stored for) must not come back next start.
void FaceCacheDrop(FaceCache& cache, const std::string& family, bool bold, bool italic,
                   FaceCacheWrite when = FaceCacheWrite::kNow);

// Records a resolved face (its file's size and time are taken now) and
// rewrites the cache file, now or later. Returns false when the face cannot
// be kept (or, written now, when nothing could be written).
bool FaceCacheStore(FaceCache& cache, const std::string& family, bool bold, bool italic,
                    CachedFace face, FaceCacheWrite when = FaceCacheWrite::kNow);

// Writes the changes kept for later, if any. False when they could not be
// written.
bool FaceCacheSaveChanges(FaceCache& cache);

// Reads the cache's file if not yet read; whether it was written for the
// cache's fingerprint and read whole (the start then needs no fontconfig).
bool FaceCacheIsCurrent(FaceCache& cache);

// Whether the file at `path` was written for the font configuration with
// this fingerprint: a start whose faces are known then needs no fontconfig.
bool FaceCacheIsCurrent(const std::string& path, const std::string& fingerprint);

}  // namespace gdi
