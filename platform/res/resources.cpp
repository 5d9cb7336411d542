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

// The first entry of each key in search order (later tables first).
const Index& Built() {
    Index& index = TheIndex();
    if (index.built) return index;
    index.entries.clear();
    for (const ResourceEntry* table : Tables())
        for (const ResourceEntry* e = table; e->type != 0 || e->id != 0 || e->data; ++e)
            index.entries.emplace(KeyOf(e->type, e->id), e);
    index.built = true;
    return index;
}

// The one module handle: any non-null value the program can compare.
HINSTANCE ProgramModule() {
    static char anchor;
    return reinterpret_cast<HINSTANCE>(&anchor);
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

HRSRC FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
    if (!IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) return nullptr;
    const uint16_t id = static_cast<uint16_t>(reinterpret_cast<ULONG_PTR>(name));
    const uint16_t ty = static_cast<uint16_t>(reinterpret_cast<ULONG_PTR>(type));
    const auto& entries = Built().entries;
    auto found = entries.find(KeyOf(ty, id));
    if (found == entries.end()) return nullptr;
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(found->second));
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
