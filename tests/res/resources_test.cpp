// SPDX-License-Identifier: MIT
// Finding and loading resources in a linked table.
#include <gtest/gtest.h>

#include "platform/api/resource.h"
#include "platform/res/restable.h"

namespace {

// Registers resource tables at run time and looks their entries up through the Win32 resource
// calls. Results are compared as pointers, so loading must hand back the table's own bytes and not
// a copy. Both tests use kTable and remove what they added, so neither leaves entries behind for
// the other.
const unsigned char kBytesA[] = {1, 2, 3};
const unsigned char kBytesB[] = {9};
// Rows are type, id, bytes and size. Type 10 is RT_RCDATA and 5 is RT_DIALOG, so id 1001 names two
// separate resources; the zero row closes the table.
const ResourceEntry kTable[] = {
    {10, 1001, kBytesA, sizeof kBytesA},
    {5, 1001, kBytesB, sizeof kBytesB},
    {0, 0, nullptr, 0},
};

TEST(Resources, FindsByTypeAndIdAndReadsInPlace) {
    PlatAddResourceTable(kTable);
    HMODULE m = GetModuleHandleW(nullptr);
    HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(1001), RT_RCDATA);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(SizeofResource(m, r), 3u);
    EXPECT_EQ(LoadResource(m, r), kBytesA);
    HRSRC d = FindResourceW(m, MAKEINTRESOURCEW(1001), RT_DIALOG);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(LoadResource(m, d), kBytesB);
    EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(1002), RT_RCDATA), nullptr);
    EXPECT_EQ(FindResourceW(m, u"named", RT_RCDATA), nullptr);
    EXPECT_EQ(SizeofResource(m, nullptr), 0u);
    EXPECT_EQ(LoadResource(m, nullptr), nullptr);
    PlatRemoveResourceTable(kTable);
    EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(1001), RT_RCDATA), nullptr);
}

TEST(Resources, ALaterTableShadowsAndItsRemovalUncovers) {
    const unsigned char shadow[] = {7, 7};
    // Same type and id as the first row of kTable but other bytes, so the returned pointer shows
    // which table answered. Both arrays are locals, so the table must be removed before the test
    // returns.
    const ResourceEntry shadowing[] = {{10, 1001, shadow, sizeof shadow}, {0, 0, nullptr, 0}};
    HMODULE m = GetModuleHandleW(nullptr);
    PlatAddResourceTable(kTable);
    ASSERT_EQ(LoadResource(m, FindResourceW(m, MAKEINTRESOURCEW(1001), RT_RCDATA)), kBytesA);
    PlatAddResourceTable(shadowing);
    EXPECT_EQ(LoadResource(m, FindResourceW(m, MAKEINTRESOURCEW(1001), RT_RCDATA)), shadow);
    // Entries the new table does not have are still found in the old one.
    EXPECT_EQ(LoadResource(m, FindResourceW(m, MAKEINTRESOURCEW(1001), RT_DIALOG)), kBytesB);
    PlatRemoveResourceTable(shadowing);
    EXPECT_EQ(LoadResource(m, FindResourceW(m, MAKEINTRESOURCEW(1001), RT_RCDATA)), kBytesA);
    PlatRemoveResourceTable(kTable);
}

}  // namespace
