// SPDX-License-Identifier: MIT
// Text drawing: ExtTextOutW, TextOutW and DrawTextW. Glyphs go left to
// right in the order given (the stored text is already in screen order),
// except for DrawTextW's right-to-left lines in reading order
// (DT_RTLREADING).
#include <algorithm>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/observer.h"
#include "platform/gdi/shaping.h"

using namespace gdi;

namespace {

// Gives the context the stock font when it has none, so code that runs after this call can read
// dc.font without a null check. DrawCell relies on that when it reads the font's description.
FontFace& FaceOf(Dc& dc) {
    if (!dc.font) dc.font = StockFont();
    return *dc.font->face;
}

// Fills the text cell with the background colour (OPAQUE mode) and draws
// the glyphs; `box` is the surface area the call may touch.
void DrawCell(Dc& dc, const Box& box, int64_t left, int64_t top, const WCHAR* text, int count,
              int64_t width, const int* dx, int underlineIndex) {
    FontFace& face = FaceOf(dc);
    const FaceMetrics& m = MetricsOf(face);
    PlatSurface& s = *dc.surface;
    const Box cellBox = ToDevice(s.scale, left, top, left + width, top + m.height);
    if (dc.bkMode == OPAQUE)
        FillBox(s, Intersect(box, cellBox), PlatPixelFromColorref(dc.bkColour));
    const LOGFONTW& d = dc.font->description;
    const uint32_t ink = PlatPixelFromColorref(dc.textColour);
    DrawRun(face, s, box, left, top + m.ascent, text, count, ink, d.lfUnderline != 0,
            d.lfStrikeOut != 0, dx);
    // Memory contexts and empty runs are not reported. The cell is clipped in device pixels first
    // and only then turned into logical units, so the observer hears only of the part that `box`
    // lets through.
    if (g_drawObserver && !dc.memory && count > 0) {
        Box cell = Intersect(box, cellBox);
        if (!cell.Empty()) {
            cell = ToLogical(s.scale, cell);
            g_drawObserver->text(&s, static_cast<int>(cell.x0), static_cast<int>(cell.y0),
                                 static_cast<int>(cell.x1), static_cast<int>(cell.y1), text, count);
        }
    }
    if (underlineIndex >= 0 && underlineIndex < count) {
        // The underline starts after the unshaped width of the characters before it. An
        // underlineIndex of -1, or one past the text, draws none.
        const int64_t x = left + MeasureRun(face, text, underlineIndex, nullptr);
        int units;
        const char32_t c = CodePointAt(text, count, underlineIndex, &units);
        const int64_t y = top + m.ascent + m.underlinePosition - m.underlineThickness / 2;
        // The box is made with no height and given its thickness in device pixels afterwards.
        // Rounding both edges separately would make the thickness depend on the position: at scale
        // 1.25, rows 0 to 1 give one pixel but rows 1 to 2 give two.
        Box mark = ToDevice(s.scale, x, y, x + AdvanceOf(face, c), y);
        mark.y1 = mark.y0 + PlatDeviceLength(m.underlineThickness, s.scale);
        FillBox(s, Intersect(box, mark), ink);
    }
}

// A null `rect` leaves the whole writable area. A rectangle can only narrow that area, never widen
// it.
Box ClipBoxOf(const Dc& dc, const RECT* rect) {
    Box box = WritableBox(dc);
    if (rect) box = Intersect(box, ToSurface(dc, rect->left, rect->top, rect->right, rect->bottom));
    return box;
}

// A negative count means the text ends at its first null character. A count of zero or more is
// used as given, and null text counts as empty whatever the count.
int Length(LPCWSTR text, int count) {
    if (!text) return 0;
    if (count >= 0) return count;
    int n = 0;
    while (text[n]) ++n;
    return n;
}

}  // namespace

