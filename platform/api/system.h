// SPDX-License-Identifier: MIT
// Time, time zone, the program file and the system version
// (platform/sys/system.cpp).
#pragma once
#include "platform/api/wintypes.h"

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;      // 1 = January
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

// The local date and time. VELMORA_TODAY=YYYY-MM-DD replaces the date (and
// the day of the week with it); the time of day stays the clock's, unless
// the value goes on with " HH:MM" (or "THH:MM"), which replaces it too.
void GetLocalTime(LPSYSTEMTIME time);
// The same in UTC (VELMORA_TODAY does not apply).
void GetSystemTime(LPSYSTEMTIME time);
// Milliseconds on a clock that only goes forward (from an unspecified
// start; it wraps after 49.7 days): for measuring intervals.
DWORD GetTickCount();

struct TIME_ZONE_INFORMATION {
    LONG Bias;  // minutes: UTC = local time + Bias
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
};
typedef TIME_ZONE_INFORMATION* LPTIME_ZONE_INFORMATION;

#define TIME_ZONE_ID_UNKNOWN 0
#define TIME_ZONE_ID_STANDARD 1
#define TIME_ZONE_ID_DAYLIGHT 2
#define TIME_ZONE_ID_INVALID 0xFFFFFFFFu

// StandardName is the Windows name of the local zone (TZ, else the
// /etc/localtime link): "Israel Standard Time" for Asia/Jerusalem,
// Asia/Tel_Aviv and Israel; "Coordinated Universal Time" when unknown.
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info);

// The full path of the program file (/proc/self/exe), terminated and cut to
// `size` units. Returns the units copied without the terminator, 0 on
// failure.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;  // set by the caller: sizeof (276)
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
typedef OSVERSIONINFOW OSVERSIONINFO;
typedef OSVERSIONINFOW* LPOSVERSIONINFOW;

#define VER_PLATFORM_WIN32_CE 3

// Reports version 5.0 unless VELMORA_OS_VERSION ("4.20") says otherwise.
// Fails when dwOSVersionInfoSize is not sizeof(OSVERSIONINFOW).
BOOL GetVersionExW(LPOSVERSIONINFOW info);
