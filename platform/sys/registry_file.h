// SPDX-License-Identifier: MIT
// Internal to the settings store: the tree of keys and values and its text
// form (the .reg export style). Pure functions, no files: the store
// (registry.cpp) reads and writes, the fuzzer and the tests call these.
#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/api/wintypes.h"

// Key and value names compare ignoring case: this is the form they are
// compared in (ASCII and Latin-1 letters folded to small letters).
std::u16string RegFold(const std::u16string& name);

struct RegValue {
    std::u16string name;  // as first written; "" is the key's default value
    std::u16string folded;
    DWORD type = 0;
    std::string data;  // the bytes exactly as stored
};

struct RegKey {
    std::u16string path;  // "Software\\Quillane\\Velmora"; "" is HKEY_CURRENT_USER
    std::u16string folded;
    std::vector<RegValue> values;

    const RegValue* FindValue(const std::u16string& folded) const;
    void SetValue(const std::u16string& name, DWORD type, std::string data);
    bool DeleteValue(const std::u16string& folded);

private:
    // Folded name -> place in `values`, so a key of many values is read in
    // linear time.
    std::unordered_map<std::u16string, size_t> value_index_;
};

// The largest key path the store takes, from the file or from a caller:
// deeper or longer names are refused (a file of a few kilobytes could
// otherwise name thousands of nested keys, each written back in full).
constexpr size_t kRegMaxKeyParts = 32;
constexpr size_t kRegMaxKeyLength = 512;  // UTF-16 units, backslashes included
bool RegKeyPathFits(const std::u16string& path);

// The keys in file order; a key's parents always come before it.
class RegTree {
public:
    RegTree();
    const RegKey* Find(const std::u16string& folded) const;
    RegKey* FindMutable(const std::u16string& folded);
    // Creates the key and its missing parents; true when anything was new.
    bool Create(const std::u16string& path);
    bool HasSubKeys(const std::u16string& folded) const;
    // Removes the key, its values and every key below it.
    void Delete(const std::u16string& folded);
    const std::vector<RegKey>& keys() const { return keys_; }

private:
    void Reindex();
    std::vector<RegKey> keys_;
    std::unordered_map<std::u16string, size_t> index_;
};

struct RegParseResult {
    size_t lines = 0;           // lines in the text
    size_t bad_lines = 0;       // lines that could not be used
    size_t first_bad_line = 0;  // 1-based
    std::string first_problem;  // what was wrong with it
};

// Reads every usable key and value of `text` into `tree`; damaged lines
// are counted and skipped. Never fails.
RegParseResult RegParse(const std::string& text, RegTree* tree);
// The file text of the tree; RegParse gives the same tree back.
std::string RegSerialize(const RegTree& tree);
