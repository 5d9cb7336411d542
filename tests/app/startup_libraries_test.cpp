// SPDX-License-Identifier: MIT
// What a headless start loads: fontconfig only while the face cache does
// not yet know the faces the first page needs, and libX11 never (only the
// desktop clipboard of the SDL backend uses it). The dynamic loader's own
// record (LD_DEBUG=libs) lists every library the program opens, also those
// opened with dlopen. The accessibility libraries load only when a bus can
// be there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/shell_run.h"

namespace {

namespace fs = std::filesystem;

class StartupLibraries : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-startlibs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::create_directories(dir + "/runtime");
        fs::permissions(dir + "/runtime", fs::perms::owner_all);
        // A stored face name: the first-run font dialog (which lists every
        // family) stays shut.
        std::ofstream(dir + "/registry.reg") << "Windows Registry Editor Version 5.00\n\n"
                                                "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n"
                                                "\"FontName\"=\"DejaVu Sans\"\n";
        std::ofstream(dir + "/steps") << "idle\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program to its first idle moment and back out; returns what
    // the loader recorded, or "" when the program could not be run.
    // `environment`: more NAME=VALUE words (or -u NAME) for env(1).
    std::string LoadedBy(const std::string& run, const std::string& environment = "") {
        const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
        if (access(program.c_str(), X_OK) != 0) return "";
        const std::string record = dir + "/" + run;
        std::string command = "env " + environment;
        command += " XDG_CACHE_HOME=" + dir + "/cache";
        command += " XDG_RUNTIME_DIR=" + dir + "/runtime";
        command += " VELMORA_REGISTRY=" + dir + "/registry.reg";
        command += " LD_DEBUG=libs LD_DEBUG_OUTPUT=" + record;
        command += " " + program + " --backend headless --script " + dir + "/steps 2>&1";
        const ShellRun started = RunShell(command);
        EXPECT_EQ(started.code, 0) << started.output;
        // The loader writes RECORD.PID.
        std::string text;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename().string().rfind(run + ".", 0) != 0) continue;
            std::stringstream s;
            s << std::ifstream(entry.path()).rdbuf();
            text += s.str();
        }
        return text;
    }

    std::string dir;
};

TEST_F(StartupLibraries, AWarmFaceCacheStartsWithoutFontconfigAndNoStartLoadsX11) {
    // The first start resolves its faces through fontconfig and stores them.
    const std::string cold = LoadedBy("cold");
    ASSERT_NE(cold, "") << "the program did not run or the loader kept no record";
    EXPECT_NE(cold.find("libfontconfig.so.1"), std::string::npos)
        << "a cold start must match faces";
    EXPECT_EQ(cold.find("libX11.so"), std::string::npos);

    // fontconfig may have written a cache of its own under XDG_CACHE_HOME
    // (when the system's is out of date), which changes the configuration's
    // fingerprint and makes the next start resolve once more.
    if (fs::exists(dir + "/cache/fontconfig")) LoadedBy("settle");

    const std::string warm = LoadedBy("warm");
    ASSERT_NE(warm, "");
    EXPECT_EQ(warm.find("libfontconfig"), std::string::npos);
    EXPECT_EQ(warm.find("libX11.so"), std::string::npos);
    // FriBidi only when a right-to-left line is reordered (a copy, Reverse).
    EXPECT_EQ(cold.find("libfribidi"), std::string::npos);
    EXPECT_EQ(warm.find("libfribidi"), std::string::npos);
}

TEST_F(StartupLibraries, AccessibilityLibrariesLoadOnlyWhenABusCanBeThere) {
    // The tests' own environment turns the bridge off; each case sets what
    // it needs. An address that leads nowhere still loads the libraries, and
    // the run goes on as without them.
    const struct {
        const char* environment;
        bool loads;
    } cases[] = {
        {"-u NO_AT_BRIDGE -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS", false},
        {"-u NO_AT_BRIDGE -u AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS=unix:path=/nowhere/bus",
         true},
        {"-u DBUS_SESSION_BUS_ADDRESS -u NO_AT_BRIDGE AT_SPI_BUS_ADDRESS=unix:path=/nowhere/at",
         true},
        {"NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=unix:path=/nowhere/bus", false},
    };
    int run = 0;
    for (const auto& c : cases) {
        // Full stacks in a sanitizer build: the bridge's own blocks are
        // known by the bridge's frame (tests/lsan.supp), which GLib's
        // allocator, built without frame pointers, hides from a fast unwind.
        const std::string loaded =
            LoadedBy("a11y" + std::to_string(run++),
                     std::string(c.environment) +
                         " ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0");
        ASSERT_NE(loaded, "") << c.environment;
        EXPECT_EQ(loaded.find("libatk-1.0.so") != std::string::npos, c.loads) << c.environment;
        EXPECT_EQ(loaded.find("libatk-bridge-2.0.so") != std::string::npos, c.loads)
            << c.environment;
    }
}

}  // namespace
