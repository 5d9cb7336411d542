// SPDX-License-Identifier: MIT
// The font of a record style for the reading view and the index.
#include "view/stylefont.h"

#include <climits>
#include <cstring>

#include "content/records.h"
#include "view/fontsize.h"

void StyleLogFont(const FontSettings& settings, uint8_t key, LOGFONTW* font) {
    memset(font, 0, sizeof *font);
    memcpy(font->lfFaceName, settings.FontName, sizeof font->lfFaceName);
    font->lfFaceName[LF_FACESIZE - 1] = 0;
    // No face chosen yet (the first start's font dialog cancelled): the
    // desktop's serif Hebrew face, which that dialog offers.
    if (font->lfFaceName[0] == 0) font->lfPitchAndFamily = FF_ROMAN;
    // Worked in 64 bits, from the size bounded to what can be drawn.
    const int64_t size = DrawableFontSize(settings.FontSize);
    int64_t height = size;
    if (key & kStyleLarge)
        height = size ? size * 5 / 4 : 20;
    else if (key & kStyleSmall)
        height = size ? size * 6 / 8 : 14;
    if (height > INT32_MAX) height = INT32_MAX;
    if (height < INT32_MIN) height = INT32_MIN;
    font->lfHeight = static_cast<LONG>(height);
    font->lfWeight = (key & kStyleBold) ? FW_BOLD : FW_NORMAL;
}
