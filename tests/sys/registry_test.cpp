// SPDX-License-Identifier: MIT
// The settings store: call semantics, the file on disk, damaged files and
// writers killed at any instant.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/api/windows.h"
#include "platform/sys/registry_file.h"
#include "platform/sys/sys.h"
#include "tests/sys/scratch.h"

namespace {

const char16_t* kProduct = u"Software\\Quillane\\Velmora";

// A file that cannot be opened reads as empty text, so a check that some line is present fails on
// it as it should.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// This truncates and writes in place. Tests that play another copy of the program write a second
// file with it and rename that over the settings file.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Points the store at a settings file inside a scratch folder, two folders down. Those folders are
// not made here, so a test either lets the store make them or makes them itself before planting a
// file. The store is reset after each change of the variable, so nothing it held for one path is
// carried into the next test.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeScratchFolder("velmora-reg");
        ASSERT_FALSE(dir_.empty());
        path_ = dir_ + "/config/velmora/registry.reg";
        ::setenv("VELMORA_REGISTRY", path_.c_str(), 1);
        PlatRegistryReset();
    }
    void TearDown() override {
        ::unsetenv("VELMORA_REGISTRY");
        PlatRegistryReset();
        RemoveScratchFolder(dir_);
    }

    HKEY CreateProduct() {
        HKEY key = nullptr;
        // EXPECT is used because a failing ASSERT returns without a value, which a function that
        // returns a handle cannot do.
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProduct, 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    // Sets a value and saves it, as closing the key would.
    void SetDword(HKEY key, const char16_t* name, DWORD value) {
        // A failing ASSERT leaves only this helper; the test that called it goes on with its next
        // line.
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    }
    // The whole stored value, or "<missing>".
    static std::string Query(HKEY key, const char16_t* name, DWORD* type = nullptr) {
        // The first call passes no buffer and learns the size, the second fetches that many bytes.
        // A value of no bytes comes back as an empty string, which keeps it apart from
        // "<missing>".
        DWORD size = 0, t = 0;
        if (RegQueryValueExW(key, name, nullptr, &t, nullptr, &size) != ERROR_SUCCESS)
            return "<missing>";
        std::string data(size, '\0');
        EXPECT_EQ(
            RegQueryValueExW(key, name, nullptr, &t, reinterpret_cast<BYTE*>(data.data()), &size),
            ERROR_SUCCESS);
        if (type) *type = t;
        return data;
    }
    static std::string Wide(const std::u16string& s) {
        // The bytes of a REG_SZ value as a program stores them: the added 1 counts the closing
        // zero and each unit takes two bytes, so u"20" gives (2 + 1) * 2 = 6 bytes.
        return std::string(reinterpret_cast<const char*>(s.c_str()), (s.size() + 1) * 2);
    }

    std::string dir_, path_;
};

TEST_F(RegistryTest, CreateMakesTheFolderAndAPrivateFile) {
    HKEY key = nullptr;
    // Opening never creates: on a store with no file yet it fails and leaves the handle null,
    // while the create call below makes the key.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProduct, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProduct, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    SetDword(key, u"Flags", 0xD1140040);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir_ + "/config/velmora").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The same call on a key that is there opens it, and only the disposition tells the two
    // outcomes apart.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProduct, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(key);
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCase) {
    HKEY product = CreateProduct();
    SetDword(product, u"Israel", 1);
    RegCloseKey(product);

    HKEY maker = nullptr;
    // The path is taken in two steps, the second relative to the first handle, with the case
    // changed in both. This shows that names are matched without case from the root and from an
    // open key alike.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\Quillane", 0, KEY_READ, &maker),
              ERROR_SUCCESS);
    HKEY same = nullptr;
    ASSERT_EQ(RegOpenKeyExW(maker, u"VELMORA", 0, KEY_READ, &same), ERROR_SUCCESS);
    // Four bytes is the size of the DWORD. "<missing>" has nine characters, so a failed lookup
    // cannot pass this check.
    EXPECT_EQ(Query(same, u"israel").size(), 4u);
    RegCloseKey(same);
    RegCloseKey(maker);
}

