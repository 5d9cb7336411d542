// SPDX-License-Identifier: MIT
// The readings of each day taken from the volume's books.
#include "calendar/readings.h"

#include "calendar/thisweek.h"
#include "content/reference.h"

namespace {

constexpr ReadingBook kExodus = ReadingBook::Exodus;

constexpr VerseRange Exodus(int fromChapter, int fromVerse, int toChapter, int toVerse) {
    return {kExodus, uint8_t(fromChapter), uint8_t(fromVerse), uint8_t(toChapter),
            uint8_t(toVerse)};
}

// The volume numbers the verses of Exodus 20 as 26 (the Ten Commandments
// split by their lower accents), so the portion of Yitro and the reading of
// Shavuot end at 20:26.
struct PortionReading {
    int8_t value;        // schedule value: a portion, or -21 for 21 with 22
    VerseRange sabbath;  // the whole portion
    VerseRange weekday;  // Monday and Thursday: its first part
};

const PortionReading kPortionReadings[] = {
    {12, Exodus(1, 1, 6, 1), Exodus(1, 1, 1, 17)},
    {13, Exodus(6, 2, 9, 35), Exodus(6, 2, 6, 13)},
    {14, Exodus(10, 1, 13, 16), Exodus(10, 1, 10, 11)},
    {15, Exodus(13, 17, 17, 16), Exodus(13, 17, 14, 8)},
    {16, Exodus(18, 1, 20, 26), Exodus(18, 1, 18, 12)},
    {17, Exodus(21, 1, 24, 18), Exodus(21, 1, 21, 19)},
    {18, Exodus(25, 1, 27, 19), Exodus(25, 1, 25, 16)},
    {19, Exodus(27, 20, 30, 10), Exodus(27, 20, 28, 12)},
    {20, Exodus(30, 11, 34, 35), Exodus(30, 11, 30, 21)},
    {21, Exodus(35, 1, 38, 20), Exodus(35, 1, 35, 20)},
    {22, Exodus(38, 21, 40, 38), Exodus(38, 21, 39, 1)},
    {-21, Exodus(35, 1, 40, 38), Exodus(35, 1, 35, 20)},
};

struct Name {
    const char* latin;
    const char* hebrew;  // UTF-8
};

// Where each of the seven readers and the maftir begin, in the volume's
// numbering (Yitro's last two after the Ten Commandments' 26 verses).
struct AliyotStarts {
    int8_t value;
    uint8_t starts[kAliyot][2];
};

const AliyotStarts kAliyotStarts[] = {
    {12, {{1, 1}, {1, 18}, {2, 11}, {3, 1}, {3, 16}, {4, 18}, {5, 1}, {5, 22}}},
    {13, {{6, 2}, {6, 14}, {6, 29}, {7, 8}, {8, 7}, {8, 19}, {9, 17}, {9, 33}}},
    {14, {{10, 1}, {10, 12}, {10, 24}, {11, 4}, {12, 21}, {12, 29}, {13, 1}, {13, 14}}},
    {15, {{13, 17}, {14, 9}, {14, 15}, {14, 26}, {15, 27}, {16, 11}, {17, 1}, {17, 14}}},
    {16, {{18, 1}, {18, 13}, {18, 24}, {19, 1}, {19, 7}, {19, 20}, {20, 18}, {20, 22}}},
    {17, {{21, 1}, {21, 20}, {22, 4}, {22, 27}, {23, 6}, {23, 20}, {23, 26}, {24, 15}}},
    {18, {{25, 1}, {25, 17}, {25, 31}, {26, 15}, {26, 31}, {27, 1}, {27, 9}, {27, 17}}},
    {19, {{27, 20}, {28, 13}, {28, 31}, {29, 1}, {29, 19}, {29, 38}, {30, 1}, {30, 8}}},
    {20, {{30, 11}, {31, 18}, {33, 12}, {33, 17}, {34, 1}, {34, 10}, {34, 27}, {34, 33}}},
    {21, {{35, 1}, {35, 21}, {35, 30}, {36, 8}, {36, 20}, {37, 17}, {38, 1}, {38, 18}}},
    {22, {{38, 21}, {39, 2}, {39, 22}, {39, 33}, {40, 1}, {40, 17}, {40, 28}, {40, 34}}},
    {-21, {{35, 1}, {35, 30}, {37, 17}, {38, 1}, {39, 2}, {39, 22}, {40, 1}, {40, 34}}},
};

const Name kAliyahNames[kAliyot] = {
    {"First", "ראשון"}, {"Second", "שני"}, {"Third", "שלישי"},   {"Fourth", "רביעי"},
    {"Fifth", "חמישי"}, {"Sixth", "שישי"}, {"Seventh", "שביעי"}, {"Maftir", "מפטיר"},
};

// Readings of the festivals and fasts.
constexpr VerseRange kPesachFirst = Exodus(12, 21, 12, 51);
constexpr VerseRange kPesachSeventh = Exodus(13, 17, 15, 26);
constexpr VerseRange kFirstborn = Exodus(13, 1, 13, 16);     // intermediate day 1
constexpr VerseRange kIfMoney = Exodus(22, 24, 23, 19);      // intermediate day 2
constexpr VerseRange kCarveTablets = Exodus(34, 1, 34, 26);  // intermediate day 3
constexpr VerseRange kSeeYouSay = Exodus(33, 12, 34, 26);    // intermediate Sabbath
constexpr VerseRange kShavuot = Exodus(19, 1, 20, 26);
constexpr VerseRange kAmalek = Exodus(17, 8, 17, 16);
constexpr VerseRange kFastPlea = Exodus(32, 11, 32, 14);
constexpr VerseRange kFastTablets = Exodus(34, 1, 34, 10);
constexpr VerseRange kShekalim = Exodus(30, 11, 30, 16);
constexpr VerseRange kHaChodesh = Exodus(12, 1, 12, 20);
constexpr VerseRange kEsther = {ReadingBook::Esther, 1, 1, 10, 3};
constexpr VerseRange kRuth = {ReadingBook::Ruth, 1, 1, 4, 22};
constexpr VerseRange kSongOfSongs = {ReadingBook::SongOfSongs, 1, 1, 8, 14};

// The article of each book's chapter 1; Exodus has its own table.
constexpr uint16_t kFirstArticles[] = {4, 35, 45, 49};

uint16_t FirstArticle(ReadingBook book) { return kFirstArticles[int(book)]; }

// First verse of each Exodus article, from article 4; the scrolls give
// each chapter an article of its own.
struct ArticleStart {
    uint8_t chapter, verse;
};
const ArticleStart kExodusArticles[] = {
    {1, 1},   {3, 1},   {4, 18}, {6, 2},   {8, 1},   {10, 1},  {11, 4},  {12, 29},
    {13, 17}, {14, 26}, {16, 1}, {16, 28}, {18, 1},  {19, 1},  {20, 1},  {21, 1},
    {22, 6},  {23, 20}, {25, 1}, {26, 1},  {26, 31}, {27, 20}, {28, 15}, {29, 1},
    {29, 38}, {30, 11}, {33, 1}, {35, 1},  {38, 21}, {39, 8},  {40, 1},
};

// The 54 portions in reading order.
const Name kPortionNames[54] = {
    {"Bereshit", "בראשית"},
    {"Noach", "נח"},
    {"Lech Lecha", "לך לך"},
    {"Vayera", "וירא"},
    {"Chayei Sarah", "חיי שרה"},
    {"Toldot", "תולדות"},
    {"Vayetze", "ויצא"},
    {"Vayishlach", "וישלח"},
    {"Vayeshev", "וישב"},
    {"Miketz", "מקץ"},
    {"Vayigash", "ויגש"},
    {"Vayechi", "ויחי"},
    {"Shemot", "שמות"},
    {"Vaera", "וארא"},
    {"Bo", "בא"},
    {"Beshalach", "בשלח"},
    {"Yitro", "יתרו"},
    {"Mishpatim", "משפטים"},
    {"Terumah", "תרומה"},
    {"Tetzaveh", "תצוה"},
    {"Ki Tisa", "כי תשא"},
    {"Vayakhel", "ויקהל"},
    {"Pekudei", "פקודי"},
    {"Vayikra", "ויקרא"},
    {"Tzav", "צו"},
    {"Shemini", "שמיני"},
    {"Tazria", "תזריע"},
    {"Metzora", "מצורע"},
    {"Acharei Mot", "אחרי מות"},
    {"Kedoshim", "קדושים"},
    {"Emor", "אמור"},
    {"Behar", "בהר"},
    {"Bechukotai", "בחקתי"},
    {"Bamidbar", "במדבר"},
    {"Naso", "נשא"},
    {"Behaalotecha", "בהעלתך"},
    {"Shelach", "שלח"},
    {"Korach", "קרח"},
    {"Chukat", "חקת"},
    {"Balak", "בלק"},
    {"Pinchas", "פינחס"},
    {"Matot", "מטות"},
    {"Masei", "מסעי"},
    {"Devarim", "דברים"},
    {"Vaetchanan", "ואתחנן"},
    {"Ekev", "עקב"},
    {"Reeh", "ראה"},
    {"Shoftim", "שופטים"},
    {"Ki Tetze", "כי תצא"},
    {"Ki Tavo", "כי תבוא"},
    {"Nitzavim", "נצבים"},
    {"Vayelech", "וילך"},
    {"Haazinu", "האזינו"},
    {"Vezot Haberachah", "וזאת הברכה"},
};

const PortionReading* FindPortion(int value) {
    for (const PortionReading& p : kPortionReadings)
        if (p.value == value) return &p;
    return nullptr;
}

int AdarOf(int32_t year) { return HebrewLeapYear(year) ? 13 : 12; }

// The day of a fast that moves off the Sabbath: to the day after, or for
// the Fast of Esther to the Thursday before.
AbsoluteDay FastDay(int32_t month, int32_t day, int32_t year, int moveBy) {
    AbsoluteDay fast = HebrewToAbsolute(month, day, year);
    return Weekday(fast) == 6 ? fast + moveBy : fast;
}

void Add(DayReadings* readings, const VerseRange& range) {
    if (readings->count < kMaxDayRanges) readings->ranges[readings->count++] = range;
}

const char* const kRomanDays[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII"};

// The readings of a day of Pesach (15 Nisan is day 1).
void AddPesach(DayReadings* readings, AbsoluteDay day, const HebrewDate& h, Schedule schedule) {
    const AbsoluteDay first = HebrewToAbsolute(1, 15, h.year);
    const int lastDay = schedule == Schedule::Israel ? 7 : 8;
    const int n = h.day - 14;
    // The intermediate days with a reading of this book are 17 to 20 Nisan;
    // the 16th reads from Leviticus under both schedules.
    AbsoluteDay middleSabbath = 0;
    for (AbsoluteDay d = first + 2; d <= first + 5; ++d)
        if (Weekday(d) == 6) middleSabbath = d;
    AbsoluteDay lastSabbath = 0;
    for (AbsoluteDay d = first; d < first + lastDay; ++d)
        if (Weekday(d) == 6) lastSabbath = d;

    readings->name = std::string("Pesach ") + kRomanDays[n - 1];
    if (n == 1) {
        Add(readings, kPesachFirst);
    } else if (n == 7) {
        Add(readings, kPesachSeventh);
    } else if (day == middleSabbath) {
        readings->name = "Shabbat Chol HaMoed Pesach";
        Add(readings, kSeeYouSay);
    } else if (n >= 3 && n <= 6) {
        readings->name += " (Chol HaMoed)";
        // The weekdays take the sections in order; the third is part of the
        // Sabbath's reading and is left out when a Sabbath falls among them.
        int index = 0;
        for (AbsoluteDay d = first + 2; d < day; ++d)
            if (d != middleSabbath) ++index;
        if (middleSabbath && index >= 2) ++index;
        const VerseRange sections[] = {kFirstborn, kIfMoney, kCarveTablets};
        if (index < 3) Add(readings, sections[index]);  // the fourth is from Numbers
    }
    // The Song of Songs on the intermediate Sabbath, or on the festival's
    // last Sabbath when it has none.
    if (day == lastSabbath) Add(readings, kSongOfSongs);
}

}  // namespace

Occasion OccasionOf(AbsoluteDay day, Schedule schedule) {
    const HebrewDate h = AbsoluteToHebrew(day);
    const bool israel = schedule == Schedule::Israel;
    const int adar = AdarOf(h.year);
    if (h.month == 1 && h.day >= 15 && h.day <= (israel ? 21 : 22)) return Occasion::Pesach;
    if (h.month == 3 && (h.day == 6 || (!israel && h.day == 7))) return Occasion::Shavuot;
    if (h.month == 7 && h.day >= 15 && h.day <= 21) return Occasion::Sukkot;
    if (h.month == adar && h.day == 14) return Occasion::Purim;
    if (day == FastDay(7, 3, h.year, 1)) return Occasion::FastOfGedaliah;
    if (h.month == 10 && h.day == 10) return Occasion::TenthOfTevet;
    if (day == FastDay(adar, 13, h.year, -2)) return Occasion::FastOfEsther;
    if (day == FastDay(4, 17, h.year, 1)) return Occasion::SeventeenthOfTammuz;
    if (day == FastDay(5, 9, h.year, 1)) return Occasion::NinthOfAv;
    return Occasion::None;
}

namespace {

// True when the day has a Torah reading of its own that sets aside Monday's
// and Thursday's: a festival or its intermediate days, a fast, Purim, the
// new moon, Chanukah.
bool HasOwnReading(AbsoluteDay day, const HebrewDate& h, Schedule schedule) {
    if (OccasionOf(day, schedule) != Occasion::None) return true;
    if (h.day == 30 || h.day == 1) return true;
    if (h.month == 7 && (h.day == 2 || h.day == 10 || (h.day >= 15 && h.day <= 23))) return true;
    const AbsoluteDay chanukah = HebrewToAbsolute(9, 25, h.year);
    return day >= chanukah && day < chanukah + 8;
}

// The schedule value of the week that ends on the Saturday on or after day.
int ComingPortion(AbsoluteDay day, Schedule schedule) {
    const AbsoluteDay saturday = WeekdayOnOrBefore(6, day + 6);
    YearSchedule year{};
    if (schedule == Schedule::Israel) year.options |= kScheduleIsrael;
    if (BuildYearSchedule(&year, AbsoluteToHebrew(saturday).year) != 0) return -1;
    return SabbathPortion(&year, saturday);
}

void AddSabbath(DayReadings* readings, AbsoluteDay day, const HebrewDate& h, Schedule schedule) {
    YearSchedule year{};
    if (schedule == Schedule::Israel) year.options |= kScheduleIsrael;
    if (BuildYearSchedule(&year, h.year) != 0) return;
    const int value = SabbathEntry(&year, day);
    readings->name = PortionNameOf(value, NameScript::Latin);
    if (const PortionReading* portion = FindPortion(value)) Add(readings, portion->sabbath);
    if (day == WeekdayOnOrBefore(6, HebrewToAbsolute(AdarOf(h.year), 1, h.year))) {
        readings->name += " (Shekalim)";
        Add(readings, kShekalim);
    } else if (day == WeekdayOnOrBefore(6, HebrewToAbsolute(1, 1, h.year))) {
        readings->name += " (HaChodesh)";
        Add(readings, kHaChodesh);
    }
}

}  // namespace

DayReadings ReadingsOfDay(AbsoluteDay day, Schedule schedule) {
    DayReadings readings;
    const HebrewDate h = AbsoluteToHebrew(day);
    const int weekday = Weekday(day);
    const Occasion occasion = OccasionOf(day, schedule);
    switch (occasion) {
    case Occasion::Pesach:
        AddPesach(&readings, day, h, schedule);
        break;
    case Occasion::Shavuot:
        if (h.day == 6) {
            readings.name = schedule == Schedule::Israel ? "Shavuot" : "Shavuot I";
            Add(&readings, kShavuot);
        } else {
            readings.name = "Shavuot II";
        }
        // Ruth on the festival's last day.
        if (h.day == 7 || schedule == Schedule::Israel) Add(&readings, kRuth);
        break;
    case Occasion::Sukkot:
        if (weekday == 6 && h.day >= 17) {
            readings.name = "Shabbat Chol HaMoed Sukkot";
            Add(&readings, kSeeYouSay);
        }
        break;
    case Occasion::Purim:
        readings.name = "Purim";
        Add(&readings, kAmalek);
        Add(&readings, kEsther);
        break;
    case Occasion::FastOfGedaliah:
    case Occasion::TenthOfTevet:
    case Occasion::FastOfEsther:
    case Occasion::SeventeenthOfTammuz:
    case Occasion::NinthOfAv: {
        static const char* const kFastNames[] = {"Tzom Gedaliah", "Asara B'Tevet", "Ta'anit Esther",
                                                 "Shiva Asar B'Tammuz", "Tish'a B'Av"};
        readings.name = kFastNames[int(occasion) - int(Occasion::FastOfGedaliah)];
        // The same two passages in the morning and the afternoon (on the
        // Ninth of Av in the afternoon only).
        Add(&readings, kFastPlea);
        Add(&readings, kFastTablets);
        break;
    }
    case Occasion::None:
        if (weekday == 6) {
            AddSabbath(&readings, day, h, schedule);
        } else if ((weekday == 1 || weekday == 4) && !HasOwnReading(day, h, schedule)) {
            const int value = ComingPortion(day, schedule);
            const PortionReading* portion = FindPortion(value);
            if (portion) {
                readings.name = PortionNameOf(value, NameScript::Latin) +
                                (weekday == 1 ? " (Monday)" : " (Thursday)");
                Add(&readings, portion->weekday);
            }
        }
        break;
    }
    // The scroll of Esther is read on the evening before Purim as well.
    if (OccasionOf(day + 1, schedule) == Occasion::Purim) {
        if (readings.name.empty())
            readings.name = "Erev Purim";
        else
            readings.name += ", Erev Purim";
        Add(&readings, kEsther);
    }
    if (readings.count == 0) readings.name.clear();
    return readings;
}

VolumeBook VolumeBookOf(ReadingBook book) { return VolumeBook(int(book) + 1); }

ReferenceRange ReferenceRangeOf(const VerseRange& range) {
    const VolumeBook book = VolumeBookOf(range.book);
    return {{book, range.fromChapter, range.fromVerse}, {book, range.toChapter, range.toVerse}};
}

std::string FormatRange(const VerseRange& range) {
    // The English names are ASCII.
    const std::u16string_view name = BookName(VolumeBookOf(range.book), kReferenceEnglish);
    return std::string(name.begin(), name.end()) + " " + std::to_string(range.fromChapter) + ":" +
           std::to_string(range.fromVerse) + "-" + std::to_string(range.toChapter) + ":" +
           std::to_string(range.toVerse);
}

std::string FormatRanges(const DayReadings& readings) {
    std::string text;
    for (int i = 0; i < readings.count; ++i) {
        const std::string one = FormatRange(readings.ranges[i]);
        bool seen = false;
        for (int j = 0; j < i; ++j) seen = seen || FormatRange(readings.ranges[j]) == one;
        if (seen) continue;
        if (!text.empty()) text += "; ";
        text += one;
    }
    return text;
}

int VersesInChapter(ReadingBook book, int chapter) {
    return VerseCount(VolumeBookOf(book), chapter);
}

uint16_t ArticleOfVerse(ReadingBook book, int chapter, int verse) {
    if (verse < 1 || verse > VersesInChapter(book, chapter)) return 0;
    if (book != kExodus) return uint16_t(FirstArticle(book) + chapter - 1);
    uint16_t article = 0;
    for (size_t i = 0; i < sizeof kExodusArticles / sizeof kExodusArticles[0]; ++i) {
        const ArticleStart& start = kExodusArticles[i];
        if (start.chapter < chapter || (start.chapter == chapter && start.verse <= verse))
            article = uint16_t(FirstArticle(book) + i);
    }
    return article;
}

bool PortionRange(int value, VerseRange* range) {
    const PortionReading* portion = FindPortion(value);
    if (portion) *range = portion->sabbath;
    return portion != nullptr;
}

bool WeekdayRange(int value, VerseRange* range) {
    const PortionReading* portion = FindPortion(value);
    if (portion) *range = portion->weekday;
    return portion != nullptr;
}

bool PortionAliyot(int value, VerseRange aliyot[kAliyot]) {
    VerseRange whole;
    if (!PortionRange(value, &whole)) return false;
    for (const AliyotStarts& a : kAliyotStarts) {
        if (a.value != value) continue;
        for (int i = 0; i < kAliyot; ++i) {
            VerseRange& r = aliyot[i];
            r = whole;
            r.fromChapter = a.starts[i][0];
            r.fromVerse = a.starts[i][1];
            // Each of the seven ends before the next begins; the seventh and
            // the maftir end with the portion.
            if (i + 1 < kAliyot - 1) {
                const int chapter = a.starts[i + 1][0], verse = a.starts[i + 1][1];
                r.toChapter = uint8_t(verse > 1 ? chapter : chapter - 1);
                r.toVerse = uint8_t(verse > 1 ? verse - 1 : VersesInChapter(kExodus, chapter - 1));
            }
        }
        return true;
    }
    return false;
}

const char* AliyahName(int index, NameScript script) {
    if (index < 0 || index >= kAliyot) return "";
    return script == NameScript::Hebrew ? kAliyahNames[index].hebrew : kAliyahNames[index].latin;
}

std::string PortionNameOf(int value, NameScript script) {
    auto pick = [script](int i) {
        return script == NameScript::Hebrew ? kPortionNames[i].hebrew : kPortionNames[i].latin;
    };
    if (value >= 0 && value <= 53) return pick(value);
    // Hebrew joins the two names with a maqaf.
    if (value < -1 && -value < 53)
        return std::string(pick(-value)) + (script == NameScript::Hebrew ? "־" : "-") +
               pick(-value + 1);
    return "";
}
