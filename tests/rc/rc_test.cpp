// SPDX-License-Identifier: MIT
// The resource compiler: a script with each statement compiled and read
// back through the standard layouts and the platform's loaders, and the
// errors that stop the build.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/api/windows.h"
#include "platform/gdi/surface.h"
#include "platform/res/restable.h"
#include "tools/rc/rc.h"

namespace {

// Compiles resource scripts through rc and checks the outcome from two sides. For the fixture
// tests, test.rc is compiled afresh before each test and its resources are registered as a
// platform table, so a test can walk the raw bytes with Reader and also load the same data through
// the Win32 calls. The table entries point into the compiled resources, which therefore have to
// stay unchanged until the table is removed. The remaining tests need no registered table: they
// compile short scripts from memory, mostly to check errors, or inspect the table source text that
// rc writes.
const std::string kDir = std::string(VELMORA_SOURCE_DIR) + "/tests/rc";

// Reads the little-endian fields of a template in order.
struct Reader {
    // Held by reference, so the vector must outlive the Reader; Bytes hands out references that
    // last at least as long as the test.
    const std::vector<uint8_t>& b;
    size_t pos = 0;
    uint16_t U16() {
        EXPECT_LE(pos + 2, b.size());
        // EXPECT_LE records a failure but does not stop the function, so this return is what
        // prevents a read past the end. The position stays where it is and the caller gets 0.
        if (pos + 2 > b.size()) return 0;
        uint16_t v = static_cast<uint16_t>(b[pos] | (b[pos + 1] << 8));
        pos += 2;
        return v;
    }
    uint32_t U32() {
        // The low half is read in its own statement because the operands of | have no fixed
        // evaluation order. Bytes 40 08 C8 80 give 0x0840, then 0x80C8, and so 0x80C80840.
        uint32_t lo = U16();
        return lo | (uint32_t{U16()} << 16);
    }
    std::u16string Str() {
        std::u16string s;
        // Ends on truncated data too, since U16 returns 0 once the bytes run out.
        for (uint16_t c; (c = U16()) != 0;) s.push_back(c);
        return s;
    }
    // A name-or-ordinal field: "#n" for an ordinal.
    std::u16string NameOrId() {
        // Peeks at the marker word without consuming it, because a string has to be read from its
        // first character. FF FF 80 00 becomes "#128", while 00 00 falls through to Str and gives
        // an empty string.
        if (pos + 2 <= b.size() && b[pos] == 0xFF && b[pos + 1] == 0xFF) {
            U16();
            std::string n = "#" + std::to_string(U16());
            return std::u16string(n.begin(), n.end());
        }
        return Str();
    }
    // Rounds up to a multiple of four counted from the start of the template: 29 becomes 32, and
    // 32 stays.
    void Align4() { pos = (pos + 3) & ~size_t{3}; }
};

class RcTest : public ::testing::Test {
protected:
    void SetUp() override {
        rc::Options options;
        std::string error;
        ASSERT_TRUE(rc::Compile({kDir + "/test.rc"}, options, &resources, &error)) << error;
        for (const rc::Resource& r : resources)
            entries.push_back(ResourceEntry{r.type, r.id, r.data.data(),
                                            static_cast<uint32_t>(r.data.size()), r.language});
        // The zero type and id end the table, which is passed on without a count.
        entries.push_back(ResourceEntry{0, 0, nullptr, 0});
        // The address is taken only after the last push_back, since growth could move the entries.
        // TearDown passes the same address to remove the table while the vector still exists.
        PlatAddResourceTable(entries.data());
    }
    void TearDown() override { PlatRemoveResourceTable(entries.data()); }

    // Returns the first match by type and id, whatever its language. A missing resource records a
    // failure and yields an empty vector, so a Reader on it reports further failures instead of
    // reading stray memory.
    const std::vector<uint8_t>& Bytes(uint16_t type, uint16_t id) {
        for (const rc::Resource& r : resources)
            if (r.type == type && r.id == id) return r.data;
        ADD_FAILURE() << "no resource " << type << "/" << id;
        static std::vector<uint8_t> none;
        return none;
    }

