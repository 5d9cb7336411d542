// SPDX-License-Identifier: MIT
// The key observer sees every key before the program: a key it takes
// never reaches the program (neither as a key nor as typed text), a key it
// lets pass arrives as before, and without an observer nothing changes.
#include "platform/backend/backend.h"
#include "platform/user/observer.h"
#include "platform/user/queue.h"
#include "tests/user/user_fixture.h"

namespace {

std::vector<BackendRawKey> g_heard;
unsigned g_takenKeysym = 0;

bool Observer(const BackendRawKey& key) {
    g_heard.push_back(key);
    return key.keysym == g_takenKeysym;
}

class KeyObserverTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        g_heard.clear();
        g_takenKeysym = 0;
        edit_ = CreateWindowExW(0, u"EDIT", u"", WS_VISIBLE | WS_POPUP, 0, 0, 200, 30, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(edit_, nullptr);
        SetFocus(edit_);
    }
    void TearDown() override {
        PlatSetKeyObserver(nullptr);
        UserTest::TearDown();
    }
    // One key as the X11 backend reports it: the raw key, then what it
    // means (the virtual key and the typed letter), then its release.
    static void Press(unsigned keysym, int vk, const std::string& text) {
        BackendEvent raw;
        raw.type = BackendEventType::RawKey;
        raw.key.keysym = keysym;
        raw.key.keycode = 38;
        raw.key.text = text;
        wm::HandleEvent(raw);
        BackendEvent down;
        down.type = BackendEventType::KeyDown;
        down.vk = vk;
        wm::HandleEvent(down);
        BackendEvent typed;
        typed.type = BackendEventType::Text;
        typed.text = text;
        wm::HandleEvent(typed);
        raw.key.pressed = false;
        wm::HandleEvent(raw);
    }
    // The edit box's text once the keys' messages have been handled.
    std::u16string TextAfter(std::function<void()> keys) {
        Call(std::move(keys));
        std::u16string text;
        Call([&] {
            char16_t buffer[64] = {};
            GetWindowTextW(edit_, buffer, 64);
            text = buffer;
        });
        RunLoop();
        return text;
    }
    HWND edit_ = nullptr;
};

TEST_F(KeyObserverTest, AKeyTakenNeverReachesTheProgramAndOthersPass) {
    PlatSetKeyObserver(Observer);
    g_takenKeysym = 'b';
    EXPECT_EQ(TextAfter([] {
                  Press('a', 'A', "a");
                  Press('b', 'B', "b");
                  Press('c', 'C', "c");
              }),
              u"ac");
    // Every press and release was heard, in order, as the desktop gave it.
    ASSERT_EQ(g_heard.size(), 6u);
    EXPECT_EQ(g_heard[2].keysym, 'b');
    EXPECT_TRUE(g_heard[2].pressed);
    EXPECT_FALSE(g_heard[3].pressed);
    EXPECT_EQ(g_heard[2].keycode, 38);
    EXPECT_EQ(g_heard[2].text, "b");
}

TEST_F(KeyObserverTest, WithoutAnObserverEveryKeyArrives) {
    EXPECT_EQ(TextAfter([] {
                  Press('a', 'A', "a");
                  Press('b', 'B', "b");
              }),
              u"ab");
}

}  // namespace
