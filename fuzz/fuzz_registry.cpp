// SPDX-License-Identifier: MIT
// The settings file parser on arbitrary bytes: it never crashes, and what it
// could read, written out again, reads back clean and unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sys/registry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegTree tree;
    RegParse(std::string(reinterpret_cast<const char*>(data), size), &tree);
    std::string text = RegSerialize(tree);
    RegTree again;
    RegParseResult parsed = RegParse(text, &again);
    if (parsed.bad_lines != 0) std::abort();
    if (RegSerialize(again) != text) std::abort();
    return 0;
}
