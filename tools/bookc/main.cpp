// SPDX-License-Identifier: MIT
// bookc: compiles the volume's sources into the program's resource table.
//
//   bookc SOURCE_DIR OUTPUT.cpp
//
// SOURCE_DIR holds the articles 001.txt, 002.txt, ... (numbered from 1
// without a gap) and index.txt, in the markup of docs/book-format.md.
// OUTPUT.cpp defines `extern const ResourceEntry kBookResources[]`: RT_RCDATA
// 1000 + n for article n, 2000 + n for its marked text (from
// SOURCE_DIR/marked/NNN.txt, when there is one) and 32767 for the index,
// each in the volume's container. Every refusal names the file and line and exits with status 1;
// nothing is written then.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/volume.h"
#include "content/palmdoc.h"
#include "content/records.h"
#include "tools/bookc/compress.h"
#include "tools/bookc/source.h"

namespace {

constexpr unsigned kRcData = 10;
constexpr unsigned kIndexResource = 32767;
constexpr unsigned kMaxArticles = 0x3FFF;

struct Resource {
    unsigned id;
    std::vector<uint8_t> bytes;
    size_t plain = 0;
};

int Refuse(const std::string& message) {
    std::fprintf(stderr, "bookc: %s\n", message.c_str());
    return 1;
}

void PutBigEndian16(std::vector<uint8_t>* out, size_t v) {
    out->push_back(static_cast<uint8_t>(v >> 8));
    out->push_back(static_cast<uint8_t>(v & 0xFF));
}

// The container: P, two record numbers (which the reader ignores), then C, D, the stream and four
// zeros (so P = C + 8). Checks that the stream gives back exactly the text
// and is read to its last byte.
bool Pack(const CompiledText& text, unsigned firstRecord, unsigned secondRecord, Resource* out,
          std::string* error) {
    std::vector<uint8_t> stream = PalmDocCompress(text.bytes);
    if (stream.size() + 8 > 0xFFFF) {
        *error = text.file + ": the compressed stream (" + std::to_string(stream.size()) +
                 " bytes) does not fit the container";
        return false;
    }
    std::vector<uint8_t> back(text.bytes.size());
    size_t consumed = 0;
    long got = PalmDocDecode(stream.data(), stream.size(), back.data(), back.size(), &consumed);
    if (got != static_cast<long>(text.bytes.size()) || consumed != stream.size() ||
        back != text.bytes) {
        *error = text.file + ": the compressed text does not decompress to its bytes";
        return false;
    }
    std::vector<uint8_t>& r = out->bytes;
    PutBigEndian16(&r, stream.size() + 8);
    PutBigEndian16(&r, firstRecord);
    PutBigEndian16(&r, secondRecord);
    PutBigEndian16(&r, stream.size());
    PutBigEndian16(&r, text.bytes.size());
    r.insert(r.end(), stream.begin(), stream.end());
    r.insert(r.end(), 4, 0);
    out->plain = text.bytes.size();
    return true;
}

// Walks an article with the program's own record walker: every link must
// name an existing article or the back link.
bool CheckRecords(const CompiledText& text, unsigned articles, std::string* error) {
    TextRecord r;
    size_t link = 0;
    for (uint32_t at = 0; ReadRecord(text.bytes.data(), text.bytes.size(), at, &r); at = r.next) {
        if (r.kind != kRecordLink) continue;
        const int line = link < text.links.size() ? text.links[link].line : 0;
        if (r.target != kBackLinkTarget) ++link;
        if (r.target != kBackLinkTarget && (r.target == 0 || r.target > articles)) {
            *error = text.file + ":" + std::to_string(line) + ": link to article " +
                     std::to_string(r.target) + ", which the volume lacks (it has " +
                     std::to_string(articles) + ")";
            return false;
        }
    }
    return true;
}

// The verse records of an article.
size_t CountVerses(const CompiledText& text) {
    TextRecord r;
    size_t verses = 0;
    for (uint32_t at = 0; ReadRecord(text.bytes.data(), text.bytes.size(), at, &r); at = r.next)
        if (IsVerseRecord(r)) ++verses;
    return verses;
}

// The marked text of article n, when the sources have one: a line for
// each of the article's verses.
bool CompileMarkedText(const std::filesystem::path& dir, unsigned n, const CompiledText& article,
                       std::vector<Resource>* resources, std::string* error) {
    char name[24];
    std::snprintf(name, sizeof name, "marked/%03u.txt", n);
    const std::filesystem::path path = dir / name;
    if (!std::filesystem::exists(path)) return true;
    CompiledText text;
    SourceError refusal;
    if (!CompileMarked(path.string(), &text, &refusal)) {
        *error = refusal.message;
        return false;
    }
    size_t lines = 0;
    for (size_t i = 0; i + 1 < text.bytes.size(); ++i) lines += text.bytes[i] == 0;
    if (lines != CountVerses(article)) {
        *error = path.string() + ": " + std::to_string(lines) + " marked verses for the " +
                 std::to_string(CountVerses(article)) + " verses of " + article.file;
        return false;
    }
    Resource r{1000 + kMarkedNumber + n, {}, 0};
    if (!Pack(text, n, n, &r, error)) return false;
    resources->push_back(std::move(r));
    return true;
}

void WriteTable(std::FILE* f, const std::vector<Resource>& resources) {
    std::fprintf(f, "// Generated by tools/bookc from resources/book/; do not edit.\n");
    std::fprintf(f, "#include \"platform/res/restable.h\"\n\nnamespace {\n");
    for (const Resource& r : resources) {
        std::fprintf(f, "const unsigned char kResource%u[] = {", r.id);
        for (size_t i = 0; i < r.bytes.size(); ++i)
            std::fprintf(f, "%s%u,", i % 24 ? "" : "\n", r.bytes[i]);
        std::fprintf(f, "\n};\n");
    }
    std::fprintf(f, "}  // namespace\n\nextern const ResourceEntry kBookResources[] = {\n");
    for (const Resource& r : resources)
        std::fprintf(f, "    {%u, %u, kResource%u, sizeof kResource%u},\n", kRcData, r.id, r.id,
                     r.id);
    std::fprintf(f, "    {0, 0, nullptr, 0},\n};\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bookc SOURCE_DIR OUTPUT.cpp\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = argv[1];
    const std::string output = argv[2];

    std::vector<CompiledText> articles;
    for (unsigned n = 1; n <= kMaxArticles; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%03u.txt", n);
        const fs::path path = dir / name;
        if (!fs::exists(path)) break;
        CompiledText text;
        SourceError error;
        if (!CompileArticle(path.string(), &text, &error)) return Refuse(error.message);
        articles.push_back(std::move(text));
    }
    if (articles.empty()) return Refuse((dir / "001.txt").string() + ": no articles");

    CompiledText index;
    SourceError error;
    if (!CompileIndex((dir / "index.txt").string(), &index, &error)) return Refuse(error.message);

    const unsigned count = static_cast<unsigned>(articles.size());
    std::string message;
    for (const CompiledText& a : articles)
        if (!CheckRecords(a, count, &message)) return Refuse(message);
    for (const LinkUse& use : index.links)
        if (use.target == 0 || use.target > count)
            return Refuse(index.file + ":" + std::to_string(use.line) + ": entry for article " +
                          std::to_string(use.target) + ", which the volume lacks");

    std::vector<Resource> resources;
    size_t plain = 0, packed = 0;
    for (unsigned n = 1; n <= count; ++n) {
        Resource r{1000 + n, {}, 0};
        if (!Pack(articles[n - 1], n, n, &r, &message)) return Refuse(message);
        plain += r.plain;
        packed += r.bytes.size();
        resources.push_back(std::move(r));
        if (!CompileMarkedText(dir, n, articles[n - 1], &resources, &message))
            return Refuse(message);
    }
    Resource r{kIndexResource, {}, 0};
    if (!Pack(index, 1, 255, &r, &message)) return Refuse(message);
    plain += r.plain;
    packed += r.bytes.size();
    resources.push_back(std::move(r));

    const std::string temp = output + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "w");
    if (!f) return Refuse(temp + ": cannot be written");
    WriteTable(f, resources);
    if (std::fclose(f) != 0 || std::rename(temp.c_str(), output.c_str()) != 0)
        return Refuse(output + ": cannot be written");
    std::printf("bookc: %u articles and the index: %zu bytes of text, %zu bytes of resources\n",
                count, plain, packed);
    return 0;
}
