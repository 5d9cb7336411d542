// SPDX-License-Identifier: MIT
// `--calendar YEAR`: the readings of each Saturday of a year in words.
#include "calendar/calendar_cli.h"

#include <cerrno>
#include <cstring>

#include "calendar/hebcal.h"
#include "calendar/readings.h"
#include "calendar/thisweek.h"

namespace {

// Prints one tab-separated line for each Saturday of a Gregorian year: its date, its Hebrew date,
// its reading and an article title. RunCalendarCommand checks the year, writes a header, then
// steps through the Saturdays by day number and converts each one to both calendars. The Hebrew
// date feeds both the date text and the reading, because the schedule is built per Hebrew year.
// Names are kept as Hebrew and Latin pairs, and one is picked by the chosen language. No state is
// kept between rows.
struct Words {
    const char* hebrew;  // UTF-8
    const char* latin;
};

// Month names by Hebrew month number (1 Nisan .. 13 Adar II); in Hebrew
// with the prefix ב־ that a date gives them.
const Words kMonthNames[14] = {
    {"", ""},
    {"בניסן", "Nisan"},
    {"באייר", "Iyar"},
    {"בסיוון", "Sivan"},
    {"בתמוז", "Tammuz"},
    {"באב", "Av"},
    {"באלול", "Elul"},
    {"בתשרי", "Tishri"},
    {"בחשוון", "Heshvan"},
    {"בכסלו", "Kislev"},
    {"בטבת", "Teveth"},
    {"בשבט", "Shevat"},
    {"באדר", "Adar"},
    {"באדר ב׳", "Adar II"},
};

Words MonthName(const HebrewDate& date) {
    if (date.month == 12 && HebrewLeapYear(date.year)) return {"באדר א׳", "Adar I"};
    return date.month >= 1 && date.month <= 13 ? kMonthNames[date.month] : Words{"?", "?"};
}

// The festival that displaces the reading on a Sabbath.
Words FestivalName(const HebrewDate& date, bool israel) {
    if (date.month == 7) {
        if (date.day <= 2) return {"ראש השנה", "Rosh Hashanah"};
        if (date.day == 10) return {"יום כיפור", "Yom Kippur"};
        if (date.day >= 15 && date.day <= 21) return {"סוכות", "Sukkot"};
        if (date.day == 22) return {"שמיני עצרת", "Shemini Atzeret"};
        // Under the Israel schedule 23 Tishri is not named here and falls through to the general
        // name at the end.
        if (date.day == 23 && !israel) return {"שמחת תורה", "Simchat Torah"};
    } else if (date.month == 1 && date.day >= 15 && date.day <= (israel ? 21 : 22)) {
        return {"פסח", "Pesach"};
    } else if (date.month == 3 && date.day >= 6 && date.day <= (israel ? 6 : 7)) {
        return {"שבועות", "Shavuot"};
    }
    return {"חג", "Festival"};
}

const char* Pick(const Words& words, CalendarLanguage language) {
    return language == CalendarLanguage::Hebrew ? words.hebrew : words.latin;
}

// The Hebrew form drops the thousands of the year, so 5786 is written from 786; the Latin form
// keeps all the digits.
std::string HebrewDateText(const HebrewDate& date, CalendarLanguage language) {
    if (language == CalendarLanguage::Hebrew)
        return HebrewNumeral(date.day) + " " + MonthName(date).hebrew + " " +
               HebrewNumeral(date.year % 1000);
    return std::to_string(date.day) + " " + MonthName(date).latin + " " + std::to_string(date.year);
}

// The Saturday's portion, pair or festival by the chosen schedule.
std::string ReadingText(AbsoluteDay saturday, const HebrewDate& date,
                        const CalendarOptions& options) {
    // The Israel flag must be set before the build, which reads the options. The year is the
    // Hebrew one, so rows before and after 1 Tishri use different schedules.
    YearSchedule schedule{};
    if (options.israel) schedule.options |= kScheduleIsrael;
    BuildYearSchedule(&schedule, date.year);
    const int value = SabbathEntry(&schedule, saturday);
    // Only -1 means a festival. Other negative values are joined portions, such as -21 for 21 with
    // 22, and go on to PortionNameOf.
    if (value == -1) return Pick(FestivalName(date, options.israel), options.language);
    const std::string name =
        PortionNameOf(value, options.language == CalendarLanguage::Hebrew ? NameScript::Hebrew
                                                                          : NameScript::Latin);
    return name.empty() ? "?" : name;
}

}  // namespace

