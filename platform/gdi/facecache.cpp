// SPDX-License-Identifier: MIT
// The file of resolved faces (see facecache.h).
//
// Format, one record a line, fields separated by tabs (shown here as " | "):
//   velmora-faces | 1
//   fingerprint | <hex digest>
//   face | <bold> | <italic> | <index> | <synthetic bold> | <hebrew> | <size>
//        | <mtime ns> | <asked> | <family> | <path> | <letters>
// where <letters> is L (letters), S (symbols) or - (not known); a line
// without it (an older file) reads as not known.
// Any line that does not parse discards the whole file.
#include "platform/gdi/facecache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

#include "platform/sys/files.h"

namespace gdi {

namespace {

// Save writes this as the first line and Parse compares that line with the whole of it, number
// included, so a file with any other number is discarded.
constexpr char kMagic[] = "velmora-faces\t1";
constexpr size_t kMaxFileSize = 1 << 20;

// The defaults are what a failed stat leaves behind. The inode goes only into the fingerprint; a
// cached face is checked by size and time.
struct FileState {
    bool exists = false;
    bool regular = false;
    int64_t size = 0, mtimeNs = 0, inode = 0;
};

// Follows links, so a font path that is a link is judged by its target. An empty path and any stat
// error both come back as not existing.
FileState StatOf(const std::string& path) {
    FileState s;
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.regular = S_ISREG(st.st_mode);
    s.size = st.st_size;
    // Widened to 64 bits before multiplying: 1700000000 s and 5 ns give 1700000000000000005.
    s.mtimeNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    s.inode = static_cast<int64_t>(st.st_ino);
    return s;
}

// Folds one field into the running hash, FNV-1a fashion: xor, then multiply. The closing separator
// keeps "ab", "c" apart from "a", "bc". The result depends on the order of the calls.
void Mix(uint64_t& h, std::string_view bytes) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    h ^= 0xFF;  // field separator
    h *= 0x100000001b3ull;
}

// A tab inside a name would shift the fields after it and a newline would end the record early,
// and one bad line costs the whole file when it is next read.
bool SafeField(const std::string& s) { return s.find_first_of("\t\n\r") == std::string::npos; }

// Empty fields are kept: "a", tab, tab, "b" gives three fields, and an empty line gives one empty
// field. The views point into the caller's text, so whatever must outlive it has to be copied.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}

// The number must fill the whole field: "12x", a leading space and a value too large for T all
// fail. *out may have been written even then ("12x" leaves 12), so it counts only on true.
template <typename T>
bool Number(std::string_view s, T* out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool Flag(std::string_view s, bool* out) {
    if (s != "0" && s != "1") return false;
    *out = s == "1";
    return true;
}

// Something other than a regular file where a cache file belongs (a FIFO,
// whose opening would wait for a writer forever, a device, a link) is
// never read nor replaced; it is told once a run.
void ReportNotACacheFile(const std::string& path) {
    static std::set<std::string> reported;
    if (reported.insert(path).second)
        std::fprintf(stderr, "velmora: cache file %s is not a regular file; it is not used\n",
                     path.c_str());
}

// False, with *text untouched, when the file cannot be opened, is not regular or is larger than
// `limit`. True does not promise the full size: a read that stops early still returns what was
// got, so callers must check the content.
bool ReadAll(const std::string& path, size_t limit, std::string* text) {
    // O_NONBLOCK lets the open of a FIFO return at once so that fstat can refuse it; O_NOFOLLOW
    // makes a link as the last part of the path fail with ELOOP. Other failures, such as a missing
    // file, stay silent.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ELOOP) ReportNotACacheFile(path);
        return false;
    }
    struct stat st {};
    // Asked of the open descriptor, not the path, so the answer is about the very file that is
    // read below.
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!regular) ReportNotACacheFile(path);
    bool ok = regular && static_cast<uint64_t>(st.st_size) <= limit;
    if (ok) {
        text->resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < text->size()) {
            const ssize_t n = read(fd, text->data() + got, text->size() - got);
            if (n < 0 && errno == EINTR) continue;
            // Zero means the file shrank after fstat. The resize after the loop then cuts off the
            // unfilled zero bytes.
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        text->resize(got);
    }
    close(fd);
    return ok;
}

bool Letters(std::string_view field, LetterGlyphs* out) {
    if (field == "L")
        *out = LetterGlyphs::kLetters;
    else if (field == "S")
        *out = LetterGlyphs::kSymbols;
    else if (field == "-")
        *out = LetterGlyphs::kUnknown;
    else
        return false;
    return true;
}

const char* LettersField(LetterGlyphs letters) {
    switch (letters) {
    case LetterGlyphs::kLetters:
        return "L";
    case LetterGlyphs::kSymbols:
        return "S";
    case LetterGlyphs::kUnknown:
        // Leaves the switch, so any value without a letter of its own is written as "-", which
        // Letters can read back.
        break;
    }
    return "-";
}

