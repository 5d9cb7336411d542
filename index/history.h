// SPDX-License-Identifier: MIT
// The reader's history of places: every jump (a link, Go To, the index, a
// bookmark, This Week, a search hit in another article) notes the place
// left behind; Back returns to it and Forward goes again where Back came
// from. At most kHistoryPlaces places each way are kept, the oldest
// dropped first, and they are kept between runs in the "History" setting. Previous and Next Article
// are steps through the volume, not jumps, and note nothing.
#pragma once
#include <cstdint>
#include <string>

#include "platform/api/windows.h"

constexpr int kHistoryPlaces = 50;

struct HistoryPlace {
    uint16_t article;
    uint16_t topLine;
};

struct HistoryRecord {
    HistoryPlace back[kHistoryPlaces];  // oldest first
    int backCount;
    HistoryPlace forward[kHistoryPlaces];  // the next Forward last
    int forwardCount;
    int paused;  // while nonzero, opening an article notes nothing
};

extern HistoryRecord History;

// Notes `place` as the place a jump leaves (unless paused); Forward's
// places are dropped, since the jump starts a new way.
void NoteJumpFrom(HistoryPlace place);

// Back and Forward: opens the place (the back link then points to the
// history's new last place); 0 = moved, 1 = nothing that way or the
// article cannot be loaded (the history is unchanged).
int GoBack(HWND window);
int GoForward(HWND window);

// The history as the setting holds it: places "b12:40" (back) and
// "f7:3" (forward) apart by spaces, oldest back place first, the next
// Forward last.
std::u16string HistoryToText();

// Replaces the history with the places of `text`; places that cannot be
// read (not an article of the volume, bad numbers) are left out. Returns
// how many were left out.
int HistoryFromText(const std::u16string& text);
