// SPDX-License-Identifier: MIT
// Running a command line through the shell, for the tests that start the
// real program (or a pipeline around it) as a user would.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ShellRun {
    int code = -1;       // the exit status; -1 when it did not run or did not exit
    std::string output;  // what it wrote on its standard output
};

// Runs `command` with sh -c and reads all it prints until it ends.
inline ShellRun RunShell(const std::string& command) {
    ShellRun run;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) run.output.append(buffer, n);
    const int status = pclose(p);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