// Parses the whole file into entries; false (and nothing kept) when any
// part of it is damaged or it belongs to another font configuration.
bool Parse(const std::string& text, const std::string& fingerprint,
           std::map<std::tuple<std::string, bool, bool>, CachedFace>* entries) {
    std::string_view rest(text);
    int lineNo = 0;
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        // Each record must end in a newline, the last one too.
        if (nl == std::string_view::npos) return false;  // cut short
        const std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl + 1);
        const auto f = Split(line);
        if (lineNo == 0) {
            if (line != kMagic) return false;
        } else if (lineNo == 1) {
            if (f.size() != 2 || f[0] != "fingerprint" || f[1] != fingerprint) return false;
        } else {
            // The word "face" and ten values, or eleven with the letters. A second record for the
            // same key replaces the first.
            if ((f.size() != 11 && f.size() != 12) || f[0] != "face") return false;
            bool bold = false, italic = false;
            CachedFace c;
            if (!Flag(f[1], &bold) || !Flag(f[2], &italic) || !Number(f[3], &c.index) ||
                c.index < 0 || !Flag(f[4], &c.syntheticBold) || !Flag(f[5], &c.hebrew) ||
                !Number(f[6], &c.fileSize) || !Number(f[7], &c.fileMtimeNs) || f[10].empty())
                return false;
            c.family = std::string(f[9]);
            c.file = std::string(f[10]);
            if (f.size() == 12 && !Letters(f[11], &c.letters)) return false;
            (*entries)[{std::string(f[8]), bold, italic}] = std::move(c);
        }
        ++lineNo;
    }
    // The two heading lines are required, so an empty text fails, while a file with no faces at
    // all is valid.
    return lineNo >= 2;
}

void Load(FaceCache& cache) {
    if (cache.loaded) return;
    // Set before reading, so a failed read is not tried again and a later call cannot overwrite
    // entries stored meanwhile. Path and fingerprint must therefore be filled in before the first
    // use.
    cache.loaded = true;
    std::string text;
    if (cache.path.empty() || !ReadAll(cache.path, kMaxFileSize, &text)) return;
    cache.current = Parse(text, cache.fingerprint, &cache.entries);
    // Parse adds entries as it goes, so a bad line leaves the ones before it in the map.
    if (!cache.current) cache.entries.clear();
}

// Writes the map as the entire new file, so the cache must have been loaded first or the records
// already on disk would be lost. The flags come out as "0" or "1", the only forms Flag accepts.
bool Save(const FaceCache& cache) {
    if (cache.path.empty()) return false;
    std::string text = std::string(kMagic) + "\nfingerprint\t" + cache.fingerprint + "\n";
    for (const auto& [key, c] : cache.entries) {
        const auto& [asked, bold, italic] = key;
        text += "face\t" + std::to_string(bold) + "\t" + std::to_string(italic) + "\t" +
                std::to_string(c.index) + "\t" + std::to_string(c.syntheticBold) + "\t" +
                std::to_string(c.hebrew) + "\t" + std::to_string(c.fileSize) + "\t" +
                std::to_string(c.fileMtimeNs) + "\t" + asked + "\t" + c.family + "\t" + c.file +
                "\t" + LettersField(c.letters) + "\n";
    }
    return WriteCacheFile(cache.path, text);
}

}  // namespace

std::string CacheFilePath(const char* name) {
    const std::string dir = PlatXdgBaseDir("XDG_CACHE_HOME", ".cache");
    return dir.empty() ? std::string() : dir + "/velmora/" + name;
}

bool ReadCacheFile(const std::string& path, size_t limit, std::string* bytes) {
    return !path.empty() && ReadAll(path, limit, bytes);
}

bool WriteCacheFile(const std::string& path, const std::string& bytes) {
    if (path.empty()) return false;
    // Told when it was read (a write may run at the very end of the
    // process, after the record of what was told has gone).
    struct stat st {};
    // lstat looks at a link itself, not its target. A missing file makes it fail and so passes on
    // to be created.
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    const size_t slash = path.rfind('/');
    // For "/a/b/faces" this makes "/a/b". A bare name, or a file directly under the root, has no
    // folder to make.
    if (slash != std::string::npos && slash > 0) PlatMakeFolders(path.substr(0, slash));
    return PlatReplaceFile(path, bytes, FileSync::kNone);
}

std::string DefaultFaceCachePath() { return CacheFilePath("faces"); }

