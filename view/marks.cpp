// SPDX-License-Identifier: MIT
// The reading view's marks (see marks.h).
#include "view/marks.h"

#include <climits>
#include <new>
#include <unordered_map>
#include <vector>

#include "app/letters.h"
#include "app/marks.h"
#include "content/marked.h"
#include "content/records.h"
#include "content/verses.h"

struct ViewMarks {
    uint16_t article = 0;
    MarksMode mode = MarksMode::kNone;
    // Byte i of the text stands for chars[start[i], start[i + 1]); an
    // empty range for bytes outside the marked verses.
    std::vector<uint32_t> start;
    std::u16string chars;
    // The width of each letter with its marks in the layout's font, made
    // afresh for each layout (the font may have changed since the last).
    std::unordered_map<std::u16string, int> widths;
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

// Adds the clusters of one verse record to the marks.
void AddVerse(ViewMarks* m, const uint8_t* text, const TextRecord& r, const std::u16string& verse) {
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
    }
}

// Fills the starts of the bytes no verse claimed: empty ranges.
void CloseGaps(ViewMarks* m) {
    for (size_t i = 1; i < m->start.size(); ++i)
        if (m->start[i] < m->start[i - 1]) m->start[i] = m->start[i - 1];
}

}  // namespace

void FreeViewMarks(TextView* view) {
    delete view->marks;
    view->marks = nullptr;
}

void UpdateViewMarks(TextView* view, const uint8_t* text, uint32_t length) {
    const MarksMode mode = Marks.display;
    const uint16_t article = AppState.Lesson;
    if (view->marks && view->marks->mode == mode && view->marks->article == article &&
        view->text == text) {
        view->marks->widths.clear();
        return;
    }
    FreeViewMarks(view);
    if (mode == MarksMode::kNone || AppState.font.FontAsciiBase != kLetterBaseHebrew) return;
    try {
        MarkedText marked;
        if (!LoadMarkedText(article, &marked)) return;
        auto* m = new ViewMarks;
        m->article = article;
        m->mode = mode;
        m->start.assign(length + 1, 0);
        TextRecord r;
        size_t verse = 0;
        for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
            if (!IsVerseRecord(r)) continue;
            if (verse < marked.verses.size())
                AddVerse(m, text, r, VerseForMode(marked.verses[verse], mode));
            ++verse;
        }
        CloseGaps(m);
        view->marks = m;
    } catch (const std::bad_alloc&) {
        FreeViewMarks(view);  // the page shows its consonants
    }
}

bool MarkedReadingRun(const TextView* view, uint32_t from, uint32_t count, std::u16string* out,
                      std::u16string* unitCounts) {
    const ViewMarks* m = view->marks;
    if (!m || count == 0 || from + count >= m->start.size()) return false;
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

bool MarkedRunningWidths(const TextView* view, uint32_t from, uint32_t count, int* widths) {
    ViewMarks* m = view->marks;
    if (!m || count == 0 || from + count >= m->start.size()) return false;
    bool marked = false;
    for (uint32_t i = from; i < from + count; ++i) {
        if (m->start[i] == m->start[i + 1]) return false;
        marked |= m->start[i + 1] - m->start[i] > 1;
    }
    if (!marked) return false;
    try {
        int64_t sum = 0;
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t i = from + count - 1 - k;  // reading order
            std::u16string cluster = m->chars.substr(m->start[i], m->start[i + 1] - m->start[i]);
            auto found = m->widths.find(cluster);
            if (found == m->widths.end()) {
                const DWORD placed = GetCharacterPlacementW(
                    view->dc, reinterpret_cast<LPCWSTR>(cluster.data()),
                    static_cast<int>(cluster.size()), 0, nullptr, GCP_REORDER);
                found = m->widths.emplace(std::move(cluster), int(LOWORD(placed))).first;
            }
            sum += found->second;
            widths[k] = int(sum > INT_MAX ? INT_MAX : sum);
        }
    } catch (const std::bad_alloc&) {
        return false;  // the widths of the bytes stay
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
