// SPDX-License-Identifier: MIT
// Changes reach the settings file while the program runs: a burst of page
// turns is one durable rewrite soon after it, the exit then has nothing
// left to write, and a program killed outright keeps what it had shown.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/appstate.h"
#include "app/resource_ids.h"
#include "platform/backend/headless/headless.h"
#include "tests/app/app_fixture.h"
#include "view/textview.h"

extern char** environ;

namespace apptest {
namespace {

using SessionSaveTest = AppTest;

void WaitMs(int ms) {
    ScriptStep wait;
    wait.kind = ScriptStep::Kind::Wait;
    wait.value = ms;
    PlatHeadlessAddStepNext(wait);
}

ino_t Inode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Every save replaces the file by a new one, so a new inode is one rewrite.
TEST_F(SessionSaveTest, ABurstOfPageTurnsIsOneRewriteAndTheExitAddsNone) {
    StoreFaceName();
    StoreNumber(u"Lesson", 3);
    int rewrites = 0;
    ino_t last = 0;
    uint16_t shownLine = 0;
    const auto look = [&] {
        const ino_t now = Inode(registryPath);
        if (now != last) ++rewrites;
        last = now;
    };
    // The first looks store what the start itself set; then nothing moves.
    Step([&] { WaitMs(1700); });
    Step([&] {
        last = Inode(registryPath);
        for (int i = 0; i < 4; ++i) Key(VK_NEXT);
    });
    Step([&] {
        ASSERT_NE(AppState.view, nullptr);
        shownLine = AppState.view->topLine;
        EXPECT_GT(shownLine, 0);
        look();
        EXPECT_EQ(rewrites, 0) << "written before the burst rested";
        WaitMs(1700);
    });
    Step([&] {
        look();
        EXPECT_EQ(rewrites, 1);
        EXPECT_NE(RegistryFileText().find("\"LastPosition\"=dword:" +
                                          [&] {
                                              char hex[16];
                                              snprintf(hex, sizeof hex, "%08x", shownLine);
                                              return std::string(hex);
                                          }()),
                  std::string::npos)
            << RegistryFileText();
    });
    afterExit = [&] {
        look();
        EXPECT_EQ(rewrites, 1) << "the exit rewrote a file that held every value";
    };
    EXPECT_EQ(Run(), 0);
}

// The real program, killed with SIGKILL a few seconds after a page turn, a
// new bookmark and a changed setting, leaves all three in its file.
TEST_F(SessionSaveTest, AKilledProgramKeepsThePlaceTheBookmarkAndTheSetting) {
    const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << "no program at " << program;
    StoreFaceName();
    StoreNumber(u"Lesson", 3);
    const std::string script = registryPath.substr(0, registryPath.rfind('/')) + "/steps.txt";
    {
        std::ofstream out(script);
        out << "key PGDN\nkey PGDN\ncommand " << IDM_BOOKMARK << "\ncommand " << IDM_NIGHT_PAGE
            << "\nwait 60000\n";
    }
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--backend"),
                    const_cast<char*>("headless"),      const_cast<char*>("--script"),
                    const_cast<char*>(script.c_str()),  nullptr};
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
    sleep(3);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program ended before the kill: " << status;

    const std::string text = RegistryFileText();
    EXPECT_EQ(text.find("\"LastPosition\"=dword:00000000"), std::string::npos) << text;
    EXPECT_NE(text.find("\"LastPosition\"=dword:"), std::string::npos) << text;
    // The bookmark marks the article shown (the start may have opened this
    // week's instead of the stored one).
    const size_t lesson = text.find("\"Lesson\"=dword:");
    ASSERT_NE(lesson, std::string::npos) << text;
    const unsigned shown = std::stoul(text.substr(lesson + 16, 8), nullptr, 16);
    char bookmarks[64];
    snprintf(bookmarks, sizeof bookmarks, "\"Bookmarks\"=hex:%02x,%02x,00,00", shown & 0xFF,
             shown >> 8);
    EXPECT_NE(text.find(bookmarks), std::string::npos) << text;
    EXPECT_NE(text.find("\"NightPage\"=dword:00000001"), std::string::npos) << text;
}

}  // namespace
}  // namespace apptest
