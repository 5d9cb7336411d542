// SPDX-License-Identifier: MIT
// Where a script can come from: a pipe (/dev/stdin, process substitution)
// is read once and its steps run; a folder or a path that cannot be read
// is an error that names it, never an empty run that exits 0.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/app/shell_run.h"

namespace {

namespace fs = std::filesystem;

// Runs `command` through the shell with its errors in its output.
ShellRun Shell(const std::string& command) { return RunShell(command + " 2>&1"); }

class ScriptInput : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-script-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::create_directories(dir + "/runtime");
        fs::permissions(dir + "/runtime", fs::perms::owner_all);
        program = "env VELMORA_REGISTRY=" + dir + "/registry.reg XDG_RUNTIME_DIR=" + dir +
                  "/runtime " + VELMORA_BINARY_DIR + "/velmora --backend headless";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir, program;
};

TEST_F(ScriptInput, APipeIsReadOnceAndItsStepsRun) {
    const std::string shot = dir + "/shot.png";
    const ShellRun run =
        Shell("printf 'idle \\nscreenshot " + shot + "\\n' | " + program + " --script /dev/stdin");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(fs::exists(shot)) << "the steps of the pipe did not run";
}

TEST_F(ScriptInput, AFolderOrAMissingFileIsAnError) {
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {dir, "cannot read the script " + dir + ": Is a directory"},
        {dir + "/none", "cannot read the script " + dir + "/none: No such file or directory"},
    };
    for (const auto& c : cases) {
        const ShellRun run = Shell(program + " --script '" + c.path + "'");
        EXPECT_EQ(run.code, 1) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

}  // namespace
