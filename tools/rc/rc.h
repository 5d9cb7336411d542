// SPDX-License-Identifier: MIT
// The resource compiler: a subset of the Windows .rc language (dialogs,
// menus, string tables, bitmaps and icons from XPM/PBM sources, RCDATA)
// compiled to the standard binary resource layouts, and written out as a
// C++ table of ResourceEntry records. See docs/resources.md.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct Resource {
    uint16_t type = 0;  // RT_DIALOG, RT_MENU, ...
    uint16_t id = 0;
    std::vector<uint8_t> data;
    std::string origin;     // "file:line" of its statement
    uint16_t language = 0;  // LANGID of its LANGUAGE statement, else kDefaultLanguage
};

// The language of resources that no LANGUAGE statement names: English
// (United States), as for Windows' resource compiler.
constexpr uint16_t kDefaultLanguage = 0x0409;

struct Options {
    std::vector<std::string> includeDirs;  // searched for #include and image files
};

// Compiles the scripts in order into one resource list (string tables of
// all files merged into blocks of 16). On the first error returns false
// with "file:line: message" in *error.
bool Compile(const std::vector<std::string>& files, const Options& options,
             std::vector<Resource>* out, std::string* error);

// The same, for a script given as text (tests); `name` is used in messages
// and as the base for relative paths.
bool CompileText(const std::string& text, const std::string& name, const Options& options,
                 std::vector<Resource>* out, std::string* error);

// C++ source defining `extern const ResourceEntry <tableName>[]`, ended by
// an all-zero entry.
std::string WriteTable(const std::vector<Resource>& resources, const std::string& tableName);

// Image sources to packed DIBs. BITMAP: 1, 4, 8 or 24 bits per pixel by the
// number of colours; ICON: 32 bits with alpha. On failure returns false
// with a message (the caller adds file and line).
bool ImageToBitmap(const std::string& path, std::vector<uint8_t>* dib, std::string* error);
bool ImageToIcon(const std::string& path, std::vector<uint8_t>* dib, std::string* error);
// The image's pixels as 0xAARRGGBB rows, top row first (alpha 0 or 255).
bool ImageToArgb(const std::string& path, int* width, int* height, std::vector<uint32_t>* argb,
                 std::string* error);

}  // namespace rc
