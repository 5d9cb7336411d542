// SPDX-License-Identifier: MIT
// A FIFO where the program expects one of its files (the settings, the
// face cache, the glyph cache) used to hang the start forever in open().
// The start goes on without it, says so once, ends normally and leaves it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/shell_run.h"

namespace {

namespace fs = std::filesystem;

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(FifoAtAProgramFile, TheStartGoesOnAndSaysSoOnce) {
    const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
    ASSERT_EQ(access(program.c_str(), X_OK), 0);
    for (const char* where : {"registry.reg", "cache/velmora/faces", "cache/velmora/glyphs"}) {
        SCOPED_TRACE(where);
        char pattern[] = "/tmp/velmora-fifo-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string dir = pattern;
        fs::create_directories(dir + "/runtime");
        fs::permissions(dir + "/runtime", fs::perms::owner_all);
        fs::create_directories(dir + "/cache/velmora");
        if (std::string(where) != "registry.reg")
            std::ofstream(dir + "/registry.reg")
                << "Windows Registry Editor Version 5.00\n\n"
                   "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n"
                   "\"FontName\"=\"DejaVu Sans\"\n";
        ASSERT_EQ(mkfifo((dir + "/" + where).c_str(), 0600), 0);
        std::ofstream(dir + "/steps") << "idle\n";
        // A hang ends by the KILL of timeout(1): status 137.
        const std::string command = "env XDG_CACHE_HOME=" + dir + "/cache XDG_RUNTIME_DIR=" + dir +
                                    "/runtime VELMORA_REGISTRY=" + dir +
                                    "/registry.reg timeout -s KILL 20 " + program +
                                    " --backend headless --script " + dir + "/steps 2>&1";
        const ShellRun run = RunShell(command);
        ASSERT_NE(run.code, -1);
        EXPECT_NE(run.code, 137) << "the start hung on the FIFO";
        EXPECT_EQ(Count(run.output, "not a regular file"), 1u) << run.output;
        // What the program said it does not use, it leaves as it found it.
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir + "/" + where)));
        fs::remove_all(dir);
    }
}

}  // namespace
