// SPDX-License-Identifier: MIT
// Time, time zone, the program file and the system version.
#include "platform/api/system.h"

#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sys/utf.h"

namespace {

// Answers Windows-style calls about time, time zone, program path and system version from POSIX
// and C library sources, with environment variables able to override some answers. Both calendar
// clock calls let the C library break a timestamp down and share FillSystemTime; the local one may
// then overwrite the date and time from VELMORA_TODAY. The zone call chains lookups:
// PlatLocalZoneName finds an IANA name, PlatWindowsZoneName maps it through a fixed table, and the
// bias comes separately from the C library. No answer is kept between calls, so a changed variable
// shows at the next one.
void FillSystemTime(const struct tm& t, long microseconds, SYSTEMTIME* out) {
    out->wYear = static_cast<WORD>(t.tm_year + 1900);
    out->wMonth = static_cast<WORD>(t.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(t.tm_wday);
    out->wDay = static_cast<WORD>(t.tm_mday);
    out->wHour = static_cast<WORD>(t.tm_hour);
    out->wMinute = static_cast<WORD>(t.tm_min);
    // struct tm allows second 60 for a leap second, while SYSTEMTIME ends at 59, so it is clamped.
    out->wSecond = static_cast<WORD>(t.tm_sec > 59 ? 59 : t.tm_sec);
    out->wMilliseconds = static_cast<WORD>(microseconds / 1000);
}

// Day of the week of a Gregorian date, 0 = Sunday.
int DayOfWeek(int year, int month, int day) {
    // One offset per month, to be used with the year shift below; neither is right without the
    // other.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as part of the year before, so a leap day takes effect only from
    // March on.
    if (month < 3) year -= 1;
    // For 2024-03-10: 2024 + 506 - 20 + 5 + 2 + 10 = 2527, and 2527 % 7 = 0, a Sunday. The month
    // indexes the table unchecked, so it must be 1 to 12.
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

// Century years are leap only when divisible by 400: 2000 is, 1900 is not.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

// Writes the three outputs only on success, so a caller's variables keep their old values after
// false.
bool PlatParseIsoDate(const char* text, int* year, int* month, int* day) {
    // The length test comes before the indexing, so positions 4 and 7 are known to exist.
    if (!text || std::strlen(text) != 10 || text[4] != '-' || text[7] != '-') return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    // Each atoi stops at the next dash or at the terminator; the digit check above rules out signs
    // and spaces that it would accept.
    int y = std::atoi(text), m = std::atoi(text + 5), d = std::atoi(text + 8);
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1601 || m < 1 || m > 12 || d < 1) return false;
    // The month must already be in range here, as it indexes the table. 2024-02-29 gets length 29
    // and passes; 2023-02-29 gets 28 and fails.
    int length = lengths[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
    if (d > length) return false;
    *year = y;
    *month = m;
    *day = d;
    return true;
}

// Fills in the real clock first and overrides it afterwards, so every early return below still
// leaves a complete, valid time.
void GetLocalTime(LPSYSTEMTIME time) {
    if (!time) return;
    struct timeval now {};
    gettimeofday(&now, nullptr);
    struct tm local {};
    tzset();  // localtime_r alone does not notice a changed TZ
    localtime_r(&now.tv_sec, &local);
    FillSystemTime(local, now.tv_usec, time);
    // A fixed date, and perhaps time, for tests and demos; an unreadable
    // value is ignored so the clock's date stays in use.
    const char* fixed = std::getenv("VELMORA_TODAY");
    if (!fixed) return;
    // The zeros matter: only 10 characters are copied in later, and the eleventh stays as the
    // terminator.
    char date[11] = {};
    // -1 means that no time was given; a date alone then replaces the day but lets the real time
    // of day run on.
    int hour = -1, minute = -1;
    // Sixteen characters is "2024-03-10 18:30", or the same with a T. Text of another length goes
    // to the date parser whole, which accepts exactly ten.
    if (std::strlen(fixed) == 16 && (fixed[10] == ' ' || fixed[10] == 'T')) {
        const char* clock = fixed + 11;
        if (clock[2] != ':') return;
        for (int i : {0, 1, 3, 4})
            if (clock[i] < '0' || clock[i] > '9') return;
        hour = std::atoi(clock);
        minute = std::atoi(clock + 3);
        // A bad time drops the whole override, including a date that might be readable.
        if (hour > 23 || minute > 59) return;
        std::memcpy(date, fixed, 10);
        fixed = date;
    }
    int year, month, day;
    if (PlatParseIsoDate(fixed, &year, &month, &day)) {
        time->wYear = static_cast<WORD>(year);
        time->wMonth = static_cast<WORD>(month);
        time->wDay = static_cast<WORD>(day);
        // The weekday has to be worked out anew, since the one from the clock belongs to the real
        // date.
        time->wDayOfWeek = static_cast<WORD>(DayOfWeek(year, month, day));
        if (hour >= 0) {
            time->wHour = static_cast<WORD>(hour);
            time->wMinute = static_cast<WORD>(minute);
            // Seconds are zeroed with a fixed time, but the milliseconds still come from the real
            // clock.
            time->wSecond = 0;
        }
    }
}

// Uses the monotonic clock, so setting the system time does not make the count jump. The sum is
// made in 64 bits and then cut to DWORD; at 32 bits it wraps after about 49.7 days, so compare
// ticks by unsigned subtraction.
DWORD GetTickCount() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                              static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

void GetSystemTime(LPSYSTEMTIME time) {
    if (!time) return;
    struct timeval now {};
    gettimeofday(&now, nullptr);
    struct tm utc {};
    gmtime_r(&now.tv_sec, &utc);
    FillSystemTime(utc, now.tv_usec, time);
}

namespace {

struct ZoneName {
    const char* iana;
    const char* windows;
};

// IANA zones and the Windows standard names of their zones. The Israeli
// names come first: the calendar decides the reading schedule by them.
const ZoneName kZoneNames[] = {
    {"Asia/Jerusalem", "Israel Standard Time"},
    {"Asia/Tel_Aviv", "Israel Standard Time"},
    {"Israel", "Israel Standard Time"},
    {"UTC", "Coordinated Universal Time"},
    {"Etc/UTC", "Coordinated Universal Time"},
    {"Etc/UCT", "Coordinated Universal Time"},
    {"Etc/GMT", "Coordinated Universal Time"},
    {"Etc/Universal", "Coordinated Universal Time"},
    {"Etc/Zulu", "Coordinated Universal Time"},
    {"UCT", "Coordinated Universal Time"},
    {"Universal", "Coordinated Universal Time"},
    {"Zulu", "Coordinated Universal Time"},
    {"GMT", "Coordinated Universal Time"},
    {"Europe/London", "GMT Standard Time"},
    {"Europe/Dublin", "GMT Standard Time"},
    {"Europe/Lisbon", "GMT Standard Time"},
    {"Europe/Berlin", "W. Europe Standard Time"},
    {"Europe/Amsterdam", "W. Europe Standard Time"},
    {"Europe/Rome", "W. Europe Standard Time"},
    {"Europe/Vienna", "W. Europe Standard Time"},
    {"Europe/Zurich", "W. Europe Standard Time"},
    {"Europe/Stockholm", "W. Europe Standard Time"},
    {"Europe/Paris", "Romance Standard Time"},
    {"Europe/Brussels", "Romance Standard Time"},
    {"Europe/Madrid", "Romance Standard Time"},
    {"Europe/Copenhagen", "Romance Standard Time"},
    {"Europe/Warsaw", "Central European Standard Time"},
    {"Europe/Prague", "Central Europe Standard Time"},
    {"Europe/Budapest", "Central Europe Standard Time"},
    {"Europe/Athens", "GTB Standard Time"},
    {"Europe/Bucharest", "GTB Standard Time"},
    {"Europe/Kiev", "FLE Standard Time"},
    {"Europe/Kyiv", "FLE Standard Time"},
    {"Europe/Helsinki", "FLE Standard Time"},
    {"Europe/Istanbul", "Turkey Standard Time"},
    {"Europe/Moscow", "Russian Standard Time"},
    {"Asia/Beirut", "Middle East Standard Time"},
    {"Asia/Amman", "Jordan Standard Time"},
    {"Asia/Damascus", "Syria Standard Time"},
    {"Africa/Cairo", "Egypt Standard Time"},
    {"Africa/Johannesburg", "South Africa Standard Time"},
    {"Asia/Dubai", "Arabian Standard Time"},
    {"Asia/Tehran", "Iran Standard Time"},
    {"Asia/Kolkata", "India Standard Time"},
    {"Asia/Calcutta", "India Standard Time"},
    {"Asia/Shanghai", "China Standard Time"},
    {"Asia/Hong_Kong", "China Standard Time"},
    {"Asia/Tokyo", "Tokyo Standard Time"},
    {"Asia/Seoul", "Korea Standard Time"},
    {"Asia/Singapore", "Singapore Standard Time"},
    {"Australia/Sydney", "AUS Eastern Standard Time"},
    {"Australia/Melbourne", "AUS Eastern Standard Time"},
    {"Pacific/Auckland", "New Zealand Standard Time"},
    {"America/New_York", "Eastern Standard Time"},
    {"America/Toronto", "Eastern Standard Time"},
    {"America/Chicago", "Central Standard Time"},
    {"America/Denver", "Mountain Standard Time"},
    {"America/Phoenix", "US Mountain Standard Time"},
    {"America/Los_Angeles", "Pacific Standard Time"},
    {"America/Vancouver", "Pacific Standard Time"},
    {"America/Anchorage", "Alaskan Standard Time"},
    {"Pacific/Honolulu", "Hawaiian Standard Time"},
    {"America/Sao_Paulo", "E. South America Standard Time"},
    {"America/Argentina/Buenos_Aires", "Argentina Standard Time"},
    {"America/Buenos_Aires", "Argentina Standard Time"},
    {"America/Mexico_City", "Central Standard Time (Mexico)"},
};

// The IANA name inside a path to a zone file (".../zoneinfo/Asia/Jerusalem").
std::string ZoneFromPath(const std::string& path) {
    // The longer markers must come first: with "/zoneinfo/" ahead, ".../zoneinfo/posix/Asia/Tokyo"
    // would give "posix/Asia/Tokyo", which is not in the table.
    for (const char* marker : {"/zoneinfo/posix/", "/zoneinfo/right/", "/zoneinfo/"}) {
        size_t at = path.rfind(marker);
        if (at != std::string::npos) return path.substr(at + std::strlen(marker));
    }
    // A path without a marker comes back whole and simply finds no match in the table.
    return path;
}

}  // namespace

// Tries TZ, the link, the Debian file and finally "UTC", so there is always a fallback when a
// source cannot be read. The name is not checked against any zone list.
std::string PlatLocalZoneName() {
    const char* tz = std::getenv("TZ");
    if (tz && *tz) {
        // POSIX lets TZ start with a colon, which is not part of the name: ":Asia/Tokyo" gives
        // "Asia/Tokyo".
        std::string zone = tz[0] == ':' ? tz + 1 : tz;
        if (!zone.empty() && zone[0] == '/') return ZoneFromPath(zone);
        return zone;
    }
    char link[PATH_MAX];
    // readlink adds no terminator, so one byte is held back for it.
    ssize_t n = readlink("/etc/localtime", link, sizeof link - 1);
    if (n > 0) {
        link[n] = 0;
        return ZoneFromPath(link);
    }
    // Debian also keeps the name in /etc/timezone.
    if (FILE* f = std::fopen("/etc/timezone", "r")) {
        char line[256] = {};
        bool ok = std::fgets(line, sizeof line, f) != nullptr;
        std::fclose(f);
        if (ok) {
            std::string zone = line;
            while (!zone.empty() && (zone.back() == '\n' || zone.back() == ' ')) zone.pop_back();
            return zone;
        }
    }
    return "UTC";
}

// An exact, case-sensitive scan. The result points to a string literal, so it stays valid and must
// not be freed.
const char* PlatWindowsZoneName(const std::string& iana) {
    for (const ZoneName& z : kZoneNames)
        if (iana == z.iana) return z.windows;
    return "Coordinated Universal Time";
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
    if (!info) return TIME_ZONE_ID_INVALID;
    // Fields not set below stay zero, among them DaylightBias when daylight time is not in force.
    std::memset(info, 0, sizeof *info);
    std::string standard = PlatWindowsZoneName(PlatLocalZoneName());
    // Daylight names follow the Windows pattern "X Daylight Time".
    std::string daylight = standard;
    // Only the eight letters of "Standard" are replaced, so text after the match survives:
    // "Central Standard Time (Mexico)" becomes "Central Daylight Time (Mexico)". "Coordinated
    // Universal Time" has no match and serves as both names.
    size_t at = daylight.rfind("Standard Time");
    if (at != std::string::npos) daylight.replace(at, 8, "Daylight");
    PlatCopyUtf8ToWide(standard, info->StandardName, 32);
    PlatCopyUtf8ToWide(daylight, info->DaylightName, 32);

    // The bias from the C library's view of the local zone, now.
    time_t now = ::time(nullptr);
    struct tm local {};
    tzset();
    localtime_r(&now, &local);
    // tm_gmtoff counts seconds east of UTC, while the Windows bias is minutes to add to local time
    // to reach UTC, hence the sign change: 19800 gives 330 and a bias of -330.
    long offset_minutes = local.tm_gmtoff / 60;
    if (local.tm_isdst > 0) {
        // Bias must describe standard time, so the daylight hour is taken out again. At UTC+3 in
        // summer: -180 + 60 = -120, and with DaylightBias -60 the sum is -180.
        info->Bias = static_cast<LONG>(-offset_minutes + 60);
        info->DaylightBias = -60;
        return TIME_ZONE_ID_DAYLIGHT;
    }
    info->Bias = static_cast<LONG>(-offset_minutes);
    return TIME_ZONE_ID_STANDARD;
}

DWORD GetModuleFileNameW(HMODULE, LPWSTR fileName, DWORD size) {
    if (!fileName || size == 0) return 0;
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        fileName[0] = 0;
        return 0;
    }
    path[n] = 0;
    // A path too long for the buffer is cut and still terminated; the return value is the units
    // copied, without the terminator.
    return static_cast<DWORD>(PlatCopyUtf8ToWide(path, fileName, size));
}

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
    // The caller must set the size field before the call; any other value is refused and nothing
    // is written.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) return FALSE;
    DWORD major = 5, minor = 0;
    if (const char* v = std::getenv("VELMORA_OS_VERSION")) {
        unsigned a = 0, b = 0;
        char tail = 0;
        // The %c catches trailing text: "6.1" converts two fields and is taken, "6.1x" converts
        // three and is not.
        int got = std::sscanf(v, "%u.%u%c", &a, &b, &tail);
        if (got == 2 && a < 100 && b < 100) {
            major = a;
            minor = b;
        } else if (std::sscanf(v, "%u%c", &a, &tail) == 1 && a < 100) {
            major = a;
            minor = 0;
        }
    }
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = 0;
    info->dwPlatformId = VER_PLATFORM_WIN32_CE;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}