    std::vector<rc::Resource> resources;
    std::vector<ResourceEntry> entries;
};

TEST_F(RcTest, DialogIsAStandardTemplate) {
    Reader r{Bytes(5, 105)};
    // WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_CENTER, and DS_SETFONT from FONT.
    EXPECT_EQ(r.U32(), 0x80000000u | 0x00C00000u | 0x00080000u | 0x800u | 0x40u);
    EXPECT_EQ(r.U32(), 0x80000000u);  // WS_EX_CAPTIONOKBTN
    EXPECT_EQ(r.U16(), 6);            // controls
    // Position 0, 0 and size 152 by 167, in dialog units.
    EXPECT_EQ(r.U16(), 0);
    EXPECT_EQ(r.U16(), 0);
    EXPECT_EQ(r.U16(), 152);
    EXPECT_EQ(r.U16(), 167);
    EXPECT_EQ(r.NameOrId(), u"");  // no menu
    EXPECT_EQ(r.NameOrId(), u"");  // default class
    EXPECT_EQ(r.Str(), u"Choose Font");
    // Point size and typeface are present in a template only when DS_SETFONT is set, as it is in
    // the style above.
    EXPECT_EQ(r.U16(), 8);
    EXPECT_EQ(r.Str(), u"System");

    struct Item {
        uint32_t style, exStyle;
        uint16_t x, y, cx, cy, id;
        std::u16string cls, text;
    };
    // Class ordinals 128 to 131 are the predefined button, edit, static and list box. An id of
    // 0xFFFF is -1 stored in a WORD. The static item with text "#113" has style SS_BITMAP, so its
    // text field holds the ordinal of a bitmap rather than a caption.
    const Item expected[] = {
        // WS_CHILD|WS_VISIBLE|LBS_NOTIFY|LBS_SORT|WS_VSCROLL, WS_BORDER removed by NOT.
        {0x50000000u | 0x1 | 0x2 | 0x00200000u, 0, 7, 7, 107, 94, 1001, u"#131", u""},
        {0x50000000u | 0x00010000u | 0x00800000u | 0x4 | 0x2, 0, 7, 106, 138, 50, 1002, u"#129",
         u""},
        {0x50000000u | 0x9, 0, 116, 19, 29, 10, 1004, u"#128", u"224"},
        {0x50000000u | 0xE, 0, 88, 7, 47, 20, 0xFFFF, u"#130", u"#113"},
        {0x50000000u | 0x00020000u, 0, 7, 24, 45, 8, 0xFFFF, u"#130", u"Version \"1.84a\""},
        {0x50000000u | 0xB | 0x00010000u, 0x1000, 7, 58, 100, 8, 1025, u"MyClass", u""},
    };
    for (const Item& e : expected) {
        SCOPED_TRACE(e.id);
        // Each item starts on a DWORD boundary. Aligning before an item and not after it means the
        // size check below also rejects padding behind the last one.
        r.Align4();
        EXPECT_EQ(r.U32(), e.style);
        EXPECT_EQ(r.U32(), e.exStyle);
        EXPECT_EQ(r.U16(), e.x);
        EXPECT_EQ(r.U16(), e.y);
        EXPECT_EQ(r.U16(), e.cx);
        EXPECT_EQ(r.U16(), e.cy);
        EXPECT_EQ(r.U16(), e.id);
        EXPECT_EQ(r.NameOrId(), e.cls);
        EXPECT_EQ(r.NameOrId(), e.text);
        EXPECT_EQ(r.U16(), 0);  // creation data
    }
    EXPECT_EQ(r.pos, r.b.size());
    // Found in place by the platform.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(105), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, found), r.b.size());
}

TEST_F(RcTest, MenuIsAStandardTemplate) {
    Reader r{Bytes(4, 102)};
    EXPECT_EQ(r.U16(), 0);
    EXPECT_EQ(r.U16(), 0);
    EXPECT_EQ(r.U16(), 0x10 | 0x80);  // the one popup: MF_POPUP | MF_END
    // A popup has no id word, so its text follows the flags directly; an ordinary item has its id
    // between the two.
    EXPECT_EQ(r.Str(), u"&Menu");
    EXPECT_EQ(r.U16(), 0x08);  // MF_CHECKED
    EXPECT_EQ(r.U16(), 109);
    EXPECT_EQ(r.Str(), u"&Next\bRight");
    EXPECT_EQ(r.U16(), 0);  // separator
    EXPECT_EQ(r.U16(), 0);
    EXPECT_EQ(r.Str(), u"");
    EXPECT_EQ(r.U16(), 0x80);  // last item
    EXPECT_EQ(r.U16(), 40002);
    EXPECT_EQ(r.Str(), u"E&xit");
    EXPECT_EQ(r.pos, r.b.size());
}

TEST_F(RcTest, StringsLoadFromTheirBlocks) {
    WCHAR buffer[16];
    // String tables are stored in blocks of 16, numbered id / 16 + 1. Id 302 is slot 14 of block
    // 19, 303 is slot 15 of the same block, and 17 is slot 1 of block 2.
    EXPECT_EQ(LoadStringW(nullptr, 302, buffer, 16), 2);
    EXPECT_EQ(std::u16string(buffer), u"Go");
    EXPECT_EQ(LoadStringW(nullptr, 17, buffer, 16), 3);
    EXPECT_EQ(std::u16string(buffer), u"\u05D0\t!");
    // Truncated to the buffer, always terminated.
    EXPECT_EQ(LoadStringW(nullptr, 17, buffer, 2), 1);
    EXPECT_EQ(std::u16string(buffer), u"\u05D0");
    // Missing: a string of the same block, and a block that does not exist.
    EXPECT_EQ(LoadStringW(nullptr, 303, buffer, 16), 0);
    EXPECT_EQ(LoadStringW(nullptr, 5000, buffer, 16), 0);
    EXPECT_EQ(buffer[0], 0);
    // bufferMax 0: a read-only pointer to the string in place.
    const WCHAR* in_place = nullptr;
    EXPECT_EQ(LoadStringW(nullptr, 302, reinterpret_cast<LPWSTR>(&in_place), 0), 2);
    ASSERT_NE(in_place, nullptr);
    // The length is given explicitly because strings in a block are length-prefixed and need not
    // end in a zero.
    EXPECT_EQ(std::u16string(in_place, 2), u"Go");
}

TEST_F(RcTest, RcDataWordsDwordsAndStrings) {
    // Values are little-endian: 70 11 01 00 reads as the DWORD 0x00011170, which is 70000 and too
    // large for a WORD. The string takes one byte per character.
    const std::vector<uint8_t> expected = {102,  0,    0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0x70, 0x11, 0x01, 0x00, 'a',  'b',  'c',  0};
    EXPECT_EQ(Bytes(10, 102), expected);
}

TEST_F(RcTest, BitmapsAndIconLoadWithTheirPixels) {
    HDC dc = CreateCompatibleDC(nullptr);
    // PBM: 1 bit, black and white -> monochrome.
    HBITMAP mono = LoadBitmapW(nullptr, MAKEINTRESOURCEW(113));
    ASSERT_NE(mono, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 10);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // The DC's original bitmap is kept so that it can be selected back before the two test bitmaps
    // are deleted; a bitmap should not be deleted while selected into a DC.
    HGDIOBJ old = SelectObject(dc, mono);
    EXPECT_EQ(GetPixel(dc, 0, 0), 0x000000u);
    EXPECT_EQ(GetPixel(dc, 1, 0), 0xFFFFFFu);
    // At ten pixels wide a row needs a second byte, and x = 9 falls in it. The pixels at x = 0
    // differ between the two rows, so swapped rows would fail as well.
    EXPECT_EQ(GetPixel(dc, 9, 0), 0x000000u);
    EXPECT_EQ(GetPixel(dc, 0, 1), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(dc, 1, 1), 0x000000u);
    // XPM: three colours -> 4 bits; None is white in a bitmap.
    HBITMAP colour = LoadBitmapW(nullptr, MAKEINTRESOURCEW(114));
    ASSERT_NE(colour, nullptr);
    ASSERT_GT(GetObjectW(colour, sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmBitsPixel, 4);
    SelectObject(dc, colour);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(255, 0, 0));
    SelectObject(dc, old);
    DeleteObject(mono);
    DeleteObject(colour);
    DeleteDC(dc);

    // The icon keeps None transparent: drawn over grey, that pixel stays grey.
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(101));
    ASSERT_NE(icon, nullptr);
    PlatSurface s;
    s.Resize(5, 4, 0x808080);
    HDC sdc = PlatCreateSurfaceDC(&s, 0, 0, RECT{0, 0, 5, 4});
    // Drawn at (1, 1), so surface pixel (2, 1) is icon pixel (1, 0) and (3, 2) is icon pixel (2,
    // 1). Pixel (0, 0) lies outside the icon and must keep the background.
    EXPECT_TRUE(DrawIcon(sdc, 1, 1, icon));
    EXPECT_EQ(GetPixel(sdc, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(sdc, 2, 1), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(sdc, 3, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(sdc, 0, 0), RGB(128, 128, 128));
    PlatDeleteSurfaceDC(sdc);
    DestroyIcon(icon);
    EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(999)), nullptr);
}

