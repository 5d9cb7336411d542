// SPDX-License-Identifier: MIT
// The Choose Font dialog, the About box and Check For Updates in the
// running program: the reader taps families, sizes and radio buttons, the
// record changes only on OK, the reading view takes the new font at once,
// and the browser launches reach a stand-in opener on PATH.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app_fixture.h"
#include "platform/backend/headless/headless.h"
#include "shell/about.h"
#include "shell/familylist.h"
#include "shell/fontdialog.h"
#include "shell/mainwnd.h"
#include "shell/readingface.h"
#include "velmora_version.h"
#include "view/textview.h"

namespace {

using apptest::AppTest;

// Installed with the test fonts: culmus gives the Hebrew families, the
// DejaVu serif and mono faces have no Hebrew letters.
const std::u16string kHebrewFace = u"David CLM";
const std::u16string kLatinFace = u"DejaVu Serif";
const std::u16string kOtherLatinFace = u"DejaVu Sans Mono";

// Kept as text because the tests compare them with list box entries. Neither 8 nor 13 is here, and
// SizeListAroundTheRecordsSize depends on both gaps.
const std::vector<std::u16string> kPlainSizes = {u"10", u"11", u"12", u"14", u"16", u"18", u"20",
                                                 u"22", u"24", u"26", u"28", u"32", u"52", u"72"};

// The sample for a letter base: base + 26 down to base + 0.
// The alphabet shown from left to right, each final after its base letter
// in reading order: "תשרקץצףפעסןנםמלךכיטחזוהדגבא" for the Unicode base.
std::u16string SampleFor(char16_t base) {
    const std::u16string unicode = u"תשרקץצףפעסןנםמלךכיטחזוהדגבא";
    std::u16string s;
    for (char16_t c : unicode) s.push_back(static_cast<char16_t>(c - 0x5D0 + base));
    return s;
}

// Returning a string makes the expectations compare characters.
std::u16string Face(const FontSettings& f) { return f.FontName; }

// The laid-out height of the article: the sum of its lines' font heights.
int LaidOutHeight(const TextView* view) {
    // The sum depends on wrapping as well as on font size, so the tests only compare it before and
    // after a change and expect no exact figure.
    int sum = 0;
    for (uint16_t i = 0; i < view->lineCount; ++i) sum += view->lines[i].height;
    return sum;
}

// Folds A to Z only and leaves other characters alone, which is enough for the sort check on the
// family list.
std::u16string Lower(std::u16string s) {
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

// A stand-in for xdg-open first on PATH: it appends each address it is
// given to a file. The real opener and VELMORA_OPENER are out of the way
// for the life of the object.
class StandInOpener {
public:
    StandInOpener() {
        char pattern[] = "/tmp/velmora-opener-XXXXXX";
        if (!mkdtemp(pattern)) return;
        dir_ = pattern;
        log_ = dir_ + "/opened";
        const std::string script = dir_ + "/xdg-open";
        // The shell's printf writes each argument on its own line, and >> keeps earlier launches.
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before it can be run.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << log_ << "'\n";
        chmod(script.c_str(), 0755);
        if (const char* p = getenv("PATH")) path_ = p;
        // The comma puts both assignments under the if. hadOpener_ tells a variable that was set
        // but empty from one that was not set, so the destructor restores exactly what it found.
        if (const char* o = getenv("VELMORA_OPENER")) opener_ = o, hadOpener_ = true;
        setenv("PATH", (dir_ + ":" + path_).c_str(), 1);
        unsetenv("VELMORA_OPENER");
    }
    ~StandInOpener() {
        setenv("PATH", path_.c_str(), 1);
        if (hadOpener_) setenv("VELMORA_OPENER", opener_.c_str(), 1);
        if (!dir_.empty()) {
            // rmdir removes only an empty directory, so both files must go first. If nothing was
            // opened there is no log, and this unlink simply fails.
            unlink(log_.c_str());
            unlink((dir_ + "/xdg-open").c_str());
            rmdir(dir_.c_str());
        }
    }
    // The addresses opened so far, waiting up to five seconds for the
    // first `count` (the opener runs as its own process).
    std::vector<std::string> Opened(size_t count = 1) const {
        std::vector<std::string> lines;
        // 500 tries of 10,000 microseconds make the five seconds. Each try reads the log from its
        // start, hence the clear. On timeout the lines found so far are returned, and the caller's
        // comparison fails showing them.
        for (int tries = 0; tries < 500; ++tries) {
            lines.clear();
            std::ifstream in(log_);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= count) break;
            usleep(10000);
        }
        return lines;
    }

private:
    // path_ and opener_ hold the environment as it was before the constructor changed it; log_ is
    // the file the script appends to.
    std::string dir_, log_, path_, opener_;
    bool hadOpener_ = false;
};

class FontApp : public AppTest {
protected:
    // Call this before Run, so that the program finds the values when it starts. An empty face
    // leaves FontName unstored.
    void StartWith(const std::u16string& face, uint32_t size, uint32_t base) {
        if (!face.empty()) StoreText(u"FontName", face);
        StoreNumber(u"FontSize", size);
        StoreNumber(u"FontAsciiBase", base);
    }

