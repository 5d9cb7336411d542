// SPDX-License-Identifier: MIT
// A screen reader's view of the real program: under Xvfb, with a session
// bus of its own (dbus-run-session) and at-spi2-core's registry, the
// AT-SPI client a11y_client.py walks the tree, reads the page, turns it by
// the Next Article button's action, opens the search dialog by the Go
// menu's item, types into it, opens an article from the index's rows,
// follows a link, and follows the focus through Tab, the bar (F6) and
// the Go menu. Skipped when the tools or the client libraries are not
// installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A private X server that picks a free display itself (-displayfd), so
// that X tests running side by side never meet on one; its display name,
// or "" when it did not start.
std::string StartXvfb(pid_t* pid) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);  // first: it may be fd 3
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    const char* args[] = {"Xvfb",       "-displayfd", "3",   "-screen", "0",
                          "600x800x24", "-nolisten",  "tcp", nullptr};
    const int spawned =
        posix_spawnp(pid, "Xvfb", &actions, nullptr, const_cast<char**>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    char c;
    while (spawned == 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

bool OnPath(const char* tool) {
    std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return system(command.c_str()) == 0;
}

TEST(AccessibilityOnXvfb, AScreenReaderReadsThePageAndDrivesTheControls) {
    for (const char* tool : {"Xvfb", "dbus-run-session", "xdotool"})
        if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    if (access("/usr/libexec/at-spi-bus-launcher", X_OK) != 0)
        GTEST_SKIP() << "at-spi2-core is not installed";

    char pattern[] = "/tmp/velmora-a11y-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/runtime");
    fs::permissions(dir + "/runtime", fs::perms::owner_all);
    // A stored face name keeps the first-run font dialog shut.
    std::ofstream(dir + "/registry.reg") << "Windows Registry Editor Version 5.00\n\n"
                                            "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n"
                                            "\"FontName\"=\"DejaVu Sans\"\n";
    chmod((dir + "/registry.reg").c_str(), 0600);
    pid_t xvfb = -1;
    const std::string display = StartXvfb(&xvfb);
    ASSERT_NE(display, "") << "Xvfb did not start";

    // The client is Debian's Python (python3-pyatspi lives there). The
    // program under the desktop keeps blocks of SDL's drivers until exit,
    // which a sanitizer build would report as its own.
    const std::string command =
        "env -u NO_AT_BRIDGE -u VELMORA_BACKEND -u DBUS_SESSION_BUS_ADDRESS "
        "-u AT_SPI_BUS_ADDRESS ASAN_OPTIONS=detect_leaks=0 VELMORA_REGISTRY=" +
        dir + "/registry.reg XDG_RUNTIME_DIR=" + dir + "/runtime XDG_CONFIG_HOME=" + dir +
        " DISPLAY=" + display +
        " dbus-run-session -- "
        "/usr/bin/python3 " VELMORA_SOURCE_DIR "/tests/e2e/a11y_client.py " VELMORA_BINARY_DIR
        "/velmora 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buffer[512];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) output.append(buffer, n);
    const int status = pclose(p);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "python3-pyatspi is not installed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}

}  // namespace
