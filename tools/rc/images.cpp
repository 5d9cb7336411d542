// SPDX-License-Identifier: MIT
// XPM and PBM text images to packed device-independent bitmaps.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/rc/rc.h"

namespace rc {

namespace {

// Both parsers refuse a longer side, so an image holds at most 4096 * 4096 = 16,777,216 pixels,
// and even at four bytes each the 67,108,864 bytes fit the header's 32-bit size field.
constexpr int kMaxSide = 4096;

// Pixels as 0xAARRGGBB; alpha 0 = transparent ("None" in XPM).
struct Image {
    // Rows run from top to bottom, so the pixel at x, y is pixels[y * width + x]. A parser that
    // succeeds leaves exactly width * height entries.
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Binary mode hands the parsers the bytes unchanged. An empty file is no error here; the parsers
// turn it away for having no tokens or strings.
bool ReadFile(const std::string& path, std::string* text, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read image " + path;
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// Only s is lowered, so the suffix must be given in lower case: "A.XPM" then matches ".xpm". The
// length test comes first because s.size() - n would wrap round for a shorter string.
bool EndsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i])
            return false;
    return true;
}

// "P1" text bitmaps: 1 is black, 0 is white; "#" starts a comment.
bool ParsePbm(const std::string& text, Image* img, std::string* error) {
    std::vector<std::string> tokens;
    std::string cur;
    bool comment = false;
    // The whole text is cut into tokens before anything is judged: the magic, the width, the
    // height, then one token for each pixel.
    for (char c : text) {
        if (comment) {
            if (c == '\n') comment = false;
            continue;
        }
        if (c == '#') {
            comment = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!cur.empty()) tokens.push_back(cur), cur.clear();
            continue;
        }
        // Pixel digits may be written without spaces between them.
        if (tokens.size() >= 3 && (c == '0' || c == '1')) {
            // Pending characters are flushed first, so a stray one, as in "x1", becomes a token of
            // its own and gets the image refused instead of merging with the digit.
            if (!cur.empty()) tokens.push_back(cur), cur.clear();
            tokens.push_back(std::string(1, c));
            continue;
        }
        cur.push_back(c);
    }
    if (!cur.empty()) tokens.push_back(cur);
    if (tokens.size() < 3 || tokens[0] != "P1") {
        *error = "not a text PBM image (P1)";
        return false;
    }
    int w = 0, h = 0;
    try {
        size_t end;
        w = std::stoi(tokens[1], &end);
        // stoi stops at the first character it cannot use, so "12x" would pass as 12. Throwing
        // sends it to the same handler as stoi's own exceptions for no number or one out of range.
        if (end != tokens[1].size()) throw 0;
        h = std::stoi(tokens[2], &end);
        if (end != tokens[2].size()) throw 0;
    } catch (...) {
        *error = "bad PBM size";
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        *error = "bad PBM size";
        return false;
    }
    // The count must match exactly, so missing and surplus pixels are both refused: a 3 by 2 image
    // needs 3 + 6 = 9 tokens. This also keeps tokens[3 + i] below within bounds.
    if (tokens.size() != 3 + static_cast<size_t>(w) * h) {
        *error = "PBM pixel count does not match its size";
        return false;
    }
    img->width = w;
    img->height = h;
    img->pixels.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < img->pixels.size(); ++i) {
        const std::string& t = tokens[3 + i];
        if (t != "0" && t != "1") {
            *error = "bad PBM pixel '" + t + "'";
            return false;
        }
        img->pixels[i] = t == "1" ? 0xFF000000 : 0xFFFFFFFF;
    }
    return true;
}

