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
    // A folder left behind under /tmp harms nothing; the result is read only
    // because _FORTIFY_SOURCE (as in a package build) warns when it is not.
    if (std::system(cmd.c_str()) != 0) return;
}
