#include "shell/print.h"

#include <cstdlib>
#include <vector>

#include "app/appstate.h"
#include "app/letters.h"
#include "clipboard/export.h"
#include "content/book.h"
#include "content/records.h"

namespace {

void AppendUtf8(std::string* out, char32_t c) {
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::string ArticleToUtf8(const uint8_t* text, uint32_t) {
    // The text Copy gives with a Unicode font, in reading order: the same
    // conversion with the letter base 0x5D0 and Hebrew runs reversed.
    std::string out;
    const size_t units = WideTextUnits(text);
    auto* wide = static_cast<WCHAR*>(malloc(units * sizeof(WCHAR)));
    if (!wide) return out;
    const FontSettings savedFont = AppState.font;
    const uint32_t savedFlags = AppState.Flags;
    AppState.font.FontAsciiBase = kLetterBaseHebrew;
    AppState.Flags |= kFlagReverse;
    const int result = ArticleToWideText(text, wide, units * sizeof(WCHAR));
    AppState.font = savedFont;
    AppState.Flags = savedFlags;
    if (result == kWideTextOk) {
        for (const WCHAR* p = wide; *p; ++p)
            if (*p != 0x0D) AppendUtf8(&out, *p);  // Linux line ends
    }
    free(wide);
    return out;
}

int PrintArticle(uint16_t number, FILE* out, FILE* err) {
    int code = 0;
    BYTE* text = LoadBookText(number, &code);
    if (!text) {
        fprintf(err, "velmora: article %u cannot be loaded (code %d)\n", number, code);
        return 1;
    }
    const std::string utf8 = ArticleToUtf8(text, TextLength(text));
    free(text);
    if (fwrite(utf8.data(), 1, utf8.size(), out) != utf8.size() || fflush(out) != 0) {
        fprintf(err, "velmora: cannot write the article\n");
        return 1;
    }
    return 0;
}
