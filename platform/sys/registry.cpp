// SPDX-License-Identifier: MIT
// The settings store: HKEY_CURRENT_USER in one text file in the .reg export
// style. The whole tree is held in memory; it is read when first used and
// read again whenever the file on disk changes (another copy wrote it, the
// user edited it). Every save rewrites the whole file atomically: a
// temporary file in the same folder, fsync, rename over the old file, fsync
// of the folder. A reader therefore always sees a complete old or new file.
//
// Values set through an open key are saved lazily: they wait in memory
// (and count for every read) until that key is closed or flushed
// (RegFlushKey), or the program ends, and then all that wait go out in one
// save. A run of settings written through one key costs one durable
// rewrite instead of one each. A value set to what it holds writes nothing.
// The keys, and values set on HKEY_CURRENT_USER itself, are saved at once.
//
// A damaged file never stops the program: lines that cannot be read are
// skipped (the rest of the file still counts), the damage is reported once
// on stderr, and the next write first keeps the damaged file as
// registry.reg.bad so nothing the user wrote by hand is lost.
#include "platform/api/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/sys/files.h"
#include "platform/sys/registry_file.h"
#include "platform/sys/sys.h"
#include "platform/sys/utf.h"

namespace {

// What identifies one version of the file on disk.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtime_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.dev = st.st_dev;
    stamp.ino = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtime_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return stamp;
}

struct Store {
    bool loaded = false;
    std::string path;
    FileStamp stamp;
    RegTree tree;
    bool damaged = false;  // the file on disk has damage: keep it as .bad on the next write
    bool write_failure_reported = false;
    std::set<std::pair<std::string, long long>> reported;
    // Changes not yet saved, in order; applied again on top of the file
    // whenever it is read anew, so another copy's save does not drop them.
    std::vector<std::function<void(RegTree&)>> pending;
};

Store& TheStore() {
    static Store store;
    return store;
}

// An open key: the folded path of the key it names and what it may do.
struct KeyHandle {
    std::u16string folded;
    std::u16string path;  // with the letters of the stored key
    REGSAM access;
    bool changed = false;  // values were set through it that may still wait to be saved
};

std::unordered_set<KeyHandle*>& LiveHandles() {
    static std::unordered_set<KeyHandle*> handles;
    return handles;
}

constexpr size_t kMaxFileBytes = 64u << 20;  // a settings file is a few hundred bytes

