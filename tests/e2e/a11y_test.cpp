// SPDX-License-Identifier: MIT
// A screen reader's view of the real program: under Xvfb, with a session
// bus of its own (dbus-run-session) and at-spi2-core's registry, the
// AT-SPI client a11y_client.py walks the tree, reads the page, turns it by
// the Next Article button's action, opens the search dialog by the Go
// menu's item, types into it, opens an article from the index's rows,
// follows a link, and follows the focus through Tab, the bar (F6) and
// the Go menu. A second client runs the Orca screen reader and checks
// what it says, with each desktop backend. Skipped when the tools or the client libraries are not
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

// The outcome of a client run under a private X server and session bus.
struct ClientRun {
    bool exited = false;
    int code = -1;
    std::string output;
};

// Runs `client` (a Python script of tests/e2e/) with the program under a
// fresh X server and session bus; the client gets the program, a private
// folder (with the runtime folder inside) and `extra` as its arguments.
ClientRun RunClient(const char* client, const std::string& extra) {
    ClientRun run;
    char pattern[] = "/tmp/velmora-a11y-XXXXXX";
    if (!mkdtemp(pattern)) return run;
    const std::string dir = pattern;
    fs::create_directories(dir + "/runtime");
    fs::permissions(dir + "/runtime", fs::perms::owner_all);
    // A stored face name keeps the first-run font dialog shut.
    std::ofstream(dir + "/registry.reg") << "Windows Registry Editor Version 5.00\n\n"
                                            "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n"
                                            "\"FontName\"=\"DejaVu Sans\"\n";
    chmod((dir + "/registry.reg").c_str(), 0600);
    fs::create_directories(dir + "/client");
    pid_t xvfb = -1;
    const std::string display = StartXvfb(&xvfb);
    if (display.empty()) {
        run.output = "Xvfb did not start";
        fs::remove_all(dir);
        return run;
    }
    // The client is Debian's Python (python3-pyatspi lives there). The
    // program under the desktop keeps blocks of SDL's drivers until exit,
    // which a sanitizer build would report as its own.
    const std::string command =
        "env -u NO_AT_BRIDGE -u VELMORA_BACKEND -u DBUS_SESSION_BUS_ADDRESS "
        "-u AT_SPI_BUS_ADDRESS ASAN_OPTIONS=detect_leaks=0 VELMORA_REGISTRY=" +
        dir + "/registry.reg XDG_RUNTIME_DIR=" + dir + "/runtime XDG_CONFIG_HOME=" + dir +
        " DISPLAY=" + display +
        " dbus-run-session -- /usr/bin/python3 " VELMORA_SOURCE_DIR "/tests/e2e/" + client +
        " " VELMORA_BINARY_DIR "/velmora " + dir + "/client " + extra + " 2>&1";
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) run.output.append(buffer, n);
        const int status = pclose(p);
        run.exited = WIFEXITED(status);
        run.code = run.exited ? WEXITSTATUS(status) : -1;
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    fs::remove_all(dir);
    return run;
}

// What a screen reader needs before either test can run; "" when all is there.
std::string MissingTool() {
    for (const char* tool : {"Xvfb", "dbus-run-session", "xdotool"})
        if (!OnPath(tool)) return std::string(tool) + " is not installed";
    if (access("/usr/libexec/at-spi-bus-launcher", X_OK) != 0)
        return "at-spi2-core is not installed";
    return "";
}

// Runs a client; it skips (77) when `skipped` is not installed.
void ExpectClientPasses(const char* client, const char* skipped, const std::string& extra = "") {
    if (const std::string missing = MissingTool(); !missing.empty()) GTEST_SKIP() << missing;
    const ClientRun run = RunClient(client, extra);
    ASSERT_TRUE(run.exited) << run.output;
    if (run.code == 77) GTEST_SKIP() << skipped << " is not installed";
    EXPECT_EQ(run.code, 0) << run.output;
}

TEST(AccessibilityOnXvfb, AScreenReaderReadsThePageAndDrivesTheControls) {
    ExpectClientPasses("a11y_client.py", "python3-pyatspi");
}

// Orca itself, its speech written to a file: it hears our keys, announces
// the window, reads the whole article, and speaks pages and dialogs.
TEST(AccessibilityOnXvfb, OrcaSpeaksTheArticleAndTheDialogs) {
    ExpectClientPasses("orca_client.py", "Orca or speech-dispatcher");
}

// The SDL backend's window, under a window manager as on a desktop (the
// window's focus comes from the manager while the program starts): Orca
// announces it at start and reads the whole article by its command, which
// it knows by the key's hardware code.
TEST(AccessibilityOnXvfb, OrcaAnnouncesAndReadsTheSdlWindowUnderAWindowManager) {
    if (!OnPath("openbox")) GTEST_SKIP() << "openbox is not installed";
    ExpectClientPasses("orca_client.py", "Orca or speech-dispatcher", "sdl openbox");
}

}  // namespace
