// SPDX-License-Identifier: MIT
// Offering a face with the vowel points and accents.
#include "shell/marksface.h"

#include <string>

#include "app/appstate.h"
#include "app/letters.h"
#include "app/uistring.h"
#include "shell/readingface.h"
#include "view/textview.h"

const WCHAR* const kFacesWithMarks[] = {
    u"Frank Ruehl CLM", u"Keter YG", u"Taamey Frank CLM", u"Taamey David CLM",
    u"Taamey Ashkenaz", u"Ezra SIL", u"Ezra SIL SR",      nullptr,
};

namespace {

bool Same(const WCHAR* a, const WCHAR* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

void Copy(WCHAR* to, const WCHAR* from) {
    int i = 0;
    for (; i < LF_FACESIZE - 1 && from[i]; ++i) to[i] = from[i];
    to[i] = 0;
}

// What the family list says of the page's family and of the candidates.
struct Search {
    const WCHAR* current;
    bool currentHasMarks = false;
    int preferred = -1;                  // index in kFacesWithMarks of the best one found
    WCHAR firstOther[LF_FACESIZE] = {};  // the first other family with the marks
};

int Look(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD, LPARAM data) {
    Search& s = *reinterpret_cast<Search*>(data);
    if (!(static_cast<const NEWTEXTMETRICW*>(metrics)->ntmFlags & NTM_HEBREW_MARKS)) return 1;
    const WCHAR* name = font->lfFaceName;
    if (Same(name, s.current)) s.currentHasMarks = true;
    int rank = 0;
    while (kFacesWithMarks[rank] && !Same(kFacesWithMarks[rank], name)) ++rank;
    if (kFacesWithMarks[rank]) {
        if (s.preferred < 0 || rank < s.preferred) s.preferred = rank;
    } else if (!s.firstOther[0]) {
        Copy(s.firstOther, name);
    }
    return 1;
}

// "%1" and "%2" of a resource text given their values: face names, kept
// on one line (their spaces no-break ones), so a wrapped question never
// parts a name.
std::u16string Filled(const WCHAR* text, const WCHAR* first, const WCHAR* second) {
    std::u16string out = text;
    for (const auto& [key, value] : {std::pair{u"%1", first}, std::pair{u"%2", second}}) {
        std::u16string name = value;
        for (char16_t& c : name)
            if (c == u' ') c = u'\u00A0';
        for (size_t at; (at = out.find(key)) != std::u16string::npos;) out.replace(at, 2, name);
    }
    return out;
}

}  // namespace

void FindFaceWithMarks(WCHAR* current, WCHAR* offer) {
    offer[0] = 0;
    PageFaceName(AppState.font, current);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    Search s;
    s.current = current;
    EnumFontFamiliesW(dc, nullptr, Look, reinterpret_cast<LPARAM>(&s));
    DeleteDC(dc);
    if (s.currentHasMarks) return;
    Copy(offer, s.preferred >= 0 ? kFacesWithMarks[s.preferred] : s.firstOther);
}

bool OfferFaceWithMarks(HWND window) {
    WCHAR current[LF_FACESIZE], offer[LF_FACESIZE];
    FindFaceWithMarks(current, offer);
    if (!offer[0] || !current[0] || Same(current, AppState.marksFaceKept)) return false;
    const std::u16string question =
        Filled(LoadUiString(IDS_MARKS_FACE_QUESTION,
                            u"The face %1 has no vowel points or accents: they "
                            u"are borrowed from another face. Read in %2, which "
                            u"has them?")
                   .text,
               current, offer);
    std::u16string names =
        Filled(LoadUiString(IDS_MARKS_FACE_BUTTONS, u"Use It\nKeep %1").text, current, offer);
    const size_t line = names.find(u'\n');
    if (line == std::u16string::npos) names += u'\n';
    names[names.find(u'\n')] = 0;
    // "Use it" first and the default; keeping is what Escape answers.
    const MSGBOXBUTTONW buttons[] = {{IDYES, names.c_str()},
                                     {IDCANCEL, names.c_str() + names.find(u'\0') + 1}};
    const int answer = MessageBoxButtonsW(
        window, question.c_str(), LoadUiString(IDS_MARKS_FACE_CAPTION, u"Points and Accents").text,
        MB_ICONQUESTION, buttons, 2);
    if (answer != IDYES) {
        Copy(AppState.marksFaceKept, current);
        return false;
    }
    Copy(AppState.font.FontName, offer);
    AppState.font.FontAsciiBase = kLetterBaseHebrew;
    if (AppState.view) SetViewFont(AppState.view, &AppState.font);
    return true;
}
