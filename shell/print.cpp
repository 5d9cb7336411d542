#include "shell/print.h"

#include <cstdlib>
#include <vector>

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

char32_t Mirrored(char32_t c) {
    switch (c) {
    case '(': return ')';
    case ')': return '(';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    default: return c;
    }
}

// One stored Hebrew-run byte as a Unicode character.
char32_t HebrewCharacter(uint8_t b) {
    if (b >= 0x61 && b <= 0x7B) return 0x5D0 + (b - 0x61);
    if (b == 0x7E) return '{';
    return b;
}

}  // namespace

std::string ArticleToUtf8(const uint8_t* text, uint32_t length) {
    std::string out;
    TextRecord r;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
        if (IsSpecialStyle(r.style)) {
            const unsigned b = r.second;
            const unsigned run = b <= 160 ? b : 2 * (b - 160);
            out.append(run, '-');
        } else {
            const unsigned indent = RecordIndent(r.second);
            const uint8_t* s = text + r.textOffset;
            if (r.style & kStyleHebrew) {
                // Stored in screen order: the logically first character last.
                for (unsigned i = r.textLength; i > 0; --i) AppendUtf8(&out, Mirrored(HebrewCharacter(s[i - 1])));
                out.append(indent, ' ');
            } else {
                out.append(indent, ' ');
                for (unsigned i = 0; i < r.textLength; ++i) AppendUtf8(&out, s[i]);
            }
        }
        out.push_back('\n');
        if (r.style & kStyleSpaceAfter) out.push_back('\n');
    }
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
