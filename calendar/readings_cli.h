// SPDX-License-Identifier: MIT
// `velmora --readings YEAR`: every civil date of a year that has a reading
// from the volume, one tab-separated line each: the date (YYYY-MM-DD), the
// day's name in English, the ranges joined by "; ", and the article that
// Today's Reading opens for it.
#pragma once
#include <cstdio>

#include "calendar/readings.h"

// Years 1 to 9999. Returns the process exit code: 0; 2 for a bad year
// (message on err); 1 when writing to out failed.
int RunReadingsCommand(const char* yearArgument, Schedule schedule, FILE* out, FILE* err);