    // Null means that the main window or no window is active, which the tests read as "the dialog
    // has closed".
    static HWND FrontDialog() {
        HWND active = GetActiveWindow();
        return active && active != AppState.mainWindow ? active : nullptr;
    }

    // Sends `command` to the main window and runs `then` on the dialog it
    // opens, in the next step.
    void Open(int command, std::function<void(HWND)> then) {
        // This only queues two steps; they run inside Run. Anything `then` captures by reference
        // must therefore live until Run returns.
        Step([this, command] { Command(command); });
        OnDialog(std::move(then));
    }
    // A step on the dialog in front.
    void OnDialog(std::function<void(HWND)> then) {
        // `then` is captured by copy because the step outlives this call. A failed ASSERT leaves
        // only this step, so `then` never gets a null dialog, but the later steps still run.
        Step([then] {
            HWND d = FrontDialog();
            ASSERT_NE(d, nullptr) << "no dialog in front";
            then(d);
        });
    }
    void OpenFont(std::function<void(HWND)> then) { Open(kCmdFont, std::move(then)); }

    // The caption's OK button and Cancel post these to the dialog.
    static void Press(HWND dialog, int id) {
        // Posted, not sent: the message waits in the queue until the running step is over, so the
        // dialog does not close under code that still uses it.
        PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
    }

    // Taps through the backend, as a reader's finger arrives. Each runs
    // before the steps still waiting, so queue them last to first.
    static void TapScreen(int x, int y) {
        ScriptStep tap;
        tap.kind = ScriptStep::Kind::Tap;
        tap.x = x;
        tap.y = y;
        PlatHeadlessAddStepNext(tap);
    }
    static void TapControl(HWND dialog, int id) {
        RECT r = {};
        ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, id), &r)) << "no control " << id;
        TapScreen((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Scrolls the entry into view and taps it.
    // A family with the Hebrew letters is found under its marked entry.
    static void TapEntry(HWND dialog, int list, const std::u16string& text) {
        LRESULT index =
            SendDlgItemMessageW(dialog, list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(text.c_str()));
        if (index < 0 && list == kFontFamilyList) {
            const std::u16string marked = text + kHebrewFamilyMark;
            index = SendDlgItemMessageW(dialog, list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(marked.c_str()));
        }
        ASSERT_GE(index, 0) << "no entry for the text in list " << list;
        SendDlgItemMessageW(dialog, list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        const LRESULT top = SendDlgItemMessageW(dialog, list, LB_GETTOPINDEX, 0, 0);
        const LRESULT height = SendDlgItemMessageW(dialog, list, LB_GETITEMHEIGHT, 0, 0);
        HWND box = GetDlgItem(dialog, list);
        POINT p{8, static_cast<LONG>((index - top) * height + height / 2)};
        ClientToScreen(box, &p);
        TapScreen(p.x, p.y);
    }

    static std::vector<std::u16string> Entries(HWND dialog, int list) {
        std::vector<std::u16string> out;
        const LRESULT n = SendDlgItemMessageW(dialog, list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            // The length excludes the terminator. LB_GETTEXT writes one all the same, and it falls
            // on the null that the string already keeps after its last character.
            std::u16string s(
                static_cast<size_t>(SendDlgItemMessageW(dialog, list, LB_GETTEXTLEN, i, 0)), u'\0');
            SendDlgItemMessageW(dialog, list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data()));
            out.push_back(s);
        }
        return out;
    }
    static std::u16string Selected(HWND dialog, int list) {
        const LRESULT i = SendDlgItemMessageW(dialog, list, LB_GETCURSEL, 0, 0);
        // "(none)" stands for a list without a selection, so a test can expect that state as it
        // expects any entry.
        if (i < 0) return u"(none)";
        return Entries(dialog, list)[static_cast<size_t>(i)];
    }
    static bool Checked(HWND dialog, int id) {
        return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    }
    static std::u16string Text(HWND dialog, int id) {
        WCHAR buffer[256] = {};
        GetDlgItemTextW(dialog, id, buffer, 256);
        return buffer;
    }
    // The face of the font the sample box draws in ("" for its own font).
    static std::u16string SampleFace(HWND dialog) {
        HFONT font =
            reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, kFontSample, WM_GETFONT, 0, 0));
        // Comparing handles shows that the box really uses the font the dialog last made for it,
        // and not just some font with the right face.
        if (!font || font != FontDialogRecord.sampleFont) return u"";
        LOGFONTW lf = {};
        GetObjectW(font, sizeof lf, &lf);
        return lf.lfFaceName;
    }
    // A control's rectangle in the dialog's client coordinates.
    static RECT ClientRectOf(HWND dialog, int id) {
        RECT r = {};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ScreenToClient(dialog, &a);
        ScreenToClient(dialog, &b);
        return RECT{a.x, a.y, b.x, b.y};
    }
};

