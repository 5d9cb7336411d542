// SPDX-License-Identifier: MIT
// Internal to the platform layer: libraries that only some runs need
// (SDL2 for the desktop backend, libX11 for the desktop clipboard,
// fontconfig for fonts the face cache does not know yet) are opened with
// dlopen when first needed instead of being linked, so a start that does
// not use them never pays for loading them and their dependencies.
//
// A caller keeps its calls in a table of function pointers and lists each
// with the library's name for it; the table is filled all at once or not at
// all.
#pragma once
#include <cstddef>
#include <mutex>

// One entry point: where its address goes, and its name in the library.
struct PlatLibrarySymbol {
    void** slot;
    const char* name;
};

// Casts a typed function pointer's address for a PlatLibrarySymbol.
template <typename Function>
void** PlatSlot(Function*& pointer) {
    return reinterpret_cast<void**>(&pointer);
}

// A library loaded on first use. `what` names it in messages ("SDL2").
struct PlatLibrary {
    constexpr PlatLibrary(const char* soname_, const char* what_) : soname(soname_), what(what_) {}
    const char* const soname;
    const char* const what;
    std::once_flag once;
    bool loaded = false;
};

// Opens `library` and resolves every symbol into its slot, the first time
// it is called for that library; later calls only give the first answer.
// On failure no slot is touched, the library is closed again and one line
// "velmora: cannot load WHAT: REASON" goes to stderr. Thread-safe.
bool PlatLoadLibrary(PlatLibrary& library, const PlatLibrarySymbol* symbols, size_t count);

template <size_t N>
bool PlatLoadLibrary(PlatLibrary& library, const PlatLibrarySymbol (&symbols)[N]) {
    return PlatLoadLibrary(library, symbols, N);
}