// Tries the transparent words, then "#" hex, the name table and last the percentage greys, all
// without regard to case. On false *argb is left as it was.
bool ParseColour(std::string colour, uint32_t* argb) {
    std::string lower;
    for (char c : colour)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower == "none" || lower == "transparent") {
        *argb = 0x00FFFFFF;
        return true;
    }
    if (!lower.empty() && lower[0] == '#') {
        const std::string hex = lower.substr(1);
        // Three components of one to four digits each, so the digits number 3, 6, 9 or 12.
        if (hex.empty() || hex.size() % 3 != 0 || hex.size() > 12) return false;
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        const size_t n = hex.size() / 3;
        uint32_t rgb = 0;
        // "#f80" has n = 1, so its parts become "ff", "88" and "00" and the result is 0xFFFF8800.
        // With n = 4, "#ffff80000000" keeps only ff, 80 and 00.
        for (int k = 0; k < 3; ++k) {
            // The high byte of each component (one digit is repeated).
            std::string part = hex.substr(k * n, n);
            if (n == 1) part += part;
            rgb = (rgb << 8) | static_cast<uint32_t>(std::stoul(part.substr(0, 2), nullptr, 16));
        }
        *argb = 0xFF000000 | rgb;
        return true;
    }
    static const std::map<std::string, uint32_t> names = {
        {"black", 0x000000},     {"white", 0xFFFFFF},    {"red", 0xFF0000},
        {"green", 0x00FF00},     {"blue", 0x0000FF},     {"yellow", 0xFFFF00},
        {"cyan", 0x00FFFF},      {"magenta", 0xFF00FF},  {"gray", 0xBEBEBE},
        {"grey", 0xBEBEBE},      {"navy", 0x000080},     {"maroon", 0xB03060},
        {"darkgray", 0xA9A9A9},  {"darkgrey", 0xA9A9A9}, {"lightgray", 0xD3D3D3},
        {"lightgrey", 0xD3D3D3}, {"orange", 0xFFA500},
    };
    if (auto it = names.find(lower); it != names.end()) {
        *argb = 0xFF000000 | it->second;
        return true;
    }
    // grayNN / greyNN: NN percent of white.
    for (const char* prefix : {"gray", "grey"}) {
        // Bare "gray" has already matched the table. The upper limit leaves at most three digits,
        // so stoi below cannot overflow.
        if (lower.rfind(prefix, 0) == 0 && lower.size() > 4 && lower.size() <= 7) {
            const std::string num = lower.substr(4);
            if (!std::all_of(num.begin(), num.end(),
                             [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                return false;
            const int pct = std::stoi(num);
            if (pct > 100) return false;
            // Adding 50 rounds to the nearest value: gray50 gives (12750 + 50) / 100 = 128, and
            // gray100 gives 255.
            const uint32_t v = static_cast<uint32_t>((pct * 255 + 50) / 100);
            *argb = 0xFF000000 | (v << 16) | (v << 8) | v;
            return true;
        }
    }
    return false;
}

// XPM (version 3, C syntax): the quoted strings in order are the values
// line, the colour lines and the pixel rows.
bool ParseXpm(const std::string& text, Image* img, std::string* error) {
    std::vector<std::string> strings;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            if (end == std::string::npos) break;
            // This is the comment's final slash; the loop's own increment steps past it.
            i = end + 1;
            continue;
        }
        if (text[i] != '"') continue;
        std::string s;
        ++i;
        while (i < text.size() && text[i] != '"') s.push_back(text[i++]);
        if (i >= text.size()) {
            *error = "unterminated string in XPM";
            return false;
        }
        strings.push_back(s);
    }
    if (strings.empty()) {
        *error = "not an XPM image";
        return false;
    }
    std::istringstream values(strings[0]);
    int w = 0, h = 0, ncolours = 0, cpp = 0;
    // Further numbers on the values line, such as a hotspot, are not read.
    if (!(values >> w >> h >> ncolours >> cpp) || w <= 0 || h <= 0 || w > kMaxSide ||
        h > kMaxSide || ncolours <= 0 || cpp <= 0 || cpp > 4) {
        *error = "bad XPM values line";
        return false;
    }
    // Every index into strings below relies on this check: 2 colours and 16 rows need 1 + 2 + 16 =
    // 19 strings. Strings beyond those are ignored.
    if (strings.size() < 1 + static_cast<size_t>(ncolours) + h) {
        *error = "XPM has fewer colour or pixel lines than it declares";
        return false;
    }
    std::map<std::string, uint32_t> colours;
    for (int i = 0; i < ncolours; ++i) {
        const std::string& line = strings[1 + i];
        if (line.size() < static_cast<size_t>(cpp)) {
            *error = "bad XPM colour line";
            return false;
        }
        // The key is cut by position, not at blanks, because a space is a valid key character.
        const std::string key = line.substr(0, cpp);
        std::istringstream rest(line.substr(cpp));
        // The rest of the line is read as pairs: "c #FF0000 m black" stores "#FF0000" under c and
        // "black" under m.
        std::map<std::string, std::string> byVisual;
        std::string kind, value;
        while (rest >> kind >> value) byVisual[kind] = value;
        std::string colour;
        // Colour is preferred, then the greys, then monochrome. The first kind present decides: if
        // its value cannot be parsed the image is refused, with no fallback to the next kind.
        for (const char* k : {"c", "g", "g4", "m"})
            if (byVisual.count(k)) {
                colour = byVisual[k];
                break;
            }
        uint32_t argb;
        if (colour.empty() || !ParseColour(colour, &argb)) {
            *error = "unknown XPM colour '" + colour + "'";
            return false;
        }
        // When a key is declared twice, the later line wins.
        colours[key] = argb;
    }
    img->width = w;
    img->height = h;
    img->pixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const std::string& row = strings[1 + ncolours + y];
        // With the exact length known, each substr below yields a full key: 16 pixels at 2
        // characters need a row of 32.
        if (row.size() != static_cast<size_t>(w) * cpp) {
            *error = "XPM row " + std::to_string(y + 1) + " has the wrong length";
            return false;
        }
        for (int x = 0; x < w; ++x) {
            auto it = colours.find(row.substr(static_cast<size_t>(x) * cpp, cpp));
            if (it == colours.end()) {
                *error = "XPM row " + std::to_string(y + 1) + " uses an undefined colour";
                return false;
            }
            img->pixels[static_cast<size_t>(y) * w + x] = it->second;
        }
    }
    return true;
}

