// SPDX-License-Identifier: MIT
// Moving between articles and keeping the reading view in the main window:
// creating it, resizing it, and the one-step history that the back link of
// an article offers (navigation.cpp); painting it (pagepaint.cpp), its
// scroll bar (scrollbar.cpp) and taps on the page (taps.cpp).
#pragma once
#include <cstdint>

#include "app/volume.h"
#include "calendar/hebcal.h"
#include "platform/api/windows.h"

// Paint flags: paint the page; clear the page rectangle first.
enum : uint32_t { kPaintPage = 0x1, kPaintClear = 0x100, kPaintAll = 0x1FF };

// Makes `article` current (0 = this week's). A nonzero article marks the
// choice as explicit; article 0 keeps an explicit choice unless
// `recompute`, otherwise selects this week's article and clears the mark.
// LastPosition is reset whenever the current article changes; a week whose
// portion has no article opens article 1 at its top.
void MakeArticleCurrent(uint16_t article, bool recompute);

// True when the Israel schedule applies: the Schedule setting chooses, and
// by default the device's time zone is Israel's, or the maker key's
// "Israel" value is nonzero.
bool IsInIsrael();

// This week's article (ThisWeekArticleFor) for the device's place.
uint16_t ThisWeekArticle(AbsoluteDay today);

// Opens `article` (0 = this week's) at `topLine`. With `recordHistory`
// the article left behind becomes the back link's target; without, the
// history is cleared. Announces the change (NotifyArticleChanged). 0 = opened; 1 = the text cannot
// be loaded (the view keeps its article and the current article and Flags are put back).
int OpenArticle(HWND window, uint16_t article, uint16_t topLine, bool recordHistory);
// OpenArticle's `recordHistory`, named at the call.
constexpr bool kRecordHistory = true, kForgetHistory = false;

// The current article plus `step`, wrapping 57 to 1 and 0 to 56.
int StepArticle(HWND window, int step);
int NextArticle(HWND window);
int PreviousArticle(HWND window);

// Creates the reading view for the main window with the current article at
// LastPosition. 0 = created; nonzero = no view, or the article cannot be
// loaded ("Resource not found").
int CreateReadingView(HWND window);

// Lays the article out again after a change of the margins, the measure or
// the spacing of verses, keeping the line at the top of the page, and
// repaints.
void RelayOutReadingView(HWND window);

// WM_SIZE: follows the client size (low word width, high word height).
void ResizeReadingView(HWND window, LPARAM size);

// Has the view paint its page (flags bit 0), clearing it first (bit 8).
// `dc` may be none; BeginPaint/EndPaint then only validate the window.
void PaintWindow(HDC dc, HWND window, uint32_t flags);

// PaintWindow through a fresh drawing context of `window` (none = the main
// window), then UpdateScrollBar.
void RepaintView(HWND window, uint32_t flags);

// Sets the vertical scroll bar to the view's range and top line when Flags
// asks for a scroll bar.
void UpdateScrollBar(HWND window);

// WM_LBUTTONDOWN: follows a link, the back link, or turns the page.
// 1 = the tap was used, 0 = not.
int TapPage(HWND window, WPARAM wParam, LPARAM lParam);

// Follows a link of the page as a tap does: `target` an article, or the
// back link. False for target 0 (nothing to follow).
bool FollowLink(HWND window, uint16_t target);

// The reading view's rectangle for a client area of width x height.
RECT ReadingViewRect(int width, int height);

// The stored gutter around the page as the page can be laid out with it:
// never negative, and never so large that the arithmetic around the page
// overflows (the stored value itself is kept).
int PageGutter();