namespace {

// A reading-order run turned into screen order by clusters (each letter
// keeps its marks after it), for drawing and measuring without shaping.
std::u16string ScreenOrderByClusters(const WCHAR* text, int count) {
    std::u16string out;
    out.reserve(static_cast<size_t>(count));
    // Works back from the end, taking at least one character a pass. With letters A and B and a
    // mark m, "AmB" gives "B" and then "Am", so "BAm". Marks at the very start have no letter and
    // form a cluster of their own. For text that starts with a letter a second pass restores the
    // first order, which ShapeSegment uses.
    for (int end = count; end > 0;) {
        int start = end - 1;
        while (start > 0 && IsCombiningMark(text[start])) --start;
        out.append(text + start, text + end);
        end = start;
    }
    return out;
}

// Changes only what the draw observer is told; drawing and measuring do not read it.
bool g_accessibleMarks = false;

// What the draw observer hears of a reading-order run: its characters
// from left to right, without the marks unless they are asked for.
std::u16string AccessibleText(const WCHAR* text, int count) {
    std::u16string screen = ScreenOrderByClusters(text, count);
    if (!g_accessibleMarks)
        screen.erase(std::remove_if(screen.begin(), screen.end(),
                                    [](char16_t c) { return IsCombiningMark(c); }),
                     screen.end());
    return screen;
}

// Per-character advances of a reading-order run (see
// GetCharacterPlacementW); the run's width.
int64_t RunAdvances(FontFace& face, const WCHAR* text, int count, int* dx) {
    thread_local std::vector<ShapedGlyph> glyphs;
    thread_local std::vector<int64_t> cluster;
    // Sums are kept by the character that starts each cluster, in 1/64 pixel. A character that no
    // glyph names keeps 0, so a mark joined to its letter's cluster adds no advance of its own.
    cluster.assign(static_cast<size_t>(count) + 1, 0);
    if (ShapeRightToLeft(face, text, count, &glyphs)) {
        for (const ShapedGlyph& g : glyphs)
            if (g.cluster < static_cast<uint32_t>(count)) cluster[g.cluster] += g.advance;
    } else {
        // Unshaped advances are whole pixels, scaled by 64 to match the unit of the shaped ones.
        for (int i = 0; i < count; ++i)
            cluster[static_cast<size_t>(i)] = int64_t{AdvanceOf(face, text[i])} * 64;
    }
    // The running sum is rounded, not each advance, so the dx values add up exactly to the
    // returned width. Two advances of 608 (9.5 pixels) give sums of 608 and 1216, rounded to 10
    // and 19, so dx is 10 and 9; rounding each alone would give 20.
    int64_t sum = 0, before = 0;
    for (int i = 0; i < count; ++i) {
        sum += cluster[static_cast<size_t>(i)];
        const int64_t rounded = (sum + 32) / 64;
        if (dx) dx[i] = static_cast<int>(rounded - before);
        before = rounded;
    }
    return before;
}

}  // namespace

void SetAccessibleTextMarks(BOOL withMarks) { g_accessibleMarks = withMarks != FALSE; }

