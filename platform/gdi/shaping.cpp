// SPDX-License-Identifier: MIT
// Shaping with HarfBuzz (see shaping.h). The library is opened on the first
// run with marks, so a reader of consonantal text never loads it and a
// system without it still shows the marks, drawn unshaped.
#include "platform/gdi/shaping.h"

#include <hb.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/gdi/fontengine.h"
#include "platform/sys/dynlib.h"

namespace gdi {

namespace {

struct HarfBuzzApi {
    decltype(&::hb_blob_create_from_file) blob_create_from_file;
    decltype(&::hb_blob_get_length) blob_get_length;
    decltype(&::hb_blob_destroy) blob_destroy;
    decltype(&::hb_face_create) face_create;
    decltype(&::hb_face_destroy) face_destroy;
    decltype(&::hb_font_create) font_create;
    decltype(&::hb_font_set_scale) font_set_scale;
    decltype(&::hb_font_destroy) font_destroy;
    decltype(&::hb_buffer_create) buffer_create;
    decltype(&::hb_buffer_add_utf16) buffer_add_utf16;
    decltype(&::hb_buffer_set_direction) buffer_set_direction;
    decltype(&::hb_buffer_set_script) buffer_set_script;
    decltype(&::hb_buffer_set_language) buffer_set_language;
    decltype(&::hb_language_from_string) language_from_string;
    decltype(&::hb_buffer_get_glyph_infos) buffer_get_glyph_infos;
    decltype(&::hb_buffer_get_glyph_positions) buffer_get_glyph_positions;
    decltype(&::hb_buffer_destroy) buffer_destroy;
    decltype(&::hb_shape) shape;
};
HarfBuzzApi hb;

bool LoadHarfBuzz() {
    static PlatLibrary library{"libharfbuzz.so.0", "HarfBuzz (marks are drawn unshaped)"};
    const PlatLibrarySymbol calls[] = {
        {PlatSlot(hb.blob_create_from_file), "hb_blob_create_from_file"},
        {PlatSlot(hb.blob_get_length), "hb_blob_get_length"},
        {PlatSlot(hb.blob_destroy), "hb_blob_destroy"},
        {PlatSlot(hb.face_create), "hb_face_create"},
        {PlatSlot(hb.face_destroy), "hb_face_destroy"},
        {PlatSlot(hb.font_create), "hb_font_create"},
        {PlatSlot(hb.font_set_scale), "hb_font_set_scale"},
        {PlatSlot(hb.font_destroy), "hb_font_destroy"},
        {PlatSlot(hb.buffer_create), "hb_buffer_create"},
        {PlatSlot(hb.buffer_add_utf16), "hb_buffer_add_utf16"},
        {PlatSlot(hb.buffer_set_direction), "hb_buffer_set_direction"},
        {PlatSlot(hb.buffer_set_script), "hb_buffer_set_script"},
        {PlatSlot(hb.buffer_set_language), "hb_buffer_set_language"},
        {PlatSlot(hb.language_from_string), "hb_language_from_string"},
        {PlatSlot(hb.buffer_get_glyph_infos), "hb_buffer_get_glyph_infos"},
        {PlatSlot(hb.buffer_get_glyph_positions), "hb_buffer_get_glyph_positions"},
        {PlatSlot(hb.buffer_destroy), "hb_buffer_destroy"},
        {PlatSlot(hb.shape), "hb_shape"},
    };
    return PlatLoadLibrary(library, calls);
}

// One HarfBuzz font for each face file and pixel size, made on first use;
// none (kept, so it is not tried again) when the file cannot be read.
std::map<std::pair<const FaceFile*, unsigned>, hb_font_t*>& Fonts() {
    static std::map<std::pair<const FaceFile*, unsigned>, hb_font_t*> fonts;
    // Registered once the map exists, so that the fonts go before it does.
    static const bool releaseAtExit = (std::atexit(ReleaseShapingFonts), true);
    (void)releaseAtExit;
    return fonts;
}

hb_font_t* FontFor(const FontFace& face) {
    const unsigned ppem = face.scaler.height;
    auto [it, made] = Fonts().try_emplace({face.file, ppem}, nullptr);
    if (!made) return it->second;
    hb_blob_t* blob = hb.blob_create_from_file(face.file->path.c_str());
    if (hb.blob_get_length(blob) == 0) {
        hb.blob_destroy(blob);
        return nullptr;
    }
    hb_face_t* hbFace = hb.face_create(blob, static_cast<unsigned>(face.file->index));
    hb.blob_destroy(blob);
    hb_font_t* font = hb.font_create(hbFace);
    hb.face_destroy(hbFace);
    const int scale = static_cast<int>(ppem) * 64;
    hb.font_set_scale(font, scale, scale);
    it->second = font;
    return font;
}

}  // namespace

FontFace& FaceForMarks(FontFace& face, const WCHAR* text, int count) {
    for (int i = 0; i < count; ++i)
        if (IsCombiningMark(text[i]) && &face.SourceOf(text[i]) != &face)
            return face.SourceOf(text[i]);
    return face;
}

bool IsCombiningMark(char16_t c) {
    return (c >= 0x0591 && c <= 0x05BD) || c == 0x05BF || c == 0x05C1 || c == 0x05C2 ||
           c == 0x05C4 || c == 0x05C5 || c == 0x05C7;
}

bool HasCombiningMarks(const WCHAR* text, int count) {
    for (int i = 0; i < count; ++i)
        if (text[i] >= 0x0591 && text[i] <= 0x05C7 && IsCombiningMark(text[i])) return true;
    return false;
}

namespace {

// Runs shaped lately, by face and text: a page painted again, or a line
// measured and then drawn, is shaped once. Emptied when it grows past its
// bound, and whenever a face goes (ReleaseShapingFonts).
constexpr size_t kShapedRunsKept = 512;
std::unordered_map<std::u16string, std::vector<ShapedGlyph>>& ShapedRuns() {
    static std::unordered_map<std::u16string, std::vector<ShapedGlyph>> runs;
    return runs;
}

// Keyed by the face's file (whose record lives for the run) and size, not
// by the face record, which a font's deletion releases.
std::u16string RunKey(const FontFace& face, const WCHAR* text, int count) {
    const FaceFile* file = face.file;
    std::u16string key(reinterpret_cast<const char16_t*>(&file), sizeof file / 2);
    key += static_cast<char16_t>(face.scaler.height);
    key += static_cast<char16_t>(face.syntheticBold ? 1 : 0);
    key.append(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(count));
    return key;
}

bool Shape(FontFace& face, const WCHAR* text, int count, std::vector<ShapedGlyph>* glyphs);

}  // namespace

bool ShapeRightToLeft(FontFace& face, const WCHAR* text, int count,
                      std::vector<ShapedGlyph>* glyphs) {
    glyphs->clear();
    if (count <= 0) return false;
    const std::u16string key = RunKey(face, text, count);
    auto& runs = ShapedRuns();
    if (auto it = runs.find(key); it != runs.end()) {
        *glyphs = it->second;
        FontFace& shaper = FaceForMarks(face, text, count);  // the live record of the face
        for (ShapedGlyph& g : *glyphs) g.face = &shaper;
        return true;
    }
    if (!Shape(face, text, count, glyphs)) return false;
    if (runs.size() >= kShapedRunsKept) runs.clear();
    runs.emplace(key, *glyphs);
    return true;
}

namespace {

bool Shape(FontFace& face, const WCHAR* text, int count, std::vector<ShapedGlyph>* glyphs) {
    static const bool loaded = LoadHarfBuzz();
    if (!loaded || !face.file || count <= 0) return false;
    FontFace& shaper = FaceForMarks(face, text, count);
    if (!shaper.file) return false;
    hb_font_t* font = FontFor(shaper);
    if (!font) return false;
    hb_buffer_t* buffer = hb.buffer_create();
    hb.buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text), count, 0, count);
    hb.buffer_set_direction(buffer, HB_DIRECTION_RTL);
    hb.buffer_set_script(buffer, HB_SCRIPT_HEBREW);
    hb.buffer_set_language(buffer, hb.language_from_string("he", -1));
    hb.shape(font, buffer, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb.buffer_get_glyph_infos(buffer, &n);
    const hb_glyph_position_t* pos = hb.buffer_get_glyph_positions(buffer, nullptr);
    glyphs->reserve(n);
    for (unsigned i = 0; i < n; ++i)
        glyphs->push_back(ShapedGlyph{&shaper, info[i].codepoint, pos[i].x_offset, pos[i].y_offset,
                                      pos[i].x_advance, info[i].cluster});
    hb.buffer_destroy(buffer);
    return true;
}

}  // namespace

void ReleaseShapingFonts() {
    ShapedRuns().clear();
    for (auto& [key, font] : Fonts())
        if (font) hb.font_destroy(font);
    Fonts().clear();
}

}  // namespace gdi
