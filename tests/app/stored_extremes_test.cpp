// SPDX-License-Identifier: MIT
// Hand-edited numbers at the edge of their type: the page is still drawn
// (the numbers are bounded where they are used), and what the user stored
// is written back as it was.
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

// Dark pixels of the page area: a drawn page has hundreds.
class StoredExtremes : public AppTest {
protected:
    int PageInk() {
        int ink = 0;
        for (int y = 30; y < 600; y += 2)
            for (int x = 0; x < 480; x += 2)
                if ((ScreenPixel(x, y) & 0xFF) < 0x80) ++ink;
        return ink;
    }
};

TEST_F(StoredExtremes, HugeFontSizeAndGutterStillDrawThePage) {
    const struct {
        const char* what;
        uint32_t fontSize, gutter;
    } cases[] = {
        {"font size", 0x7FFFFFFF, 0},
        {"gutter", 0, 0x7FFFFFFF},
        {"negative font size", 0x80000000, 0},
        {"negative gutter", 0, 0x80000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreFaceName();
        StoreNumber(u"FontSize", c.fontSize);
        StoreNumber(u"SurroundingGutter", c.gutter, u"software\\Quillane");
        int ink = 0;
        Step([&] {
            Key(VK_RIGHT);  // an article page, not the cover
        });
        Step([&] { ink = PageInk(); });
        EXPECT_EQ(Run(), 0);
        EXPECT_GT(ink, 100) << "a blank page";
        EXPECT_EQ(StoredNumber(u"FontSize"), c.fontSize) << "the stored size was changed";
    }
}

}  // namespace
}  // namespace apptest
