// SPDX-License-Identifier: MIT
// Loading fontconfig at run time (see fcapi.h).
#include "platform/gdi/fcapi.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/gdi/facecache.h"
#include "platform/gdi/fontengine.h"
#include "platform/gdi/prefetch.h"
#include "platform/sys/dynlib.h"

namespace gdi {

// Fontconfig is reached only through this table of function pointers, which UseFontconfig fills
// from the shared library on its first call. Code must get true from UseFontconfig before calling
// through the table. The first outcome, good or bad, is kept for the rest of the run.
FontconfigApi fc;

namespace {

std::once_flag g_loadOnce;
bool g_loaded = false;

// Address space that loading the configuration and its caches needs.
// Fontconfig does not survive every failed allocation inside FcInit (it
// dereferences what it could not get), so without this much room the run
// goes on without it, as when the library is missing.
constexpr size_t kInitHeadroom = 4u << 20;

bool HasRoomForInit() {
    void* probe = mmap(nullptr, kInitHeadroom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) return false;
    munmap(probe, kInitHeadroom);
    return true;
}

// Loads the library and its configuration. It never throws: an exception
// out of std::call_once leaves later callers waiting for ever here, so a
// shortage of memory counts as a library that cannot be loaded.
void LoadOnce() noexcept {
    try {
        static PlatLibrary library{"libfontconfig.so.1", "fontconfig"};
        const PlatLibrarySymbol calls[] = {
            {PlatSlot(fc.CharSetHasChar), "FcCharSetHasChar"},
            {PlatSlot(fc.ConfigSubstitute), "FcConfigSubstitute"},
            {PlatSlot(fc.DefaultSubstitute), "FcDefaultSubstitute"},
            {PlatSlot(fc.Fini), "FcFini"},
            {PlatSlot(fc.FontList), "FcFontList"},
            {PlatSlot(fc.FontMatch), "FcFontMatch"},
            {PlatSlot(fc.FontRenderPrepare), "FcFontRenderPrepare"},
            {PlatSlot(fc.FontSetDestroy), "FcFontSetDestroy"},
            {PlatSlot(fc.FontSort), "FcFontSort"},
            {PlatSlot(fc.Init), "FcInit"},
            {PlatSlot(fc.LangSetAdd), "FcLangSetAdd"},
            {PlatSlot(fc.LangSetCreate), "FcLangSetCreate"},
            {PlatSlot(fc.LangSetDestroy), "FcLangSetDestroy"},
            {PlatSlot(fc.ObjectSetBuild), "FcObjectSetBuild"},
            {PlatSlot(fc.ObjectSetDestroy), "FcObjectSetDestroy"},
            {PlatSlot(fc.PatternAddInteger), "FcPatternAddInteger"},
            {PlatSlot(fc.PatternAddLangSet), "FcPatternAddLangSet"},
            {PlatSlot(fc.PatternAddString), "FcPatternAddString"},
            {PlatSlot(fc.PatternCreate), "FcPatternCreate"},
            {PlatSlot(fc.PatternDestroy), "FcPatternDestroy"},
            {PlatSlot(fc.PatternGetBool), "FcPatternGetBool"},
            {PlatSlot(fc.PatternGetCharSet), "FcPatternGetCharSet"},
            {PlatSlot(fc.PatternGetInteger), "FcPatternGetInteger"},
            {PlatSlot(fc.PatternGetString), "FcPatternGetString"},
            {PlatSlot(fc.StrCmpIgnoreCase), "FcStrCmpIgnoreCase"},
        };
        if (!PlatLoadLibrary(library, calls)) return;
        if (!HasRoomForInit()) {
            std::fprintf(stderr, "velmora: cannot load fontconfig: not enough memory\n");
            return;
        }
        fc.Init();
        g_loaded = true;
    } catch (const std::bad_alloc&) {
        std::fputs("velmora: cannot load fontconfig: not enough memory\n", stderr);
    }
}

// The library and its configuration, once, from whichever thread asks
// first; a second caller waits for the first.
bool Load() {
    std::call_once(g_loadOnce, LoadOnce);
    return g_loaded;
}

// The loading thread: joined before fontconfig is used, or at exit when
// the run never needed it (then it also releases what it loaded).
struct Prefetch {
    std::thread thread;
    bool releasedByUse = false;
    void Join() {
        if (thread.joinable()) thread.join();
    }
    ~Prefetch() {
        Join();
        if (g_loaded && !releasedByUse) fc.Fini();
    }
};

Prefetch& ThePrefetch() {
    static Prefetch prefetch;
    return prefetch;
}

}  // namespace

void PrefetchFontconfig() {
    static bool asked = false;
    if (asked) return;
    asked = true;
    // The faces of the last run are read here once, for the check and for
    // the matches that follow.
    if (KnownFacesAreCurrent()) return;
    Prefetch& p = ThePrefetch();
    try {
        p.thread = std::thread([] {
            // Nobody catches for this thread: without memory for the
            // default faces they are resolved by the first match instead.
            try {
                if (Load()) PrefetchDefaultFaces();
            } catch (const std::bad_alloc&) {
            }
        });
    } catch (const std::system_error&) {
        // No thread now: the first match loads fontconfig itself.
    }
}

bool UseFontconfig() {
    // The configuration lives for the whole run and is released at exit
    // (the caches of the font code keep file names, never fontconfig
    // objects).
    static const bool ready = [] {
        Prefetch& p = ThePrefetch();
        p.Join();
        if (!Load()) return false;
        p.releasedByUse = true;
        std::atexit(fc.Fini);
        return true;
    }();
    return ready;
}

}  // namespace gdi

void PlatPrefetchFonts() { gdi::PrefetchFontconfig(); }