// The extension alone selects the parser; the content is not probed.
bool LoadImage(const std::string& path, Image* img, std::string* error) {
    std::string text;
    if (!ReadFile(path, &text, error)) return false;
    bool ok;
    if (EndsWith(path, ".pbm"))
        ok = ParsePbm(text, img, error);
    else if (EndsWith(path, ".xpm"))
        ok = ParseXpm(text, img, error);
    else {
        *error = "unknown image format (want .xpm or .pbm): " + path;
        return false;
    }
    // The parsers do not know the path, so it is added here. The two earlier failures already name
    // it in their messages.
    if (!ok) *error = path + ": " + *error;
    return ok;
}

// Low byte first, as the bitmap format requires whatever the host's byte order.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// Appends a 40-byte BITMAPINFOHEADER field by field, so the order of the calls is the layout. A
// paletteSize of 0 goes with the depths that carry no colour table here.
void PutHeader(std::vector<uint8_t>& v, int w, int h, int bpp, size_t paletteSize,
               size_t imageSize) {
    Put32(v, 40);
    Put32(v, static_cast<uint32_t>(w));
    Put32(v, static_cast<uint32_t>(h));  // positive: rows bottom-up
    Put16(v, 1);
    Put16(v, static_cast<uint32_t>(bpp));
    Put32(v, 0);  // BI_RGB
    Put32(v, static_cast<uint32_t>(imageSize));
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, static_cast<uint32_t>(paletteSize));
    Put32(v, 0);
}

}  // namespace

