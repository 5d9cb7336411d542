// SPDX-License-Identifier: MIT
// The aliyot of the weekly portions as margin notes of the reading view:
// each reader's first verse is marked, in the interface's language, by
// the division read this year (Vayakhel and Pekudei together or apart).
#pragma once
#include <cstdint>

#include "view/textview.h"

// Installs the notes' provider in the view.
void InstallAliyotNotes();

// The notes of an article text (none for a text of another book, or while
// Go > Aliyot hides them); what the view's provider returns.
int AliyotNotesOf(const ArticleText* text, uint32_t length, const MarginNote** notes);
