// SPDX-License-Identifier: MIT
// Copy and Append to ClipBoard: the wide text of an article, its Rich Text,
// and what ends up on the clipboard in which form.
#include "clipboard/export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "clipboard_reading.h"
#include "content/book.h"
#include "platform/api/windows.h"
#include "platform/res/restable.h"
#include "platform/sys/sys.h"
#include "platform/user/hooks.h"
#include "view/textview.h"

namespace {

using cliptest::ClipboardRtf;
using cliptest::ClipboardText;
using cliptest::Count;
using cliptest::RichTextFormat;

std::vector<std::u16string> g_messages;

int RecordMessage(HWND, LPCWSTR text, LPCWSTR, UINT) {
    g_messages.emplace_back(text);
    return IDOK;
}

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppState = AppStateRecord{};
        AppState.font.FontAsciiBase = 0x5D0;
        AppState.Flags = kFlagsDefault;
        g_messages.clear();
        PlatSetMessageBoxHook(&RecordMessage);
        PlatClipboardReset();
    }
    void TearDown() override {
        PlatSetMessageBoxHook(nullptr);
        PlatClipboardReset();
        for (uint8_t* text : texts_) free(text);
    }

    // A view that holds a copy of `bytes` (the export reads nothing else of it).
    TextView* ViewOf(const std::vector<uint8_t>& bytes) {
        auto* text = static_cast<uint8_t*>(malloc(bytes.size()));
        memcpy(text, bytes.data(), bytes.size());
        texts_.push_back(text);
        views_.emplace_back();
        views_.back().text = text;
        return &views_.back();
    }

    std::vector<uint8_t*> texts_;
    std::deque<TextView> views_;  // stays in place as it grows
};

std::u16string WideText(const std::vector<uint8_t>& text) {
    std::vector<WCHAR> buffer(WideTextUnits(text.data()));
    EXPECT_EQ(ArticleToWideText(text.data(), buffer.data(), buffer.size() * 2), kWideTextOk);
    return std::u16string(buffer.data());
}

std::string Rtf(const std::u16string& text) {
    const size_t bound = WideTextToRtf(text.c_str(), nullptr);
    std::string out(bound + 1, '\x7F');
    const size_t written = WideTextToRtf(text.c_str(), out.data());
    EXPECT_LE(written, bound) << "the bound is too small";
    EXPECT_EQ(out[written], '\0');
    out.resize(written);
    return out;
}

// What the clipboard holds in `format` (up to its terminator), and whether
// it holds anything in it at all.
bool ClipboardHas(UINT format) {
    EXPECT_TRUE(OpenClipboard(nullptr));
    const bool has = GetClipboardData(format) != nullptr;
    CloseClipboard();
    return has;
}

void PutOnClipboard(UINT format, const void* bytes, size_t size) {
    void* block = LocalAlloc(LMEM_MOVEABLE, size);
    memcpy(block, bytes, size);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(format, block), nullptr);
    CloseClipboard();
}

// A small article: heading, Hebrew with indentation, Latin with
// indentation and a blank line after, rules, a back link and a link.
const std::vector<uint8_t> kArticle = {
    0xDC, 0x00, 'a',  'b',  0,            // Hebrew heading: screen order "ab"
    0x31, 0x05, '(',  'c',  ' ', 'd', 0,  // Hebrew, indent 5
    0xC1, 0x05, 'H',  'i',  0,            // Latin, indent 5, blank line after
    0xC7, 170,  0,                        // rule: 20 hyphens
    0x07, 40,   0,                        // rule: 40 hyphens
    0x07, 0,    0,                        // empty special record
    0xC7, 0xA0, 0xFF, 0xFF, 'b', 'k', 0,  // back link
    0xD7, 0xA0, 0x05, 'x',  'y', 0,       // Hebrew link to article 5
    0,
};

std::u16string Hyphens(size_t n) { return std::u16string(n, u'-'); }