TEST_F(RegistryTest, QueryAnswersSizesAndFailureCodes) {
    HKEY key = CreateProduct();
    std::u16string name = u"Miriam";
    // Six letters and the closing zero make 7 units, or 14 bytes, the size that the queries below
    // must report.
    ASSERT_EQ(RegSetValueExW(key, u"FontName", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(name.c_str()), (name.size() + 1) * 2),
              ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"FontName", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 14u);

    // Four bytes cannot hold the value. The call must still put the full 14 into size, so that a
    // caller can make a larger buffer and ask again.
    BYTE small[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key, u"FontName", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 14u);

    // Seven units are exactly 14 bytes: a buffer that just fits must be accepted, which pins the
    // edge between success and ERROR_MORE_DATA.
    char16_t exact[7];
    size = sizeof exact;
    EXPECT_EQ(
        RegQueryValueExW(key, u"FontName", nullptr, nullptr, reinterpret_cast<BYTE*>(exact), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(exact), name);

    EXPECT_EQ(RegQueryValueExW(key, u"Nothing", nullptr, &type, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    // With a buffer but no size the call cannot know how much it may write, so it must refuse even
    // though the value exists.
    EXPECT_EQ(RegQueryValueExW(key, u"FontName", nullptr, &type, small, nullptr),
              ERROR_INVALID_PARAMETER);

    // The right to write belongs to the handle and not to the key: key can set values while
    // reader, opened with KEY_READ on the same path, cannot.
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProduct, 0, KEY_READ, &reader), ERROR_SUCCESS);
    DWORD one = 1;
    EXPECT_EQ(RegSetValueExW(reader, u"X", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCloseKey(reader), ERROR_SUCCESS);
    // A closed handle must be recognised as such and answered with an error, both when it is
    // closed again and when it is used for a query.
    EXPECT_EQ(RegCloseKey(reader), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(reader, u"FontName", nullptr, &type, nullptr, &size),
              ERROR_INVALID_HANDLE);
    // Null data is refused when the length says there are bytes to read.
    EXPECT_EQ(RegSetValueExW(key, u"X", 0, REG_BINARY, nullptr, 3), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

// Values that the file must carry byte for byte, read back by a fresh store.
TEST_F(RegistryTest, EveryValueReadsBackExactlyAfterARestart) {
    // 300 bytes counting up by 7. Since 7 is odd, the first 256 of them take each byte value once.
    // At three characters a byte in hex form, the value needs about 900 characters and so must be
    // split over several lines.
    std::string wrapped;
    for (int i = 0; i < 300; ++i) wrapped += static_cast<char>(i * 7);
    struct Case {
        const char16_t* name;
        DWORD type;
        std::string data;
    };
    // Mostly values that a simple text or dword form would lose: a string without its closing
    // zero, one with a zero in the middle, a two-byte DWORD, an empty binary value, a type with no
    // name here, the unnamed default value and a name with quotes and a backslash. Literals with
    // zero bytes carry an explicit length, or they would be cut at the first zero.
    const std::vector<Case> cases = {
        {u"Hebrew", REG_SZ, Wide(u"\u05de\u05e8\u05d9\u05dd \"quoted\" C:\\path")},
        {u"Astral", REG_SZ, Wide(u"\U0001F4D6 book")},
        {u"NoTerminator", REG_SZ, std::string("a\0b\0", 4)},
        {u"NewLine", REG_SZ, Wide(u"one\r\ntwo")},
        {u"EmbeddedZero", REG_SZ, std::string("a\0\0\0b\0\0\0", 8)},
        {u"Empty text", REG_SZ, Wide(u"")},
        {u"Flags", REG_DWORD, std::string("\x40\x00\x14\xd1", 4)},
        {u"ShortDword", REG_DWORD, std::string("\x01\x02", 2)},
        {u"Bookmarks", REG_BINARY, std::string("\x05\x00\x09\x00\x00\x00", 6)},
        {u"EmptyBinary", REG_BINARY, std::string()},
        {u"Wrapped", REG_BINARY, wrapped},
        {u"Odd type", 0x2A, std::string("xyz")},
        {u"", REG_SZ, Wide(u"the default value")},
        {u"Name with \"quotes\" and \\", REG_DWORD, std::string("\x07\x00\x00\x00", 4)},
    };
    HKEY key = CreateProduct();
    for (const Case& c : cases)
        ASSERT_EQ(RegSetValueExW(key, c.name, 0, c.type,
                                 reinterpret_cast<const BYTE*>(c.data.data()), c.data.size()),
                  ERROR_SUCCESS);
    RegCloseKey(key);

    PlatRegistryReset();
    // Capture starts before the key is opened, because the reset store reads the file again from
    // there on and would report a damaged line then.
    testing::internal::CaptureStderr();
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProduct, 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const Case& c : cases) {
        DWORD type = 0;
        // Type and bytes are compared separately: the same bytes stored under another type would
        // be a different value to a program.
        EXPECT_EQ(Query(key, c.name, &type), c.data) << "value " << std::string(c.name, c.name + 3);
        EXPECT_EQ(type, c.type);
    }
    RegCloseKey(key);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a file we wrote must read back clean";

    // What a person opening the file sees.
    std::string text = ReadFile(path_);
    // rfind with position 0 can match only at the very start of the text, so the heading must come
    // first.
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n"), std::string::npos);
    // Text is written as UTF-8, so the four Hebrew letters appear as eight bytes. Quotes and
    // backslashes each get a backslash in front.
    EXPECT_NE(
        text.find("\"Hebrew\"=\"\xd7\x9e\xd7\xa8\xd7\x99\xd7\x9d \\\"quoted\\\" C:\\\\path\"\n"),
        std::string::npos);
    // A dword is written as a number, not in byte order: the bytes 40 00 14 d1 read as little
    // endian give d1140040. The hex form in the next check keeps the order of the bytes.
    EXPECT_NE(text.find("\"Flags\"=dword:d1140040\n"), std::string::npos);
    EXPECT_NE(text.find("\"Bookmarks\"=hex:05,00,09,00,00,00\n"), std::string::npos);
    EXPECT_NE(text.find("@=\"the default value\"\n"), std::string::npos);
    std::istringstream lines(text);
    // The limit counts bytes, not letters, and holds for the wrapped 300-byte value as well.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(RegistryTest, ChangesMadeOutsideAreSeen) {
    HKEY key = CreateProduct();
    SetDword(key, u"FontSize", 12);
    std::string text = ReadFile(path_);
    // 12 is 0c in hex. The text searched for is 14 characters long, six for "dword:" and eight
    // digits, which is the stretch that the replacement takes out.
    size_t at = text.find("dword:0000000c");
    ASSERT_NE(at, std::string::npos);
    // Another copy (or the user) writes the file: a new file, as our writer does.
    text.replace(at, 14, "\"20\"");
    WriteFile(path_ + ".new", text);
    ASSERT_EQ(::rename((path_ + ".new").c_str(), path_.c_str()), 0);
    DWORD type = 0;
    // The handle opened before the change must give the new value and the new type, so an open key
    // may not go on answering from what was read earlier.
    EXPECT_EQ(Query(key, u"FontSize", &type), Wide(u"20"));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

    // A key removed from the file while it is open comes back on the next write.
    WriteFile(path_ + ".new", "Windows Registry Editor Version 5.00\n");
    ASSERT_EQ(::rename((path_ + ".new").c_str(), path_.c_str()), 0);
    EXPECT_EQ(Query(key, u"FontSize"), "<missing>");
    // The handle outlives its key in the file, so this write has to make the key and its parents
    // again. The text expected below has Lesson straight after the key line, which shows that the
    // old FontSize does not come back with it.
    SetDword(key, u"Lesson", 3);
    EXPECT_NE(ReadFile(path_).find(
                  "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n\"Lesson\"=dword:00000003"),
              std::string::npos);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AFailedWriteChangesNothing) {
    HKEY key = CreateProduct();
    SetDword(key, u"Lesson", 5);
    std::string before = ReadFile(path_);
    // The temporary file cannot be made: a folder sits where it would go.
    std::string temp = path_ + ".tmp." + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(temp.c_str(), 0700), 0);
    DWORD seven = 7;
    // Setting succeeds because it changes only memory; the blocked temporary file shows up when
    // the flush tries to save.
    EXPECT_EQ(RegSetValueExW(key, u"Lesson", 0, REG_DWORD, reinterpret_cast<BYTE*>(&seven), 4),
              ERROR_SUCCESS);
    EXPECT_NE(RegFlushKey(key), ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(path_), before);
    // The value was not lost: it still counts and goes out with the next save.
    EXPECT_EQ(Query(key, u"Lesson"), std::string("\x07\x00\x00\x00", 4));
    ::rmdir(temp.c_str());
    // With the folder gone, closing the key saves the value that the failed flush left waiting,
    // without it being set again.
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_NE(ReadFile(path_).find("\"Lesson\"=dword:00000007"), std::string::npos);

    // A folder that cannot be made (a file is in its place) is an error too.
    WriteFile(dir_ + "/plainfile", "x");
    ::setenv("VELMORA_REGISTRY", (dir_ + "/plainfile/registry.reg").c_str(), 1);
    HKEY other = nullptr;
    EXPECT_NE(RegCreateKeyExW(HKEY_CURRENT_USER, kProduct, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &other, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(other, nullptr);
}

// What stands at the settings path, or stops its writing: the start never
// waits (a FIFO would block an open forever), each failed write is told
// once on stderr, the old file or thing stays, and once the cause is gone
// the next write succeeds.
TEST_F(RegistryTest, ObstaclesAreReportedOnceAndNeverWaitedFor) {
    // make puts the obstacle at the path and clear takes it away. Both are plain function
    // pointers, so the lambdas capture nothing and are handed the path. says is the text that must
    // follow the path in the report.
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
        void (*clear)(const std::string& path);
        const char* says;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         [](const std::string& p) { ::unlink(p.c_str()); }, " is not a regular file"},
        {"a folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); },
         [](const std::string& p) { ::rmdir(p.c_str()); }, " is not a regular file"},
        {"a full disk",
         [](const std::string& p) {
             // A limit on file size stands in for the full disk. Its signal is ignored, because by
             // default SIGXFSZ would end the process before the write could return an error.
             WriteFile(p, "Windows Registry Editor Version 5.00\n");
             ::signal(SIGXFSZ, SIG_IGN);
             struct rlimit small {};
             ::getrlimit(RLIMIT_FSIZE, &small);
             small.rlim_cur = 4096;  // room for the report, not for the value
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         [](const std::string&) {
             struct rlimit large {};
             ::getrlimit(RLIMIT_FSIZE, &large);
             // Only the soft limit was lowered, so the process may raise it again to the hard
             // limit without special rights.
             large.rlim_cur = large.rlim_max;
             ::setrlimit(RLIMIT_FSIZE, &large);
             ::signal(SIGXFSZ, SIG_DFL);
         },
         ": File too large"},
    };
    ::mkdir((dir_ + "/config").c_str(), 0700);
    ::mkdir((dir_ + "/config/velmora").c_str(), 0700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store for each case: an obstacle already reported in the case before must not
        // keep this one silent.
        PlatRegistryReset();
        c.make(path_);
        struct stat before {};
        ::lstat(path_.c_str(), &before);
        // 6000 bytes are more than the 4096 allowed even before they are turned into text, so the
        // save must fail under the limit.
        const std::string big(6000, 'x');
        // One whole attempt: create the key, set the value, close. Creating the key may already
        // fail because of the obstacle, and then there is no handle to close. Otherwise the result
        // of the close matters as much as that of the set, since the save happens there.
        auto write = [&] {
            HKEY key = nullptr;
            if (RegCreateKeyExW(HKEY_CURRENT_USER, kProduct, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &key, nullptr) != ERROR_SUCCESS)
                return false;
            const LONG set = RegSetValueExW(key, u"A", 0, REG_BINARY,
                                            reinterpret_cast<const BYTE*>(big.data()), 6000);
            const LONG saved = RegCloseKey(key);  // the value is saved as the key closes
            return set == ERROR_SUCCESS && saved == ERROR_SUCCESS;
        };
        testing::internal::CaptureStderr();
        EXPECT_FALSE(write());
        // The second failure has the same cause and must add nothing to the report captured here.
        EXPECT_FALSE(write());
        const std::string report = testing::internal::GetCapturedStderr();
        // The size limit holds for every file this process writes, so it is lifted before the
        // checks can print anything. The FIFO and the folder must stay until the lstat below has
        // shown that they were not replaced. Clearing this case a second time later does no harm.
        if (std::string(c.what) == "a full disk") c.clear(path_);
        EXPECT_NE(report.find(path_ + c.says), std::string::npos) << report;
        // The search starts just past the first "velmora:", so it finds something only if a second
        // report was printed.
        EXPECT_EQ(report.find("velmora:", report.find("velmora:") + 1), std::string::npos)
            << "told more than once: " << report;
        struct stat after {};
        ASSERT_EQ(::lstat(path_.c_str(), &after), 0);
        // Only the kind of thing is compared: a FIFO must still be a FIFO and a folder a folder
        // after two failed writes.
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        // Only a regular file may be read here; opening the FIFO for reading would wait for a
        // writer that never comes.
        if (S_ISREG(after.st_mode)) {
            // The file holds what the last good write left, whole.
            RegTree tree;
            EXPECT_EQ(RegParse(ReadFile(path_), &tree).bad_lines, 0u);
            EXPECT_EQ(ReadFile(path_).find("\"A\""), std::string::npos);
        }
        // The cause gone, the next write goes through.
        c.clear(path_);  // (the FIFO and the folder go here)
        // Captured only to keep the test's output quiet; the text is thrown away.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(write());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(::lstat(path_.c_str(), &after), 0);
        EXPECT_TRUE(S_ISREG(after.st_mode));
        ::unlink(path_.c_str());
        ::unlink((path_ + ".bad").c_str());
    }
}

TEST_F(RegistryTest, DeletingValuesAndKeys) {
    HKEY key = CreateProduct();
    SetDword(key, u"A", 1);
    EXPECT_EQ(RegDeleteValueW(key, u"a"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, u"a"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // This key still has Velmora below it, and a key with keys below it is not deleted. The subkey
    // can go, as the next line shows.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Quillane"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, kProduct), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProduct, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // The test makes no flush after the deletion, so deleting a key must reach the file without
    // one.
    EXPECT_EQ(ReadFile(path_).find("Velmora"), std::string::npos);
}

TEST(RegistryPathTest, OverrideThenXdgThenHome) {
    struct Case {
        const char *registry, *xdg, *home, *expected;
    } cases[] = {
        {"/x/settings.reg", "/cfg", "/home/ada", "/x/settings.reg"},
        {nullptr, "/cfg", "/home/ada", "/cfg/velmora/registry.reg"},
        {"", "/cfg", "/home/ada", "/cfg/velmora/registry.reg"},
        {nullptr, nullptr, "/home/ada", "/home/ada/.config/velmora/registry.reg"},
        {nullptr, "relative/dir", "/home/ada", "/home/ada/.config/velmora/registry.reg"},
    };
    // A null value has to unset the variable, since setenv takes no null and an empty value is a
    // separate case in the table.
    auto set = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    // Copied into strings before the loop changes the environment, which may invalidate what
    // getenv returned. An empty string stands for "not set" and is unset again at the end.
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    std::string xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    for (const Case& c : cases) {
        set("VELMORA_REGISTRY", c.registry);
        set("XDG_CONFIG_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(PlatRegistryPath(), c.expected);
    }
    ::unsetenv("VELMORA_REGISTRY");
    set("HOME", home.empty() ? nullptr : home.c_str());
    set("XDG_CONFIG_HOME", xdg.empty() ? nullptr : xdg.c_str());
}

// ------------------------------------------------------------ damaged files

struct DamageCase {
    const char* what;
    std::string text;
    // Counted from 1. kHead takes up three lines (heading, blank, key), so the first line after it
    // is 4 and the second is 5.
    size_t line;  // the first damaged line, as reported
    // Value names and raw bytes that must still be readable, before the next save and after it.
    std::vector<std::pair<std::u16string, std::string>> kept;
};

// googletest finds this by its name and argument type and prints the short label. Without it, a
// failing case would be shown as a dump of the object's bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

// The bytes as they lie in memory: on a little endian machine Dword(2) is 02 00 00 00.
std::string Dword(DWORD v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

const char* kHead =
    "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n";

// Each case damages one place and lists what must survive. A damaged value costs only itself,
// while a refused key line also costs the values below it, which is why C is not listed after the
// foreign key or the key that is too deep. A wrapped value cut on its second line is reported at
// the line where it starts.
std::vector<DamageCase> DamageCases() {
    // 9 << 20 is 9,437,184 characters without a line break. The reader must get past them and
    // still find the value on the line after.
    std::string huge_line(9u << 20, 'x');
    // A short number such as dword:2 is fine on a finished line, but dword:0000 at the very end of
    // the file without a line break counts as cut: it may be the first half of a longer number and
    // would wrongly read as 0. Nine digits are refused because a DWORD holds at most eight.
    return {
        {"a line of nonsense",
         std::string(kHead) + "\"A\"=dword:00000001\nthis is not a value\n\"B\"=dword:00000002\n",
         5,
         {{u"A", Dword(1)}, {u"B", Dword(2)}}},
        {"bad hex",
         std::string(kHead) + "\"A\"=hex:01,zz,03\n\"B\"=dword:00000002\n",
         4,
         {{u"B", Dword(2)}}},
        {"hex byte of three digits",
         std::string(kHead) + "\"A\"=hex:012\n\"B\"=dword:2\n",
         4,
         {{u"B", Dword(2)}}},
        {"dword of nine digits",
         std::string(kHead) + "\"B\"=dword:2\n\"A\"=dword:123456789\n",
         5,
         {{u"B", Dword(2)}}},
        {"unknown type",
         std::string(kHead) + "\"A\"=qword:1\n\"B\"=dword:00000002\n",
         4,
         {{u"B", Dword(2)}}},
        {"dword that is text",
         std::string(kHead) + "\"A\"=dword:zz\n\"B\"=dword:00000002\n",
         4,
         {{u"B", Dword(2)}}},
        {"cut in a text value",
         std::string(kHead) + "\"B\"=dword:00000002\n\"A\"=\"Miri",
         5,
         {{u"B", Dword(2)}}},
        {"cut in a key line",
         std::string(kHead) + "\"B\"=dword:00000002\n[HKEY_CURRENT_US",
         5,
         {{u"B", Dword(2)}}},
        {"cut in a wrapped hex value",
         std::string(kHead) + "\"B\"=dword:00000002\n\"A\"=hex:01,02,\\\n  03,\\",
         5,
         {{u"B", Dword(2)}}},
        {"binary junk",
         std::string(kHead) + "\"B\"=dword:00000002\n" +
             std::string("\x00\xff\xfe\x80junk\x01", 9) + "\n\"C\"=hex:07\n",
         5,
         {{u"B", Dword(2)}, {u"C", "\x07"}}},
        {"value before any key",
         "\"Z\"=dword:00000001\n" + std::string(kHead) + "\"B\"=dword:00000002\n",
         1,
         {{u"B", Dword(2)}}},
        {"key outside HKEY_CURRENT_USER",
         std::string(kHead) + "\"B\"=dword:00000002\n[HKEY_LOCAL_MACHINE\\X]\n\"C\"=dword:3\n",
         5,
         {{u"B", Dword(2)}}},
        {"one huge line",
         std::string(kHead) + "\"B\"=dword:00000002\n" + huge_line + "\n\"C\"=dword:3\n",
         5,
         {{u"B", Dword(2)}, {u"C", Dword(3)}}},
        {"cut in a dword at the end of the file",
         std::string(kHead) + "\"B\"=dword:00000002\n\"Lesson\"=dword:0000",
         5,
         {{u"B", Dword(2)}}},
        {"cut in a hex byte at the end of the file",
         std::string(kHead) + "\"B\"=dword:00000002\n\"A\"=hex:01,0",
         5,
         {{u"B", Dword(2)}}},
        {"a key 33 deep",
         std::string(kHead) + "\"B\"=dword:00000002\n[HKEY_CURRENT_USER" +
             [] {
                 std::string deep;
                 // 33 keys below the root, one more than the 32 that are allowed.
                 for (int i = 0; i < 33; ++i) deep += "\\k";
                 return deep;
             }() +
             "]\n\"C\"=dword:3\n",
         5,
         {{u"B", Dword(2)}}},
        {"text after a quoted value",
         std::string(kHead) + "\"A\"=\"x\" y\n\"B\"=dword:2\n",
         4,
         {{u"B", Dword(2)}}},
    };
}

// Joins the store's fixture with a parameter, so each damage case runs as its own test with its
// own scratch folder.
class DamagedFileTest : public RegistryTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, ReadableValuesStayAndTheFileIsKeptAside) {
    const DamageCase& c = GetParam();
    ::mkdir((dir_ + "/config").c_str(), 0700);
    ::mkdir((dir_ + "/config/velmora").c_str(), 0700);
    WriteFile(path_, c.text);

    // Capture begins before the key is opened, since the report may come as soon as the file is
    // read.
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProduct, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    for (const auto& [name, data] : c.kept) EXPECT_EQ(Query(key, name.c_str()), data);
    Query(key, u"B");  // reading again does not report again
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("line " + std::to_string(c.line) + ":"), std::string::npos) << report;
    // The only line break is the last character, so the report is exactly one line. The check
    // above has already shown that it is not empty.
    EXPECT_EQ(report.find('\n'), report.size() - 1) << "reported once: " << report;

    // The next write keeps the damaged file beside the new, clean one.
    SetDword(key, u"New", 9);
    RegCloseKey(key);
    // The copy must equal the original byte for byte, damage included, so that a person can still
    // recover what the reader skipped.
    EXPECT_EQ(ReadFile(path_ + ".bad"), c.text);
    RegTree tree;
    // The new file is parsed directly, past the store, so the checks below see what is on disk and
    // not what the store holds in memory.
    RegParseResult parsed = RegParse(ReadFile(path_), &tree);
    EXPECT_EQ(parsed.bad_lines, 0u);
    // The tree is searched by folded names, so the path and each value name go through RegFold
    // first. Literals such as u"new" below are already in lower case.
    const RegKey* product = tree.Find(RegFold(kProduct));
    ASSERT_NE(product, nullptr);
    for (const auto& [name, data] : c.kept) {
        const RegValue* v = product->FindValue(RegFold(name));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->data, data);
    }
    EXPECT_NE(product->FindValue(u"new"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFileTest, ::testing::ValuesIn(DamageCases()),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, so "bad
                             // hex" becomes bad_hex. Labels must stay different after this change,
                             // because two tests of one suite cannot share a name.
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// A file that cannot be read is not silently replaced: it is kept aside.
TEST_F(RegistryTest, AnUnreadableFileIsKeptAsideBeforeItIsReplaced) {
    std::string folder = dir_ + "/config/velmora";
    ::mkdir((dir_ + "/config").c_str(), 0755);
    ::mkdir(folder.c_str(), 0700);
    std::string text = std::string(kHead) + "\"Lesson\"=dword:00000007\n";
    WriteFile(path_, text);
    ::chmod(path_.c_str(), 0);
    // The rights are dropped in a child, because a process that has given up root cannot take it
    // back and the later tests would run without it.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root reads every file: drop to another user to make this one unreadable.
        if (::getuid() == 0) {
            // The folders change owner too, since the new user must be able to create and rename
            // files in them. The group is dropped before the user: after setuid the process would
            // no longer be allowed to change its group.
            if (::chown(dir_.c_str(), 65534, 65534) ||
                ::chown((dir_ + "/config").c_str(), 65534, 65534) ||
                ::chown(folder.c_str(), 65534, 65534) || ::chown(path_.c_str(), 65534, 65534) ||
                ::setgid(65534) || ::setuid(65534))
                ::_exit(2);
        }
        // The child uses exit codes instead of assertions, so that the parent can report the
        // failure; each code from 2 to 6 names the step that went wrong. _exit also skips the exit
        // handlers that the child inherited from the test program.
        HKEY key = nullptr;
        // To a reader, a file that cannot be opened looks like a store without the key, and the
        // create that follows must still succeed.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kProduct, 0, KEY_READ, &key) != ERROR_FILE_NOT_FOUND)
            ::_exit(3);
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kProduct, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr))
            ::_exit(4);
        DWORD one = 1;
        if (RegSetValueExW(key, u"Flags", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4))
            ::_exit(5);
        if (RegCloseKey(key)) ::_exit(6);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that was killed has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(path_ + ".bad"), text);
    EXPECT_NE(ReadFile(path_).find("\"Flags\"=dword:00000001"), std::string::npos);
}

TEST(RegistryFileTest, ReadsWindowsExportsAndDeletions) {
    // A UTF-16 export with CR LF lines, a deleted value and a deleted key.
    std::u16string wide =
        u"\uFEFFWindows Registry Editor Version "
        u"5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Quillane]\r\n"
        u"\"Israel\"=dword:00000001\r\n\"Gone\"=dword:1\r\n\"Gone\"=-\r\n"
        u"[HKEY_CURRENT_USER\\Software\\Old]\r\n[-HKEY_CURRENT_USER\\Software\\Old]\r\n";
    std::string bytes;
    // Low byte first, which makes this UTF-16 little endian; the mark U+FEFF at the front becomes
    // the bytes FF FE.
    for (char16_t c : wide) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    RegTree tree;
    RegParseResult parsed = RegParse(bytes, &tree);
    EXPECT_EQ(parsed.bad_lines, 0u) << parsed.first_problem << " at " << parsed.first_bad_line;
    const RegKey* maker = tree.Find(u"software\\quillane");
    ASSERT_NE(maker, nullptr);
    ASSERT_NE(maker->FindValue(u"israel"), nullptr);
    // Lines take effect in order: the value is first set to 1 and then removed by the "-" in place
    // of its data.
    EXPECT_EQ(maker->FindValue(u"gone"), nullptr);
    EXPECT_EQ(tree.Find(u"software\\old"), nullptr);
    // Deleting Old leaves its parent in place, even though the file has no line of its own for
    // Software.
    EXPECT_NE(tree.Find(u"software"), nullptr);
}

// ------------------------------------------------------- crash consistency

// The value a writer stores in round n: n, then bytes that depend on n.
std::string Round(uint32_t n) {
    // 96 KB make a write long enough for a kill to land inside it.
    std::string data(96 * 1024, '\0');
    std::memcpy(data.data(), &n, 4);
    // With i = 4, round 1 gives 135 and round 2 gives 266 & 0xFF = 10. Neighbouring rounds differ
    // in every byte after the number, so a file mixed from two of them cannot match either.
    for (size_t i = 4; i < data.size(); ++i) data[i] = static_cast<char>((n * 131 + i) & 0xFF);
    return data;
}

// One round is a full cycle of create, set and close. The key is closed each time, so that every
// round goes out as a save of its own and does not wait in memory for the next.
bool SetRound(uint32_t n) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kProduct, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr))
        return false;
    std::string data = Round(n);
    LONG rc = RegSetValueExW(key, u"Blob", 0, REG_BINARY,
                             reinterpret_cast<const BYTE*>(data.data()), data.size());
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

TEST_F(RegistryTest, AWriterKilledAtAnyInstantLeavesACompleteFile) {
    // Puts a complete file in place first, so that even a child killed before its first save
    // leaves something to check.
    ASSERT_TRUE(SetRound(0));
    // How long one write takes here, so kills land before, inside and after.
    auto start = std::chrono::steady_clock::now();
    for (uint32_t n = 1; n <= 5; ++n) ASSERT_TRUE(SetRound(n));
    auto per_write = (std::chrono::steady_clock::now() - start) / 5;
    // Four times the average write, but at least 200 microseconds: a write of 1000 gives a window
    // of 4000, one of 30 would give 120 and is raised to 200. Kills then spread over several
    // rounds.
    long window_us = std::max<long>(
        200, std::chrono::duration_cast<std::chrono::microseconds>(per_write).count() * 4);

    // The fixed seed repeats the same delays in every run of the test; where in a write they
    // strike still depends on the machine.
    std::mt19937 random(20261218);
    const int kRuns = 150;
    int killed_mid_write = 0;
    // Each run starts 1000 above the one before (100, 1100, 2100), so a stored number shows which
    // run wrote it and is larger than those of earlier runs.
    uint32_t next = 100;
    for (int run = 0; run < kRuns; ++run) {
        uint32_t first = next;
        next += 1000;
        // The child reports finished rounds through this pipe, and what it has written stays
        // readable after it is killed. The parent closes its own writing end after the fork, or
        // the read loop below would never come to an end.
        int pipefd[2];
        ASSERT_EQ(::pipe(pipefd), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipefd[0]);
            // The loop has no end of its own: the child leaves it by the kill, or with code 3 or 4
            // when a save or a report fails.
            for (uint32_t n = first;; ++n) {
                if (!SetRound(n)) ::_exit(3);
                // Only now is round n promised to be on disk.
                if (::write(pipefd[1], &n, 4) != 4) ::_exit(4);
            }
        }
        ::close(pipefd[1]);
        ::usleep(
            static_cast<useconds_t>(std::uniform_int_distribution<long>(0, window_us)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that ended by itself had a failed save or report, so the run proves nothing
        // about kills and the test stops.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed with " << WEXITSTATUS(status);
        uint32_t last_done = 0, n = 0;
        bool any = false;
        // Reads until the pipe is empty and keeps the last number. The child sends each one in a
        // single four-byte write, which a pipe does not split.
        while (::read(pipefd[0], &n, 4) == 4) {
            last_done = n;
            any = true;
        }
        ::close(pipefd[0]);

        RegTree tree;
        std::string text = ReadFile(path_);
        // Parsed into a new tree from the bytes on disk, so nothing the store remembers in this
        // process can hide a torn file.
        RegParseResult parsed = RegParse(text, &tree);
        ASSERT_EQ(parsed.bad_lines, 0u) << "run " << run << ": torn file, " << parsed.first_problem;
        const RegKey* key = tree.Find(RegFold(kProduct));
        ASSERT_NE(key, nullptr);
        const RegValue* blob = key->FindValue(u"blob");
        ASSERT_NE(blob, nullptr);
        uint32_t stored = 0;
        ASSERT_EQ(blob->data.size(), Round(0).size());
        std::memcpy(&stored, blob->data.data(), 4);
        // The value names its own round in its first four bytes. The whole content is built again
        // from that number and compared, which catches a file that parses well but mixes two
        // rounds.
        ASSERT_EQ(blob->data, Round(stored)) << "run " << run;
        // The file holds the last round reported done, or the one after it
        // (renamed but not yet reported); before any report, the old file.
        if (any) {
            // If 105 was the last number reported, the file may hold 105 or 106. Anything lower
            // would be a finished save that was lost.
            EXPECT_TRUE(stored == last_done || stored == last_done + 1)
                << "run " << run << ": " << stored;
        } else {
            // Without a report the child may still have put its first round in place; otherwise
            // the file holds a round from before, which has a smaller number.
            EXPECT_LE(stored, first) << "run " << run;
        }
        // The temporary file carries the process id of its writer. If the child's is still there,
        // the kill came after it was made and before it was renamed. The count is only printed and
        // recorded, since it depends on timing.
        std::string temp = path_ + ".tmp." + std::to_string(child);
        if (Exists(temp)) ++killed_mid_write;
    }
    std::printf(
        "[ crash ] %d runs, kill delay 0-%ld us, %d killed between temporary file and rename\n",
        kRuns, window_us, killed_mid_write);
    RecordProperty("killed_mid_write", killed_mid_write);

    // Leftover temporary files go away with the next write.
    PlatRegistryReset();
    // The files left behind carry the ids of dead children, so this save has to clear away
    // temporary files that are not its own.
    ASSERT_TRUE(SetRound(1));
    DIR* folder = ::opendir((dir_ + "/config/velmora").c_str());
    ASSERT_NE(folder, nullptr);
    while (struct dirent* entry = ::readdir(folder))
        EXPECT_EQ(std::strstr(entry->d_name, ".tmp."), nullptr) << entry->d_name;
    ::closedir(folder);
}

}  // namespace
