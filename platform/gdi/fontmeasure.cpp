// SPDX-License-Identifier: MIT
// Measuring runs of text: widths, running widths and how much fits.
#include "platform/gdi/fontengine.h"

namespace gdi {

namespace {

int FitDirect(FontFace& face, const WCHAR* text, int count, int maxExtent, int64_t* totalOut) {
    int64_t total = 0;
    int i = 0;
    // Four characters at a time while they fit, then one by one; once one
    // does not fit, the rest is only summed.
    while (i < count) {
        if (i + 4 <= count) {
            const int s = face.Four(text, i);
            if (s >= 0 && total + s <= maxExtent) {
                total += s;
                i += 4;
                continue;
            }
        }
        const int from = i;
        total += face.AdvanceAt(text, count, i);
        if (total > maxExtent) {
            total += face.SumFrom(text, count, i);
            if (totalOut) *totalOut = total;
            return from;
        }
    }
    if (totalOut) *totalOut = total;
    return count;
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

// Line layout measures the rest of a paragraph once per line: the same
// characters again and again, each time from a later start. The face keeps
// the running widths of the last long run it measured with a copy of its
// characters; a later run that lies inside it and whose characters still
// compare equal is answered from the running widths.
//
// A fit compares only the characters its answer rests on (from the start
// to one past the fit, and the run's last one), not the whole rest of the
// run: fitting a paragraph line by line then costs time proportional to its
// length, not to its square. The width of the whole run that comes with it
// is the one measured for the same place; a caller that rewrites a run in
// place behind the fit with other characters of the same count gets the old
// width for it (a whole measure, MeasureRun, still compares every character).
constexpr int kRunCacheMin = 16;
constexpr int kRunCacheMax = 1 << 20;

struct CachedRange {
    const int64_t* running;  // running[k]: width of units [0, k] of the range's run
    int64_t base;            // width of the run before the range
};

// Where [text, text + count) lies in the cached run: its offset, or false
// when it does not lie inside it (or cuts a surrogate pair).
bool LocateInRunCache(const FontFace& face, const WCHAR* text, int count, size_t* offset) {
    const FontFace::RunCache& c = face.runCache;
    if (count < kRunCacheMin || c.chars.empty()) return false;
    const uintptr_t from = reinterpret_cast<uintptr_t>(text), origin = c.origin;
    const uintptr_t end = origin + c.chars.size() * sizeof(WCHAR);
    if (from < origin || (from - origin) % sizeof(WCHAR) != 0 ||
        from + static_cast<uintptr_t>(count) * sizeof(WCHAR) > end)
        return false;
    const size_t off = (from - origin) / sizeof(WCHAR);
    const size_t last = off + static_cast<size_t>(count) - 1;
    // A surrogate pair cut by the range's ends was counted as one character.
    if (off > 0 && IsHigh(c.chars[off - 1]) && IsLow(c.chars[off])) return false;
    if (last + 1 < c.chars.size() && IsHigh(c.chars[last]) && IsLow(c.chars[last + 1]))
        return false;
    *offset = off;
    return true;
}

// True when `n` characters of text from `from` equal the cached ones.
bool SameChars(const FontFace& face, size_t off, const WCHAR* text, int from, int n) {
    return std::memcmp(text + from, face.runCache.chars.data() + off + from,
                       static_cast<size_t>(n) * sizeof(WCHAR)) == 0;
}

void SetHit(const FontFace& face, size_t off, CachedRange* hit) {
    const FontFace::RunCache& c = face.runCache;
    hit->running = c.running.data() + off;
    hit->base = off > 0 ? c.running[off - 1] : 0;
}

// The cached range for a whole measure: every character compared.
bool FromRunCache(FontFace& face, const WCHAR* text, int count, CachedRange* hit) {
    size_t off = 0;
    if (!LocateInRunCache(face, text, count, &off) || !SameChars(face, off, text, 0, count))
        return false;
    SetHit(face, off, hit);
    return true;
}

void StoreRun(FontFace& face, const WCHAR* text, int count) {
    FontFace::RunCache& c = face.runCache;
    c.chars.assign(text, text + count);
    c.running.resize(static_cast<size_t>(count));
    int64_t total = 0;
    for (int i = 0; i < count;) {
        const int from = i;
        total += face.AdvanceAt(text, count, i);
        for (int k = from; k < i; ++k) c.running[k] = total;
    }
    c.origin = reinterpret_cast<uintptr_t>(text);
}

bool Cached(FontFace& face, const WCHAR* text, int count, CachedRange* hit) {
    if (count < kRunCacheMin || count > kRunCacheMax) return false;
    if (FromRunCache(face, text, count, hit)) return true;
    StoreRun(face, text, count);
    return FromRunCache(face, text, count, hit);
}

}  // namespace

int64_t MeasureRun(FontFace& face, const WCHAR* text, int count, int* running) {
    if (!running) {
        CachedRange hit;
        if (Cached(face, text, count, &hit)) return hit.running[count - 1] - hit.base;
        return face.SumFrom(text, count, 0);
    }
    int64_t total = 0;
    for (int i = 0; i < count;) {
        const int from = i;
        total += face.AdvanceAt(text, count, i);
        for (int k = from; k < i; ++k) running[k] = static_cast<int>(total);
    }
    return total;
}

namespace {

// Running widths never decrease: the fit is where they pass the limit.
int FitIn(const CachedRange& hit, int count, int maxExtent) {
    const int64_t limit = hit.base + maxExtent;
    return static_cast<int>(std::upper_bound(hit.running, hit.running + count, limit) -
                            hit.running);
}

// The fit from the cached run, comparing only what it rests on: the
// characters up to one past the fit, and the last one.
bool FitFromRunCache(FontFace& face, const WCHAR* text, int count, int maxExtent, int* fit,
                     CachedRange* hit) {
    size_t off = 0;
    if (count < kRunCacheMin || face.runCache.chars.empty() ||
        !LocateInRunCache(face, text, count, &off))
        return false;
    if (!SameChars(face, off, text, count - 1, 1)) return false;
    SetHit(face, off, hit);
    *fit = FitIn(*hit, count, maxExtent);
    return SameChars(face, off, text, 0, std::min(count, *fit + 1));
}

}  // namespace

int FitRun(FontFace& face, const WCHAR* text, int count, int maxExtent, int64_t* totalOut) {
    CachedRange hit;
    int fit = 0;
    if (!FitFromRunCache(face, text, count, maxExtent, &fit, &hit)) {
        if (!Cached(face, text, count, &hit))
            return FitDirect(face, text, count, maxExtent, totalOut);
        fit = FitIn(hit, count, maxExtent);
    }
    if (totalOut) *totalOut = hit.running[count - 1] - hit.base;
    return fit;
}

}  // namespace gdi
