// SPDX-License-Identifier: MIT
// Internal to platform/gdi: the fontconfig calls the font code makes, taken
// from libfontconfig.so.1 when fonts are first matched or listed. A start
// whose faces are all in the face cache (facecache.h) never loads the
// library or its configuration.
#pragma once
#include <fontconfig/fontconfig.h>

namespace gdi {

struct FontconfigApi {
    decltype(&::FcCharSetHasChar) CharSetHasChar;
    decltype(&::FcConfigSubstitute) ConfigSubstitute;
    decltype(&::FcDefaultSubstitute) DefaultSubstitute;
    decltype(&::FcFini) Fini;
    decltype(&::FcFontList) FontList;
    decltype(&::FcFontMatch) FontMatch;
    decltype(&::FcFontRenderPrepare) FontRenderPrepare;
    decltype(&::FcFontSetDestroy) FontSetDestroy;
    decltype(&::FcFontSort) FontSort;
    decltype(&::FcInit) Init;
    decltype(&::FcLangSetAdd) LangSetAdd;
    decltype(&::FcLangSetCreate) LangSetCreate;
    decltype(&::FcLangSetDestroy) LangSetDestroy;
    decltype(&::FcObjectSetBuild) ObjectSetBuild;
    decltype(&::FcObjectSetDestroy) ObjectSetDestroy;
    decltype(&::FcPatternAddInteger) PatternAddInteger;
    decltype(&::FcPatternAddLangSet) PatternAddLangSet;
    decltype(&::FcPatternAddString) PatternAddString;
    decltype(&::FcPatternCreate) PatternCreate;
    decltype(&::FcPatternDestroy) PatternDestroy;
    decltype(&::FcPatternGetBool) PatternGetBool;
    decltype(&::FcPatternGetCharSet) PatternGetCharSet;
    decltype(&::FcPatternGetInteger) PatternGetInteger;
    decltype(&::FcPatternGetString) PatternGetString;
    decltype(&::FcStrCmpIgnoreCase) StrCmpIgnoreCase;
};
extern FontconfigApi fc;

// Loads the library and its configuration on the first call (the
// configuration is released at exit). False when the library cannot be
// loaded: then there are no fonts to match or list, and `fc` must not be
// called.
bool UseFontconfig();

// When the face cache cannot answer this start (a first start, fonts
// installed or removed since), starts loading fontconfig on a thread of
// its own, so that reading its configuration overlaps the opening of the
// window; UseFontconfig then waits for it. Nothing when the cache is
// current or a thread cannot be had (UseFontconfig loads it as before).
void PrefetchFontconfig();

}  // namespace gdi
