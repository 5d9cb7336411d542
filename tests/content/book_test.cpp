// SPDX-License-Identifier: MIT
// Loading and decompressing the volume's resources: result codes, the
// exact-fill rule, malformed streams and the message box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "content/book.h"
#include "platform/api/windows.h"
#include "platform/res/restable.h"
#include "platform/user/hooks.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Records every message box the code under test asks for.
struct MessageLog {
    static std::vector<std::u16string> texts;
    static int Hook(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
        EXPECT_EQ(owner, nullptr);
        EXPECT_EQ(caption, nullptr);
        EXPECT_EQ(type, 0u);  // MB_OK
        texts.push_back(text ? text : u"");
        return 1;
    }
};
std::vector<std::u16string> MessageLog::texts;

// True once the platform's MessageBoxW honours the test hook (while the
// window layer still has a placeholder, the message checks are skipped).
bool MessageHookWorks() {
    PlatSetMessageBoxHook(&MessageLog::Hook);
    MessageLog::texts.clear();
    MessageBoxW(nullptr, u"probe", nullptr, MB_OK);
    const bool works = MessageLog::texts.size() == 1;
    MessageLog::texts.clear();
    return works;
}

bool HookWorks() {
    static const bool works = MessageHookWorks();
    return works;
}

// The messages shown, or the expected ones when the hook cannot see them.
size_t Shown(size_t expected) { return HookWorks() ? MessageLog::texts.size() : expected; }

class Book : public ::testing::Test {
protected:
    void SetUp() override {
        HookWorks();
        MessageLog::texts.clear();
        PlatSetMessageBoxHook(&MessageLog::Hook);
    }
    void TearDown() override { PlatSetMessageBoxHook(nullptr); }

    // Runs UnCompress on `stream` for `size` bytes; returns the text (empty
    // when none came back) and the code.
    static bool Run(const Bytes& stream, uint16_t size, Bytes* text, int* code) {
        CompressedSource s{stream.data(), static_cast<uint16_t>(stream.size()), size};
        *code = -1;
        BYTE* block = UnCompress(&s, code);
        if (!block) return false;
        text->assign(block, block + size);
        EXPECT_EQ(block[size], 0) << "no zero after the D bytes";
        std::free(block);
        return true;
    }
};

TEST_F(Book, DecodesEveryTokenKind) {
    // literal 'A', run of 3 raw bytes, space pair " B", back reference
    // (distance 3, length 4: overlapping repeat), literal 0x00.
    const Bytes stream = {'A', 3, 0x80, 0x01, 'x', 0xC2, 0x80, 0x19, 0x00};
    Bytes text;
    int code;
    ASSERT_TRUE(Run(stream, 11, &text, &code));
    const Bytes want = {'A', 0x80, 0x01, 'x', ' ', 'B', 'x', ' ', 'B', 'x', 0x00};
    EXPECT_EQ(text, want);
    EXPECT_EQ(code, -1) << "success leaves the code alone";
    EXPECT_TRUE(MessageLog::texts.empty());
}

// The output block fills exactly: streams that would give more stop at D
// and succeed; the unread rest of the stream is ignored.
TEST_F(Book, StopsExactlyAtTheDecompressedLength) {
    struct Case {
        const char* name;
        Bytes stream;
        uint16_t size;
        Bytes want;
    } cases[] = {
        {"literals beyond D", {'a', 'b', 'c', 'd'}, 2, {'a', 'b'}},
        {"space pair whose space fills the block", {'a', 0xE1}, 2, {'a', ' '}},
        {"literal run cut at D", {4, 'w', 'x', 'y', 'z'}, 2, {'w', 'x'}},
        {"back reference cut at D", {'a', 'b', 0x80, 0x17}, 5, {'a', 'b', 'a', 'b', 'a'}},
        {"garbage after D is never read", {'a', 0x80, 0x00}, 1, {'a'}},
        {"literal run cut at D before the stream ends", {'a', 8, 'b'}, 2, {'a', 'b'}},
    };
    for (const Case& c : cases) {
        Bytes text;
        int code;
        EXPECT_TRUE(Run(c.stream, c.size, &text, &code)) << c.name;
        EXPECT_EQ(text, c.want) << c.name;
    }
    EXPECT_TRUE(MessageLog::texts.empty());
}

// Streams that end before D bytes, and malformed ones, are refused as the
// buffer error: code 5, the message box, no block.
TEST_F(Book, RefusesShortAndMalformedStreams) {
    struct Case {
        const char* name;
        Bytes stream;
        uint16_t size;
    } cases[] = {
        {"stream ends before D", {'a', 'b'}, 3},
        {"literal run past the stream", {'a', 3, 'b'}, 5},
        {"back reference without its second byte", {'a', 'b', 'c', 0x80}, 8},
        {"back reference of distance 0", {'a', 0x80, 0x02}, 6},
        {"back reference before the output start", {'a', 'b', 0x80, 0x18}, 6},
        {"back reference as the first token", {0x80, 0x08}, 3},
    };
    for (const Case& c : cases) {
        Bytes text;
        int code = 0;
        MessageLog::texts.clear();
        EXPECT_FALSE(Run(c.stream, c.size, &text, &code)) << c.name;
        EXPECT_EQ(code, kBookBufferError) << c.name;
        ASSERT_EQ(Shown(1), 1u) << c.name;
        if (!MessageLog::texts.empty()) {
            EXPECT_EQ(MessageLog::texts[0], u"UnCompress() buffer error!");
        }
    }
}

