// SPDX-License-Identifier: MIT
// The headless script reader on arbitrary text: it never throws or
// crashes; an accepted script gives steps whose numbers are in range, and
// a rejected one names its line and keeps no step.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptStep> steps;
    std::string error;
    if (!PlatParseScript(text, &steps, &error)) {
        if (!steps.empty() || error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    for (const ScriptStep& s : steps) {
        if (s.line < 1) std::abort();
        for (int v : {s.x, s.y, s.x2, s.y2})
            if (v < 0 || v > 32767) std::abort();
        if (s.kind == ScriptStep::Kind::Resize && (s.value < 16 || s.value2 < 16)) std::abort();
        if (s.kind == ScriptStep::Kind::Key && s.value == 0) std::abort();
    }
    return 0;
}
