// SPDX-License-Identifier: MIT
// The headless script: its steps and key names, errors with line numbers,
// the start-up checks of PlatStartBackend, the screenshot at the end, and
// the launcher handing an address to the opener as one argument.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/backend/start.h"
#include "tests/user/user_fixture.h"

namespace {

// Takes the headless script from text to exit code: parsing into ScriptStep values, the checks
// made at start, the steps taking effect while RunLoop pumps, and the result PlatStopBackend
// returns. Tests that run a backend keep one order: write the script file, start, create a window
// if one is needed, RunLoop, stop. The last tests turn to ShellExecuteEx, with small shell scripts
// named in VELMORA_OPENER acting as the opener. Window procedures and the wait_event hook have no
// link to the running test, so they leave what they saw in file-level variables, which a test
// resets before its run.
class ScriptTest : public UserTest {};

TEST_F(ScriptTest, ParsesEveryStep) {
    std::vector<ScriptStep> steps;
    std::string error;
    // Sixteen lines give fourteen steps, since the comment and the blank line yield none. The last
    // line ends in CR LF, so "close" is recognised only if the CR is not taken as part of the
    // verb.
    ASSERT_TRUE(
        PlatParseScript("# a comment\n\ntap 10 20\nkey pgdn\ntype  a b \ncommand 40004\n"
                        "resize 320 240\nscreenshot out dir/x.png\nidle\nwait 5\ndrag 1 2 3 4\n"
                        "move 5 6\npress 1 1\nrelease 1 1\nhelp\nclose\r\n",
                        &steps, &error))
        << error;
    using K = ScriptStep::Kind;
    // Comparing the whole list checks count and order at once, so a dropped or doubled step shows
    // up here.
    std::vector<K> kinds;
    for (const ScriptStep& s : steps) kinds.push_back(s.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::Tap, K::Key, K::Type, K::Command, K::Resize, K::Screenshot,
                                     K::Idle, K::Wait, K::Drag, K::Move, K::Press, K::Release,
                                     K::Help, K::Close}));
    EXPECT_EQ(steps[0].x, 10);
    EXPECT_EQ(steps[0].y, 20);
    // Lines without a step still count: the tap is the first step but stands on the third line.
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[1].value, VK_NEXT);
    EXPECT_EQ(steps[2].text, "a b ");  // everything after the blank that ends the verb
    EXPECT_EQ(steps[3].value, 40004);
    EXPECT_EQ(steps[4].value, 320);
    EXPECT_EQ(steps[4].value2, 240);
    // The rest of the line is one file name, so the blank inside it survives.
    EXPECT_EQ(steps[5].text, "out dir/x.png");
}

TEST_F(ScriptTest, BadLinesAreReportedWithTheirNumber) {
    // The texts are compared whole, so rewording a message in the parser means changing it here
    // too. The tap cases cover too few numbers, too many, a negative one and one with a letter
    // stuck to it: "1x" must be refused, not read as 1.
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"tap 1 2\njump 3\n", "line 2: unknown step \"jump\""},
        {"tap 1\n", "line 1: tap needs X Y (pixels)"},
        {"tap 1 2 3\n", "line 1: tap needs X Y (pixels)"},
        {"tap -1 2\n", "line 1: tap needs X Y (pixels)"},
        {"tap 1x 2\n", "line 1: tap needs X Y (pixels)"},
        {"idle\nkey NOPE\n", "line 2: unknown key \"NOPE\""},
        {"command 70000\n", "line 1: command needs one id from 0 to 65535"},
        {"type\n", "line 1: type needs the text to type"},
        {"resize 0 10\n", "line 1: resize needs W H (16 to 32767 pixels)"},
        {"\n\n\nwait soon\n", "line 4: wait needs milliseconds from 0 to 60000"},
        {"screenshot\n", "line 1: screenshot needs a file name"},
        {"idle now\n", "line 1: idle takes nothing"},
        {"click middle 1 2\n", "line 1: click needs right, back or forward and X Y (pixels)"},
        {"click right 1\n", "line 1: click needs right, back or forward and X Y (pixels)"},
    };
    // In the first case a good tap precedes the bad line, yet steps must come back empty.
    for (const auto& c : cases) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(PlatParseScript(c.script, &steps, &error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
        EXPECT_TRUE(steps.empty()) << "nothing of a bad script is kept";
    }
}