TEST_F(ExportTest, WideTextLinesForEveryRecordKind) {
    // The Latin paragraph, the rules, the empty record and the links are
    // the same whatever the letter base and the Reverse setting.
    const std::u16string rest = u"     Hi\r\n\r\n" + Hyphens(20) + u"\r\n\r\n" + Hyphens(40) +
                                u"\r\n" + u"\r\n" + Hyphens(160) + u"\r\n\r\n" + Hyphens(160) +
                                u"\r\n\r\n";
    struct Case {
        const char* what;
        int32_t base;
        uint32_t reverse;
        std::u16string hebrew;  // the heading and the indented paragraph
    } cases[] = {
        {"Unicode letters, screen order", 0x5D0, 0, u"\u05D0\u05D1\r\n\r\n(\u05D2 \u05D3     \r\n"},
        {"Unicode letters reversed, brackets mirrored", 0x5D0, kFlagReverse,
         u"\u05D1\u05D0\r\n\r\n\u05D3 \u05D2)     \r\n"},
        {"single-byte code page letters", 0xE0, 0, u"\u00E0\u00E1\r\n\r\n(\u00E2 \u00E3     \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppState.font.FontAsciiBase = c.base;
        AppState.Flags = kFlagsDefault | c.reverse;
        EXPECT_EQ(WideText(kArticle), c.hebrew + rest);
    }
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(ExportTest, LatinParagraphsAreNeverConvertedOrReversed) {
    AppState.Flags |= kFlagReverse;
    // 'a' and the byte 0x7E stay as they are outside a Hebrew run.
    EXPECT_EQ(WideText({0x01, 0x00, '(', 'a', '~', 0xE9, 0, 0}), u"(a~\u00E9\r\n");
    // In a Hebrew run 0x7E is the brace.
    EXPECT_EQ(WideText({0x11, 0x00, 'a', 0x7E, 0, 0}), u"}\u05D0\r\n");
}

TEST_F(ExportTest, ABufferTooSmallShowsTheMessageAndFails) {
    const std::u16string whole = WideText(kArticle);
    std::vector<WCHAR> buffer(whole.size() + 1);
    // Exactly the text and its 0 fit; one unit less does not.
    EXPECT_EQ(ArticleToWideText(kArticle.data(), buffer.data(), buffer.size() * 2), kWideTextOk);
    EXPECT_EQ(std::u16string(buffer.data()), whole);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_EQ(ArticleToWideText(kArticle.data(), buffer.data(), buffer.size() * 2 - 2),
              kWideTextTooSmall);
    EXPECT_EQ(ArticleToWideText(kArticle.data(), buffer.data(), 1), kWideTextTooSmall);
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[0], u"(obuf > (start + size))");
}

TEST_F(ExportTest, EveryShippedArticleFitsItsSizeAndItsRtfBound) {
    VelmoraRegisterBuiltinResources();
    AppState.Flags |= kFlagReverse;
    for (uint16_t n = 1; n <= 56; ++n) {
        SCOPED_TRACE(n);
        int code = 0;
        BYTE* text = LoadBookText(n, &code);
        ASSERT_NE(text, nullptr);
        const size_t units = WideTextUnits(text);
        std::vector<WCHAR> wide(units);
        EXPECT_EQ(ArticleToWideText(text, wide.data(), units * 2), kWideTextOk);
        Rtf(wide.data());  // checks the bound
        free(text);
    }
    EXPECT_TRUE(g_messages.empty());
}

TEST(WideTextToRtf, CharactersAndTheirRichText) {
    struct Case {
        const char* what;
        std::u16string text;
        std::string body;  // without the final paragraph mark
    } cases[] = {
        {"printable ASCII as it is", u"Hi, there!", "Hi, there!"},
        {"spaces after text stay as they are", u"a  b", "a  b"},
        {"spaces after an escape gain its delimiter", u"\u05D0  \u05D1", "\\u1488   \\u1489"},
        {"one space after an escape", u"\u05D0 b", "\\u1488  b"},
        {"any character after an escape is delimited", u"\u05D05x\u05D1y", "\\u1488 5x\\u1489 y"},
        {"punctuation and reserved characters after an escape", u"\u05D0.\u05D1{\u05D2\\",
         "\\u1488 .\\u1489 \\{\\u1490 \\\\"},
        {"escapes in a row are not delimited", u"\u05D0\u00E9\uFB2C",
         "\\u1488\\u233\\u1513\\u1468\\u1473"},
        {"tab and other control units", u"a\tb\x01", "a\\u9 b\\u1"},
        {"DEL and Latin-1", u"\x7F\u00E9", "\\u127\\u233"},
        {"any run of line breaks is one mark", u"a\r\n\r\n\nb\rc",
         "a\\par\\par\r\nb\\par\\par\r\nc"},
        {"decomposition into three", u"\uFB2C", "\\u1513\\u1468\\u1473"},
        {"decomposition into two", u"\uFB4B\uFB30", "\\u1493\\u1465\\u1488\\u1468"},
        {"no decomposition: unsigned value", u"\uFB1D\uFFFF", "\\u64285\\u65535"},
        {"letters below the table are not looked up", u"\u05EA", "\\u1514"},
        {"reserved characters as control symbols", u"\\{a}", "\\\\\\{a\\}"},
        {"empty text", u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Rtf(c.text), c.body + "\\par\\par\r\n");
    }
}

TEST(WideTextToRtf, BoundCoversTheWorstCases) {
    // Runs of the longest forms: escapes followed by delimited digits,
    // decompositions, reserved characters, single line breaks, lone spaces.
    std::u16string worst;
    for (int i = 0; i < 50; ++i) worst += u"\uFFFF5\uFB2C1{\\}\r \u05D0 ";
    Rtf(worst);
    Rtf(u"\r\n");
    Rtf(u" ");
}

TEST_F(ExportTest, CopyWithUnicodeLettersGivesOnlyRichText) {
    CopyArticle(ViewOf(kArticle), 0);
    EXPECT_FALSE(ClipboardHas(CF_UNICODETEXT));
    const std::string rtf = ClipboardRtf();
    ASSERT_EQ(rtf.compare(0, strlen(kRtfHeader), kRtfHeader), 0) << rtf;
    EXPECT_EQ(strlen(kRtfHeader), 180u);
    const std::string end = "\\par\\par\r\n}\r\n";
    ASSERT_GE(rtf.size(), end.size());
    EXPECT_EQ(rtf.substr(rtf.size() - end.size()), end);
    // The Hebrew comes in reading order (the screen setting inverted).
    EXPECT_NE(rtf.find("\\u1489\\u1488\\par"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\u1491  \\u1490 )     \\par"), std::string::npos) << rtf;
}

TEST_F(ExportTest, RichTextIsInReadingOrderWhateverTheReverseSetting) {
    CopyArticle(ViewOf(kArticle), 0);
    const std::string normal = ClipboardRtf();
    AppState.Flags |= kFlagReverse;
    CopyArticle(ViewOf(kArticle), 0);
    EXPECT_EQ(ClipboardRtf(), normal);
    EXPECT_NE(normal.find("\\u1489\\u1488\\par"), std::string::npos) << normal;
}

TEST_F(ExportTest, CopyWithCodePageLettersGivesOnlyUnicodeText) {
    AppState.font.FontAsciiBase = 0xE0;
    const std::vector<uint8_t> letters = {0x31, 0x00, 'a', 'z', '{', 0, 0};
    CopyArticle(ViewOf(letters), 0);
    EXPECT_FALSE(ClipboardHas(RichTextFormat()));
    EXPECT_EQ(ClipboardText(), u"\u00E0\u00F9\u00FA\r\n");
}

TEST_F(ExportTest, FlagsAreTheSameAfterwards) {
    for (int32_t base : {0x5D0, 0xE0, 0x61}) {
        for (uint32_t flags : {uint32_t{kFlagsDefault}, kFlagsDefault | kFlagReverse}) {
            AppState.font.FontAsciiBase = base;
            AppState.Flags = flags;
            CopyArticle(ViewOf(kArticle), 0);
            EXPECT_EQ(AppState.Flags, flags) << base;
        }
    }
}

TEST_F(ExportTest, NoViewOrNoTextLeavesTheClipboardAlone) {
    const std::u16string before = u"kept\u05D0";
    PutOnClipboard(CF_UNICODETEXT, before.c_str(), (before.size() + 1) * 2);
    CopyArticle(nullptr, 0);
    TextView empty{};
    CopyArticle(&empty, 1);
    EXPECT_EQ(ClipboardText(), before);
    EXPECT_FALSE(ClipboardHas(RichTextFormat()));
}

TEST_F(ExportTest, AppendTwiceMakesOneDocumentWithTwoSeparators) {
    const std::vector<uint8_t> first = {0x31, 0x00, 'a', 0, 0};
    const std::vector<uint8_t> second = {0x31, 0x00, 'b', 0, 0};
    const std::vector<uint8_t> third = {0x01, 0x00, 'C', 0, 0};
    CopyArticle(ViewOf(first), 0);
    CopyArticle(ViewOf(second), 1);
    CopyArticle(ViewOf(third), 1);
    // Each body ends with the mark of its last line and the closing mark.
    // Each paragraph opens with its format: Hebrew right to left, Latin
    // left to right, as the style byte aligns them.
    const std::string end = "\\par\\par\r\n\\par\\par\r\n";
    const std::string hebrew =
        "\\pard\\uc0\\rtlpar\\qr\\ltrch\\b0\\fs20\\lang1037\\rtlch\\ab0\\afs20\\alang1037 ";
    const std::string latin =
        "\\pard\\uc0\\ltrpar\\ql\\rtlch\\ab0\\afs20\\ltrch\\b0\\fs20\\lang1033 ";
    const std::string expected = std::string(kRtfHeader) + hebrew + "\\u1488" + end +
                                 kRtfSeparator + hebrew + "\\u1489" + end + kRtfSeparator + latin +
                                 "C" + end + kRtfTrailer;
    EXPECT_EQ(ClipboardRtf(), expected);
    EXPECT_EQ(Count(ClipboardRtf(), "{\\rtf1"), 1u);
    EXPECT_FALSE(ClipboardHas(CF_UNICODETEXT));
}

// The earlier document loses its closing brace and any white space after
// it; one that is not a single balanced group is not built on at all.
TEST_F(ExportTest, AppendRemovesTheBraceAfterTrailingWhiteSpace) {
    const std::string body =
        "\\pard\\uc0\\ltrpar\\ql\\rtlch\\ab0\\afs20\\ltrch\\b0\\fs20\\lang1033 "
        "N\\par\\par\r\n\\par\\par\r\n";
    const std::string alone = std::string(kRtfHeader) + body + kRtfTrailer;
    struct Case {
        std::string existing;
        std::string expected;
    } cases[] = {
        {"{\\rtf1 x}\r\n \t", "{\\rtf1 x" + std::string(kRtfSeparator) + body + kRtfTrailer},
        {"{\\rtf1 x}", "{\\rtf1 x" + std::string(kRtfSeparator) + body + kRtfTrailer},
        {"{\\rtf1 x}}\n", alone},  // closed once too often
        {"{\\rtf1 x\r\n", alone},  // never closed
    };
    const std::vector<uint8_t> article = {0x01, 0x00, 'N', 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing);
        PutOnClipboard(RichTextFormat(), c.existing.c_str(), c.existing.size() + 1);
        CopyArticle(ViewOf(article), 1);
        EXPECT_EQ(ClipboardRtf(), c.expected);
    }
}

TEST_F(ExportTest, AppendWithoutAnEarlierDocumentIsACopy) {
    const std::vector<uint8_t> article = {0x31, 0x03, 'a', 0, 0};
    CopyArticle(ViewOf(article), 0);
    const std::string copied = ClipboardRtf();
    // Nothing at all, plain text only (the Rich Text form starts afresh),
    // and a document of nothing but white space and its brace.
    const std::u16string plain = u"elsewhere";
    const std::string hollow = " }\r\n";
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        if (step == 0) PlatClipboardReset();
        if (step == 1) PutOnClipboard(CF_UNICODETEXT, plain.c_str(), (plain.size() + 1) * 2);
        if (step == 2) PutOnClipboard(RichTextFormat(), hollow.c_str(), hollow.size() + 1);
        CopyArticle(ViewOf(article), 1);
        EXPECT_EQ(ClipboardRtf(), copied);
        EXPECT_FALSE(ClipboardHas(CF_UNICODETEXT));
    }

    AppState.font.FontAsciiBase = 0xE0;
    PlatClipboardReset();
    CopyArticle(ViewOf(article), 1);
    EXPECT_EQ(ClipboardText(), u"\u00E0   \r\n");
}