// Opening the dialog replaces a base of 0 in the record itself, so Cancel must throw away the
// family, size and radio button but keep the 0x5D0.
TEST_F(FontApp, BaseZeroBecomes5D0AtOpeningAndCancelKeepsTheRest) {
    StartWith(kLatinFace, 13, 0);
    OpenFont([](HWND d) {
        EXPECT_EQ(AppState.font.FontAsciiBase, 0x5D0) << "at once, before any button";
        EXPECT_TRUE(Checked(d, kFontBase5D0));
        EXPECT_FALSE(Checked(d, kFontBaseE0));
        EXPECT_EQ(Text(d, kFontSample), SampleFor(0x5D0));
        EXPECT_EQ(Selected(d, kFontFamilyList), kLatinFace);
        // Change everything, then cancel (queued last to first).
        TapControl(d, kFontBaseE0);
        TapEntry(d, kFontSizeList, u"24");
        TapEntry(d, kFontFamilyList, kOtherLatinFace);
    });
    // Runs after all three taps, since those were put in front of the waiting steps. It proves
    // that the controls did change, without which the checks after Cancel would mean little.
    OnDialog([](HWND d) {
        EXPECT_TRUE(Checked(d, kFontBaseE0));
        EXPECT_EQ(Selected(d, kFontSizeList), u"24");
        EXPECT_EQ(SampleFace(d), kOtherLatinFace);
        Press(d, IDCANCEL);
    });
    Step([] {
        EXPECT_EQ(FrontDialog(), nullptr);
        EXPECT_EQ(Face(AppState.font), kLatinFace);
        EXPECT_EQ(AppState.font.FontSize, 13);
        EXPECT_EQ(AppState.font.FontAsciiBase, 0x5D0);
        ASSERT_NE(AppState.view, nullptr);
        EXPECT_EQ(Face(AppState.view->font), kLatinFace) << "the view keeps its font on Cancel";
        EXPECT_EQ(AppState.view->font.FontSize, 13);
    });
    Run();
    // Read from the settings after the program has ended: the new base was saved although the
    // dialog was cancelled.
    EXPECT_EQ(StoredNumber(u"FontAsciiBase"), 0x5D0u);
    EXPECT_EQ(StoredText(u"FontName"), kLatinFace);
    EXPECT_EQ(StoredNumber(u"FontSize"), 13u);
}

