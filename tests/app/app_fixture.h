// SPDX-License-Identifier: MIT
// Runs the whole program in the headless backend with its own settings
// file. A test queues steps; each step runs from an idle callback of the
// message loop once the messages of the step before have been handled, so
// a step sees the program as a user would after one action.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/api/windows.h"

namespace apptest {

// What the program asked MessageBoxW to show.
struct ShownMessage {
    std::u16string text;
    std::u16string caption;
    UINT type;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Queues a step; steps run in order, each when the program is idle
    // after the one before. A step added while a run goes on runs next.
    void Step(std::function<void()> step);
    // Runs AppMain with `commandLine` until the steps are done and the
    // program has ended (the backend then closes the main window, and any
    // dialog with IDCANCEL). Returns AppMain's exit code.
    int Run(const char16_t* commandLine = u"");

    // Settings under the product key (or `key`), written before a run.
    void StoreNumber(const char16_t* name, uint32_t value, const char16_t* key = nullptr);
    void StoreText(const char16_t* name, const std::u16string& text, const char16_t* key = nullptr);
    void StoreBytes(const char16_t* name, const std::vector<uint8_t>& bytes);
    // A stored face name, so that the first-run font dialog stays shut.
    void StoreFaceName() { StoreText(u"FontName", u"DejaVu Sans"); }

    // Reads back what the program left in the settings file.
    bool HasValue(const char16_t* name);
    uint32_t StoredNumber(const char16_t* name);
    std::vector<uint8_t> StoredBytes(const char16_t* name, DWORD* type = nullptr);
    std::u16string StoredText(const char16_t* name);
    std::string RegistryFileText();

    // Input as the window receives it from the backend.
    void Key(int vk);
    void Command(int command);
    void Tap(int x, int y);
    void ScrollBar(int code, int position = 0);

    // Test helpers on the live program.
    HWND MainWindow();
    // The middle of the open drop-down menu's row for `command`, on the
    // screen, from the menu's own layout (not a fixed place, which moves
    // whenever an item is added); false when no menu is open, it has no
    // such item, or the row lies outside the menu as shown.
    static bool OpenMenuItemPoint(UINT command, POINT* at);
    COLORREF ScreenPixel(int x, int y);

    // Runs after AppMain has returned, while the backend still runs.
    std::function<void()> afterExit;

    std::vector<ShownMessage> messages;  // every MessageBoxW of the run
    int messageAnswer = IDOK;            // what the "user" answers
    double scale = 1;                    // device pixels a unit of the next run's screen

    std::string registryPath;

private:
    std::vector<std::function<void()>> steps_;
    size_t stepsRun_ = 0;
    bool running_ = false;
    void RunStep(const std::function<void()>& step);
    static int MessageHook(HWND, LPCWSTR, LPCWSTR, UINT);
};

}  // namespace apptest
