// SPDX-License-Identifier: MIT
// Written and read forms in the running program: a read form typed in
// reading order is found by its letters between its brackets, and Copy
// gives the marks in reading order, each bracket the right way round.
#include <cctype>
#include <string>

#include "../clipboard/clipboard_reading.h"
#include "app/appstate.h"
#include "app_fixture.h"
#include "platform/backend/headless/headless.h"
#include "search/search.h"
#include "view/textview.h"

namespace {

using apptest::AppTest;

constexpr int kCmdSearch = 116;
constexpr int kCmdCopy = 40007;
constexpr uint32_t kExplicitFlags = 0xD1140044;  // the default with "chosen explicitly"
constexpr uint16_t kRuth2 = 46, kRuth3 = 47;

// Ruth 3:3 in part, as it is read.
const char16_t kRuth3v3[] = u"(שמלתך) [שמלתיך] עליך (וירדתי) [וירדת] הגרן";

class EditionApp : public AppTest {
protected:
    void StartAt(uint16_t article) {
        StoreFaceName();
        StoreNumber(u"Lesson", article);
        StoreNumber(u"Flags", kExplicitFlags);
    }
    void TypeOnDesktop(const std::string& utf8) {
        ScriptStep type;
        type.kind = ScriptStep::Kind::Type;
        type.text = utf8;
        PlatHeadlessAddStepNext(type);
    }
};

// The characters of a Rich Text body as a reader takes them: "\\uN" and the
// one space that may end it give character N, a control word such as
// "\\par" a line break, anything else itself.
std::u16string RtfText(const std::string& rtf) {
    std::u16string out;
    for (size_t at = 0; at < rtf.size(); ++at) {
        if (rtf[at] != '\\') {
            out.push_back(char16_t(rtf[at]));
        } else if (at + 1 < rtf.size() && rtf[at + 1] == 'u' && isdigit(rtf[at + 2])) {
            size_t end = at + 2;
            out.push_back(char16_t(std::stoul(rtf.substr(end), &end)));
            at += 2 + end;
            if (at < rtf.size() && rtf[at] != ' ') --at;
        } else {
            while (at + 1 < rtf.size() && isalnum(rtf[at + 1])) ++at;
            out.push_back(u'\n');
        }
    }
    return out;
}

TEST_F(EditionApp, AReadFormTypedInReadingOrderIsFoundBetweenItsBrackets) {
    StartAt(kRuth2);
    HWND dialog = nullptr;
    Step([this] { Command(kCmdSearch); });
    Step([&] {
        dialog = GetActiveWindow();
        ASSERT_NE(dialog, AppState.mainWindow);
        SetDlgItemTextW(dialog, kSearchEditId, u"");
        TypeOnDesktop("שמלתיך");
    });
    Step([&] { PostMessageW(dialog, WM_COMMAND, IDOK, 0); });
    Step([&] {
        EXPECT_EQ(AppState.Lesson, kRuth3);
        const TextView* view = AppState.view;
        ASSERT_NE(view, nullptr);
        ASSERT_GT(view->hitStart, 0);
        const std::string hit(reinterpret_cast<const char*>(view->text) + view->hitStart,
                              view->hitEnd - view->hitStart);
        // The letters alone, in the stored (screen) order: kaf sofit first.
        EXPECT_EQ(hit, "kj{moz");
        EXPECT_EQ(view->text[view->hitStart - 1], '[');
        EXPECT_EQ(view->text[view->hitEnd], ']');
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(EditionApp, CopyGivesTheMarksInReadingOrder) {
    StartAt(kRuth3);
    Step([this] { Command(kCmdCopy); });
    Step([] {
        const std::u16string text = RtfText(cliptest::ClipboardRtf());
        EXPECT_NE(text.find(kRuth3v3), std::u16string::npos);
    });
    EXPECT_EQ(Run(), 0);
}

}  // namespace