// Answers only requests with GCP_REORDER and returns 0 for others. The extent limit (the unnamed
// parameter) is not applied, so nMaxFit is the whole count. Of `results`, only lpDx, nGlyphs and
// nMaxFit are used.
DWORD GetCharacterPlacementW(HDC handle, LPCWSTR text, int count, int, GCP_RESULTSW* results,
                             DWORD flags) {
    Dc* dc = DcOf(handle);
    if (!dc || count < 0 || (!text && count > 0) || !(flags & GCP_REORDER)) return 0;
    FontFace& face = FaceOf(*dc);
    const int64_t width = RunAdvances(face, text, count, results ? results->lpDx : nullptr);
    if (results) {
        results->nGlyphs = static_cast<UINT>(count);
        results->nMaxFit = count;
    }
    // The width goes in the low word and the height in the high word. The width is capped so that
    // it cannot spill into the height: 70000 becomes 65535.
    const int64_t w = std::min<int64_t>(width, 0xFFFF);
    return static_cast<DWORD>(w) | (static_cast<DWORD>(MetricsOf(face).height & 0xFFFF) << 16);
}

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* dx) {
    // Reading-order runs are handled whole in this branch. An empty run goes on to the general
    // code below, which can still fill an opaque rectangle.
    if ((options & ETO_RTLREADING) && count > 0 && text && count <= 0x7FFFFFFF) {
        Dc* dc = DcOf(handle);
        if (!dc) return FALSE;
        // A memory context without a bitmap has nowhere to draw, which counts as success.
        if (!dc->surface) return TRUE;
        FontFace& face = FaceOf(*dc);
        const int n = static_cast<int>(count);
        thread_local std::vector<ShapedGlyph> glyphs;
        // Without shaping, the text is put in screen order and drawn by the general path.
        // ETO_RTLREADING must be cleared here, or the call would come back to this branch without
        // end. The caller's dx is left out: its entries follow reading order and would not match
        // the reordered characters.
        if (!ShapeRightToLeft(face, text, n, &glyphs)) {
            const std::u16string screen = ScreenOrderByClusters(text, n);
            return ExtTextOutW(handle, x, y, options & ~ETO_RTLREADING, rect,
                               reinterpret_cast<LPCWSTR>(screen.data()), count, nullptr);
        }
        const FaceMetrics& m = MetricsOf(face);
        if ((options & ETO_OPAQUE) && rect)
            FillBox(*dc->surface, ClipBoxOf(*dc, rect), PlatPixelFromColorref(dc->bkColour));
        // Advances are added in 1/64 pixel and rounded once at the end, as in RunAdvances, so the
        // background cell agrees with the width measured for the same run.
        int64_t pen = 0;
        for (const ShapedGlyph& g : glyphs) pen += g.advance;
        const int64_t width = (pen + 32) / 64;
        const int64_t left = x + dc->OffsetX(), top = y + dc->OffsetY();
        const Box box = ClipBoxOf(*dc, (options & ETO_CLIPPED) ? rect : nullptr);
        const double scale = ScaleOf(*dc);
        const Box cellBox = ToDevice(scale, left, top, left + width, top + m.height);
        if (dc->bkMode == OPAQUE)
            FillBox(*dc->surface, Intersect(box, cellBox), PlatPixelFromColorref(dc->bkColour));
        DrawShapedRun(*dc->surface, box, left, top + m.ascent, glyphs.data(), glyphs.size(),
                      PlatPixelFromColorref(dc->textColour));
        if (g_drawObserver && !dc->memory) {
            Box cell = Intersect(box, cellBox);
            if (!cell.Empty()) cell = ToLogical(scale, cell);
            const std::u16string heard = AccessibleText(text, n);
            if (!cell.Empty())
                g_drawObserver->text(
                    dc->surface, static_cast<int>(cell.x0), static_cast<int>(cell.y0),
                    static_cast<int>(cell.x1), static_cast<int>(cell.y1),
                    reinterpret_cast<const WCHAR*>(heard.data()), static_cast<int>(heard.size()));
        }
        return TRUE;
    }
    Dc* dc = DcOf(handle);
    // Null text is accepted with a count of 0, so a call can fill the rectangle alone. Larger
    // counts than an int holds are refused before the cast below.
    if (!dc || (!text && count > 0) || count > 0x7FFFFFFF) return FALSE;
    if (!dc->surface) return TRUE;
    FontFace& face = FaceOf(*dc);
    const FaceMetrics& m = MetricsOf(face);
    const int n = static_cast<int>(count);

    // The rectangle is filled before any glyph is drawn; later it would cover the text.
    if ((options & ETO_OPAQUE) && rect)
        FillBox(*dc->surface, ClipBoxOf(*dc, rect), PlatPixelFromColorref(dc->bkColour));

    // Spacing given by the caller replaces the measured width, so alignment and the background
    // cell follow the positions the glyphs really take.
    int64_t width = 0;
    if (dx)
        for (int i = 0; i < n; ++i) width += dx[i];
    else
        width = MeasureRun(face, text, n, nullptr);

    int64_t left = x;
    // TA_CENTER contains the bit of TA_RIGHT, so it is compared whole and tested first; otherwise
    // centred text would be right-aligned. With x 100 and width 40, centring starts at 80 and
    // right alignment at 60. TA_BASELINE and TA_BOTTOM below overlap in the same way.
    if ((dc->textAlign & TA_CENTER) == TA_CENTER)
        left -= width / 2;
    else if (dc->textAlign & TA_RIGHT)
        left -= width;
    int64_t top = y;
    if ((dc->textAlign & TA_BASELINE) == TA_BASELINE)
        top -= m.ascent;
    else if (dc->textAlign & TA_BOTTOM)
        top -= m.height;

    const Box box = ClipBoxOf(*dc, (options & ETO_CLIPPED) ? rect : nullptr);
    DrawCell(*dc, box, left + dc->OffsetX(), top + dc->OffsetY(), text, n, width, dx, -1);
    return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
    // Unlike DrawTextW, a negative count does not mean null-terminated text here.
    if (count < 0) return FALSE;
    return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

namespace {

// One output line of DrawTextW. `underline` indexes `text`, so WrapInto and Ellipsize rebase or
// clear it when they cut the text. `width` stays 0 until DrawTextW measures the final text.
struct Line {
    std::u16string text;
    int underline = -1;  // index of the "&" prefixed character, or -1
    int64_t width = 0;
};

// Removes "&" prefixes: "&x" marks x, "&&" is one "&".
Line StripPrefix(const WCHAR* text, int n) {
    Line line;
    for (int i = 0; i < n; ++i) {
        // A lone "&" at the end is kept as text. Only the first marked character is underlined;
        // later prefixes are just removed. "&A && B" becomes "A & B" with underline 0, an index
        // into the stripped text.
        if (text[i] == u'&' && i + 1 < n) {
            ++i;
            if (text[i] != u'&' && line.underline < 0)
                line.underline = static_cast<int>(line.text.size());
        }
        line.text.push_back(text[i]);
    }
    return line;
}

void ExpandTabs(Line& line, FontFace& face) {
    // Tab stops are eight average character widths apart. Both minimums of 1 matter: a step of 0
    // would divide by zero, and a space of width 0 would keep the loop below from ending.
    const int step = std::max(1, MetricsOf(face).aveCharWidth * 8);
    const int space = std::max(1, AdvanceOf(face, U' '));
    std::u16string out;
    int64_t x = 0;
    for (char16_t c : line.text) {
        if (c == u'\t') {
            // The next stop is strictly to the right, so a tab that sits on a stop moves a full
            // step. With step 56, space 5 and x 60, the stop is 112 and eleven spaces take x to
            // 115; later tabs count from 115.
            const int64_t next = (x / step + 1) * step;
            while (x < next) {
                out.push_back(u' ');
                x += space;
            }
        } else {
            out.push_back(c);
            x += AdvanceOf(face, c);
        }
    }
    line.text = std::move(out);
}

int64_t Width(FontFace& face, const std::u16string& s, size_t from, size_t to) {
    return MeasureRun(face, s.data() + from, static_cast<int>(to - from), nullptr);
}

// Breaks a paragraph at spaces so that each line fits maxWidth; a word
// wider than the line is broken where it stops fitting.
void WrapInto(std::vector<Line>& out, const Line& para, FontFace& face, int64_t maxWidth) {
    const std::u16string& s = para.text;
    size_t start = 0;
    // An empty paragraph still yields a line, so blank lines keep their height.
    if (s.empty()) {
        out.push_back(para);
        return;
    }
    while (start < s.size()) {
        int64_t total;
        const int limit = static_cast<int>(std::min<int64_t>(maxWidth, 0x7FFFFFFF));
        size_t fit = static_cast<size_t>(
            FitRun(face, s.data() + start, static_cast<int>(s.size() - start), limit, &total));
        size_t end = start + fit;
        if (end < s.size()) {
            // The search starts at the first character that did not fit: if that is a space, the
            // word before it fits whole. With room for five characters, "one two three" breaks at
            // index 3, then 7, giving "one", "two" and "three".
            size_t brk = end;
            while (brk > start && s[brk] != u' ') --brk;
            // With no space after the line's start, the word is cut where it stops fitting. When
            // not even one character fits, one is taken anyway, or the loop would never advance.
            if (brk > start)
                end = brk;
            else if (fit == 0)
                end = start + 1;
        }
        Line line;
        line.text = s.substr(start, end - start);
        if (para.underline >= static_cast<int>(start) && para.underline < static_cast<int>(end))
            line.underline = para.underline - static_cast<int>(start);
        out.push_back(line);
        // Spaces at the break belong to neither line, and trailing ones do not produce an extra
        // empty line.
        start = end;
        while (start < s.size() && s[start] == u' ') ++start;
    }
}

void Ellipsize(Line& line, FontFace& face, int64_t maxWidth) {
    if (Width(face, line.text, 0, line.text.size()) <= maxWidth) return;
    const std::u16string dots = u"...";
    const int64_t dotsWidth = Width(face, dots, 0, dots.size());
    // Drops characters until the rest and the dots fit. With characters 10 wide, dots 9 and a
    // limit of 60, "Documents" becomes "Docum...". If the dots alone are too wide they are still
    // shown.
    size_t n = line.text.size();
    while (n > 0 && Width(face, line.text, 0, n) + dotsWidth > maxWidth) --n;
    line.text = line.text.substr(0, n) + dots;
    // The underlined character was cut away, and its index would now point into the dots.
    if (line.underline >= static_cast<int>(n)) line.underline = -1;
}

// A line in screen order, cut where a Hebrew run that carries points or
// accents starts and ends: those runs are shaped as ExtTextOutW shapes a
// reading-order run, so a list entry or a label puts its marks where the
// page does; everything else is drawn and measured as before.
struct Segment {
    size_t from, to;
    // Says that the run needs shaping; shaping can still fail, and the segment is then treated as
    // plain.
    bool shaped;
};

// Takes in letters as well as marks, so a pointed word stays in one run. A space is outside the
// range and ends it.
bool IsHebrewBlock(char16_t c) { return c >= 0x0591 && c <= 0x05F4; }

std::vector<Segment> SegmentsOf(const std::u16string& s) {
    std::vector<Segment> out;
    for (size_t i = 0; i < s.size();) {
        const bool hebrew = IsHebrewBlock(s[i]);
        size_t j = i;
        while (j < s.size() && IsHebrewBlock(s[j]) == hebrew) ++j;
        const bool shaped = hebrew && HasCombiningMarks(s.data() + i, static_cast<int>(j - i));
        // Neighbouring unshaped runs are joined, so Hebrew without marks stays in one segment with
        // the text around it. The segments cover the string in order without gaps; an empty string
        // has none.
        if (!shaped && !out.empty() && !out.back().shaped)
            out.back().to = j;
        else
            out.push_back({i, j, shaped});
        i = j;
    }
    return out;
}

// The glyphs of a shaped segment: the screen-order letters (each with its
// marks after it) back in reading order, shaped; false when shaping fails.
bool ShapeSegment(FontFace& face, const std::u16string& s, const Segment& g,
                  std::vector<ShapedGlyph>* glyphs, std::u16string* reading) {
    *reading = ScreenOrderByClusters(s.data() + g.from, static_cast<int>(g.to - g.from));
    // `reading` is filled even when shaping fails, and the glyphs' cluster values index it, not
    // the screen-order line.
    return ShapeRightToLeft(face, reading->data(), static_cast<int>(reading->size()), glyphs);
}

int64_t ShapedWidth(const std::vector<ShapedGlyph>& glyphs) {
    int64_t pen = 0;
    for (const ShapedGlyph& g : glyphs) pen += g.advance;
    return (pen + 32) / 64;
}

// Measures segment by segment with the same choice between shaped and plain width that DrawLine
// makes, so the pieces drawn there add up to this width.
int64_t LineWidth(FontFace& face, const std::u16string& s) {
    int64_t width = 0;
    thread_local std::vector<ShapedGlyph> glyphs;
    std::u16string reading;
    for (const Segment& g : SegmentsOf(s))
        width += g.shaped && ShapeSegment(face, s, g, &glyphs, &reading)
                     ? ShapedWidth(glyphs)
                     : Width(face, s, g.from, g.to);
    return width;
}

void DrawLine(Dc& dc, const Box& box, int64_t left, int64_t top, const Line& line) {
    FontFace& face = FaceOf(dc);
    const std::u16string& s = line.text;
    const std::vector<Segment> segments = SegmentsOf(s);
    const bool anyShaped =
        std::any_of(segments.begin(), segments.end(), [](const Segment& g) { return g.shaped; });
    // A mnemonic's underline is placed by the unshaped advances.
    if (line.underline >= 0 || !anyShaped) {
        DrawCell(dc, box, left, top, s.data(), static_cast<int>(s.size()), line.width, nullptr,
                 line.underline);
        return;
    }
    const FaceMetrics& m = MetricsOf(face);
    thread_local std::vector<ShapedGlyph> glyphs;
    std::u16string reading;
    int64_t x = left;
    for (const Segment& g : segments) {
        const WCHAR* text = s.data() + g.from;
        const int count = static_cast<int>(g.to - g.from);
        // A segment that cannot be shaped is drawn as it stands, already in screen order, and the
        // pen moves by its plain width.
        if (!g.shaped || !ShapeSegment(face, s, g, &glyphs, &reading)) {
            const int64_t width = Width(face, s, g.from, g.to);
            DrawCell(dc, box, x, top, text, count, width, nullptr, -1);
            x += width;
            continue;
        }
        const int64_t width = ShapedWidth(glyphs);
        const Box cell = Intersect(box, Box{x, top, x + width, top + m.height});
        if (dc.bkMode == OPAQUE) FillBox(*dc.surface, cell, PlatPixelFromColorref(dc.bkColour));
        DrawShapedRun(*dc.surface, box, x, top + m.ascent, glyphs.data(), glyphs.size(),
                      PlatPixelFromColorref(dc.textColour));
        if (g_drawObserver && !dc.memory && !cell.Empty()) {
            const std::u16string heard =
                AccessibleText(reading.data(), static_cast<int>(reading.size()));
            g_drawObserver->text(dc.surface, static_cast<int>(cell.x0), static_cast<int>(cell.y0),
                                 static_cast<int>(cell.x1), static_cast<int>(cell.y1),
                                 reinterpret_cast<const WCHAR*>(heard.data()),
                                 static_cast<int>(heard.size()));
        }
        x += width;
    }
}

}  // namespace

// Splits the text into lines, reorders them, shortens them, measures them and then places and
// draws them. Each stage needs the result of the one before. Returns 0 without a context or
// rectangle; null text counts as one empty line.
int DrawTextW(HDC handle, LPCWSTR text, int count, RECT* rect, UINT format) {
    Dc* dc = DcOf(handle);
    if (!dc || !rect) return 0;
    const int n = Length(text, count);
    FontFace& face = FaceOf(*dc);
    const FaceMetrics& m = MetricsOf(face);
    // Widened before subtracting, since far-apart edges would overflow 32 bits. An inverted
    // rectangle gives a negative width, which is raised to 0 for wrapping and shortening.
    const int64_t rectWidth = int64_t{rect->right} - rect->left;

    // Lines: one, or the paragraphs between newlines, wrapped with DT_WORDBREAK.
    std::vector<Line> lines;
    auto addParagraph = [&](const WCHAR* p, int len) {
        Line para;
        if (format & DT_NOPREFIX)
            para.text.assign(p, p + len);
        else
            para = StripPrefix(p, len);
        if (format & DT_EXPANDTABS) ExpandTabs(para, face);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
            WrapInto(lines, para, face, std::max<int64_t>(rectWidth, 0));
        else
            lines.push_back(para);
    };
    if (format & DT_SINGLELINE) {
        addParagraph(text, n);
    } else {
        int start = 0;
        // The loop runs one step past the text so that the last paragraph is added without a
        // newline after it. "a\r\nb" gives "a" and "b"; "a\n" gives "a" and an empty line, which
        // counts in the height.
        for (int i = 0; i <= n; ++i) {
            if (i == n || text[i] == u'\n') {
                int end = i;
                if (end > start && text[end - 1] == u'\r') --end;
                addParagraph(text + start, end - start);
                start = i + 1;
            }
        }
    }
    // Done after wrapping, which must see the words in reading order; reordering a whole paragraph
    // first would put its end on the first line.
    if (format & DT_RTLREADING) {
        // The underlined character keeps its underline where it lands.
        for (Line& line : lines) ReorderRtlLineTracking(line.text, &line.underline);
    }
    int64_t widest = 0;
    for (Line& line : lines) {
        // Shortening changes the text, so the width is measured only after it.
        if (format & DT_END_ELLIPSIS) Ellipsize(line, face, std::max<int64_t>(rectWidth, 0));
        line.width = LineWidth(face, line.text);
        widest = std::max(widest, line.width);
    }
    const int64_t textHeight = int64_t{m.height} * static_cast<int64_t>(lines.size());

    // Only the right and bottom edges are written, and nothing is drawn, so this works on a
    // context without a surface.
    if (format & DT_CALCRECT) {
        rect->right = static_cast<LONG>(std::min<int64_t>(rect->left + widest, 0x7FFFFFFF));
        rect->bottom = static_cast<LONG>(std::min<int64_t>(rect->top + textHeight, 0x7FFFFFFF));
        return static_cast<int>(std::min<int64_t>(textHeight, 0x7FFFFFFF));
    }

    int64_t top = rect->top;
    // Vertical placement applies to single-line text only. With top 10, bottom 40 and line height
    // 16, centring starts at 17. A line taller than the rectangle starts above it.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (int64_t{rect->bottom} - rect->top - m.height) / 2;
        else if (format & DT_BOTTOM)
            top = int64_t{rect->bottom} - m.height;
    }
    if (!dc->surface) return static_cast<int>(top - rect->top + textHeight);
    const Box box = (format & DT_NOCLIP) ? WritableBox(*dc) : ClipBoxOf(*dc, rect);
    int64_t y = top;
    for (const Line& line : lines) {
        int64_t x = rect->left;
        // A line wider than the rectangle sticks out on both sides when centred, and is clipped
        // unless DT_NOCLIP is set.
        if (format & DT_CENTER)
            x = rect->left + (rectWidth - line.width) / 2;
        else if (format & DT_RIGHT)
            x = int64_t{rect->right} - line.width;
        DrawLine(*dc, box, x + dc->OffsetX(), y + dc->OffsetY(), line);
        y += m.height;
    }
    // Counts from the rectangle's top to the end of the last line, so a vertical offset is
    // included: a line of height 16 placed 7 below the top returns 23.
    return static_cast<int>(std::clamp<int64_t>(y - rect->top, 0, 0x7FFFFFFF));
}
