// SPDX-License-Identifier: MIT
#include "calendar/calendar_cli.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "calendar/hebcal.h"
#include "calendar/thisweek.h"

namespace {

struct ReadingName {
    const char* hebrew;  // UTF-8
    const char* latin;
};

// The 54 portions in reading order.
const ReadingName kPortionNames[54] = {
    {"בראשית", "Bereshit"},
    {"נח", "Noach"},
    {"לך לך", "Lech Lecha"},
    {"וירא", "Vayera"},
    {"חיי שרה", "Chayei Sarah"},
    {"תולדות", "Toldot"},
    {"ויצא", "Vayetze"},
    {"וישלח", "Vayishlach"},
    {"וישב", "Vayeshev"},
    {"מקץ", "Miketz"},
    {"ויגש", "Vayigash"},
    {"ויחי", "Vayechi"},
    {"שמות", "Shemot"},
    {"וארא", "Vaera"},
    {"בא", "Bo"},
    {"בשלח", "Beshalach"},
    {"יתרו", "Yitro"},
    {"משפטים", "Mishpatim"},
    {"תרומה", "Terumah"},
    {"תצוה", "Tetzaveh"},
    {"כי תשא", "Ki Tisa"},
    {"ויקהל", "Vayakhel"},
    {"פקודי", "Pekudei"},
    {"ויקרא", "Vayikra"},
    {"צו", "Tzav"},
    {"שמיני", "Shemini"},
    {"תזריע", "Tazria"},
    {"מצורע", "Metzora"},
    {"אחרי מות", "Acharei Mot"},
    {"קדושים", "Kedoshim"},
    {"אמור", "Emor"},
    {"בהר", "Behar"},
    {"בחקתי", "Bechukotai"},
    {"במדבר", "Bamidbar"},
    {"נשא", "Naso"},
    {"בהעלתך", "Behaalotecha"},
    {"שלח", "Shelach"},
    {"קרח", "Korach"},
    {"חקת", "Chukat"},
    {"בלק", "Balak"},
    {"פינחס", "Pinchas"},
    {"מטות", "Matot"},
    {"מסעי", "Masei"},
    {"דברים", "Devarim"},
    {"ואתחנן", "Vaetchanan"},
    {"עקב", "Ekev"},
    {"ראה", "Reeh"},
    {"שופטים", "Shoftim"},
    {"כי תצא", "Ki Tetze"},
    {"כי תבוא", "Ki Tavo"},
    {"נצבים", "Nitzavim"},
    {"וילך", "Vayelech"},
    {"האזינו", "Haazinu"},
    {"וזאת הברכה", "Vezot Haberachah"},
};

// Month names by Hebrew month number (1 Nisan .. 13 Adar II).
const char* const kMonthNames[14] = {
    "",       "Nisan",   "Iyar",   "Sivan",  "Tammuz", "Av",   "Elul",
    "Tishri", "Heshvan", "Kislev", "Teveth", "Shevat", "Adar", "Adar II",
};

const char* MonthName(const HebrewDate& date) {
    if (date.month == 12 && HebrewLeapYear(date.year)) return "Adar I";
    return date.month >= 1 && date.month <= 13 ? kMonthNames[date.month] : "?";
}

// The festival that displaces the reading on a Sabbath.
ReadingName FestivalName(const HebrewDate& date, bool israel) {
    if (date.month == 7) {
        if (date.day <= 2) return {"ראש השנה", "Rosh Hashanah"};
        if (date.day == 10) return {"יום כיפור", "Yom Kippur"};
        if (date.day >= 15 && date.day <= 21) return {"סוכות", "Sukkot"};
        if (date.day == 22) return {"שמיני עצרת", "Shemini Atzeret"};
        if (date.day == 23 && !israel) return {"שמחת תורה", "Simchat Torah"};
    } else if (date.month == 1 && date.day >= 15 && date.day <= (israel ? 21 : 22)) {
        return {"פסח", "Pesach"};
    } else if (date.month == 3 && date.day >= 6 && date.day <= (israel ? 6 : 7)) {
        return {"שבועות", "Shavuot"};
    }
    return {"חג", "Festival"};
}

// Writes the name of a schedule value: a portion, a pair as "A-B", or the
// festival of the day.
void WriteReading(FILE* out, int value, const HebrewDate& date, bool israel, bool latin) {
    auto pick = [latin](const ReadingName& name) { return latin ? name.latin : name.hebrew; };
    if (value == -1) {
        fputs(pick(FestivalName(date, israel)), out);
    } else if (value < 0 && -value < 53) {
        fprintf(out, "%s-%s", pick(kPortionNames[-value]), pick(kPortionNames[-value + 1]));
    } else if (value >= 0 && value <= 53) {
        fputs(pick(kPortionNames[value]), out);
    } else {
        fputs("?", out);
    }
}

struct PlaceReading {
    int value;         // the Saturday's own schedule entry
    uint16_t article;  // the article This Week opens in its week
};

PlaceReading ReadingOf(AbsoluteDay saturday, int32_t hebrewYear, bool israel) {
    YearSchedule schedule{};
    if (israel) schedule.options |= kScheduleIsrael;
    BuildYearSchedule(&schedule, hebrewYear);
    return {SabbathEntry(&schedule, saturday),
            ArticleOrFirst(ThisWeekArticleFor(saturday, israel))};
}

}  // namespace

