// SPDX-License-Identifier: MIT
// The stop of the program from below the shell: a failed allocation shows
// its message and runs the installed stop hook, once per run, and without
// a hook only reports and returns none.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/stop.h"
#include "platform/api/windows.h"
#include "platform/user/hooks.h"

namespace {

std::vector<std::u16string> shown;
int stops = 0;

int RecordMessage(HWND, LPCWSTR text, LPCWSTR, UINT) {
    shown.push_back(text);
    return IDOK;
}

// Stands in for the shell's exit sequence, which marks itself as run.
void CountingStop() {
    ++stops;
    BeginExitSequence();
}

class StopHookTest : public testing::Test {
protected:
    void SetUp() override {
        shown.clear();
        stops = 0;
        ResetSettingsState();
        PlatSetMessageBoxHook(RecordMessage);
    }
    void TearDown() override {
        PlatSetMessageBoxHook(nullptr);
        SetStopHook(nullptr);
        ResetSettingsState();
    }
};

constexpr size_t kTooLarge = SIZE_MAX / 2;

TEST_F(StopHookTest, AFailedAllocationRunsTheHookOncePerRun) {
    SetStopHook(CountingStop);
    EXPECT_EQ(AllocateOrQuit(kTooLarge), nullptr);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(ExitSequenceDone());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], u"There is not enough memory, aborting");

    // After the exit sequence a failure only gives none.
    EXPECT_EQ(AllocateOrQuit(kTooLarge), nullptr);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(shown.size(), 1u);

    // The next run stops again.
    ResetSettingsState();
    EXPECT_EQ(AllocateOrQuit(kTooLarge), nullptr);
    EXPECT_EQ(stops, 2);
}

TEST_F(StopHookTest, WithoutAHookAFailureReportsAndReturnsNone) {
    EXPECT_EQ(AllocateOrQuit(kTooLarge), nullptr);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(ExitSequenceDone());
}

TEST_F(StopHookTest, ASizeOfZeroStillGivesABlock) {
    SetStopHook(CountingStop);
    void* block = AllocateOrQuit(0);
    EXPECT_NE(block, nullptr);
    free(block);
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(shown.empty());
}

TEST_F(StopHookTest, TheExitSequenceBeginsOnlyOnce) {
    EXPECT_TRUE(BeginExitSequence());
    EXPECT_FALSE(BeginExitSequence());
    ResetSettingsState();
    EXPECT_TRUE(BeginExitSequence());
}

}  // namespace
