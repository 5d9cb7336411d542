// SPDX-License-Identifier: MIT
// The Go menu's reading-comfort commands and their check marks.
#include "shell/comfortcmd.h"

#include "app/appstate.h"
#include "app/comfort.h"
#include "app/resource_ids.h"
#include "calendar/thisweek.h"
#include "index/navigation.h"
#include "shell/mainwnd.h"

void UpdateComfortChecks() {
    SHSetNightDialogs(Comfort.NightPage != 0);
    HMENU menu = GetGoMenu();
    SetMenuCheck(menu, kCheckSet, IDM_NIGHT_PAGE, Comfort.NightPage != 0);
    SetMenuCheck(menu, kCheckSet, IDM_COMPACT_VERSES, Comfort.CompactVerses != 0);
    SetMenuCheck(menu, kCheckSet, IDM_FULL_WIDTH, Comfort.LineLength == kLineLengthFullWidth);
    SetMenuCheck(menu, kCheckSet, IDM_ALIYOT, !Comfort.HideAliyot);
    SetMenuCheck(menu, kCheckSet, IDM_SCHEDULE_BY_ZONE, Comfort.Schedule == kScheduleByTimeZone);
    SetMenuCheck(menu, kCheckSet, IDM_SCHEDULE_ISRAEL, Comfort.Schedule == kScheduleInIsrael);
    SetMenuCheck(menu, kCheckSet, IDM_SCHEDULE_OUTSIDE, Comfort.Schedule == kScheduleOutsideIsrael);
}

namespace {

// This Week follows the new schedule. An article the user chose stays
// open; this week's article is replaced when the new schedule reads
// another portion this week.
void ChooseSchedule(HWND window, int32_t schedule) {
    Comfort.Schedule = schedule;
    if (AppState.Flags & kFlagExplicitArticle) return;
    const GregorianDate today = LocalToday();
    const uint16_t week = ThisWeekArticle(GregorianToAbsolute(today.month, today.day, today.year));
    if (ArticleOrFirst(week) != AppState.Lesson) OpenArticle(window, 0, 0, 0);
}

}  // namespace

int DispatchComfortCommand(HWND window, UINT command) {
    switch (command) {
    case IDM_NIGHT_PAGE:
        Comfort.NightPage = !Comfort.NightPage;
        // The whole window, bar and scroll bar included, takes the new page.
        InvalidateRect(window, nullptr, TRUE);
        RepaintView(window, kPaintAll);
        break;
    case IDM_COMPACT_VERSES:
        Comfort.CompactVerses = !Comfort.CompactVerses;
        RelayOutReadingView(window);
        UpdateScrollBar(window);
        break;
    case IDM_FULL_WIDTH:
        Comfort.LineLength =
            Comfort.LineLength == kLineLengthFullWidth ? kLineLengthDefault : kLineLengthFullWidth;
        RelayOutReadingView(window);
        UpdateScrollBar(window);
        break;
    case IDM_ALIYOT:
        Comfort.HideAliyot = !Comfort.HideAliyot;
        RepaintView(window, kPaintAll);
        break;
    case IDM_SCHEDULE_BY_ZONE:
        ChooseSchedule(window, kScheduleByTimeZone);
        break;
    case IDM_SCHEDULE_ISRAEL:
        ChooseSchedule(window, kScheduleInIsrael);
        break;
    case IDM_SCHEDULE_OUTSIDE:
        ChooseSchedule(window, kScheduleOutsideIsrael);
        break;
    default:
        return 1;
    }
    UpdateComfortChecks();
    return 0;
}

void NoteWindowSize() {
    if (!RememberWindowSize) return;
    Comfort.WindowWidth = GetSystemMetrics(SM_CXSCREEN);
    Comfort.WindowHeight = GetSystemMetrics(SM_CYSCREEN);
}
