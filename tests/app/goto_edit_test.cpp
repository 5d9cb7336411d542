// SPDX-License-Identifier: MIT
// The Go To dialog's box as a Hebrew reader sees it: what is typed shows
// right to left, right-aligned, a number in it left to right, the caret at
// the typed text's end; the arrow keys move on the screen while the box's
// text and selection stay in reading order; a click and a double click
// find the characters under them. The search box, which holds its Hebrew
// in the book's screen order, shows it as it is stored.
#include <string>
#include <vector>

#include "app/resource_ids.h"
#include "app_fixture.h"
#include "platform/backend/headless/headless.h"
#include "platform/backend/headless/script.h"

namespace {

using apptest::AppTest;

class GoToEdit : public AppTest {
protected:
    static void Press(const std::string& script) {
        std::vector<ScriptStep> steps;
        std::string error;
        ASSERT_TRUE(PlatParseScript(script, &steps, &error)) << error;
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) PlatHeadlessAddStepNext(*it);
    }
};

// The columns of a picture with any ink in them (a white box's text and
// caret), inside the 2 pixels of space around its text area.
template <typename Pixel>
std::vector<int> InkColumns(const RECT& area, Pixel pixel) {
    std::vector<int> columns;
    for (int x = area.left + 2; x < area.right - 2; ++x)
        for (int y = area.top + 2; y < area.bottom - 2; ++y)
            if ((pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                columns.push_back(x);
                break;
            }
    return columns;
}

std::vector<int> ShownColumns(HWND edit) {
    RECT client;
    GetClientRect(edit, &client);
    HDC dc = GetDC(edit);
    std::vector<int> columns =
        InkColumns(client, [dc](int x, int y) { return GetPixel(dc, x, y); });
    ReleaseDC(edit, dc);
    return columns;
}

// A run of the expected line: its text in reading order and whether it is
// drawn right to left (as a page draws Hebrew, ETO_RTLREADING).
struct ExpectedRun {
    const char16_t* text;
    bool rtl;
};

int RunWidth(HDC dc, const ExpectedRun& run) {
    const auto* text = reinterpret_cast<LPCWSTR>(run.text);
    const int n = static_cast<int>(std::char_traits<char16_t>::length(run.text));
    if (run.rtl) return LOWORD(GetCharacterPlacementW(dc, text, n, 0, nullptr, GCP_REORDER));
    SIZE size{};
    GetTextExtentPoint32W(dc, text, n, &size);
    return size.cx;
}

// The columns the runs ink when drawn side by side from the left, right-
// aligned in the box's text area, with a caret after the first `caretAfter`.
std::vector<int> ExpectedColumns(HWND edit, const std::vector<ExpectedRun>& runs,
                                 size_t caretAfter) {
    RECT client;
    GetClientRect(edit, &client);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    int width = 0, caretX = 0;
    for (size_t k = 0; k < runs.size(); ++k) {
        if (k == caretAfter) caretX = width;
        width += RunWidth(dc, runs[k]);
    }
    if (caretAfter >= runs.size()) caretX = width;
    const int left = client.right - 2 - width, y = 2;
    int x = left;
    for (const ExpectedRun& run : runs) {
        ExtTextOutW(dc, x, y, run.rtl ? ETO_RTLREADING : 0, nullptr,
                    reinterpret_cast<LPCWSTR>(run.text),
                    static_cast<UINT>(std::char_traits<char16_t>::length(run.text)), nullptr);
        x += RunWidth(dc, run);
    }
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT caret{left + caretX, y, left + caretX + 1, y + tm.tmHeight};
    FillRect(dc, &caret, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    std::vector<int> columns =
        InkColumns(client, [dc](int cx, int cy) { return GetPixel(dc, cx, cy); });
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return columns;
}

std::u16string TextOf(HWND edit) {
    WCHAR buf[64] = {};
    GetWindowTextW(edit, buf, 64);
    return buf;
}

std::pair<DWORD, DWORD> SelectionOf(HWND edit) {
    DWORD a = 0, b = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
}

TEST_F(GoToEdit, TypedHebrewShowsRightToLeftWithItsNumbersLeftToRight) {
    struct Case {
        const char* typed;
        std::vector<ExpectedRun> runs;  // as they show, from the left
        size_t caretAfter;              // the runs left of the caret
    };
    static const Case kCases[] = {
        // All of it one right-to-left run; the caret at its left end.
        {"רות ג ג", {{u"רות ג ג", true}}, 0},
        // The number left to right at the left, the caret just after it,
        // then the name with the space after it, right to left.
        {"שמות 20:2", {{u"20:2", false}, {u"שמות ", true}}, 1},
    };
    StoreFaceName();
    for (const Case& c : kCases) {
        Step([&c] { Press(std::string("key CTRL+G\ntype ") + c.typed + "\n"); });
        Step([&c] {
            SCOPED_TRACE(c.typed);
            HWND edit = GetFocus();
            EXPECT_EQ(ShownColumns(edit), ExpectedColumns(edit, c.runs, c.caretAfter));
            Press("key ESC\n");
        });
    }
    Run();
}

// The columns of the box painted in the selection's blue.
std::vector<int> SelectedColumns(HWND edit) {
    RECT client;
    GetClientRect(edit, &client);
    HDC dc = GetDC(edit);
    std::vector<int> columns;
    for (int x = client.left; x < client.right; ++x)
        for (int y = client.top; y < client.bottom; ++y)
            if ((GetPixel(dc, x, y) & 0xFFFFFF) == RGB(0, 0, 156)) {
                columns.push_back(x);
                break;
            }
    ReleaseDC(edit, dc);
    return columns;
}

// שמות 20 shows as "20" then " תומש": selecting ת, the space and the 2
// (3 to 6 in the text) highlights the 2 at the left end and, apart from
// it, the space and the ת.
TEST_F(GoToEdit, ASelectionAcrossAChangeOfDirectionIsHighlightedInPieces) {
    StoreFaceName();
    Step([] { Press("key CTRL+G\ntype שמות 20\n"); });
    Step([] {
        HWND edit = GetFocus();
        SendMessageW(edit, EM_SETSEL, 6, 3);
        UpdateWindow(edit);
        RECT client;
        GetClientRect(edit, &client);
        HDC dc = GetDC(edit);
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
        SIZE two{}, number{};
        GetTextExtentPoint32W(dc, u"2", 1, &two);
        GetTextExtentPoint32W(dc, u"20", 2, &number);
        int dx[5] = {};
        GCP_RESULTSW gcp{};
        gcp.lStructSize = sizeof gcp;
        gcp.lpDx = dx;
        const int name = LOWORD(GetCharacterPlacementW(dc, u"שמות ", 5, 0, &gcp, GCP_REORDER));
        SelectObject(dc, old);
        ReleaseDC(edit, dc);
        const int left = client.right - 2 - number.cx - name;
        std::vector<int> expected;
        for (int x = left; x < left + two.cx; ++x) expected.push_back(x);
        for (int x = left + number.cx; x < left + number.cx + dx[4] + dx[3]; ++x)
            expected.push_back(x);
        EXPECT_EQ(SelectedColumns(edit), expected);
        EXPECT_EQ(SelectionOf(edit), std::make_pair(DWORD{3}, DWORD{6}));
        Press("key ESC\n");
    });
    Run();
}

// רות ג ג: Home puts the caret at the right end, before the first letter;
// Left steps into the text, Shift+Left selects the next letter, a Right
// without Shift leaves the selection at its right end. Every message keeps
// the text's own order.
TEST_F(GoToEdit, KeysAndTheMouseMoveOnTheScreenAndMessagesKeepReadingOrder) {
    StoreFaceName();
    static HWND edit = nullptr;
    Step([] { Press("key CTRL+G\ntype רות ג ג\nkey HOME\nkey LEFT\nkey SHIFT+LEFT\n"); });
    Step([] {
        edit = GetFocus();
        EXPECT_EQ(TextOf(edit), u"רות ג ג");
        EXPECT_EQ(SelectionOf(edit), std::make_pair(DWORD{1}, DWORD{2}));
        Press("key RIGHT\nkey RIGHT\n");
    });
    Step([] {
        EXPECT_EQ(SelectionOf(edit), std::make_pair(DWORD{0}, DWORD{0}));
        // A tap just inside the box's left edge is at the text's end (the
        // text is right-aligned and shorter than the box); one at the right
        // end of the text, before its first letter.
        RECT r;
        GetWindowRect(edit, &r);
        const int y = (r.top + r.bottom) / 2;
        Press("tap " + std::to_string(r.left + 4) + " " + std::to_string(y) + "\n");
    });
    Step([] {
        EXPECT_EQ(SelectionOf(edit), std::make_pair(DWORD{7}, DWORD{7}));
        RECT r;
        GetWindowRect(edit, &r);
        const int y = (r.top + r.bottom) / 2;
        Press("tap " + std::to_string(r.right - 3) + " " + std::to_string(y) + "\n");
    });
    Step([] {
        EXPECT_EQ(SelectionOf(edit), std::make_pair(DWORD{0}, DWORD{0}));
        RECT r;
        GetWindowRect(edit, &r);
        const int y = (r.top + r.bottom) / 2;
        const std::string at = std::to_string(r.right - 8) + " " + std::to_string(y) + "\n";
        Press("tap " + at + "tap " + at);
    });
    Step([] {
        EXPECT_EQ(SelectionOf(edit), std::make_pair(DWORD{0}, DWORD{3})) << "the word רות";
        Press("key ESC\n");
    });
    Run();
}

// Typed letters go in before the caret, so the box holds משה as ה ש מ:
// drawn as stored, it reads משה from the right, the caret at its left.
TEST_F(GoToEdit, TheSearchBoxShowsItsScreenOrderAsStored) {
    StoreFaceName();
    StoreNumber(u"FontAsciiBase", 0x5D0);
    Step([] { Press("command " + std::to_string(IDM_SEARCH) + "\ntype משה\n"); });
    Step([] {
        HWND edit = GetFocus();
        EXPECT_EQ(TextOf(edit), u"השמ");
        EXPECT_EQ(ShownColumns(edit), ExpectedColumns(edit, {{u"השמ", false}}, 0));
        Press("key ESC\n");
    });
    Run();
}

}  // namespace
