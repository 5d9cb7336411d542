// SPDX-License-Identifier: MIT
// The reading view's marks (see marks.h).
#include "view/marks.h"

#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "app/letters.h"
#include "app/marks.h"
#include "content/marked.h"
#include "content/records.h"
#include "content/verses.h"

// The marked letters of one article's verses for one display mode, made
// once and shared by every view that lays out the same text.
struct MarksOverlay {
    uint16_t article = 0;
    MarksMode mode = MarksMode::kNone;
    std::vector<uint8_t> text;  // the article the overlay was made for
    // Byte i of the text stands for chars[start[i], start[i + 1]); an
    // empty range for bytes outside the marked verses.
    std::vector<uint32_t> start;
    std::u16string chars;
    // Running counts over the bytes: outside[i] bytes before i lie outside
    // the verses, marked[i] bytes before i carry marks; a run's test for
    // marks is then two subtractions.
    std::vector<uint32_t> outside, marked;
    // The distinct letter-with-marks of each byte (an index into the
    // process's cluster table), for measuring each distinct cluster once.
    std::vector<uint32_t> cluster;
    // Each byte's width with its marks, per font the layout measured in.
    struct Widths {
        LOGFONTW font;
        std::vector<int32_t> byByte;
    };
    std::vector<std::unique_ptr<Widths>> widths;  // held apart: views keep pointers
};

struct ViewMarks {
    std::shared_ptr<MarksOverlay> overlay;
    const MarksOverlay::Widths* widths = nullptr;  // of the font being laid out
};

