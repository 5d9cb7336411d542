// SPDX-License-Identifier: MIT
// `--readings YEAR`: every date of a year with a reading, and its verses.
#include "calendar/readings_cli.h"

#include <cerrno>
#include <cstring>

#include "calendar/calendar_cli.h"

// Walks the civil year day by day, asks ReadingsOfDay for each date and prints those with ranges;
// a rejected year returns before anything reaches out.
int RunReadingsCommand(const char* yearArgument, Schedule schedule, FILE* out, FILE* err) {
    const int32_t year = ParseCalendarYear(yearArgument);
    if (year < 0) {
        fprintf(err,
                "velmora: --readings: invalid year \"%s\": give a whole number from 1 to 9999\n",
                yearArgument ? yearArgument : "");
        return 2;
    }
    // Day numbers let the loop cross month ends and leap days by adding one.
    const AbsoluteDay last = GregorianToAbsolute(12, 31, year);
    for (AbsoluteDay day = GregorianToAbsolute(1, 1, year); day <= last; ++day) {
        const DayReadings readings = ReadingsOfDay(day, schedule);
        if (readings.count == 0) continue;
        const GregorianDate g = AbsoluteToGregorian(day);
        // The count is above 0 here, so this range is filled; its opening verse alone picks the
        // article.
        const VerseRange& first = readings.ranges[0];
        fprintf(out, "%04d-%02d-%02d\t%s\t%s\t%u\n", g.year, g.month, g.day, readings.name.c_str(),
                FormatRanges(readings).c_str(),
                ArticleOfVerse(first.book, first.fromChapter, first.fromVerse));
    }
    // Output is buffered, so a write may fail only at the flush; ferror still reports failures
    // from the loop's unchecked fprintf calls.
    if (fflush(out) != 0 || ferror(out)) {
        fprintf(err, "velmora: --readings: cannot write the readings: %s\n", strerror(errno));
        return 1;
    }
    return 0;
}