std::string FontconfigFingerprint() {
    const std::string home = PlatHomeDir();
    const std::string config = PlatXdgBaseDir("XDG_CONFIG_HOME", ".config");
    const std::string cacheHome = PlatXdgBaseDir("XDG_CACHE_HOME", ".cache");
    const std::string data = PlatXdgBaseDir("XDG_DATA_HOME", ".local/share");
    // An unknown base gives an empty path, which StatOf reports as missing; otherwise
    // "/fontconfig" at the root would be looked at.
    auto under = [](const std::string& base, const char* rest) {
        return base.empty() ? std::string() : base + rest;
    };
    const char* file = std::getenv("FONTCONFIG_FILE");
    const char* dir = std::getenv("FONTCONFIG_PATH");
    const char* sysroot = std::getenv("FONTCONFIG_SYSROOT");
    // Both the paths and their order enter the digest, so editing this list makes existing cache
    // files count as out of date. Folders are looked at themselves, not walked.
    const std::string paths[] = {
        "/etc/fonts",
        "/etc/fonts/fonts.conf",
        "/etc/fonts/conf.d",
        "/etc/fonts/local.conf",
        file ? file : "",
        dir ? dir : "",
        under(config, "/fontconfig"),
        under(config, "/fontconfig/fonts.conf"),
        under(config, "/fontconfig/conf.d"),
        under(home, "/.fonts.conf"),
        under(home, "/.fonts.conf.d"),
        "/var/cache/fontconfig",
        under(cacheHome, "/fontconfig"),
        under(home, "/.fontconfig"),
        "/usr/share/fonts",
        "/usr/local/share/fonts",
        under(data, "/fonts"),
        under(home, "/.fonts"),
    };
    uint64_t h = 0xcbf29ce484222325ull;
    // A variable that is not set is mixed as "-", which differs from one set to an empty string.
    Mix(h, file ? file : "-");
    Mix(h, dir ? dir : "-");
    Mix(h, sysroot ? sysroot : "-");
    for (const std::string& p : paths) {
        const FileState s = StatOf(p);
        // The path is mixed in as well as its state, so a changed home folder alters the digest
        // even if everything in both places is missing.
        Mix(h, p);
        Mix(h, s.exists ? std::to_string(s.size) + "/" + std::to_string(s.mtimeNs) + "/" +
                              std::to_string(s.inode)
                        : "-");
    }
    // Sixteen digits, zero-padded to a fixed length, and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

bool FaceCacheLookup(FaceCache& cache, const std::string& family, bool bold, bool italic,
                     CachedFace* out) {
    Load(cache);
    const auto it = cache.entries.find({family, bold, italic});
    if (it == cache.entries.end()) return false;
    const FileState s = StatOf(it->second.file);
    // Only a regular file counts: a FIFO or a device named by a damaged
    // entry would block or mislead the font loader.
    if (!s.regular || s.size != it->second.fileSize || s.mtimeNs != it->second.fileMtimeNs) {
        // Forgotten in memory only: `changed` stays as it was, so the record remains in the file
        // until some other change is saved.
        cache.entries.erase(it);
        return false;
    }
    *out = it->second;
    return true;
}

namespace {

// The flag is set before the write, so a change whose immediate write fails stays pending for the
// next FaceCacheSaveChanges. With kLater the result is true without anything written.
bool Changed(FaceCache& cache, FaceCacheWrite when) {
    cache.changed = true;
    return when == FaceCacheWrite::kLater || FaceCacheSaveChanges(cache);
}

}  // namespace

void FaceCacheDrop(FaceCache& cache, const std::string& family, bool bold, bool italic,
                   FaceCacheWrite when) {
    Load(cache);
    // Dropping a key that is not there writes nothing.
    if (cache.entries.erase({family, bold, italic})) Changed(cache, when);
}

bool FaceCacheSaveChanges(FaceCache& cache) {
    if (!cache.changed) return true;
    if (!Save(cache)) return false;
    cache.changed = false;
    return true;
}

// `current` is set only by the first load; later stores and saves do not alter the answer.
bool FaceCacheIsCurrent(FaceCache& cache) {
    Load(cache);
    return cache.current;
}

bool FaceCacheIsCurrent(const std::string& path, const std::string& fingerprint) {
    // A throwaway cache: the file is read and parsed in full, and its entries are discarded on
    // return.
    FaceCache cache;
    cache.path = path;
    cache.fingerprint = fingerprint;
    return FaceCacheIsCurrent(cache);
}

bool FaceCacheStore(FaceCache& cache, const std::string& family, bool bold, bool italic,
                    CachedFace face, FaceCacheWrite when) {
    Load(cache);
    if (face.file.empty() || !SafeField(family) || !SafeField(face.family) || !SafeField(face.file))
        return false;
    const FileState s = StatOf(face.file);
    if (!s.exists) return false;
    // Whatever size and time the caller passed are overwritten, since FaceCacheLookup compares
    // these with the font file later.
    face.fileSize = s.size;
    face.fileMtimeNs = s.mtimeNs;
    cache.entries[{family, bold, italic}] = std::move(face);
    return Changed(cache, when);
}

}  // namespace gdi