TEST_F(FontApp, SizeListAroundTheRecordsSize) {
    struct Case {
        uint32_t size;
        std::vector<std::u16string> entries;
        std::u16string selected;
    };
    std::vector<std::u16string> withEight = {u"8"};
    withEight.insert(withEight.end(), kPlainSizes.begin(), kPlainSizes.end());
    const Case cases[] = {
        {8, withEight, u"8"},
        {13, kPlainSizes, u"(none)"},
        {0, kPlainSizes, u"16"},
        {20, kPlainSizes, u"20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "record size " << c.size);
        StartWith(kLatinFace, c.size, 0xE0);
        OpenFont([&c](HWND d) {
            EXPECT_EQ(Entries(d, kFontSizeList), c.entries);
            EXPECT_EQ(Selected(d, kFontSizeList), c.selected);
            Press(d, IDOK);  // without touching the sizes
        });
        Step([&c] {
            EXPECT_EQ(FrontDialog(), nullptr);
            // No size stored: OK stores the default one it marked.
            EXPECT_EQ(AppState.font.FontSize, c.size != 0 ? static_cast<int32_t>(c.size) : 16);
            EXPECT_EQ(AppState.font.FontAsciiBase, 0xE0);
        });
        Run();
    }
}

// Two family changes in one dialog: a face without Hebrew letters must leave the base at 0xE0,
// then a Hebrew one must move it to 0x5D0, and only OK may carry that into the record and the
// view.
TEST_F(FontApp, HebrewFamilySwitchesTheBaseAndTheViewTakesTheFont) {
    StartWith(kLatinFace, 16, 0xE0);
    // Lives outside the steps because one step writes it and a later one compares with it.
    int heightBefore = 0;
    OpenFont([&heightBefore](HWND d) {
        ASSERT_NE(AppState.view, nullptr);
        heightBefore = LaidOutHeight(AppState.view);
        EXPECT_TRUE(Checked(d, kFontBaseE0));
        EXPECT_FALSE(Checked(d, kFontBase5D0));
        TapEntry(d, kFontFamilyList, kOtherLatinFace);
    });
    OnDialog([](HWND d) {
        // A family without Hebrew letters leaves the base alone.
        EXPECT_TRUE(Checked(d, kFontBaseE0));
        EXPECT_FALSE(Checked(d, kFontBase5D0));
        EXPECT_EQ(Text(d, kFontSample), SampleFor(0xE0));
        EXPECT_EQ(SampleFace(d), kOtherLatinFace);
        // Queued first and so tapped second: the reader picks the Hebrew family, then size 20. The
        // sample must show both choices together.
        TapEntry(d, kFontSizeList, u"20");
        TapEntry(d, kFontFamilyList, kHebrewFace);
    });
    OnDialog([](HWND d) {
        EXPECT_TRUE(Checked(d, kFontBase5D0));
        EXPECT_FALSE(Checked(d, kFontBaseE0));
        EXPECT_EQ(Text(d, kFontSample), SampleFor(0x5D0));
        EXPECT_EQ(SampleFace(d), kHebrewFace);
        // The height is the chosen size itself, 20, and positive.
        EXPECT_EQ(FontDialogRecord.sample.lfHeight, 20);
        EXPECT_EQ(AppState.font.FontAsciiBase, 0xE0) << "nothing is stored before OK";
        Press(d, IDOK);
    });
    Step([&heightBefore] {
        EXPECT_EQ(FrontDialog(), nullptr);
        EXPECT_EQ(Face(AppState.font), kHebrewFace);
        EXPECT_EQ(AppState.font.FontSize, 20);
        EXPECT_EQ(AppState.font.FontAsciiBase, 0x5D0);
        // The view lays the article out again in the new font at once.
        ASSERT_NE(AppState.view, nullptr);
        EXPECT_EQ(Face(AppState.view->font), kHebrewFace);
        EXPECT_EQ(AppState.view->font.FontSize, 20);
        EXPECT_GT(LaidOutHeight(AppState.view), heightBefore)
            << "laid out again in the bigger font";
        ASSERT_NE(AppState.view->fonts, nullptr);
        LOGFONTW lf = {};
        // Asks the font object the view draws with for its face; the settings checked above could
        // be right while the view still held the old font.
        GetObjectW(AppState.view->fonts->font, sizeof lf, &lf);
        EXPECT_EQ(std::u16string(lf.lfFaceName), kHebrewFace);
    });
    Run();
    EXPECT_EQ(StoredText(u"FontName"), kHebrewFace);
    EXPECT_EQ(StoredNumber(u"FontSize"), 20u);
    EXPECT_EQ(StoredNumber(u"FontAsciiBase"), 0x5D0u);
}

// With base 0x61 neither radio button is checked, so OK must not take "nothing checked" as a
// choice and overwrite the base.
TEST_F(FontApp, BaseLatinHasNoButtonAndIsKeptUnlessTheReaderPicksAnother) {
    // OK as it opens keeps 0x61; tapping 224 makes it 0xE0.
    for (bool tap224 : {false, true}) {
        SCOPED_TRACE(tap224 ? "tap 224" : "OK at once");
        StartWith(kLatinFace, 16, 0x61);
        OpenFont([tap224](HWND d) {
            EXPECT_EQ(GetDlgItem(d, kFontBase61), nullptr);
            EXPECT_FALSE(Checked(d, kFontBaseE0));
            EXPECT_FALSE(Checked(d, kFontBase5D0));
            EXPECT_EQ(Text(d, kFontSample), SampleFor(0x61));
            // Without the tap nothing is inserted, and the next step simply finds the dialog as it
            // opened.
            if (tap224) TapControl(d, kFontBaseE0);
        });
        OnDialog([tap224](HWND d) {
            EXPECT_EQ(Text(d, kFontSample), SampleFor(tap224 ? 0xE0 : 0x61));
            Press(d, IDOK);
        });
        Step([tap224] { EXPECT_EQ(AppState.font.FontAsciiBase, tap224 ? 0xE0 : 0x61); });
        Run();
    }
}

// The stored face is not installed, so the list has nothing to select. OK must then keep the name
// and not write an empty one.
TEST_F(FontApp, OkWithoutAFamilySelectedKeepsTheFace) {
    StartWith(u"No Such Face", 16, 0xE0);
    OpenFont([](HWND d) {
        EXPECT_EQ(Selected(d, kFontFamilyList), u"(none)");
        // Shows that "(none)" comes from a name without a match and not from an empty list.
        EXPECT_GT(Entries(d, kFontFamilyList).size(), 3u) << "the installed families are listed";
        Press(d, IDOK);
    });
    Step([] {
        EXPECT_EQ(Face(AppState.font), u"No Such Face");
        EXPECT_EQ(AppState.font.FontSize, 16);
        EXPECT_EQ(AppState.font.FontAsciiBase, 0xE0);
    });
    Run();
}

// The families with the Hebrew letters come first and carry the mark; the
// rest follow; each group in alphabetical order.
TEST_F(FontApp, FamiliesComeFromTheSystemHebrewOnesFirst) {
    StartWith(kLatinFace, 16, 0xE0);
    OpenFont([](HWND d) {
        const std::vector<std::u16string> shown = Entries(d, kFontFamilyList);
        const std::u16string mark = kHebrewFamilyMark, pointed = kPointedFamilyMark;
        auto endsWith = [](const std::u16string& e, const std::u16string& m) {
            return e.size() > m.size() && e.compare(e.size() - m.size(), m.size(), m) == 0;
        };
        auto marked = [&](const std::u16string& e) {
            return endsWith(e, mark) || endsWith(e, pointed);
        };
        EXPECT_TRUE(std::find(shown.begin(), shown.end(), kHebrewFace + mark) != shown.end() ||
                    std::find(shown.begin(), shown.end(), kHebrewFace + pointed) != shown.end());
        // A family with the points and accents carries their mark.
        EXPECT_NE(std::find(shown.begin(), shown.end(), u"Frank Ruehl CLM" + pointed), shown.end());
        for (const auto& face : {kLatinFace, kOtherLatinFace})
            EXPECT_NE(std::find(shown.begin(), shown.end(), face), shown.end());
        const auto firstPlain = std::find_if_not(shown.begin(), shown.end(), marked);
        EXPECT_NE(firstPlain, shown.begin()) << "no Hebrew group";
        EXPECT_EQ(std::find_if(firstPlain, shown.end(), marked), shown.end())
            << "a Hebrew family among the rest";
        auto byName = [](const auto& a, const auto& b) { return Lower(a) < Lower(b); };
        EXPECT_TRUE(std::is_sorted(shown.begin(), firstPlain, byName));
        EXPECT_TRUE(std::is_sorted(firstPlain, shown.end(), byName));

        size_t listed = 0;
        for (const FontFamilyEntry* e = FontFamilyList.head; e; e = e->next, ++listed) {
            const std::u16string face = e->faceName;
            const bool hebrew = std::find(shown.begin(), firstPlain,
                                          face + (e->marks ? pointed : mark)) != firstPlain;
            EXPECT_EQ(hebrew, e->charSet == HEBREW_CHARSET)
                << std::string(face.begin(), face.end());
        }
        EXPECT_EQ(listed, shown.size());
        Press(d, IDCANCEL);
    });
    Step([] { EXPECT_EQ(FontFamilyList.head, nullptr) << "Cancel releases the family list"; });
    Run();
}

// At the first start the desktop's serif Hebrew face is preselected (with
// culmus's fontconfig rules, Frank Ruehl CLM, which has the points and
// accents), not the first name of the alphabet; OK takes it with the
// Hebrew letter base.
TEST_F(FontApp, FirstRunPreselectsTheDesktopsSerifHebrewFace) {
    OnDialog([](HWND d) {
        const LRESULT at = SendDlgItemMessageW(d, kFontFamilyList, LB_GETCURSEL, 0, 0);
        ASSERT_GE(at, 0);
        const std::vector<std::u16string> shown = Entries(d, kFontFamilyList);
        EXPECT_EQ(shown[size_t(at)], std::u16string(u"Frank Ruehl CLM") + kPointedFamilyMark);
        EXPECT_EQ(Selected(d, kFontSizeList), u"16");
        Press(d, IDOK);
    });
    Run();
    EXPECT_EQ(StoredText(u"FontName"), u"Frank Ruehl CLM");
    EXPECT_EQ(StoredNumber(u"FontSize"), 16u);
    EXPECT_EQ(StoredNumber(u"FontAsciiBase"), 0x5D0u);
}

// Cancel at the first start, by its button or by Escape, whatever was
// tapped before: the record stays as it was (nothing is stored, so the
// next start asks again) and the page is drawn in the face the dialog
// offered.
class FirstStartCancel : public FontApp, public ::testing::WithParamInterface<bool> {};

// The face of the body font the reading view makes from its record.
std::u16string PageFace() {
    if (!AppState.view) return u"(no view)";
    WCHAR name[LF_FACESIZE];
    PageFaceName(AppState.view->font, name);
    return name;
}

TEST_P(FirstStartCancel, LeavesTheRecordAndThePageInTheOfferedFace) {
    const bool byEscape = GetParam();
    for (int run = 0; run < 2; ++run) {
        OnDialog([](HWND d) {
            HWND cancel = GetDlgItem(d, IDCANCEL);
            ASSERT_NE(cancel, nullptr);
            EXPECT_TRUE(IsWindowVisible(cancel));
            // Below the sizes, inside the dialog, clear of the sample.
            const RECT button = ClientRectOf(d, IDCANCEL), sizes = ClientRectOf(d, kFontSizeList);
            const RECT sample = ClientRectOf(d, kFontSample);
            RECT client = {};
            GetClientRect(d, &client);
            EXPECT_GE(button.top, sizes.bottom);
            EXPECT_LE(button.bottom, sample.top);
            EXPECT_GT(button.right - button.left, 0);
            EXPECT_LE(button.right, client.right);
            TapEntry(d, kFontSizeList, u"24");
            TapEntry(d, kFontFamilyList, kHebrewFace);
        });
        OnDialog([byEscape](HWND d) {
            EXPECT_EQ(SampleFace(d), kHebrewFace);
            if (byEscape) {
                ScriptStep key;  // through the backend, to the focused list
                key.kind = ScriptStep::Kind::Key;
                key.value = VK_ESCAPE;
                PlatHeadlessAddStepNext(key);
            } else {
                TapControl(d, IDCANCEL);
            }
        });
        Step([] {
            EXPECT_EQ(FrontDialog(), nullptr);
            EXPECT_EQ(Face(AppState.font), u"");
            EXPECT_EQ(AppState.font.FontSize, 0);
            EXPECT_EQ(PageFace(), u"Frank Ruehl CLM");
        });
        Run();
        EXPECT_FALSE(HasValue(u"FontName")) << "run " << run;
        EXPECT_FALSE(HasValue(u"FontSize")) << "run " << run;
    }
}

INSTANTIATE_TEST_SUITE_P(ButtonOrEscape, FirstStartCancel, ::testing::Bool());

// The record keeps 31 characters of the 44, here "An Extraordinarily Long Family " with its last
// space. A copy that ran on would damage the size and base, so both are checked too.
TEST_F(FontApp, ALongFamilyNameIsCutToTheRecord) {
    const std::u16string longName =
        u"An Extraordinarily Long Family Name Of Forty";  // 44 characters
    StartWith(kLatinFace, 18, 0xE0);
    OpenFont([&longName](HWND d) {
        // The name is added to the list box by hand, so the test needs no installed font with such
        // a long name.
        SendDlgItemMessageW(d, kFontFamilyList, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(longName.c_str()));
        TapEntry(d, kFontFamilyList, longName);
    });
    // OK needs a step of its own: the tap queued above runs only after its step has ended, and OK
    // must come after it.
    OnDialog([](HWND d) { Press(d, IDOK); });
    Step([&longName] {
        EXPECT_EQ(Face(AppState.font), longName.substr(0, 31));
        EXPECT_EQ(AppState.font.FontSize, 18) << "the value after the face name is whole";
        EXPECT_EQ(AppState.font.FontAsciiBase, 0xE0);
    });
    Run();
}

TEST_F(FontApp, ControlsFollowTheDialogsSize) {
    auto expectLayout = [](HWND d, int w, int h) {
        const int cw = w - 14, ch = h - 14, x1 = 2 * cw / 3, y1 = 2 * ch / 3;
        struct Place {
            int id, x, y, width, height;
        };
        // Cancel, 18 high, under the sizes and 4 above the sample.
        const Place places[] = {
            {kFontFamilyList, 7, 7, x1 - 7, y1 - 7},
            {kFontSizeList, x1 + 7, 59, cw - x1, y1 - 26 - 59},
            {IDCANCEL, x1 + 7, y1 - 22, cw - x1, 18},
            {kFontSample, 7, y1, cw, ch - y1},
            {kFontBaseE0, x1 + 7, 24, cw - x1, 10},
            {kFontBase5D0, x1 + 7, 41, cw - x1, 10},
        };
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message() << "control " << p.id << " in " << w << " x " << h);
            const RECT r = ClientRectOf(d, p.id);
            EXPECT_EQ(r.left, p.x);
            EXPECT_EQ(r.top, p.y);
            EXPECT_EQ(r.right - r.left, p.width);
            EXPECT_EQ(r.bottom - r.top, p.height);
        }
    };
    StartWith(kLatinFace, 16, 0xE0);
    OpenFont([&expectLayout](HWND d) {
        RECT client = {};
        GetClientRect(d, &client);
        EXPECT_GT(client.right, 300) << "the dialog fills the screen";
        expectLayout(d, client.right, client.bottom);
        SendMessageW(d, WM_SIZE, 0, MAKELPARAM(300, 420));
        expectLayout(d, 300, 420);
        Press(d, IDCANCEL);
    });
    Run();
}