// Blanks after a verb that takes nothing ("idle ") made the reader throw
// std::out_of_range; they are the same as no blanks.
TEST_F(ScriptTest, BlanksAfterAVerbAlone) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(PlatParseScript("idle \nhelp\t\nclose \t \n", &steps, &error)) << error;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Kind::Idle);
    // Blanks inside or after real text are typed, as "a b " shows above, but blanks alone do not
    // count as text.
    EXPECT_FALSE(PlatParseScript("type  \n", &steps, &error));
    EXPECT_EQ(error, "line 1: type needs the text to type");
    EXPECT_FALSE(PlatParseScript("tap \n", &steps, &error));
    EXPECT_EQ(error, "line 1: tap needs X Y (pixels)");
}

TEST_F(ScriptTest, KeyNames) {
    // Case does not matter in these names, and a letter or digit gives its character code, so "a"
    // gives 'A'. The answer for an unknown name is 0, which covers both F13 and the empty name.
    const std::pair<const char*, int> cases[] = {
        {"enter", VK_RETURN},
        {"ESC", VK_ESCAPE},
        {"PgUp", VK_PRIOR},
        {"PAGEDOWN", VK_NEXT},
        {"home", VK_HOME},
        {"F3", VK_F3},
        {"f12", VK_F12},
        {"a", 'A'},
        {"7", '7'},
        {"F13", 0},
        {"", 0},
        {"ctrl", VK_CONTROL},
    };
    for (auto [name, vk] : cases) EXPECT_EQ(PlatKeyFromName(name), vk) << name;
}

// Creates only the last directory level, so test-home must already exist. The result of mkdir is
// not looked at because the directory is usually there from an earlier run; files in it stay too,
// so a test that waits for an output removes the old one first.
std::string TempPath(const char* name) {
    std::string dir = std::string(VELMORA_BINARY_DIR) + "/test-home/user-script";
    mkdir(dir.c_str(), 0700);
    return dir + "/" + name;
}

TEST_F(ScriptTest, StartChecksTheWholeScriptFirst) {
    std::string path = TempPath("bad.txt");
    // Two good lines come before the bad one: the start itself must fail, with the script's path
    // put before the parser's message.
    std::ofstream(path) << "tap 1 2\nkey F1\nsmile\n";
    BackendOptions options;
    options.script = path.c_str();
    std::string error;
    EXPECT_FALSE(PlatStartBackend("headless", options, &error));
    EXPECT_EQ(error, path + ": line 3: unknown step \"smile\"");

    options.script = "/nonexistent/script";
    EXPECT_FALSE(PlatStartBackend("headless", options, &error));
    EXPECT_NE(error.find("cannot read the script /nonexistent/script"), std::string::npos);

    BackendOptions plain;
    EXPECT_FALSE(PlatStartBackend("vga", plain, &error));
    EXPECT_EQ(error, "unknown backend \"vga\" (known: x11, sdl, headless)");
    // No script is set here, so the screenshot option alone is enough for a desktop backend to
    // refuse.
    plain.screenshot = "x.png";
    for (const char* desktop : {"x11", "sdl"}) {
        EXPECT_FALSE(PlatStartBackend(desktop, plain, &error));
        EXPECT_EQ(error, "--script and --screenshot need the headless backend");
    }
}

