// SPDX-License-Identifier: MIT
// What the settings save at exit costs: the exit sequence writes ten values
// (the eleventh, "Program Path", is written at start-up) through one open
// key, and closing it saves them in one durable, atomic rewrite of the
// whole file (BM_SaveAtExit). BM_SaveAtExitKeyPerValue opens and closes the
// key for every value: ten rewrites, what the exit cost before it shared
// one key. Every round changes a value, as a run that moved around does.
//
// Peers in the same run, same file, same folder:
//   OneDurableRewrite  - one temp file + fsync + rename + folder fsync of the
//                        same text: the floor of a single durable save;
//   PlainRewrite       - the same text written in place without fsync: what
//                        a store that gives up durability would pay.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "platform/api/windows.h"
#include "platform/sys/sys.h"

namespace {

const char16_t* kProduct = u"Software\\Quillane\\Velmora";

std::string Folder() {
    const char* binary = std::getenv("VELMORA_BINARY_DIR");
    std::string folder =
        std::string(binary && *binary ? binary : VELMORA_BINARY_DIR) + "/bench-registry";
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

void UseFile() {
    static std::string path = Folder() + "/registry.reg";
    ::setenv("VELMORA_REGISTRY", path.c_str(), 1);
    PlatRegistryReset();
}

HKEY OpenProduct() {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kProduct, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    return key;
}

HKEY g_shared = nullptr;  // the key all writes go through, or null: one key per write

LONG Write(const char16_t* name, DWORD type, const void* data, DWORD size) {
    if (g_shared)
        return RegSetValueExW(g_shared, name, 0, type, static_cast<const BYTE*>(data), size);
    HKEY key = OpenProduct();
    if (!key) return 1;
    LONG rc = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return rc;
}

LONG WriteNumber(const char16_t* name, DWORD value) { return Write(name, REG_DWORD, &value, 4); }

// The exit sequence's writes, in its order; `round` changes the position.
void SaveAtExit(DWORD round) {
    static const char search[] = "abc*";
    static const char16_t face[] = u"Miriam Mono CLM";
    static const uint16_t bookmarks[] = {5, 9, 17, 0};
    Write(u"SearchString", REG_BINARY, search, sizeof search);
    Write(u"FontName", REG_SZ, face, sizeof face);
    WriteNumber(u"FontSize", 16);
    WriteNumber(u"FontAsciiBase", 0x5D0);
    WriteNumber(u"LastPosition", round);
    WriteNumber(u"Flags", 0xD1140040);
    WriteNumber(u"PreviousLesson", 3);
    WriteNumber(u"PreviousPosition", 7);
    WriteNumber(u"Lesson", 12);
    Write(u"Bookmarks", REG_BINARY, bookmarks, sizeof bookmarks);
}

void Prepare() {
    UseFile();
    const char16_t path[] = u"/usr/local/bin/velmora";
    Write(u"Program Path", REG_SZ, path, sizeof path);
    SaveAtExit(0);
}

std::string FileText() {
    std::ifstream in(PlatRegistryPath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_SaveAtExit(benchmark::State& state) {
    Prepare();
    DWORD round = 0;
    for (auto _ : state) {
        g_shared = OpenProduct();
        SaveAtExit(++round);
        RegCloseKey(g_shared);
        g_shared = nullptr;
    }
    state.counters["file_bytes"] = static_cast<double>(FileText().size());
}
BENCHMARK(BM_SaveAtExit)->Unit(benchmark::kMillisecond);

void BM_SaveAtExitKeyPerValue(benchmark::State& state) {
    Prepare();
    DWORD round = 0;
    for (auto _ : state) {
        // Every value changes, so each of the ten closes saves.
        const DWORD r = ++round;
        const char search[] = {'a', static_cast<char>('a' + r % 26), '*', 0};
        const char16_t face[] = {u'M', static_cast<char16_t>(u'a' + r % 26), 0};
        const uint16_t bookmarks[] = {static_cast<uint16_t>(r), 0};
        Write(u"SearchString", REG_BINARY, search, sizeof search);
        Write(u"FontName", REG_SZ, face, sizeof face);
        for (const char16_t* name : {u"FontSize", u"FontAsciiBase", u"LastPosition", u"Flags",
                                     u"PreviousLesson", u"PreviousPosition", u"Lesson"})
            WriteNumber(name, r);
        Write(u"Bookmarks", REG_BINARY, bookmarks, sizeof bookmarks);
    }
}
BENCHMARK(BM_SaveAtExitKeyPerValue)->Unit(benchmark::kMillisecond);

void BM_OneDurableRewrite(benchmark::State& state) {
    Prepare();
    std::string text = FileText();
    std::string path = PlatRegistryPath();
    std::string temp = path + ".peer";
    std::string folder = path.substr(0, path.find_last_of('/'));
    for (auto _ : state) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        benchmark::DoNotOptimize(::write(fd, text.data(), text.size()));
        ::fsync(fd);
        ::close(fd);
        ::rename(temp.c_str(), path.c_str());
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        ::fsync(dir);
        ::close(dir);
    }
}
BENCHMARK(BM_OneDurableRewrite)->Unit(benchmark::kMillisecond);

void BM_PlainRewrite(benchmark::State& state) {
    Prepare();
    std::string text = FileText();
    std::string path = PlatRegistryPath();
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        benchmark::DoNotOptimize(::write(fd, text.data(), text.size()));
        ::close(fd);
    }
}
BENCHMARK(BM_PlainRewrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const std::string& name) { return reporter.Time(name); };
    const double save = t("BM_SaveAtExit"), one = t("BM_OneDurableRewrite");
    const double perValue = t("BM_SaveAtExitKeyPerValue");
    if (save > 0 && one > 0)
        std::printf(
            "\nsave at exit / one durable rewrite:         %5.2fx  goal: about 1 (one "
            "rewrite)\n",
            save / one);
    if (perValue > 0 && one > 0)
        std::printf("a key per value (before) / one durable rewrite: %5.2fx\n", perValue / one);
    benchmark::Shutdown();
    return 0;
}
