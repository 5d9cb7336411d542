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

void PageFaceName(const FontSettings& font, WCHAR* name) {
    name[0] = 0;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    LOGFONTW description = {};
    StyleLogFont(font, 0, &description);
    if (HFONT made = CreateFontIndirectW(&description)) {
        HGDIOBJ old = SelectObject(dc, made);
        GetTextFaceW(dc, LF_FACESIZE, name);
        SelectObject(dc, old);
        DeleteObject(made);
    }
    DeleteDC(dc);
}

bool DefaultReadingFace(WCHAR* name) {
    // A record without a face: the page's font asks for the serif one.
    PageFaceName(FontSettings{}, name);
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
