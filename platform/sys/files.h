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