int32_t ParseCalendarYear(const char* text) {
    if (!text || !*text) return -1;
    int32_t year = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9' || year > 9999) return -1;
        year = year * 10 + (*p - '0');
    }
    return year >= 1 && year <= 9999 ? year : -1;
}

int RunCalendarCommand(const char* yearArgument, bool israelChosen, FILE* out, FILE* err) {
    int32_t year = ParseCalendarYear(yearArgument);
    if (year < 0) {
        fprintf(err,
                "velmora: --calendar: invalid year \"%s\": give a whole number from 1 to 9999\n",
                yearArgument ? yearArgument : "");
        return 2;
    }

    const char* chosen = israelChosen ? "Israel" : "diaspora";
    const char* other = israelChosen ? "diaspora" : "Israel";
    fprintf(out,
            "# date\tHebrew date\tdiaspora\tarticle\tIsrael\tarticle\treading (%s schedule; "
            "/ %s)\tin Latin letters\n",
            chosen, other);

    AbsoluteDay last = GregorianToAbsolute(12, 31, year);
    for (AbsoluteDay day = WeekdayOnOrBefore(6, GregorianToAbsolute(1, 1, year) + 6); day <= last;
         day += 7) {
        GregorianDate g = AbsoluteToGregorian(day);
        HebrewDate h = AbsoluteToHebrew(day);
        PlaceReading diaspora = ReadingOf(day, h.year, false);
        PlaceReading israel = ReadingOf(day, h.year, true);
        fprintf(out, "%04d-%02d-%02d\t%d %s %d\t%d\t%u\t%d\t%u\t", g.year, g.month, g.day, h.day,
                MonthName(h), h.year, diaspora.value, diaspora.article, israel.value,
                israel.article);
        bool differ = diaspora.value != israel.value;
        const PlaceReading& first = israelChosen ? israel : diaspora;
        const PlaceReading& second = israelChosen ? diaspora : israel;
        for (int latin = 0; latin < 2; ++latin) {
            WriteReading(out, first.value, h, israelChosen, latin);
            if (differ) {
                fputs(" / ", out);
                WriteReading(out, second.value, h, !israelChosen, latin);
            }
            fputc(latin ? '\n' : '\t', out);
        }
    }
    if (fflush(out) != 0 || ferror(out)) {
        fprintf(err, "velmora: --calendar: cannot write the calendar: %s\n", strerror(errno));
        return 1;
    }
    return 0;
}