TEST_F(FontApp, InFullScreenTheDialogKeepsTheTaskbarHidden) {
    StartWith(kLatinFace, 16, 0xE0);
    // This value is stored under its own key, not under the default one that StoreNumber uses for
    // the font settings.
    StoreNumber(u"FullScreen", 1, u"software\\Quillane");
    OpenFont([](HWND d) {
        ASSERT_NE(TaskbarWindow, nullptr);
        RECT r = {};
        GetWindowRect(d, &r);
        EXPECT_EQ(r.top, 0) << "the dialog starts at the top of the screen";
        // Something showed the taskbar; the dialog coming to the front
        // hides it again.
        ShowWindow(TaskbarWindow, SW_SHOWNA);
        // SW_SHOWNA showed the taskbar without activating it, so the dialog is still in front and
        // has to be told of an activation by hand.
        SendMessageW(d, WM_ACTIVATE, WA_ACTIVE, 0);
        EXPECT_FALSE(IsWindowVisible(TaskbarWindow));
        Press(d, IDCANCEL);
    });
    Run();
}

TEST_F(FontApp, FirstRunAsksForTheFontAfterTheWindowAndTheViewTakesIt) {
    // No face name stored: the dialog opens over the shown main window.
    int heightBefore = 0;
    // No command comes first: the dialog must already be in front when the first step runs.
    OnDialog([&heightBefore](HWND d) {
        EXPECT_TRUE(IsWindowVisible(AppState.mainWindow));
        ASSERT_NE(AppState.view, nullptr);
        heightBefore = LaidOutHeight(AppState.view);
        WCHAR title[64] = {};
        GetWindowTextW(d, title, 64);
        EXPECT_EQ(std::u16string(title), u"Choose Font");
        // The size is tapped after the family, as the later call goes in front.
        TapEntry(d, kFontSizeList, u"20");
        TapEntry(d, kFontFamilyList, kHebrewFace);
    });
    OnDialog([](HWND d) { Press(d, IDOK); });
    Step([&heightBefore] {
        EXPECT_EQ(FrontDialog(), nullptr);
        ASSERT_NE(AppState.view, nullptr);
        EXPECT_EQ(Face(AppState.view->font), kHebrewFace);
        EXPECT_EQ(AppState.view->font.FontSize, 20);
        // The test never touches a radio button; the base comes from choosing the Hebrew family.
        EXPECT_EQ(AppState.view->font.FontAsciiBase, 0x5D0);
        EXPECT_GT(LaidOutHeight(AppState.view), heightBefore)
            << "laid out again in the bigger font";
    });
    Run();
    EXPECT_EQ(StoredText(u"FontName"), kHebrewFace);
    EXPECT_EQ(StoredNumber(u"FontSize"), 20u);
}

