// SPDX-License-Identifier: MIT
// Internal to the platform layer: the file helpers that the settings store
// and the caches of platform/gdi share.
#pragma once
#include <string>

// $HOME when it holds an absolute path, else empty.
std::string PlatHomeDir();

// An XDG base folder: the variable when it holds an absolute path, else
// `underHome` below an absolute $HOME; empty when neither is known.
std::string PlatXdgBaseDir(const char* variable, const char* underHome);

// Makes `folder` and the folders above it (mode 0700) where missing; false
// when one cannot be made or a name on the way is not a folder.
bool PlatMakeFolders(const std::string& folder);

// Writes all of `bytes` to `fd`, going on after interrupted writes; false
// on any failure.
bool PlatWriteAll(int fd, const std::string& bytes);

// Whether PlatReplaceFile waits for the data to reach the disk before the
// rename (the settings) or not (caches, which may be rebuilt).
enum class FileSync { kNone, kData };

// Replaces `path` whole with `bytes`: they are written to `path`.tmp.PID
// (mode 0600, never through a link), synced as `sync` says, and renamed
// over `path`, so a reader sees the old file or the new one, never a part.
// False, with the temporary file removed, on any failure. The folder is not
// synced; a caller that needs the rename itself to last syncs it.
bool PlatReplaceFile(const std::string& path, const std::string& bytes, FileSync sync);
