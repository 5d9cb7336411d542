// SPDX-License-Identifier: MIT
// The first start's reading face and the first window's width.
#include "shell/readingface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/appstate.h"
#include "app/comfort.h"
#include "app/settings.h"
#include "view/stylefont.h"

namespace {

// The reading face unnamed: the roman family for the Hebrew letters.
void AskForReadingFace(LOGFONTW* description) {
    description->lfFaceName[0] = 0;
    description->lfCharSet = HEBREW_CHARSET;
    description->lfPitchAndFamily = FF_ROMAN;
}

}  // namespace

bool DefaultReadingFace(WCHAR* name, size_t limit) {
    if (limit == 0) return false;
    name[0] = 0;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    LOGFONTW description = {};
    AskForReadingFace(&description);
    if (HFONT font = CreateFontIndirectW(&description)) {
        HGDIOBJ old = SelectObject(dc, font);
        GetTextFaceW(dc, static_cast<int>(std::min<size_t>(limit, LF_FACESIZE)), name);
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
    return name[0] != 0;
}

int ReadingWindowWidth() {
    FontSettings settings = {};
    if (WCHAR* stored = ReadSettingText(u"FontName")) {
        int i = 0;
        for (; i < 31 && stored[i]; ++i) settings.FontName[i] = stored[i];
        settings.FontName[i] = 0;
        free(stored);
    }
    settings.FontSize = ReadSettingNumber(u"FontSize", 0);
    LOGFONTW description = {};
    StyleLogFont(settings, 0, &description);

    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 0;
    TEXTMETRICW metrics = {};
    bool measured = false;
    if (HFONT font = CreateFontIndirectW(&description)) {
        HGDIOBJ old = SelectObject(dc, font);
        measured = GetTextMetricsW(dc, &metrics) != FALSE;
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
    if (!measured || metrics.tmAveCharWidth <= 0) return 0;
    // The page's text column is the measure in average widths between two
    // margins (view/layout.cpp); the scroll bar stands beside the page.
    const int64_t chars = Comfort.LineLength > 0 ? Comfort.LineLength : int64_t{kLineLengthDefault};
    const int64_t width =
        chars * metrics.tmAveCharWidth + 2 * int64_t{kPageMargin} + GetSystemMetrics(SM_CXVSCROLL);
    return static_cast<int>(std::min<int64_t>(width, 32767));
}