TEST_F(ExportTest, AppendPlainTextKeepsTheWholeEarlierText) {
    AppState.font.FontAsciiBase = 0xE0;
    std::u16string earlier;
    for (int i = 0; i < 300; ++i) earlier += u"\u05E9\u00E9\u4E2D ";
    PutOnClipboard(CF_UNICODETEXT, earlier.c_str(), (earlier.size() + 1) * 2);
    CopyArticle(ViewOf({0x01, 0x02, 'x', 0, 0}), 1);
    CopyArticle(ViewOf({0x11, 0x00, 'b', 0, 0}), 1);
    EXPECT_EQ(ClipboardText(), earlier + u"  x\r\n\u00E1\r\n");
    EXPECT_FALSE(ClipboardHas(RichTextFormat()));
}

TEST_F(ExportTest, ReadClipboardCopyMeasuresWithinTheBlock) {
    size_t length = 99;
    EXPECT_EQ(ReadClipboardCopy(CF_UNICODETEXT, &length), nullptr);
    EXPECT_EQ(length, 0u);

    // Unicode text: whole units up to the 0 unit.
    const char16_t text[] = u"ab\0cd";
    PutOnClipboard(CF_UNICODETEXT, text, sizeof text);
    void* copy = ReadClipboardCopy(CF_UNICODETEXT, &length);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(memcmp(copy, u"ab", 4), 0);
    free(copy);

    // Data without a terminator ends with its block.
    const char bytes[] = {'{', 'x', '}'};
    PutOnClipboard(RichTextFormat(), bytes, sizeof bytes);
    copy = ReadClipboardCopy(RichTextFormat(), &length);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(memcmp(copy, "{x}", 3), 0);
    free(copy);
    EXPECT_EQ(ReadClipboardCopy(CF_UNICODETEXT, &length), nullptr);
}

TEST_F(ExportTest, AClipboardHeldOpenElsewhereIsLeftAlone) {
    const std::u16string before = u"kept";
    PutOnClipboard(CF_UNICODETEXT, before.c_str(), (before.size() + 1) * 2);
    // Another window holds the clipboard open: nothing can be read or put.
    ASSERT_TRUE(OpenClipboard(reinterpret_cast<HWND>(0x1234)));
    for (int32_t base : {0x5D0, 0xE0}) {
        AppState.font.FontAsciiBase = base;
        CopyArticle(ViewOf(kArticle), 0);
        CopyArticle(ViewOf(kArticle), 1);
    }
    CloseClipboard();
    EXPECT_EQ(ClipboardText(), before);
    EXPECT_FALSE(ClipboardHas(RichTextFormat()));
}

}  // namespace
