// SPDX-License-Identifier: MIT
// `velmora --calendar YEAR`: the weekly readings of every Saturday of a
// Gregorian year, one tab-separated line per Saturday.
#pragma once
#include <cstdio>

// Columns: date (YYYY-MM-DD); Hebrew date with the month's name; diaspora
// schedule value (portion 0 to 53, -k for portions k and k + 1 together,
// -1 for a festival) and the article This Week opens in that week; the
// same two for Israel; the reading's name in Hebrew and in Latin letters
// (when Israel reads something else that Sabbath, "diaspora / Israel").
// Years 1 to 9999. Returns the process exit code: 0, 2 for a bad year
// (message on err), 1 when writing to out failed.
int RunCalendarCommand(const char* yearArgument, FILE* out, FILE* err);
