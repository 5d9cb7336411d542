// SPDX-License-Identifier: MIT
// Loading a library at run time (see dynlib.h).
#include "platform/sys/dynlib.h"

#include <dlfcn.h>

#include <cstdio>
#include <vector>

namespace {

bool Load(const PlatLibrary& library, const PlatLibrarySymbol* symbols, size_t count) {
    void* handle = dlopen(library.soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "velmora: cannot load %s: %s\n", library.what, dlerror());
        return false;
    }
    // Resolved into a scratch list first: a library that lacks one entry
    // point leaves the caller's table as it was.
    std::vector<void*> found(count);
    for (size_t i = 0; i < count; ++i) {
        dlerror();
        found[i] = dlsym(handle, symbols[i].name);
        if (!found[i]) {
            const char* reason = dlerror();
            std::fprintf(stderr, "velmora: cannot load %s: %s\n", library.what,
                         reason ? reason : symbols[i].name);
            dlclose(handle);
            return false;
        }
    }
    for (size_t i = 0; i < count; ++i) *symbols[i].slot = found[i];
    // The handle stays open for the rest of the run: the table points into it.
    return true;
}

}  // namespace

bool PlatLoadLibrary(PlatLibrary& library, const PlatLibrarySymbol* symbols, size_t count) {
    std::call_once(library.once, [&] { library.loaded = Load(library, symbols, count); });
    return library.loaded;
}
