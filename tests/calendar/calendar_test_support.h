// SPDX-License-Identifier: MIT
// Shared by the calendar tests: reading back what a command wrote, and the
// day-by-day answers of a reference script run under python3.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

struct CommandRun {
    int code;
    std::string out, err;
};

// The whole content of a temporary file; closes it.
inline std::string ReadBack(FILE* file) {
    std::string text;
    rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    fclose(file);
    return text;
}

// A reference script's lines "YYYY-MM-DD DIASPORA ISRAEL", keyed by date.
// skipReason says why there are none: a missing python3 or pyluach (the
// script exits with 3), or a failure.
struct ReferencePairs {
    std::map<std::string, std::pair<int, int>> byDate;
    std::string skipReason;
};

inline ReferencePairs LoadReferencePairs(const char* script, int firstYear, int lastYear) {
    ReferencePairs pairs;
    const char* python = "/usr/bin/python3";
    if (access(python, X_OK) != 0) {
        pairs.skipReason = "/usr/bin/python3 is not installed";
        return pairs;
    }
    const std::string command = std::string(python) + " '" VELMORA_SOURCE_DIR "/tests/calendar/" +
                                script + "' " + std::to_string(firstYear) + " " +
                                std::to_string(lastYear);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        pairs.skipReason = "cannot start " + command;
        return pairs;
    }
    char date[16];
    int diaspora, israel;
    while (fscanf(pipe, "%15s %d %d", date, &diaspora, &israel) == 3)
        pairs.byDate[date] = {diaspora, israel};
    const int status = pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        pairs.skipReason = "python3-pyluach is not installed";
    else if (status != 0)
        pairs.skipReason = "the reference script failed";
    return pairs;
}
