// SPDX-License-Identifier: MIT
// Running out of memory in the platform's own containers (a screen resized
// beyond what the address space allows) ends the run the way a failed
// AllocateOrQuit does: the message, then the exit sequence with the
// settings saved; never "terminate called" and an abort.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/stop.h"
#include "platform/backend/headless/headless.h"
#include "platform/sys/memory.h"
#include "tests/app/app_fixture.h"
#include "tests/app/shell_run.h"

namespace apptest {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // its shadow memory does not fit an address-space limit
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The address space in use now, in bytes (VmSize).
rlim_t AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

using OutOfMemoryTest = AppTest;

TEST_F(OutOfMemoryTest, AResizeBeyondTheAddressSpaceShowsTheMessageAndSaves) {
    if (kSanitized) GTEST_SKIP() << "address-space limits do not work under AddressSanitizer";
    StoreFaceName();
    PlatSetOutOfMemoryHandler(QuitForLackOfMemory);
    PlatResetOutOfMemory();
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    Step([&] { Key(VK_RIGHT); });  // a position worth saving
    Step([&] {
        struct rlimit tight = before;
        tight.rlim_cur = AddressSpaceInUse() + (256u << 20);
        ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
        // 32767 x 32767 pixels need 4 GiB for the screen alone.
        ScriptStep resize;
        resize.kind = ScriptStep::Kind::Resize;
        resize.value = 32767;
        resize.value2 = 32767;
        PlatHeadlessAddStepNext(resize);
    });
    afterExit = [&] { setrlimit(RLIMIT_AS, &before); };
    EXPECT_EQ(Run(), 0);
    setrlimit(RLIMIT_AS, &before);
    PlatSetOutOfMemoryHandler(nullptr);
    PlatResetOutOfMemory();

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, u"There is not enough memory, aborting");
    EXPECT_EQ(messages[0].caption, u"Error");
    EXPECT_EQ(messages[0].type, static_cast<UINT>(MB_ICONHAND | MB_OK));
    EXPECT_TRUE(HasValue(u"Lesson"));
    EXPECT_NE(StoredNumber(u"Lesson"), 0u);
}

// The real program under `ulimit -v` from too small to start up to enough
// for everything but the resize, in steps of 128 KiB (each limit runs out
// at another place: before main(), in the exit's handlers, with no memory
// even for the runtime's exception), then at two large ones: it always ends
// by itself, with the settings saved once it had read them, and says why.
TEST(OutOfMemoryProgram, EndsCleanlyUnderAnyAddressSpaceLimit) {
    if (kSanitized) GTEST_SKIP() << "address-space limits do not work under AddressSanitizer";
    char pattern[] = "/tmp/velmora-oom-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string script = dir + "/steps.txt", registry = dir + "/registry.reg";
    std::ofstream(script) << "key RIGHT\nresize 32767 32767\nkey RIGHT\n";
    const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
    // Fontconfig that cannot read its cache under the limit scans the font
    // folders again, fails to open the fonts and writes down an empty
    // folder; as root that would be the system's cache, seen by every
    // program after. The runs get a font configuration whose cache is a
    // copy of a warm one in the scratch folder, made afresh for each run.
    const std::string fonts_conf = dir + "/fonts.conf";
    std::ofstream(fonts_conf) << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                 "  <dir>/usr/share/fonts</dir>\n"
                                 "  <dir>/usr/local/share/fonts</dir>\n"
                                 "  <cachedir>"
                              << dir
                              << "/fc-cache</cachedir>\n"
                                 "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                                 "</fontconfig>\n";
    const std::string warm = "FONTCONFIG_FILE='" + fonts_conf +
                             "' fc-cache >/dev/null 2>&1 && "
                             "mv '" +
                             dir + "/fc-cache' '" + dir + "/fc-cache.warm'";
    ASSERT_EQ(system(warm.c_str()), 0);
    std::vector<int> limits;  // KiB
    for (int kibibytes = 8 << 10; kibibytes <= 20 << 10; kibibytes += 128)
        limits.push_back(kibibytes);
    limits.insert(limits.end(), {64 << 10, 512 << 10});
    for (int kibibytes : limits) {
        SCOPED_TRACE(std::to_string(kibibytes) + " KiB");
        const std::string fresh = "rm -rf '" + dir + "/fc-cache' && cp -a '" + dir +
                                  "/fc-cache.warm' '" + dir + "/fc-cache'";
        ASSERT_EQ(system(fresh.c_str()), 0);
        std::ofstream(registry) << "Windows Registry Editor Version 5.00\n\n"
                                   "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n"
                                   "\"FontName\"=\"DejaVu Sans\"\n";
        const std::string command = "ulimit -v " + std::to_string(kibibytes) +
                                    "; FONTCONFIG_FILE='" + fonts_conf + "' XDG_CACHE_HOME='" +
                                    dir + "/cache' VELMORA_REGISTRY='" + registry +
                                    "' XDG_RUNTIME_DIR='" + dir + "' '" + program +
                                    "' --backend headless --script '" + script + "' 2>&1";
        const ShellRun run = RunShell(command);
        const std::string& output = run.output;
        ASSERT_NE(run.code, -1) << output;
        EXPECT_EQ(output.find("terminate called"), std::string::npos) << output;
        const int code = run.code;
        if (code == 127) continue;  // too small even to load the C library
        std::ifstream in(registry);
        std::stringstream text;
        text << in.rdbuf();
        if (code != 0) {
            EXPECT_EQ(code, 1) << output;
            // Either our own allocations ran out, or the loader could not map
            // in a library the run needed (fontconfig is loaded on first
            // use); both end with a message instead of an abort.
            const bool said_why =
                output.find("There is not enough memory, aborting") != std::string::npos ||
                output.find("velmora: cannot load ") != std::string::npos;
            EXPECT_TRUE(said_why) << output;
        }
        // A run that ended well went through the exit sequence, which
        // always writes Flags.
        if (code == 0) {
            EXPECT_NE(text.str().find("\"Flags\""), std::string::npos) << text.str();
        }
    }
    std::string remove = "rm -rf '" + dir + "'";
    EXPECT_EQ(system(remove.c_str()), 0);
}

}  // namespace
}  // namespace apptest