std::string HebrewNumeral(int number) {
    static const char* const kHundreds[] = {"", "ק", "ר", "ש", "ת", "תק", "תר", "תש", "תת", "תתק"};
    static const char* const kTens[] = {"", "י", "כ", "ל", "מ", "נ", "ס", "ע", "פ", "צ"};
    static const char* const kOnes[] = {"", "א", "ב", "ג", "ד", "ה", "ו", "ז", "ח", "ט"};
    // Keeps the table indexes within 0 to 9; numbers outside the range come back as decimal
    // digits.
    if (number < 1 || number > 999) return std::to_string(number);
    std::string letters = kHundreds[number / 100];
    int rest = number % 100;
    // 15 and 16 are written 9 + 6 and 9 + 7, never as letters of the Name.
    if (rest == 15 || rest == 16) {
        letters += "ט";
        letters += kOnes[rest - 9];
    } else {
        // Zero tens or ones add an empty string. 786 gives the letters for 700, 80 and 6, and 500
        // gives just its two hundreds letters.
        letters += kTens[rest / 10];
        letters += kOnes[rest % 10];
    }
    // Every Hebrew letter is two bytes in UTF-8: gershayim before the last
    // letter, or a geresh after a single one.
    if (letters.size() == 2) return letters + "׳";
    return letters.substr(0, letters.size() - 2) + "״" + letters.substr(letters.size() - 2);
}

int32_t ParseCalendarYear(const char* text) {
    if (!text || !*text) return -1;
    int32_t year = 0;
    for (const char* p = text; *p; ++p) {
        // The size test runs before the multiplication, so year never exceeds 99999 and cannot
        // overflow however long the text is. Signs and spaces are refused, while leading zeros
        // pass.
        if (*p < '0' || *p > '9' || year > 9999) return -1;
        year = year * 10 + (*p - '0');
    }
    // Catches what the loop lets through: zero, and five-digit values such as 10000.
    return year >= 1 && year <= 9999 ? year : -1;
}

int RunCalendarCommand(const char* yearArgument, const CalendarOptions& options, FILE* out,
                       FILE* err) {
    const int32_t year = ParseCalendarYear(yearArgument);
    if (year < 0) {
        fprintf(err,
                "velmora: --calendar: invalid year \"%s\": give a whole number from 1 to 9999\n",
                yearArgument ? yearArgument : "");
        return 2;
    }
    if (options.language == CalendarLanguage::Hebrew)
        fprintf(out, "# תאריך\tתאריך עברי\tקריאה\tמאמר פרשת השבוע (לוח %s)\n",
                options.israel ? "ארץ ישראל" : "חוץ לארץ");
    else
        fprintf(out, "# date\tHebrew date\treading\tThis Week opens (%s schedule)\n",
                options.israel ? "Israel" : "diaspora");

    const AbsoluteDay last = GregorianToAbsolute(12, 31, year);
    // Adding 6 before stepping back finds the first Saturday on or after 1 January. In 2025 that
    // day is a Wednesday: 7 January steps back to the 4th. If 1 January is itself a Saturday, it
    // is kept.
    for (AbsoluteDay day = WeekdayOnOrBefore(6, GregorianToAbsolute(1, 1, year) + 6); day <= last;
         day += 7) {
        const GregorianDate g = AbsoluteToGregorian(day);
        const HebrewDate h = AbsoluteToHebrew(day);
        const uint16_t article = ArticleOrFirst(ThisWeekArticleFor(day, options.israel));
        const std::string title = options.articleTitle ? options.articleTitle(article)
                                                       : "article " + std::to_string(article);
        fprintf(out, "%04d-%02d-%02d\t%s\t%s\t%s\n", g.year, g.month, g.day,
                HebrewDateText(h, options.language).c_str(), ReadingText(day, h, options).c_str(),
                title.c_str());
    }
    // The results of the fprintf calls are not checked one by one. The flush brings out errors
    // still held back by buffering, and ferror reports any earlier failed write.
    if (fflush(out) != 0 || ferror(out)) {
        fprintf(err, "velmora: --calendar: cannot write the calendar: %s\n", strerror(errno));
        return 1;
    }
    return 0;
}