namespace {

// The consonantal form of a marked character: maqaf and sof pasuq as the
// stored text writes them.
char16_t Base(char16_t c) {
    if (c == 0x05BE) return u'-';
    if (c == 0x05C3) return u':';
    return c;
}

// The marked verse as clusters, one for each character of its consonantal
// form (`plain`, reading order): a letter with its marks; a space with the
// paseq and the space after it. False when they do not line up.
bool Clusters(const std::u16string& marked, const std::u16string& plain,
              std::vector<std::u16string>* out) {
    out->clear();
    for (size_t i = 0; i < marked.size(); ++i) {
        const char16_t c = marked[i];
        if (IsCombiningMark(c) || c == 0x05C0) {
            if (out->empty()) return false;  // a mark without a letter
            out->back() += c;
            if (c == 0x05C0 && i + 1 < marked.size() && marked[i + 1] == u' ')
                out->back() += marked[++i];
            continue;
        }
        out->emplace_back(1, c);
    }
    // A paseq at the verse's end leaves a space that the consonants lack.
    if (out->size() == plain.size() + 1 && out->back()[0] == u' ') {
        const std::u16string last = out->back();
        out->pop_back();
        if (out->empty()) return false;
        out->back() += last;
    }
    if (out->size() != plain.size()) return false;
    for (size_t k = 0; k < plain.size(); ++k)
        if (Base((*out)[k][0]) != plain[k]) return false;
    return true;
}

// The process's table of distinct clusters: each letter-with-marks once,
// so a font measures each of them once whatever article holds it.
struct ClusterTable {
    std::unordered_map<std::u16string, uint32_t> ids;
    std::vector<const std::u16string*> byId;
    uint32_t Intern(const std::u16string& cluster) {
        auto [it, added] = ids.emplace(cluster, static_cast<uint32_t>(byId.size()));
        if (added) byId.push_back(&it->first);
        return it->second;
    }
};

// The widths of the clusters in one font, measured when first asked for.
struct FontClusterWidths {
    LOGFONTW font;
    std::vector<int32_t> byId;  // -1: not measured yet
};

struct MarksCache {
    std::mutex lock;
    ClusterTable clusters;
    std::vector<FontClusterWidths> fonts;
    std::vector<std::shared_ptr<MarksOverlay>> overlays;  // newest last
};

MarksCache& Cache() {
    static MarksCache* cache = new MarksCache;  // kept to the end of the process
    return *cache;
}

constexpr size_t kOverlaysKept = 4;
constexpr uint32_t kNoCluster = UINT32_MAX;

// Adds the clusters of one verse record to the marks.
void AddVerse(MarksOverlay* m, ClusterTable* table, const uint8_t* text, const TextRecord& r,
              const std::u16string& verse) {
    const std::u16string logical = ReadingText(text + r.textOffset, r.textLength, true);
    const size_t n = r.textLength;
    if (logical.size() != n) return;  // not one character a byte: left as it is
    const size_t gap = logical.find(u' ');
    if (gap == std::u16string::npos) return;
    std::vector<std::u16string> clusters;
    if (!Clusters(verse, logical.substr(gap + 1), &clusters)) return;
    // Logical character k is stored byte n - 1 - k (screen order).
    std::vector<std::u16string> byByte(n);
    for (size_t k = 0; k <= gap; ++k) byByte[n - 1 - k] = std::u16string(1, logical[k]);
    for (size_t k = 0; k < clusters.size(); ++k) byByte[n - 1 - (gap + 1 + k)] = clusters[k];
    for (size_t j = 0; j < n; ++j) {
        m->start[r.textOffset + j] = static_cast<uint32_t>(m->chars.size());
        m->chars += byByte[j];
        m->start[r.textOffset + j + 1] = static_cast<uint32_t>(m->chars.size());
        m->cluster[r.textOffset + j] = table->Intern(byByte[j]);
    }
}

// Fills the starts of the bytes no verse claimed (empty ranges) and the
// running counts.
void CloseGaps(MarksOverlay* m) {
    for (size_t i = 1; i < m->start.size(); ++i)
        if (m->start[i] < m->start[i - 1]) m->start[i] = m->start[i - 1];
    const size_t n = m->start.size() - 1;
    m->outside.assign(n + 1, 0);
    m->marked.assign(n + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t units = m->start[i + 1] - m->start[i];
        m->outside[i + 1] = m->outside[i] + (units == 0);
        m->marked[i + 1] = m->marked[i] + (units > 1);
    }
}

bool SameText(const MarksOverlay& m, const uint8_t* text, uint32_t length) {
    return m.text.size() == length && memcmp(m.text.data(), text, length) == 0;
}

// The overlay of `article` in `mode` for `text`: one made before for the
// same text, or a new one; none when the article has no marked text.
std::shared_ptr<MarksOverlay> FindOrMakeOverlay(uint16_t article, MarksMode mode,
                                                const uint8_t* text, uint32_t length) {
    MarksCache& cache = Cache();
    std::lock_guard<std::mutex> hold(cache.lock);
    for (auto it = cache.overlays.rbegin(); it != cache.overlays.rend(); ++it)
        if ((*it)->article == article && (*it)->mode == mode && SameText(**it, text, length))
            return *it;
    MarkedText marked;
    if (!LoadMarkedText(article, &marked)) return nullptr;
    auto m = std::make_shared<MarksOverlay>();
    m->article = article;
    m->mode = mode;
    m->text.assign(text, text + length);
    m->start.assign(length + 1, 0);
    m->cluster.assign(length, kNoCluster);
    TextRecord r;
    size_t verse = 0;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
        if (!IsVerseRecord(r)) continue;
        if (verse < marked.verses.size())
            AddVerse(m.get(), &cache.clusters, text, r, VerseForMode(marked.verses[verse], mode));
        ++verse;
    }
    CloseGaps(m.get());
    if (cache.overlays.size() >= kOverlaysKept) cache.overlays.erase(cache.overlays.begin());
    cache.overlays.push_back(m);
    return m;
}

// The widths of the overlay's bytes in `font` (selected in `dc`), each
// distinct cluster shaped once for the font. Called with the cache held.
const MarksOverlay::Widths* WidthsFor(MarksCache* cache, MarksOverlay* m, HDC dc,
                                      const LOGFONTW& font) {
    for (const auto& w : m->widths)
        if (memcmp(&w->font, &font, sizeof font) == 0) return w.get();
    FontClusterWidths* known = nullptr;
    for (FontClusterWidths& f : cache->fonts)
        if (memcmp(&f.font, &font, sizeof font) == 0) known = &f;
    if (!known) {
        cache->fonts.push_back(FontClusterWidths{font, {}});
        known = &cache->fonts.back();
    }
    known->byId.resize(cache->clusters.byId.size(), -1);
    auto w = std::make_unique<MarksOverlay::Widths>(
        MarksOverlay::Widths{font, std::vector<int32_t>(m->cluster.size(), 0)});
    for (size_t i = 0; i < m->cluster.size(); ++i) {
        const uint32_t id = m->cluster[i];
        if (id == kNoCluster) continue;
        int32_t& width = known->byId[id];
        if (width < 0) {
            const std::u16string& c = *cache->clusters.byId[id];
            const DWORD placed =
                GetCharacterPlacementW(dc, reinterpret_cast<LPCWSTR>(c.data()),
                                       static_cast<int>(c.size()), 0, nullptr, GCP_REORDER);
            width = int32_t(LOWORD(placed));
        }
        w->byByte[i] = width;
    }
    m->widths.push_back(std::move(w));
    return m->widths.back().get();
}

}  // namespace

