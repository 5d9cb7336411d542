// SPDX-License-Identifier: MIT
// The XDG folders, making folders and writing a file whole.
#include "platform/sys/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Unset, empty and relative values all come back as the empty string, so callers have one case to
// test.
std::string AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

}  // namespace

std::string PlatHomeDir() { return AbsoluteEnv("HOME"); }

std::string PlatXdgBaseDir(const char* variable, const char* underHome) {
    std::string dir = AbsoluteEnv(variable);
    if (dir.empty()) {
        const std::string home = PlatHomeDir();
        if (!home.empty()) dir = home + "/" + underHome;
    }
    return dir;
}

bool PlatMakeFolders(const std::string& folder) {
    if (folder.empty()) return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = folder.find_last_of('/');
    // Parents come first: for "/a/b/c" with only "/a" present, the calls stop at "/a", then make
    // "/a/b", then "/a/b/c". The slash > 0 test ends the climb at a top-level name.
    if (slash != std::string::npos && slash > 0 && !PlatMakeFolders(folder.substr(0, slash)))
        return false;
    // EEXIST covers another process making the folder between the stat and this call.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool PlatWriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part: if 4 of 10 bytes go out, the next round offers 6 from offset
        // 4.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool PlatReplaceFile(const std::string& path, const std::string& bytes, FileSync sync) {
    // Being beside the target keeps the rename within one folder; the process id keeps two
    // processes' temporary files apart.
    const std::string temp = path + ".tmp." + std::to_string(::getpid());
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // An older temporary file of the same name keeps its mode through
    // O_TRUNC; the new file is the user's alone whatever it was.
    bool ok = ::fchmod(fd, 0600) == 0 && PlatWriteAll(fd, bytes) &&
              (sync == FileSync::kNone || ::fsync(fd) == 0);
    // close stands first so that the descriptor is released even after a failed step.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        // unlink may overwrite errno.
        const int error = errno;  // the caller reports why
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    return true;
}
