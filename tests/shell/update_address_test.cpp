// SPDX-License-Identifier: MIT
// The update address: its fixed frame around the escaped program identity,
// the escaping rule unit by unit, and a buffer too small for it.
#include <gtest/gtest.h>

#include <string>

#include "shell/about.h"
#include "velmora_version.h"

namespace {

std::u16string Address(const std::u16string& identity, int size = 200) {
    WCHAR buffer[400];
    const int length = BuildUpdateAddress(buffer, size, identity.c_str());
    EXPECT_EQ(static_cast<size_t>(length), std::u16string(buffer).size());
    return buffer;
}

// The escaped identity: the part between "?p=arm/" and "&v=".
std::u16string Escaped(const std::u16string& identity) {
    const std::u16string a = Address(identity);
    const std::u16string start = u"?p=arm/", end = u"&v=" VELMORA_VERSION_U;
    const size_t from = a.find(start);
    if (from == std::u16string::npos || a.size() < end.size() ||
        a.compare(a.size() - end.size(), end.size(), end) != 0)
        return u"(bad frame: " + a + u")";
    return a.substr(from + start.size(), a.size() - end.size() - from - start.size());
}

TEST(UpdateAddress, ForTheProgramIdentity) {
    // The home address and the version are the configured ones (by default
    // https://velmora.example.org and 1.84a).
    EXPECT_EQ(Address(kProgramIdentity),
              VELMORA_HOME_U u"/cgi-bin/upgrade?p=arm/Quillane/Velmora&v=" VELMORA_VERSION_U);
    EXPECT_EQ(std::u16string(kMakerSite), std::u16string(kMakerHome) + u"/");
}

TEST(UpdateAddress, EscapesEveryUnitByTheRule) {
    const struct {
        std::u16string identity, escaped;
    } cases[] = {
        {u"a b-c", u"a+b%2Dc"},
        {u"\u05D0", u"%5D0"},                // above 0xFF: three digits
        {u"\u20AC", u"%20AC"},               // four digits
        {u"\u00E9\t", u"%E9%09"},            // at least two digits
        {u"AZaz09./", u"AZaz09./"},          // kept as they are
        {u"&=?#%+", u"%26%3D%3F%23%25%2B"},  // what would end or change the query
        {u"x\U0001F600", u"x%D83D%DE00"},    // each unit of a pair on its own
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(Escaped(c.identity), c.escaped);
}

TEST(UpdateAddress, TooSmallABufferGivesNoAddress) {
    // A cut address would name another program: nothing at all instead.
    const std::u16string full = Address(kProgramIdentity);
    WCHAR buffer[200];
    for (int size : {1, 10, static_cast<int>(full.size())}) {
        buffer[0] = u'x';
        EXPECT_EQ(BuildUpdateAddress(buffer, size, kProgramIdentity), 0) << size;
        EXPECT_EQ(buffer[0], 0) << size;
    }
    EXPECT_EQ(BuildUpdateAddress(buffer, static_cast<int>(full.size()) + 1, kProgramIdentity),
              static_cast<int>(full.size()));
    // An identity long enough to overflow the program's 200 units.
    EXPECT_EQ(Address(std::u16string(60, u'-')), u"");
}

}  // namespace