// The result is header, palette, then rows, at the smallest depth that holds the colours. *dib is
// cleared only once the image has loaded, so a failed load leaves it alone.
bool ImageToBitmap(const std::string& path, std::vector<uint8_t>* dib, std::string* error) {
    Image img;
    if (!LoadImage(path, &img, error)) return false;
    // Transparent pixels of a bitmap are white.
    std::vector<uint32_t> palette;
    for (uint32_t& p : img.pixels) {
        p = (p >> 24) ? (p & 0xFFFFFF) : 0xFFFFFF;
        // Collecting stops at 257 entries, which is enough to know that no palette will do and
        // keeps the linear search short.
        if (palette.size() <= 256 && std::find(palette.begin(), palette.end(), p) == palette.end())
            palette.push_back(p);
    }
    // Three colours already need 4 bits, since there is no 2-bit depth here; 17 need 8, and 257
    // mean 24.
    int bpp = palette.size() <= 2 ? 1 : palette.size() <= 16 ? 4 : palette.size() <= 256 ? 8 : 24;
    if (bpp == 1) {
        // Black first, so that a black-and-white bitmap has the usual
        // monochrome palette (bit 0 black, bit 1 white).
        std::sort(palette.begin(), palette.end());
    }
    // Without this the header would announce, and the loop below write, colours that 24-bit pixels
    // do not use.
    if (bpp == 24) palette.clear();
    // Rows are padded to whole 32-bit units: 10 pixels at 1 bit take (10 + 31) / 32 = 1 unit, 4
    // bytes; at 24 bits they take 271 / 32 = 8 units, 32 bytes.
    const size_t stride = ((static_cast<size_t>(img.width) * bpp + 31) / 32) * 4;
    dib->clear();
    PutHeader(*dib, img.width, img.height, bpp, palette.size(), stride * img.height);
    for (uint32_t c : palette) Put32(*dib, c);  // RGBQUAD: blue, green, red, 0
    for (int row = 0; row < img.height; ++row) {
        // The header's positive height means the last image row is stored first.
        const int y = img.height - 1 - row;
        std::vector<uint8_t> line(stride, 0);
        for (int x = 0; x < img.width; ++x) {
            const uint32_t p = img.pixels[static_cast<size_t>(y) * img.width + x];
            if (bpp == 24) {
                line[x * 3 + 0] = static_cast<uint8_t>(p);
                line[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
                line[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
                continue;
            }
            const uint32_t index = static_cast<uint32_t>(
                std::find(palette.begin(), palette.end(), p) - palette.begin());
            const int bit = x * bpp;
            // The leftmost pixel takes the highest bits. At 4 bits, x = 2 starts at bit 8 and is
            // shifted by 4 into the upper half of byte 1; x = 3 starts at bit 12 and fills the
            // lower half.
            line[bit >> 3] |= static_cast<uint8_t>(index << (8 - bpp - (bit & 7)));
        }
        dib->insert(dib->end(), line.begin(), line.end());
    }
    return true;
}

// Writes a 32-bit bitmap whose transparency lies in the alpha byte alone; no mask rows follow the
// pixels. Rows of four-byte pixels need no padding.
bool ImageToIcon(const std::string& path, std::vector<uint8_t>* dib, std::string* error) {
    Image img;
    if (!LoadImage(path, &img, error)) return false;
    dib->clear();
    PutHeader(*dib, img.width, img.height, 32, 0, static_cast<size_t>(img.width) * 4 * img.height);
    for (int row = 0; row < img.height; ++row) {
        const int y = img.height - 1 - row;
        for (int x = 0; x < img.width; ++x) {
            const uint32_t p = img.pixels[static_cast<size_t>(y) * img.width + x];
            // Blue, green, red, alpha (0 transparent, 255 opaque).
            dib->push_back(static_cast<uint8_t>(p));
            dib->push_back(static_cast<uint8_t>(p >> 8));
            dib->push_back(static_cast<uint8_t>(p >> 16));
            dib->push_back((p >> 24) ? 255 : 0);
        }
    }
    return true;
}

// Keeps the top-down row order of Image, unlike the two bitmap writers. The outputs are touched
// only after a successful load.
bool ImageToArgb(const std::string& path, int* width, int* height, std::vector<uint32_t>* argb,
                 std::string* error) {
    Image img;
    if (!LoadImage(path, &img, error)) return false;
    *width = img.width;
    *height = img.height;
    argb->clear();
    // Alpha comes out as exactly 0 or 255, so callers meet no partial transparency.
    for (uint32_t p : img.pixels)
        argb->push_back((p >> 24) ? (p | 0xFF000000u) : (p & 0x00FFFFFFu));
    return true;
}

}  // namespace rc