// Reads a regular file whole. Anything else at the path (a FIFO, which
// would wait for a writer forever, a device, a folder) is not opened for
// long: false with errno EINVAL.
bool ReadWholeFile(const std::string& path, std::string* out, bool* cut) {
    *cut = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    out->clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size_t room = kMaxFileBytes - out->size();
        if (static_cast<size_t>(n) > room) {
            out->append(buffer, room);
            *cut = true;
            break;
        }
        out->append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

void Report(Store& store, const RegParseResult& parsed) {
    auto key =
        std::make_pair(store.path, store.stamp.mtime_ns ^ static_cast<long long>(store.stamp.ino));
    if (!store.reported.insert(key).second) return;
    std::fprintf(stderr,
                 "velmora: settings file %s is damaged: line %zu: %s (%zu damaged line%s skipped); "
                 "the readable values are kept and the file will be saved as %s.bad on the next "
                 "change\n",
                 store.path.c_str(), parsed.first_bad_line, parsed.first_problem.c_str(),
                 parsed.bad_lines, parsed.bad_lines == 1 ? "" : "s", store.path.c_str());
}

void Load(Store& store, const std::string& path) {
    store.loaded = true;
    store.path = path;
    store.stamp = StampOf(path);
    store.tree = RegTree();
    store.damaged = false;
    if (!store.stamp.exists) return;
    std::string text;
    bool cut = false;
    const bool read = ReadWholeFile(path, &text, &cut);
    if (!read && errno == EINVAL) {
        // A FIFO, a device or a folder: neither read nor ever replaced (the
        // failed writes need no report of their own).
        store.write_failure_reported = true;
        auto key = std::make_pair(store.path,
                                  store.stamp.mtime_ns ^ static_cast<long long>(store.stamp.ino));
        if (store.reported.insert(key).second)
            std::fprintf(stderr,
                         "velmora: settings file %s is not a regular file; it is neither read "
                         "nor replaced\n",
                         path.c_str());
        return;
    }
    if (!read) {
        // A file that exists but cannot be read is kept aside too before the
        // next write replaces it: its values are not known to be lost.
        RegParseResult unread;
        unread.first_bad_line = 1;
        unread.bad_lines = 1;
        unread.first_problem =
            std::string("the file cannot be read (") + std::strerror(errno) + ")";
        store.damaged = true;
        Report(store, unread);
        return;
    }
    RegParseResult parsed = RegParse(text, &store.tree);
    if (cut) {
        if (parsed.bad_lines == 0) {
            parsed.first_bad_line = parsed.lines;
            parsed.first_problem = "the file is larger than 64 MiB; the rest is not read";
        }
        parsed.bad_lines += 1;
    }
    if (parsed.bad_lines > 0) {
        store.damaged = true;
        Report(store, parsed);
    }
    for (const auto& change : store.pending) change(store.tree);
}

// Makes the in-memory tree match the file that is on disk now.
Store& Current() {
    Store& store = TheStore();
    std::string path = PlatRegistryPath();
    if (!store.loaded || path != store.path || !(StampOf(path) == store.stamp)) Load(store, path);
    return store;
}

// Keeps the damaged file beside the new one: a second name for the same
// file (or a copy where links are not possible), put in place by rename so
// an older registry.reg.bad is replaced whole.
void KeepDamagedCopy(const std::string& path, int dirfd) {
    std::string bad = path + ".bad";
    std::string staging = bad + ".tmp." + std::to_string(::getpid());
    ::unlink(staging.c_str());
    if (::link(path.c_str(), staging.c_str()) == 0) {
        if (::rename(staging.c_str(), bad.c_str()) != 0) ::unlink(staging.c_str());
    } else {
        std::string text;
        bool cut = false;
        if (!ReadWholeFile(path, &text, &cut)) return;
        if (!PlatReplaceFile(bad, text, FileSync::kData)) return;
    }
    ::fsync(dirfd);
}

// Temporary files of writers that were killed mid-write. They can only be
// stale: every writer holds the folder lock while its temporary file exists.
void RemoveStaleTemporaries(const std::string& base, int dirfd) {
    DIR* dir = ::fdopendir(::dup(dirfd));
    if (!dir) return;
    std::string prefix = base + ".tmp.";
    while (struct dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            ::unlinkat(dirfd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Writes the whole tree to the file, atomically and durably. Something
// other than a regular file (or a link) at the path is never replaced.
bool SaveLocked(Store& store, int dirfd) {
    const std::string& path = store.path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    std::string base = path.substr(path.find_last_of('/') + 1);
    RemoveStaleTemporaries(base, dirfd);
    if (store.damaged && store.stamp.exists) KeepDamagedCopy(path, dirfd);

    if (!PlatReplaceFile(path, RegSerialize(store.tree), FileSync::kData)) return false;
    ::fsync(dirfd);
    store.stamp = StampOf(path);
    store.damaged = false;
    store.pending.clear();  // the tree that went out held them
    return true;
}

// A write that fails is told once (until one succeeds again); the file on
// disk stays as it was and the next write tries again.
void ReportWriteFailure(Store& store, const std::string& path, int error) {
    if (store.write_failure_reported) return;
    store.write_failure_reported = true;
    std::fprintf(stderr,
                 "velmora: cannot save the settings in %s: %s; the file is left as it was\n",
                 path.c_str(), error == EINVAL ? "it is not a regular file" : std::strerror(error));
}

// Runs `change` on the tree that is on disk now and saves the result; on
// any failure the tree is put back as it was. The folder lock makes the
// read-change-write of two copies of the program follow one another.
template <typename Change>
LONG Modify(Change change) {
    std::string path = PlatRegistryPath();
    size_t slash = path.find_last_of('/');
    std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    errno = 0;
    int dirfd =
        PlatMakeFolders(folder) ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dirfd < 0) {
        ReportWriteFailure(TheStore(), path, errno ? errno : ENOTDIR);
        return ERROR_ACCESS_DENIED;
    }
    while (::flock(dirfd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Released on every way out, a failed allocation's exception too: a
    // lock left behind on a leaked descriptor would make the next change
    // of this process (the save at exit) wait on itself for ever.
    struct FolderLock {
        int fd;
        ~FolderLock() {
            ::flock(fd, LOCK_UN);
            ::close(fd);
        }
    } lock{dirfd};
    Store& store = Current();
    RegTree before = store.tree;
    bool save = false;
    LONG result = change(store.tree, &save);
    if (result == ERROR_SUCCESS && save) {
        if (SaveLocked(store, dirfd)) {
            store.write_failure_reported = false;
        } else {
            ReportWriteFailure(store, path, errno);
            result = ERROR_WRITE_FAULT;
        }
    }
    if (result != ERROR_SUCCESS) store.tree = std::move(before);
    return result;
}

// The key a handle names, as a folded path ("" is HKEY_CURRENT_USER).
bool HandlePath(HKEY key, std::u16string* folded, REGSAM* access, std::u16string* path = nullptr) {
    if (key == HKEY_CURRENT_USER) {
        folded->clear();
        if (path) path->clear();
        *access = KEY_ALL_ACCESS;
        return true;
    }
    auto* handle = reinterpret_cast<KeyHandle*>(key);
    if (!LiveHandles().count(handle)) return false;
    *folded = handle->folded;
    if (path) *path = handle->path;
    *access = handle->access;
    return true;
}

// Joins a base path and a sub key path ("A\\B"), skipping empty parts.
// Gives the display path (with the caller's letters) or false for a bad one.
bool JoinPath(const std::u16string& base, LPCWSTR subKey, std::u16string* joined) {
    *joined = base;
    if (!subKey) return true;
    std::u16string part;
    auto flush = [&]() {
        if (part.empty()) return;
        if (!joined->empty()) *joined += u'\\';
        *joined += part;
        part.clear();
    };
    for (const char16_t* p = subKey; *p; ++p) {
        if (*p == u'\\') {
            flush();
        } else if (*p < 0x20) {
            return false;
        } else {
            part += *p;
        }
    }
    flush();
    return true;
}

HKEY NewHandle(const RegKey& key, REGSAM access) {
    auto* handle = new KeyHandle{key.folded, key.path, access};
    LiveHandles().insert(handle);
    return reinterpret_cast<HKEY>(handle);
}

// The path of `subKey` below the key `key` names.
LONG SubKeyPath(HKEY key, LPCWSTR subKey, std::u16string* path) {
    std::u16string folded, base;
    REGSAM access;
    if (!HandlePath(key, &folded, &access, &base)) return ERROR_INVALID_HANDLE;
    return JoinPath(base, subKey, path) && RegKeyPathFits(*path) ? ERROR_SUCCESS
                                                                 : ERROR_BAD_PATHNAME;
}

std::u16string NameOf(LPCWSTR name) { return name ? std::u16string(name) : std::u16string(); }

// Saves the changes that wait, on top of the file as it is on disk now.
LONG SavePending() {
    if (TheStore().pending.empty()) return ERROR_SUCCESS;
    return Modify([](RegTree&, bool* save) {
        *save = !TheStore().pending.empty();  // Current() has applied them
        return ERROR_SUCCESS;
    });
}

// Changes that still wait when the program ends are saved then. Nobody
// catches at exit: without the memory to write them (the exit after a
// failed allocation), they are lost with a word on stderr, not in an abort.
void SavePendingAtExit() {
    try {
        SavePending();
    } catch (const std::bad_alloc&) {
        fputs("velmora: not enough memory to save the last changes of the settings\n", stderr);
    }
}

void AddPending(std::function<void(RegTree&)> change) {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        std::atexit(SavePendingAtExit);
    }
    Store& store = Current();
    change(store.tree);
    store.pending.push_back(std::move(change));
}

}  // namespace

std::string PlatRegistryPath() {
    if (const char* path = std::getenv("VELMORA_REGISTRY"); path && *path) return path;
    std::string config = PlatXdgBaseDir("XDG_CONFIG_HOME", ".config");
    if (config.empty()) {
        const passwd* user = ::getpwuid(::getuid());
        config = user && user->pw_dir ? std::string(user->pw_dir) + "/.config" : ".config";
    }
    return config + "/velmora/registry.reg";
}

void PlatRegistryReset() {
    Store& store = TheStore();
    store.pending.clear();
    store.loaded = false;
    store.tree = RegTree();
    store.damaged = false;
    store.write_failure_reported = false;
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::u16string path;
    if (LONG rc = SubKeyPath(key, subKey, &path); rc != ERROR_SUCCESS) return rc;
    const RegKey* found = Current().tree.Find(RegFold(path));
    if (!found) return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(*found, access);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access,
                     LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::u16string path;
    if (LONG rc = SubKeyPath(key, subKey, &path); rc != ERROR_SUCCESS) return rc;
    // The letters of the parts already present are kept; new parts take the
    // caller's letters.
    std::u16string folded = RegFold(path);
    bool created = false;
    if (!Current().tree.Find(folded)) {
        LONG rc = Modify([&](RegTree& tree, bool* save) {
            created = tree.Create(path);
            *save = created;
            return ERROR_SUCCESS;
        });
        if (rc != ERROR_SUCCESS) return rc;
    }
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    const RegKey* made = Current().tree.Find(folded);
    if (!made) return ERROR_KEY_DELETED;  // removed from the file in between
    *result = NewHandle(*made, access);
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize) {
    std::u16string folded;
    REGSAM access;
    if (!HandlePath(key, &folded, &access)) return ERROR_INVALID_HANDLE;
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    const RegKey* found = Current().tree.Find(folded);
    if (!found) return ERROR_FILE_NOT_FOUND;
    const RegValue* value = found->FindValue(RegFold(NameOf(valueName)));
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    DWORD size = static_cast<DWORD>(value->data.size());
    if (!dataSize) return ERROR_SUCCESS;
    if (data) {
        if (*dataSize < size) {
            *dataSize = size;
            return ERROR_MORE_DATA;
        }
        if (size) std::memcpy(data, value->data.data(), size);
    }
    *dataSize = size;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data,
                    DWORD dataSize) {
    std::u16string folded, path;
    REGSAM access;
    if (!HandlePath(key, &folded, &access, &path)) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (!data && dataSize) return ERROR_INVALID_PARAMETER;
    std::u16string name = NameOf(valueName);
    for (char16_t c : name)
        if (c < 0x20 && c != u'\t') return ERROR_INVALID_PARAMETER;  // the file could not carry it
    std::string bytes(reinterpret_cast<const char*>(data), dataSize);
    if (const RegKey* now = Current().tree.Find(folded)) {
        const RegValue* value = now->FindValue(RegFold(name));
        if (value && value->type == type && value->data == bytes) {
            // Nothing to write for it; but closing this key still tries to
            // save what waits (it may be this value, from a failed save).
            if (key != HKEY_CURRENT_USER && !TheStore().pending.empty())
                reinterpret_cast<KeyHandle*>(key)->changed = true;
            return ERROR_SUCCESS;
        }
    }
    // A key removed from the file since it was opened comes back: the
    // program's settings are not lost because someone edited the file.
    auto change = [folded, path, name, type, bytes](RegTree& tree) {
        RegKey* target = tree.FindMutable(folded);
        if (!target) {
            tree.Create(path);
            target = tree.FindMutable(folded);
        }
        target->SetValue(name, type, bytes);
    };
    if (key == HKEY_CURRENT_USER) {
        // No handle to close: saved at once.
        return Modify([&](RegTree& tree, bool* save) {
            change(tree);
            *save = true;
            return ERROR_SUCCESS;
        });
    }
    AddPending(change);
    reinterpret_cast<KeyHandle*>(key)->changed = true;
    return ERROR_SUCCESS;
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    std::u16string folded;
    REGSAM access;
    if (!HandlePath(key, &folded, &access)) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    std::u16string name = RegFold(NameOf(valueName));
    return Modify([&](RegTree& tree, bool* save) {
        RegKey* target = tree.FindMutable(folded);
        if (!target || !target->DeleteValue(name)) return ERROR_FILE_NOT_FOUND;
        *save = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    std::u16string base;
    REGSAM access;
    if (!HandlePath(key, &base, &access)) return ERROR_INVALID_HANDLE;
    std::u16string path;
    if (!JoinPath(base, subKey, &path)) return ERROR_BAD_PATHNAME;
    if (!subKey || path == base) return ERROR_INVALID_PARAMETER;
    std::u16string folded = RegFold(path);
    return Modify([&](RegTree& tree, bool* save) {
        if (!tree.Find(folded)) return ERROR_FILE_NOT_FOUND;
        if (tree.HasSubKeys(folded)) return ERROR_ACCESS_DENIED;
        tree.Delete(folded);
        *save = true;
        return ERROR_SUCCESS;
    });
}

LONG RegFlushKey(HKEY key) {
    std::u16string folded;
    REGSAM access;
    if (!HandlePath(key, &folded, &access)) return ERROR_INVALID_HANDLE;
    LONG rc = SavePending();
    if (rc == ERROR_SUCCESS && key != HKEY_CURRENT_USER)
        reinterpret_cast<KeyHandle*>(key)->changed = false;
    return rc;
}

LONG RegCloseKey(HKEY key) {
    if (key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
    auto* handle = reinterpret_cast<KeyHandle*>(key);
    if (!LiveHandles().erase(handle)) return ERROR_INVALID_HANDLE;
    // What was set through the key is saved as it closes; on failure the
    // changes still wait (the next close, flush or the exit tries again).
    bool changed = handle->changed;
    delete handle;
    return changed ? SavePending() : ERROR_SUCCESS;
}
