// SPDX-License-Identifier: MIT
// Resources linked into the program: FindResourceW and its companions
// find entries of the registered tables and hand out the bytes in place.
// An index from type and id to the entry is built on the first lookup after
// the tables change, so a lookup does not scan the tables (the volume alone
// has 57 entries, and a Search Again looks up every article).
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/api/resource.h"
#include "platform/res/restable.h"

namespace {

std::vector<const ResourceEntry*>& Tables() {
    static std::vector<const ResourceEntry*> tables;
    return tables;
}

// Type and id in one key.
using ResourceKey = uint32_t;
ResourceKey KeyOf(uint16_t type, uint16_t id) { return (ResourceKey{type} << 16) | id; }

struct Index {
    bool built = false;
    std::unordered_map<ResourceKey, const ResourceEntry*> entries;
};

Index& TheIndex() {
    static Index index;
    return index;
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

// For each key, the entry a lookup gives: the first table (later tables
// first) that has the key decides, and within it the best language.
const Index& Built() {
    Index& index = TheIndex();
    if (index.built) return index;
    index.entries.clear();
    std::unordered_map<ResourceKey, const ResourceEntry*> best;
    for (const ResourceEntry* table : Tables()) {
        best.clear();
        for (const ResourceEntry* e = table; e->type != 0 || e->id != 0 || e->data; ++e) {
            auto [at, added] = best.emplace(KeyOf(e->type, e->id), e);
            if (!added && LanguageRank(e->language) < LanguageRank(at->second->language))
                at->second = e;
        }
        for (const auto& [key, entry] : best) index.entries.emplace(key, entry);
    }
    index.built = true;
    return index;
}

}  // namespace

void PlatAddResourceTable(const ResourceEntry* table) {
    if (!table) return;
    Tables().insert(Tables().begin(), table);
    TheIndex().built = false;
}

void PlatRemoveResourceTable(const ResourceEntry* table) {
    auto& t = Tables();
    t.erase(std::remove(t.begin(), t.end(), table), t.end());
    TheIndex().built = false;
}

HINSTANCE GetModuleHandleW(LPCWSTR) { return ProgramModule(); }

LANGID SetThreadUILanguage(LANGID language) {
    UiLanguage() = language;
    TheIndex().built = false;  // the best language of a resource may change
    return language;
}

LANGID GetThreadUILanguage() { return UiLanguage(); }

HRSRC FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
    if (!IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) return nullptr;
    const uint16_t id = static_cast<uint16_t>(reinterpret_cast<ULONG_PTR>(name));
    const uint16_t ty = static_cast<uint16_t>(reinterpret_cast<ULONG_PTR>(type));
    const auto& entries = Built().entries;
    auto found = entries.find(KeyOf(ty, id));
    if (found == entries.end()) return nullptr;
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(found->second));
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