// --- the About box and the update check ---

// Whether any pixel of the control, as drawn on the dialog's surface, is
// pure blue.
bool DrawnBlue(HWND dialog, int id) {
    // Works out the rectangle itself because ClientRectOf is a protected member of FontApp, out of
    // reach for a free function.
    const RECT r = [&] {
        RECT w = {};
        GetWindowRect(GetDlgItem(dialog, id), &w);
        POINT a{w.left, w.top}, b{w.right, w.bottom};
        ScreenToClient(dialog, &a);
        ScreenToClient(dialog, &b);
        return RECT{a.x, a.y, b.x, b.y};
    }();
    // This device context starts at the client area's corner, which is why the rectangle was
    // converted to client coordinates.
    HDC dc = GetDC(dialog);
    bool blue = false;
    // One exact match is enough and ends both loops; shades from smoothed letter edges do not
    // count.
    for (int y = r.top; y < r.bottom && !blue; ++y)
        for (int x = r.left; x < r.right && !blue; ++x) blue = GetPixel(dc, x, y) == RGB(0, 0, 255);
    ReleaseDC(dialog, dc);
    return blue;
}

bool HasStaticText(HWND dialog, const std::u16string& text) {
    // Looks at each direct child whatever its class and compares whole texts, so a label that
    // merely contains the text does not match.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR buffer[128] = {};
        GetWindowTextW(c, buffer, 128);
        if (text == buffer) return true;
    }
    return false;
}

