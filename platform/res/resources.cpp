// Resources linked into the program: FindResourceW and its companions
// search the registered tables and hand out the bytes in place.
#include <algorithm>
#include <vector>

#include "platform/api/resource.h"
#include "platform/res/restable.h"

namespace {

std::vector<const ResourceEntry*>& Tables() {
    static std::vector<const ResourceEntry*> tables;
    return tables;
}

// The one module handle: any non-null value the program can compare.
HINSTANCE ProgramModule() {
    static char anchor;
    return reinterpret_cast<HINSTANCE>(&anchor);
}

LANGID& UiLanguage() {
    static LANGID language = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    return language;
}

// How well a resource's language fits the user interface's: lower is
// better, as Windows searches: the exact language, the same primary
// language, neutral, English, then any.
constexpr int kNoMatch = 5;
int LanguageRank(LANGID language) {
    const LANGID ui = UiLanguage();
    if (language == ui) return 0;
    if (PRIMARYLANGID(language) == PRIMARYLANGID(ui)) return 1;
    if (PRIMARYLANGID(language) == LANG_NEUTRAL) return 2;
    if (PRIMARYLANGID(language) == LANG_ENGLISH) return 3;
    return 4;
}

}  // namespace

void PlatAddResourceTable(const ResourceEntry* table) {
    if (table) Tables().insert(Tables().begin(), table);
}

void PlatRemoveResourceTable(const ResourceEntry* table) {
    auto& t = Tables();
    t.erase(std::remove(t.begin(), t.end(), table), t.end());
}

HINSTANCE GetModuleHandleW(LPCWSTR) { return ProgramModule(); }

LANGID SetThreadUILanguage(LANGID language) {
    UiLanguage() = language;
    return language;
}

LANGID GetThreadUILanguage() { return UiLanguage(); }

HRSRC FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
    if (!IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) return nullptr;
    const uint16_t id = static_cast<uint16_t>(reinterpret_cast<ULONG_PTR>(name));
    const uint16_t ty = static_cast<uint16_t>(reinterpret_cast<ULONG_PTR>(type));
    // The first table that has the resource decides (a later table shadows
    // an earlier one whole); within it the best language wins.
    for (const ResourceEntry* table : Tables()) {
        const ResourceEntry* best = nullptr;
        int bestRank = kNoMatch;
        for (const ResourceEntry* e = table; e->type != 0 || e->id != 0 || e->data; ++e) {
            if (e->type != ty || e->id != id) continue;
            const int rank = LanguageRank(e->language);
            if (rank < bestRank) {
                best = e;
                bestRank = rank;
            }
        }
        if (best) return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(best));
    }
    return nullptr;
}

HRSRC FindResourceExW(HMODULE, LPCWSTR type, LPCWSTR name, LANGID language) {
    if (!IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) return nullptr;
    const uint16_t id = static_cast<uint16_t>(reinterpret_cast<ULONG_PTR>(name));
    const uint16_t ty = static_cast<uint16_t>(reinterpret_cast<ULONG_PTR>(type));
    for (const ResourceEntry* table : Tables()) {
        for (const ResourceEntry* e = table; e->type != 0 || e->id != 0 || e->data; ++e) {
            if (e->type == ty && e->id == id && e->language == language)
                return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(e));
        }
    }
    return nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    if (!resource) return 0;
    return reinterpret_cast<const ResourceEntry*>(resource)->size;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    if (!resource) return nullptr;
    const ResourceEntry* e = reinterpret_cast<const ResourceEntry*>(resource);
    return const_cast<unsigned char*>(e->data);
}

LPVOID LockResource(HGLOBAL loaded) { return loaded; }
