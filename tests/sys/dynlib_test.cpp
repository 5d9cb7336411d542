// SPDX-License-Identifier: MIT
// Libraries loaded at run time: a table is filled whole or not at all, a
// failure says once what could not be loaded and why, and every later call
// gives the first answer without loading again.
#include "platform/sys/dynlib.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Unary = double (*)(double);

TEST(LoadLibrary, FillsTheWholeTableAndLoadsOnce) {
    PlatLibrary libm{"libm.so.6", "libm"};
    Unary cosine = nullptr, root = nullptr;
    const PlatLibrarySymbol calls[] = {{PlatSlot(cosine), "cos"}, {PlatSlot(root), "sqrt"}};
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(PlatLoadLibrary(libm, calls));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(cosine, nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(root(16.0), 4.0);

    // The answer is remembered: the table is not filled a second time.
    cosine = nullptr;
    EXPECT_TRUE(PlatLoadLibrary(libm, calls));
    EXPECT_EQ(cosine, nullptr);
}

TEST(LoadLibrary, FailureLeavesTheTableAsItWasAndSaysWhyOnce) {
    const struct {
        const char* soname;
        const char* what;
        const char* missing;  // the name the reason must mention
    } cases[] = {
        {"libm.so.6", "libm", "velmora_no_such_call"},  // a call the library lacks
        {"libvelmora-no-such.so.0", "nothing", "libvelmora-no-such.so.0"},  // no such library
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soname);
        PlatLibrary library{c.soname, c.what};
        // Slots the caller set beforehand: neither a found call nor a null
        // may be written into them.
        Unary before = [](double x) { return x; };
        Unary found = before, absent = before;
        const PlatLibrarySymbol calls[] = {{PlatSlot(found), "cos"},
                                           {PlatSlot(absent), "velmora_no_such_call"}};
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(PlatLoadLibrary(library, calls));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(found, before);
        EXPECT_EQ(absent, before);
        EXPECT_EQ(said.rfind(std::string("velmora: cannot load ") + c.what + ": ", 0), 0u) << said;
        EXPECT_NE(said.find(c.missing), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;

        // A second use neither retries nor repeats the message.
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(PlatLoadLibrary(library, calls));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(found, before);
    }
}

}  // namespace
