// SPDX-License-Identifier: MIT
// A private scratch folder for one test.
#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

inline std::string MakeScratchFolder(const char* tag) {
    std::string pattern = ::testing::TempDir() + tag + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (!::mkdtemp(name.data())) return {};
    return name.data();
}

inline void RemoveScratchFolder(const std::string& folder) {
    if (folder.empty()) return;
    std::string cmd = "rm -rf '" + folder + "'";
    (void)std::system(cmd.c_str());
}