void FreeViewMarks(TextView* view) {
    delete view->marks;
    view->marks = nullptr;
}

void UpdateViewMarks(TextView* view, const uint8_t* text, uint32_t length) {
    const MarksMode mode = Marks.display;
    const uint16_t article = AppState.Lesson;
    if (view->marks && view->marks->overlay->mode == mode &&
        view->marks->overlay->article == article && view->text == text) {
        view->marks->widths = nullptr;  // the font may have changed since the last layout
        return;
    }
    FreeViewMarks(view);
    if (mode == MarksMode::kNone || AppState.font.FontAsciiBase != kLetterBaseHebrew) return;
    try {
        std::shared_ptr<MarksOverlay> overlay = FindOrMakeOverlay(article, mode, text, length);
        if (!overlay) return;
        view->marks = new ViewMarks{std::move(overlay), nullptr};
    } catch (const std::bad_alloc&) {
        FreeViewMarks(view);  // the page shows its consonants
    }
}

bool MarkedReadingRun(const TextView* view, uint32_t from, uint32_t count, std::u16string* out,
                      std::u16string* unitCounts) {
    if (!view->marks) return false;
    const MarksOverlay* m = view->marks->overlay.get();
    if (count == 0 || from + count >= m->start.size()) return false;
    if (m->start[from] == m->start[from + count]) return false;
    out->clear();
    if (unitCounts) unitCounts->clear();
    bool marked = false;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t i = from + count - 1 - k;  // reading order
        const uint32_t a = m->start[i], b = m->start[i + 1];
        if (a == b) return false;  // a byte outside the verse: not one run
        out->append(m->chars, a, b - a);
        marked |= b - a > 1;
        if (unitCounts) unitCounts->push_back(static_cast<char16_t>(b - a));
    }
    return marked;
}

bool MarkedRunningWidths(const TextView* view, HFONT font, uint32_t from, uint32_t count,
                         int* widths) {
    ViewMarks* v = view->marks;
    if (!v || !font || count == 0 || from + count >= v->overlay->start.size()) return false;
    MarksOverlay* m = v->overlay.get();
    if (m->outside[from + count] != m->outside[from]) return false;
    if (m->marked[from + count] == m->marked[from]) return false;
    LOGFONTW logical;
    if (GetObjectW(font, sizeof logical, &logical) != sizeof logical) return false;
    if (!v->widths || memcmp(&v->widths->font, &logical, sizeof logical) != 0) {
        MarksCache& cache = Cache();
        try {
            std::lock_guard<std::mutex> hold(cache.lock);
            v->widths = WidthsFor(&cache, m, view->dc, logical);
        } catch (const std::bad_alloc&) {
            return false;  // the widths of the bytes stay
        }
    }
    const int32_t* byByte = v->widths->byByte.data();
    int64_t sum = 0;
    for (uint32_t k = 0; k < count; ++k) {
        sum += byByte[from + count - 1 - k];  // reading order
        widths[k] = int(sum > INT_MAX ? INT_MAX : sum);
    }
    return true;
}

bool DrawMarkedRun(TextView* view, uint32_t from, uint32_t count, int32_t x, int32_t y,
                   int32_t width, int32_t height, MarkedFill fill) {
    thread_local std::u16string run;
    if (!MarkedReadingRun(view, from, count, &run, nullptr)) return false;
    RECT r{x, y, x + width, y + height};
    const UINT options = ETO_RTLREADING | (fill == MarkedFill::kFillCell ? ETO_OPAQUE : 0);
    const int mode = SetBkMode(view->dc, TRANSPARENT);
    ExtTextOutW(view->dc, x, y, options, &r, reinterpret_cast<LPCWSTR>(run.data()),
                static_cast<UINT>(run.size()), nullptr);
    SetBkMode(view->dc, mode);
    return true;
}

int32_t MarkedRunWidth(const TextView* view, uint32_t from, uint32_t count) {
    thread_local std::u16string run;
    if (count == 0) return 0;
    if (!MarkedReadingRun(view, from, count, &run, nullptr)) return -1;
    const DWORD placed =
        GetCharacterPlacementW(view->dc, reinterpret_cast<LPCWSTR>(run.data()),
                               static_cast<int>(run.size()), 0, nullptr, GCP_REORDER);
    return static_cast<int32_t>(LOWORD(placed));
}
