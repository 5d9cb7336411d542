// SPDX-License-Identifier: MIT
// The Go menu's reading-comfort commands and their check marks.
#include "shell/comfortcmd.h"
#include "shell/marksface.h"

#include <algorithm>

#include "app/appstate.h"
#include "app/comfort.h"
#include "app/marks.h"
#include "app/resource_ids.h"
#include "calendar/thisweek.h"
#include "index/navigation.h"
#include "shell/mainwnd.h"
#include "view/textview.h"

void UpdateComfortChecks() {
    SHSetNightDialogs(Comfort.NightPage != 0);
    HMENU menu = GetGoMenu();
    SetMenuCheck(menu, kCheckSet, IDM_NIGHT_PAGE, Comfort.NightPage != 0);
    SetMenuCheck(menu, kCheckSet, IDM_COMPACT_VERSES, Comfort.CompactVerses != 0);
    SetMenuCheck(menu, kCheckSet, IDM_FULL_WIDTH, Comfort.LineLength == kLineLengthFullWidth);
    SetMenuCheck(menu, kCheckSet, IDM_ALIYOT, !Comfort.HideAliyot);
    SetMenuCheck(menu, kCheckSet, IDM_MARKS_NONE, Marks.display == MarksMode::kNone);
    SetMenuCheck(menu, kCheckSet, IDM_MARKS_POINTS, Marks.display == MarksMode::kPoints);
    SetMenuCheck(menu, kCheckSet, IDM_MARKS_ALL, Marks.display == MarksMode::kAll);
    SetMenuCheck(menu, kCheckSet, IDM_SCHEDULE_BY_ZONE, Comfort.Schedule == kScheduleByTimeZone);
    SetMenuCheck(menu, kCheckSet, IDM_SCHEDULE_ISRAEL, Comfort.Schedule == kScheduleInIsrael);
    SetMenuCheck(menu, kCheckSet, IDM_SCHEDULE_OUTSIDE, Comfort.Schedule == kScheduleOutsideIsrael);
}

namespace {

// This Week follows the new schedule. An article the user chose stays
// open; this week's article is replaced when the new schedule reads
// another portion this week.
void ChooseSchedule(HWND window, int32_t schedule) {
    // Stored before the flag test, so the choice is kept even when the open article stays, and
    // before ThisWeekArticle, which is passed only a date.
    Comfort.Schedule = schedule;
    if (AppState.Flags & kFlagExplicitArticle) return;
    const GregorianDate today = LocalToday();
    const uint16_t week = ThisWeekArticle(GregorianToAbsolute(today.month, today.day, today.year));
    // When both schedules give the same article the numbers match, and the open one is left
    // undisturbed.
    if (ArticleOrFirst(week) != AppState.Lesson) OpenArticle(window, 0, 0, 0);
}

// The page with other marks: the verse at the top of the page stays there
// (its first line when the page began with it, else the line that holds
// the top line's first byte).
void ShowMarks(HWND window, MarksMode mode) {
    if (Marks.display == mode) return;
    // Before the page is laid out with the marks: in the face taken, if any.
    if (mode != MarksMode::kNone) OfferFaceWithMarks(window);
    ChooseMarks(mode);
    TextView* view = AppState.view;
    if (!view || !view->text || !view->lines) return;
    const uint32_t i = TopLineEntry(view);
    const LineEntry top = view->lines[i];
    uint32_t start = 0, end = 0;
    TextRecord r;
    for (uint32_t at = 0; ReadRecord(view->text, view->textLength, at, &r); at = r.next)
        if (top.style != 0 && top.offset >= r.textOffset && top.offset < r.next) {
            start = r.textOffset;
            end = r.next;
            break;
        }
    bool recordStart = end != 0;
    for (uint32_t k = 0; recordStart && k < i; ++k)
        recordStart = !(view->lines[k].offset >= start && view->lines[k].offset < end);
    SetViewText(view, view->text, kKeepFormerText);
    view->topLine = 0;
    if (recordStart)
        ScrollToRecord(view, static_cast<uint16_t>(start), static_cast<uint16_t>(end));
    else if (top.style != 0)
        ScrollToOffset(view, top.offset);
    RepaintView(window, kPaintAll);
    UpdateScrollBar(window);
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
    case IDM_MARKS_NONE:
        ShowMarks(window, MarksMode::kNone);
        break;
    case IDM_MARKS_POINTS:
        ShowMarks(window, MarksMode::kPoints);
        break;
    case IDM_MARKS_ALL:
        ShowMarks(window, MarksMode::kAll);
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
    // A maximised or full-screen window keeps the size it goes back to.
    SHDESKTOPPLACEMENT place{};
    if (SHGetDesktopPlacement(&place) && (place.maximized || place.fullScreen)) return;
    Comfort.WindowWidth = GetSystemMetrics(SM_CXSCREEN);
    Comfort.WindowHeight = GetSystemMetrics(SM_CYSCREEN);
}

void NoteWindowPlace() {
    SHDESKTOPPLACEMENT place{};
    if (!RememberWindowSize || !SHGetDesktopPlacement(&place)) return;
    Comfort.WindowPlaced = 1;
    Comfort.WindowMaximized = place.maximized ? 1 : 0;
    Comfort.WindowFullScreen = place.fullScreen ? 1 : 0;
    // The place of a maximised or full-screen window is the screen's corner:
    // the one it goes back to stays.
    if (place.maximized || place.fullScreen) return;
    Comfort.WindowLeft = std::clamp(place.x, -0x8000, 0x7FFF);
    Comfort.WindowTop = std::clamp(place.y, -0x8000, 0x7FFF);
}