TEST_F(FontApp, AboutOpensFromTheMenuTheHelpKeyAndTheBarsHelpButton) {
    StoreFaceName();
    // Shared by all three ways in. It ends by pressing OK, so the box is closed again before the
    // next way is tried.
    auto expectAbout = [](HWND d) {
        WCHAR title[64] = {};
        GetWindowTextW(d, title, 64);
        EXPECT_EQ(std::u16string(title), u"Velmora");
        EXPECT_TRUE(HasStaticText(d, u"Version " VELMORA_VERSION_U));
        EXPECT_TRUE(HasStaticText(d, u"Copyright (C) 2026 the Velmora developers"));
        EXPECT_EQ(Text(d, kAboutLinkButton), std::u16string(kMakerSite));
        EXPECT_NE(AboutLinkFont, nullptr);
        EXPECT_TRUE(DrawnBlue(d, kAboutLinkButton)) << "the link is drawn blue";
        Press(d, IDOK);
    };
    Open(kCmdAbout, expectAbout);
    Step([] {
        EXPECT_EQ(FrontDialog(), nullptr);
        EXPECT_EQ(AboutLinkFont, nullptr) << "closing deletes the link font";
        std::vector<ScriptStep> f1;
        std::string error;
        // A key press is made by parsing script text. The ASSERT must pass before f1[0] is used,
        // and the step then runs ahead of the waiting dialog check.
        ASSERT_TRUE(PlatParseScript("key F1\n", &f1, &error)) << error;
        PlatHeadlessAddStepNext(f1[0]);
    });
    OnDialog([expectAbout](HWND d) { expectAbout(d); });
    Step([] {
        // The bar's help button, its rightmost slot (the input panel's
        // button is hidden while the window is active).
        ASSERT_EQ(FrontDialog(), nullptr);
        ASSERT_NE(AppState.bar, nullptr);
        RECT bar = {};
        GetWindowRect(AppState.bar, &bar);
        // 15 pixels in from the right edge falls inside the last button, at half the bar's height.
        TapScreen(bar.right - 15, (bar.top + bar.bottom) / 2);
    });
    OnDialog([expectAbout](HWND d) { expectAbout(d); });
    Run();
}

