// SPDX-License-Identifier: MIT
// Loading fontconfig at run time (see fcapi.h).
#include "platform/gdi/fcapi.h"

#include <cstdlib>

#include "platform/sys/dynlib.h"

namespace gdi {

// Fontconfig is reached only through this table of function pointers, which UseFontconfig fills
// from the shared library on its first call. Code must get true from UseFontconfig before calling
// through the table. The first outcome, good or bad, is kept for the rest of the run.
FontconfigApi fc;

bool UseFontconfig() {
    static PlatLibrary library{"libfontconfig.so.1", "fontconfig"};
    // Pairs each slot with the exported name to look up; a further fontconfig function needs a
    // line here as well as a slot in the table.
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
    // The configuration lives for the whole run and is released at exit
    // (the caches of the font code keep file names, never fontconfig
    // objects).
    static const bool ready = [&] {
        // A failed load is remembered too, so later calls return false without trying again.
        if (!PlatLoadLibrary(library, calls)) return false;
        fc.Init();
        // Registered only after loading, because atexit takes the pointer's value at this moment.
        std::atexit(fc.Fini);
        return true;
    }();
    return ready;
}

}  // namespace gdi