// Fills the client area with one colour the test can look up on the screen. RGB(0, 0, 255) is
// 0x00FF0000 as a COLORREF, with red in the low byte, while ScreenPixel has blue in the low byte
// and gives 0x000000FF.
LRESULT PaintBlue(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT c;
        GetClientRect(h, &c);
        HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(dc, &c, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        return 0;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(h, msg, wp, lp);
}

TEST_F(ScriptTest, HeadlessRunSavesTheScreenshotAndEndsTheLoop) {
    std::string script = TempPath("run.txt"), shot = TempPath("mid.png"),
                last = TempPath("end.png");
    // Without this, files left by an earlier run would satisfy the stat checks at the end.
    std::remove(shot.c_str());
    std::remove(last.c_str());
    // The first picture comes from a step, before the resize; the second comes from the screenshot
    // option.
    std::ofstream(script) << "screenshot " << shot << "\nresize 200 300\n";
    BackendOptions options;
    options.script = script.c_str();
    options.screenshot = last.c_str();
    std::string error;
    ASSERT_TRUE(PlatStartBackend("headless", options, &error)) << error;
    WNDCLASSW wc{};
    wc.lpfnWndProc = PaintBlue;
    wc.lpszClassName = u"Blue";
    RegisterClassW(&wc);
    CreateWindowExW(0, u"Blue", u"Blue", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    RunLoop();
    const PlatSurface& screen = PlatHeadlessScreen();
    EXPECT_EQ(screen.width, 200);
    EXPECT_EQ(screen.height, 300);
    // The point (100, 200) lies inside the new 200 x 300 screen, well below the taskbar.
    EXPECT_EQ(ScreenPixel(100, 200), 0x000000FFu);  // the window followed the new size
    EXPECT_EQ(PlatStopBackend(), 0);
    struct stat st {};
    EXPECT_EQ(stat(shot.c_str(), &st), 0);
    EXPECT_EQ(stat(last.c_str(), &st), 0);
    UnregisterClassW(u"Blue", nullptr);
}

TEST_F(ScriptTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    std::string script = TempPath("shot.txt");
    std::ofstream(script) << "screenshot /nonexistent/dir/x.png\n";
    BackendOptions options;
    options.script = script.c_str();
    std::string error;
    // The step is well formed, so the start succeeds; the failed write only shows in the result of
    // PlatStopBackend. No window is created, and the loop must still return.
    ASSERT_TRUE(PlatStartBackend("headless", options, &error)) << error;
    RunLoop();
    EXPECT_EQ(PlatStopBackend(), 1);
}

std::vector<WPARAM> g_commands;
LRESULT RecordCommands(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND) g_commands.push_back(wp);
    return DefWindowProcW(h, msg, wp, lp);
}

bool (*g_realWait)(Backend*, BackendEvent*, int);
int g_commandEvents = 0;
// Passes the call on to the saved function and counts command events on the way. The event is read
// only when the call reports that it got one.
bool CountingWait(Backend* self, BackendEvent* ev, int timeout) {
    const bool got = g_realWait(self, ev, timeout);
    if (got && ev->type == BackendEventType::Command) ++g_commandEvents;
    return got;
}

// A command step travels like input: an event out of wait_event that the
// window manager posts to the foreground window. With no window to take
// it, the step fails the run.
TEST_F(ScriptTest, CommandStepsReachTheForegroundWindowAsEvents) {
    std::string script = TempPath("command.txt");
    std::ofstream(script) << "command 4242\n";
    BackendOptions options;
    options.script = script.c_str();
    std::string error;
    ASSERT_TRUE(PlatStartBackend("headless", options, &error)) << error;
    Backend* b = PlatCurrentBackend();
    // The hook goes in after the start, when there is a current backend, and the real function is
    // saved before it is replaced; otherwise CountingWait would call itself.
    g_realWait = b->wait_event;
    b->wait_event = CountingWait;
    g_commandEvents = 0;
    g_commands.clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordCommands;
    wc.lpszClassName = u"Commands";
    RegisterClassW(&wc);
    CreateWindowExW(0, u"Commands", u"Commands", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    RunLoop();
    b->wait_event = g_realWait;
    EXPECT_EQ(g_commandEvents, 1);
    // The id sits in the low word and the high word is 0, as for a menu choice, so the value is
    // plain 4242.
    EXPECT_EQ(g_commands, std::vector<WPARAM>{MAKEWPARAM(4242, 0)});
    EXPECT_EQ(PlatStopBackend(), 0);
    UnregisterClassW(u"Commands", nullptr);

    // This run gets no window of its own. The line still parses and the start succeeds, so the
    // missing receiver shows only as the 1 from PlatStopBackend.
    std::ofstream(script) << "command 4242\n";
    ASSERT_TRUE(PlatStartBackend("headless", options, &error)) << error;
    RunLoop();
    EXPECT_EQ(PlatStopBackend(), 1);
}

TEST_F(ScriptTest, ShellExecuteHandsTheAddressOverAsOneArgument) {
    std::string out = TempPath("opened.txt");
    std::string opener = TempPath("opener.sh");
    std::remove(out.c_str());
    {
        // The inner block closes the stream, so the script is complete on disk before it is run.
        std::ofstream f(opener);
        // Writes the argument count, a bar and the first argument. An address split at its blanks
        // would give a count above 1.
        f << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << "'\n";
    }
    chmod(opener.c_str(), 0700);
    setenv("VELMORA_OPENER", opener.c_str(), 1);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Owner";
    RegisterClassW(&wc);
    HWND owner = CreateWindowExW(0, u"Owner", u"", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    SHELLEXECUTEINFOW info{};
    info.cbSize = 60;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = u"Open";
    // The blanks, "&", ";" and "$HOME" would each mean something to a shell; they must arrive
    // unchanged, with $HOME not expanded.
    info.lpFile =
        u"http://example.invalid/cgi-bin/upgrade?p=arm/Quillane%2FVelmora&v=1.84a; rm -rf $HOME";
    EXPECT_TRUE(ShellExecuteEx(&info));
    // The opener is a process of its own and may finish after the call returns, so this polls for
    // up to 200 x 10 ms, about two seconds. It looks for the bar because the shell creates the
    // file before printf fills it.
    for (int i = 0; i < 200; ++i) {
        std::ifstream f(out);
        std::stringstream s;
        s << f.rdbuf();
        if (s.str().find('|') != std::string::npos) break;
        usleep(10000);
    }
    std::ifstream f(out);
    std::stringstream got;
    got << f.rdbuf();
    EXPECT_EQ(
        got.str(),
        "1|http://example.invalid/cgi-bin/upgrade?p=arm/Quillane%2FVelmora&v=1.84a; rm -rf $HOME");

    info.lpFile = u"--help";
    EXPECT_FALSE(ShellExecuteEx(&info));  // would pass for an option
    info.lpFile = u"";
    EXPECT_FALSE(ShellExecuteEx(&info));
    // An opener that cannot be started is already known when the call returns, so the call itself
    // fails.
    setenv("VELMORA_OPENER", "/nonexistent/opener", 1);
    info.lpFile = u"http://example.invalid/";
    EXPECT_FALSE(ShellExecuteEx(&info));
    // The environment belongs to the whole process, so later tests would otherwise inherit this
    // opener.
    unsetenv("VELMORA_OPENER");
    UnregisterClassW(u"Owner", nullptr);
}

// An opener that cannot start, or that ends with a failure, is reported on
// stderr with the address: the Pocket PC call asks for no user interface,
// and a silent failure looks like a click that did nothing.
TEST_F(ScriptTest, AFailingOpenerIsReported) {
    const std::string failing = TempPath("failing-opener.sh");
    std::ofstream(failing) << "#!/bin/sh\nexit 3\n";
    chmod(failing.c_str(), 0700);
    // The first opener starts well and fails later, so the call succeeds and only stderr tells of
    // exit status 3. The second never starts, so the call fails as well.
    struct Case {
        std::string opener;
        bool started;
        const char* said;
    } cases[] = {
        {failing, true, "could not open http://example.invalid/a (exit status 3)"},
        {"/nonexistent/opener", false,
         "cannot start /nonexistent/opener to open "
         "http://example.invalid/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        setenv("VELMORA_OPENER", c.opener.c_str(), 1);
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_FLAG_NO_UI;
        info.lpFile = u"http://example.invalid/a";
        // Capture starts before the call, since the message about an opener that cannot start may
        // be written during it.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ShellExecuteEx(&info) != FALSE, c.started);
        // The opener's end is seen by the message loop's idle rounds.
        MSG m;
        // Fifty rounds of 20 ms give the opener about a second to end and be noticed. A WM_QUIT is
        // taken off the queue but neither dispatched nor allowed to end the rounds.
        for (int i = 0; i < 50; ++i) {
            if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE) && m.message != WM_QUIT)
                DispatchMessageW(&m);
            usleep(20000);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    unsetenv("VELMORA_OPENER");
}

}  // namespace
