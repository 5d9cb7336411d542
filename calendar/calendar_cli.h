// SPDX-License-Identifier: MIT
// `velmora --calendar YEAR`: the weekly readings of every Saturday of a
// Gregorian year in words, one tab-separated line per Saturday.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

enum class CalendarLanguage : uint8_t { English, Hebrew };

struct CalendarOptions {
    bool israel = false;  // the schedule the readings follow
    // Month and reading names in Hebrew (the Hebrew interface) or in Latin
    // letters.
    CalendarLanguage language = CalendarLanguage::English;
    // The title of an article in UTF-8; without one the number is shown.
    std::string (*articleTitle)(uint16_t article) = nullptr;
};

// A header line starting with "#" names the columns and the schedule; then
// the columns: the date (YYYY-MM-DD); the Hebrew date ("14 Teveth 5786",
// in Hebrew "י״ד בטבת תשפ״ו"); the Sabbath's portion, pair or festival; and
// the title of the article This Week opens in that week. Years 1 to 9999.
// Returns the process exit code: 0, 2 for a bad year (message on err), 1
// when writing to out failed.
int RunCalendarCommand(const char* yearArgument, const CalendarOptions& options, FILE* out,
                       FILE* err);

// A decimal year 1 to 9999, digits only; -1 otherwise.
int32_t ParseCalendarYear(const char* text);

// A number 1 to 999 in Hebrew letters with its geresh or gershayim, as
// Hebrew dates write days and years ("ט״ו", "תשפ״ו", "א׳").
std::string HebrewNumeral(int number);