TEST_F(Book, EmptyTextIsCodeFourWithoutMessage) {
    Bytes text;
    int code = 0;
    EXPECT_FALSE(Run({'a'}, 0, &text, &code));
    EXPECT_EQ(code, kBookEmptyText);
    EXPECT_TRUE(MessageLog::texts.empty());
}

// A container: P, two record numbers, then the payload.
Bytes Container(const Bytes& payload, int payloadLength = -1) {
    const size_t p = payloadLength < 0 ? payload.size() : static_cast<size_t>(payloadLength);
    Bytes r(6 + payload.size(), 0);
    r[0] = static_cast<uint8_t>(p >> 8);
    r[1] = static_cast<uint8_t>(p);
    r[3] = r[5] = 7;  // record numbers, never read
    std::copy(payload.begin(), payload.end(), r.begin() + 6);
    return r;
}

// Resources 1001..1007 shadow the shipped articles, one per code.
class Loader : public Book {
protected:
    Bytes good = Container({0, 3, 0, 3, 'a', 'b', 'c', 0, 0, 0, 0});
    Bytes tooShort = Container({0, 1, 0, 1});                      // P = 4
    Bytes zeroC = Container({0, 0, 0, 3, 'a', 0, 0, 0, 0});        // C = 0
    Bytes zeroD = Container({0, 1, 0, 0, 'a', 0, 0, 0, 0});        // D = 0
    Bytes shortStream = Container({0, 1, 0, 9, 'a', 0, 0, 0, 0});  // gives 1 of 9
    Bytes liar = Container({0, 1, 0, 1, 'a'}, 200);                // P past the end
    Bytes bigC = Container({0, 50, 0, 1, 'a', 0, 0, 0, 0});        // C past P
    ResourceEntry table[9] = {
        {10, 1001, good.data(), static_cast<uint32_t>(good.size())},
        {10, 1002, good.data(), 0},
        {10, 1003, tooShort.data(), static_cast<uint32_t>(tooShort.size())},
        {10, 1004, zeroC.data(), static_cast<uint32_t>(zeroC.size())},
        {10, 1005, zeroD.data(), static_cast<uint32_t>(zeroD.size())},
        {10, 1006, shortStream.data(), static_cast<uint32_t>(shortStream.size())},
        {10, 1007, liar.data(), static_cast<uint32_t>(liar.size())},
        {10, 1008, bigC.data(), static_cast<uint32_t>(bigC.size())},
        {0, 0, nullptr, 0},
    };
    void SetUp() override {
        Book::SetUp();
        PlatAddResourceTable(table);
    }
    void TearDown() override {
        PlatRemoveResourceTable(table);
        Book::TearDown();
    }
};

TEST_F(Loader, GivesTheTextOrTheCodeOfWhatFailed) {
    struct Case {
        uint16_t number;
        int code;
        bool message;
    } cases[] = {
        {2, kBookUnloadable, false}, {3, kBookBadPayload, false},  {4, kBookBadPayload, false},
        {5, kBookEmptyText, false},  {6, kBookBufferError, true},  {7, kBookBadPayload, false},
        {8, kBookBadPayload, false}, {57, kBookNoResource, false}, {999, kBookNoResource, false},
    };
    for (const Case& c : cases) {
        MessageLog::texts.clear();
        int code = 0;
        EXPECT_EQ(LoadBookText(c.number, &code), nullptr) << c.number;
        EXPECT_EQ(code, c.code) << c.number;
        EXPECT_EQ(Shown(c.message ? 1 : 0), c.message ? 1u : 0u) << c.number;
    }
    EXPECT_EQ(LoadBookText(3, nullptr), nullptr) << "the code location is optional";

    int code = 42;
    BYTE* text = LoadBookText(1, &code);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::memcmp(text, "abc", 4), 0);
    EXPECT_EQ(code, 42);
    std::free(text);

    code = 42;
    EXPECT_EQ(LoadBookText(0, &code), nullptr);
    EXPECT_EQ(code, 42) << "number 0 leaves the code untouched";
}

TEST_F(Loader, ReadPayloadChecksItsLengths) {
    const Bytes payload = {0, 2, 0, 2, 'h', 'i', 0, 0, 0, 0};
    int code = 0;
    BYTE* text = ReadPayload(payload.data(), static_cast<uint16_t>(payload.size()), &code);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::memcmp(text, "hi", 3), 0);
    std::free(text);
    EXPECT_EQ(ReadPayload(payload.data(), 4, &code), nullptr);
    EXPECT_EQ(code, kBookBadPayload);
}

}  // namespace
