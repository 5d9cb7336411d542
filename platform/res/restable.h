// SPDX-License-Identifier: MIT
// The table format of resources linked into the program. The build's
// generators (tools/bookc for the volume, tools/rc for dialogs, menus,
// bitmaps and strings) write C++ sources that define arrays of these
// entries, ended by an all-zero entry. FindResourceW, SizeofResource and
// LoadResource read the bytes in place.
#pragma once
#include <cstdint>

struct ResourceEntry {
    uint16_t type;              // RT_RCDATA (10), RT_DIALOG (5), RT_BITMAP (2), ...
    uint16_t id;                // numeric resource id
    const unsigned char* data;  // the resource bytes, valid for the whole run
    uint32_t size;              // their number
    uint16_t language = 0;      // LANGID; 0 (neutral) where a generator gives none
};

// Makes a table's entries visible to FindResourceW. Tables added later are
// searched first, so a test may shadow a built-in resource. The table must
// outlive every lookup.
void PlatAddResourceTable(const ResourceEntry* table);

// Removes a table added by PlatAddResourceTable (tests use this).
void PlatRemoveResourceTable(const ResourceEntry* table);

// Adds the tables the build generated into velmora_resources (the book, the
// dialogs and menus, the bitmaps and strings). Defined in
// resources/builtin_resources.cpp; the program and the tests call it once.
void VelmoraRegisterBuiltinResources();
