// SPDX-License-Identifier: MIT
// `velmora --calendar YEAR`: the weekly readings of every Saturday of a
// Gregorian year, one tab-separated line per Saturday.
#pragma once
#include <cstdint>
#include <cstdio>

// A header line starting with "#" names the columns and the schedule;
// then the columns: date (YYYY-MM-DD); Hebrew date with the month's name;
// diaspora schedule value (portion 0 to 53, -k for portions k and k + 1
// together, -1 for a festival) and the article This Week opens in that
// week; the same two for Israel; the reading's name in Hebrew and in Latin
// letters by the chosen schedule (when the other place reads something else
// that Sabbath, " / " and the other's reading follow).
// Years 1 to 9999. Returns the process exit code: 0, 2 for a bad year
// (message on err), 1 when writing to out failed.
int RunCalendarCommand(const char* yearArgument, bool israel, FILE* out, FILE* err);

// A decimal year 1 to 9999, digits only; -1 otherwise.
int32_t ParseCalendarYear(const char* text);