TEST(RcTable, WritesEntriesEndedByZero) {
    std::vector<rc::Resource> none;
    // Even with no resources the closing zero entry must be written, because that is where a table
    // ends.
    const std::string empty = rc::WriteTable(none, "kT");
    EXPECT_NE(empty.find("const ResourceEntry kT[] = {\n    {0, 0, nullptr, 0},\n};"),
              std::string::npos);
    std::vector<rc::Resource> one{{10, 7, {1, 2}, "x.rc:1"}};
    const std::string text = rc::WriteTable(one, "kT");
    EXPECT_NE(text.find("{10, 7, r0, 2},"), std::string::npos);
    EXPECT_NE(text.find(" 1, 2,"), std::string::npos);
}

TEST(RcErrors, StopWithFileAndLine) {
    struct Case {
        const char* script;
        const char* message;  // expected start of the error
    };
    const Case cases[] = {
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  FOOBAR \"x\", 1, 0, 0, 1, 1\nEND\n",
         "t.rc:3: unknown keyword 'FOOBAR'"},
        {"\n\n1 WIDGET BEGIN END\n", "t.rc:3: unknown or unsupported resource type 'WIDGET'"},
        {"1 RCDATA\nBEGIN\n  12x\nEND\n", "t.rc:3: bad number '12x'"},
        {"1 RCDATA BEGIN 0xZ END\n", "t.rc:1: bad number '0xZ'"},
        {"1 RCDATA BEGIN 70000 END\n", "t.rc:1: number out of range for a WORD"},
        {"0 RCDATA BEGIN 1 END\n", "t.rc:1: resource id out of range"},
        {"1 DIALOG 0, 0, 10, 10\nSTYLE WS_CHILD | WS_BOGUS\nBEGIN END\n",
         "t.rc:2: unknown name 'WS_BOGUS'"},
        {"1 MENU\nBEGIN\n  MENUITEM \"x, 5\nEND\n", "t.rc:3: unterminated string"},
        {"1 MENU\nBEGIN\n  POPUP \"x\"\n  BEGIN\n    MENUITEM \"a\", 5\n", "t.rc:5: missing END"},
        {"STRINGTABLE BEGIN 1 \"a\" 1 \"b\" END\n",
         "t.rc:1: string 1 is already defined at t.rc:1"},
        {"1 RCDATA BEGIN 1 END\n1 RCDATA BEGIN 2 END\n",
         "t.rc:2: resource 1 of this type is already defined"},
        {"#include \"missing.h\"\n", "t.rc:1: cannot find include file missing.h"},
        {"1 BITMAP \"missing.xpm\"\n", "t.rc:1: cannot find image file missing.xpm"},
        {"#ifdef X\n1 RCDATA BEGIN 1 END\n", "t.rc:3: missing #endif"},
        {"#frobnicate\n", "t.rc:1: unknown directive #frobnicate"},
        {"#define F(x) x\n", "t.rc:1: function-like macros are not supported"},
        {"STRINGTABLE BEGIN 1 \"\\q\" END\n", "t.rc:1: unknown escape \\q"},
        {"1 RCDATA BEGIN 1 2 END\n", "t.rc:1: expected ',' or END"},
        {"1 DIALOG 0, 0, 10, 10\nCAPTION \"x\"\n", "t.rc:2: expected BEGIN but the file ended"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN END\n",
         "t.rc:1: unknown or unsupported resource type 'DIALOGEX'"},
        {"1 MENU\nBEGIN\n  MENUITEM \"a\", 5, BOGUS\nEND\n",
         "t.rc:3: unknown keyword 'BOGUS' in MENU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<rc::Resource> out;
        std::string error;
        EXPECT_FALSE(rc::CompileText(c.script, "t.rc", rc::Options{}, &out, &error));
        // With position 0, rfind can match only at the very start, so this is a prefix test and
        // the error may continue after the expected text.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        // Holds even when an earlier statement was fine: in the script defining RCDATA 1 twice,
        // the first definition is complete before the second one fails.
        EXPECT_TRUE(out.empty());
    }
}