TEST_F(FontApp, TheLinkOpensTheSiteAndLeavesTheBoxOpen) {
    // Declared before the steps and alive until after Run, so the changed PATH is in force when
    // the program launches the opener.
    StandInOpener opener;
    StoreFaceName();
    Open(kCmdAbout, [](HWND d) { TapControl(d, kAboutLinkButton); });
    Step([&opener] {
        // Comparing the whole list also fails if the site was opened twice by the time the log is
        // read.
        EXPECT_EQ(opener.Opened(), std::vector<std::string>{VELMORA_HOME "/"});
        HWND d = FrontDialog();
        ASSERT_NE(d, nullptr) << "the About box stays open";
        Press(d, IDOK);
    });
    Step([] { EXPECT_EQ(FrontDialog(), nullptr); });
    Run();
}

TEST_F(FontApp, CheckForUpdatesOpensTheUpdatePage) {
    StandInOpener opener;
    StoreFaceName();
    Step([this] { Command(kCmdCheckForUpdates); });
    Step([&opener] {
        // The address must arrive as one argument, with its & intact; an address split into
        // several arguments would give several lines in the log.
        EXPECT_EQ(opener.Opened(),
                  std::vector<std::string>{
                      VELMORA_HOME "/cgi-bin/upgrade?p=arm/Quillane/Velmora&v=" VELMORA_VERSION});
        EXPECT_EQ(FrontDialog(), nullptr) << "nothing to answer";
    });
    Run();
}

}  // namespace
