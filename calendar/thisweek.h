// SPDX-License-Identifier: MIT
// The weekly Torah reading of a Sabbath, and the article of this week.
#pragma once
#include <cstdint>

#include "app/volume.h"
#include "calendar/hebcal.h"

// Number of Sabbath entries in one schedule row.
enum { kScheduleEntries = 56, kScheduleRows = 15, kScheduleSelections = 48 };

// One row of the reading schedule: entry i belongs to the Saturday 7 * i
// days after the year's first Sabbath. An entry is a portion 0 to 53, -1
// when a festival falls on that Sabbath, or -k when portions k and k + 1
// are read together. Entries past the year's last Sabbath are 0.
struct PortionSchedule {
    int8_t entries[kScheduleEntries];
};

extern const PortionSchedule PortionSchedules[kScheduleRows];

// Row of each year type, indexed by
// place + 2 * (kind + 3 * (weekdayIndex + 4 * leap)); none for year types
// that do not occur.
extern const PortionSchedule* const ScheduleSelection[kScheduleSelections];

// First portions read together, in the order of the pair entries of
// PortionArticleMap (54 + position).
extern const int8_t PortionPairs[7];

// Article of each portion (0 to 53) and of each pair (54 to 60); 0 when the
// volume has none.
extern const uint8_t PortionArticleMap[61];

// YearSchedule.options: use the Israel schedule.
enum : uint32_t { kScheduleIsrael = 0x200 };

struct YearSchedule {
    uint32_t options;
    const PortionSchedule* row;    // the selected row, or none
    AbsoluteDay firstSabbath;      // first Saturday on or after 1 Tishri
    AbsoluteDay nextFirstSabbath;  // the same for the next year
    int32_t nextYear;
};

// Year type parts: kind 0 deficient, 1 regular, 2 complete.
int32_t HebrewYearKind(int32_t year);

// Fills the schedule of Hebrew year `year` (options set by the caller).
// 0 when a row was found, 1 when the year type has none.
int BuildYearSchedule(YearSchedule* schedule, int32_t year);

// The schedule entry of the Saturday `saturday` as read this week: a
// festival Sabbath takes the value of the next Sabbath that has one, and a
// portion 0 found that way becomes 53 (read on the festival in between).
// -1 when the day lies outside the schedule's year or no row is selected.
int SabbathPortion(const YearSchedule* schedule, AbsoluteDay saturday);

// The schedule entry of the Saturday itself, festivals kept as -1; -1 as
// well outside the schedule's year.
int SabbathEntry(const YearSchedule* schedule, AbsoluteDay saturday);

// The article of a schedule value (portion or negative pair value); 0 when
// the volume has none.
uint16_t PortionArticle(int value);

// Article of the week that ends on the Saturday on or after `today`, for
// the given schedule; 0 when that portion has no article. A year type
// without a schedule row gives article 1.
uint16_t ThisWeekArticleFor(AbsoluteDay today, bool israel);

// The article that opens for a computed one: article 1 stands in for none
// (0) and for a number past the volume's last article.
inline uint16_t ArticleOrFirst(uint16_t article) {
    return article == 0 || article > kArticleCount ? 1 : article;
}

// True when the device's time zone is Israel's (its standard name starts
// with "Israel" or "Jerusalem").
bool IsIsraelTimeZone();
