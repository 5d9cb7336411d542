// SPDX-License-Identifier: MIT
// A menu item's keys as a screen reader reads them: the mnemonic letter
// and the shortcut in the toolkits' accelerator form.
#include <gtest/gtest.h>

#include "platform/a11y/parts.h"

namespace a11y {
namespace {

TEST(MenuKeyBinding, MnemonicAndAcceleratorInTheToolkitsForm) {
    const struct {
        const char16_t* text;
        const char16_t* binding;
    } cases[] = {
        {u"&Index\bCtrl+D", u"i;;<Control>d"},
        {u"&This Week\bCtrl+Home", u"t;;<Control>Home"},
        {u"Search A&gain\bF3", u"g;;F3"},
        {u"&Search\tAlt+F3", u"s;;<Alt>F3"},
        {u"Zoom &In\bCtrl+Shift+=", u"i;;<Control><Shift>="},
        {u"Consonants\bCtrl+1", u";;<Control>1"},
        {u"Fish && &Chips", u"c;;"},
        {u"&About", u"a;;"},
        {u"Plain", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuKeyBinding(c.text), c.binding);
}

}  // namespace
}  // namespace a11y