TEST(RcErrors, BadImagesNameTheFile) {
    const std::string dir = std::string(VELMORA_BINARY_DIR) + "/rc-test";
    std::string cmd = "mkdir -p '" + dir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
    struct Case {
        const char* file;
        const char* content;
        const char* message;
    };
    // short.pbm declares 3 by 2 pixels but supplies three of the six. row.xpm declares a width of
    // 2 at one character per pixel, but its only row has one character; rows in the message count
    // from 1.
    const Case cases[] = {
        {"short.pbm", "P1\n3 2\n1 0 1\n", "PBM pixel count does not match its size"},
        {"colour.xpm", "static char*x[]={\"1 1 1 1\",\". c chartreuse-ish\",\".\"};",
         "unknown XPM colour"},
        {"row.xpm", "static char*x[]={\"2 1 1 1\",\". c #000\",\".\"};",
         "XPM row 1 has the wrong length"},
        {"pic.gif", "GIF89a", "unknown image format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir + "/" + c.file;
        FILE* f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(c.content, f);
        fclose(f);
        std::vector<rc::Resource> out;
        std::string error;
        const std::string script = "\n7 BITMAP \"" + path + "\"\n";
        EXPECT_FALSE(rc::CompileText(script, "t.rc", rc::Options{}, &out, &error));
        EXPECT_EQ(error.rfind("t.rc:2: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(RcPreprocessor, DefinesConditionsAndExpressions) {
    const char* script =
        "#define BASE 100\n"
        "#define NEXT (BASE + 1)\n"
        "#if defined(BASE) && 0\n"
        "#endif\n"
        "#ifndef BASE\n"
        "1 RCDATA BEGIN 1 END\n"
        "#else\n"
        "NEXT RCDATA BEGIN NEXT | 0x10, -2, ~0 & 0xFF END\n"
        "#endif\n"
        "/* a comment\n over lines */ 5 RCDATA { 1 }\n";
    std::vector<rc::Resource> out;
    std::string error;
    // "&&" is not part of the subset: the condition must be rejected.
    EXPECT_FALSE(rc::CompileText(script, "t.rc", rc::Options{}, &out, &error));
    EXPECT_EQ(error.rfind("t.rc:3:", 0), 0u) << error;

    std::string fixed = script;
    // Cutting out these five characters leaves "#if defined(BASE)", and no line moves.
    fixed.replace(fixed.find(" && 0"), 5, "");
    ASSERT_TRUE(rc::CompileText(fixed, "t.rc", rc::Options{}, &out, &error)) << error;
    // The resource under #ifndef BASE is skipped, leaving two, and nothing remains from the failed
    // run into the same vector.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, 101);
    // NEXT is 101, or 0x65, and 0x65 | 0x10 is 0x75, or 117. Then -2 is stored as FE FF, and ~0 &
    // 0xFF as FF 00.
    EXPECT_EQ(out[0].data, (std::vector<uint8_t>{117, 0, 0xFE, 0xFF, 0xFF, 0}));
    EXPECT_EQ(out[1].id, 5);
    EXPECT_EQ(out[1].origin, "t.rc:11");
}

}  // namespace
