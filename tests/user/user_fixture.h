// SPDX-License-Identifier: MIT
// Helpers for the window-manager tests: a fixture that starts every case
// from a clean screen, dialog templates built in memory, and script steps
// that act on windows found at run time.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/api/windows.h"
#include "platform/backend/headless/headless.h"
#include "platform/user/hooks.h"
#include "platform/user/testing.h"

class UserTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatHeadlessReset();
        PlatUserReset();
    }
    void TearDown() override {
        PlatHeadlessReset();
        PlatUserReset();
    }

    // Appends script lines; a bad script fails the test.
    static void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(PlatHeadlessAddScript(text, &error)) << error;
    }
    // At its turn, taps the centre of the window that `find` returns.
    static void TapWindow(std::function<HWND()> find) {
        PlatHeadlessAddCall([find] {
            HWND h = find();
            ASSERT_NE(h, nullptr) << "no window to tap";
            RECT r;
            GetWindowRect(h, &r);
            ScriptStep s;
            s.kind = ScriptStep::Kind::Tap;
            s.x = (r.left + r.right) / 2;
            s.y = (r.top + r.bottom) / 2;
            PlatHeadlessAddStepNext(s);
        });
    }
    static void Call(std::function<void()> fn) { PlatHeadlessAddCall(std::move(fn)); }
    // Runs the message loop until the steps are done (the backend then
    // closes everything and the loop ends).
    static void RunLoop() {
        MSG m;
        while (GetMessageW(&m, nullptr, 0, 0) > 0) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    static uint32_t ScreenPixel(int x, int y) {
        const PlatSurface& s = PlatHeadlessScreen();
        return s.pixels.at(static_cast<size_t>(y) * s.width + x);
    }
};

// A dialog template in the standard binary layout.
class TemplateBuilder {
public:
    TemplateBuilder(DWORD style, DWORD exStyle, short x, short y, short cx, short cy,
                    const std::u16string& title, WORD pointSize = 8,
                    const std::u16string& face = u"System") {
        Dword(style | DS_SETFONT);
        Dword(exStyle);
        countAt_ = words_.size();
        Word(0);
        Word(static_cast<WORD>(x));
        Word(static_cast<WORD>(y));
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(0);  // menu
        Word(0);  // class
        Str(title);
        Word(pointSize);
        Str(face);
    }
    // cls: 0x80 button, 0x81 edit, 0x82 static, 0x83 list box.
    TemplateBuilder& Item(WORD cls, DWORD style, short x, short y, short cx, short cy, WORD id,
                          const std::u16string& text, int textOrdinal = -1) {
        if (words_.size() % 2) Word(0);  // DWORD alignment
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(static_cast<WORD>(x));
        Word(static_cast<WORD>(y));
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(id);
        Word(0xFFFF);
        Word(cls);
        if (textOrdinal >= 0) {
            Word(0xFFFF);
            Word(static_cast<WORD>(textOrdinal));
        } else {
            Str(text);
        }
        Word(0);
        ++words_[countAt_];
        return *this;
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Word(WORD w) { words_.push_back(w); }
    void Dword(DWORD d) {
        Word(static_cast<WORD>(d & 0xFFFF));
        Word(static_cast<WORD>(d >> 16));
    }
    void Str(const std::u16string& s) {
        for (char16_t c : s) Word(c);
        Word(0);
    }
    std::vector<WORD> words_;
    size_t countAt_ = 0;
};
