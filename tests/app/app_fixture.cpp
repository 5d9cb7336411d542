// SPDX-License-Identifier: MIT
// The fixture that runs the whole program headless with its own settings.
#include "tests/app/app_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/appstate.h"
#include "app/comfort.h"
#include "app/marks.h"
#include "app/settings.h"
#include "app/stop.h"
#include "index/chooser.h"
#include "platform/backend/headless/headless.h"
#include "platform/backend/start.h"
#include "platform/res/restable.h"
#include "platform/sys/sys.h"
#include "platform/user/controlviews.h"
#include "platform/user/hooks.h"
#include "platform/user/wm.h"
#include "search/options.h"
#include "shell/app.h"
#include "shell/mainwnd.h"
#include "shell/session.h"

// The out-of-memory test asks for a block no allocator can give; under
// AddressSanitizer malloc must then return none, as the C library's does.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace apptest {

namespace {

// MessageHook is static and gets no object, so it finds the running test through this pointer. It
// is set from SetUp to TearDown and null otherwise.
AppTest* current = nullptr;

// Opens `key`, or the product key when it is null, and creates it if missing, so settings can be
// stored before the program has ever run. The caller closes the handle; null means failure.
HKEY OpenKey(const char16_t* key) {
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key ? key : kProductKey, 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return k;
}

// Tests in one process share these globals, so both SetUp and TearDown clear them: one test's
// choices must not leak into the next.
void ResetProgramWideRecords() {
    memset(&AppState, 0, sizeof AppState);
    FullScreen = 0;
    IgnoreActivate = 0;
    AllowSipInHebrewSearch = 1;
    TaskbarWindow = nullptr;
    ResetSettingsState();
    ResetComfortSettings();
    ResetMarksSettings();
    SearchOptions = SearchOptionsRecord{};
    ChooseSectionRecord = {};
}

}  // namespace

void AppTest::SetUp() {
    // mkdtemp writes the folder's real name over the six X's, so this has to be a writable array,
    // and both paths below are built from the result.
    char pattern[] = "/tmp/velmora-app-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    registryPath = std::string(pattern) + "/registry.reg";
    setenv("VELMORA_REGISTRY", registryPath.c_str(), 1);
    // Its own runtime folder: copies in other test processes stay apart.
    const std::string runtime = std::string(pattern) + "/runtime";
    // The XDG rules ask for a runtime folder that its owner alone can enter, hence mode 0700.
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    PlatRegistryReset();
    unsetenv("VELMORA_OS_VERSION");
    ResetProgramWideRecords();
    VelmoraRegisterBuiltinResources();
    current = this;
    PlatSetMessageBoxHook(&AppTest::MessageHook);
}

void AppTest::TearDown() {
    PlatSetMessageBoxHook(nullptr);
    current = nullptr;
    ResetProgramWideRecords();
    UnregisterClassW(kMainWindowName, GetModuleHandleW(nullptr));
    // Cuts the file name off: "/tmp/velmora-app-ab12CD/registry.reg" leaves
    // "/tmp/velmora-app-ab12CD", which also holds the runtime folder.
    std::string dir = registryPath.substr(0, registryPath.rfind('/'));
    std::string command = "rm -rf '" + dir + "'";
    if (system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
}

// Records the message and answers at once with the test's messageAnswer, as if that button had
// been pressed. Null strings are kept as empty ones.
int AppTest::MessageHook(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    if (!current) return IDOK;
    current->messages.push_back({text ? text : u"", caption ? caption : u"", type});
    return current->messageAnswer;
}

void AppTest::Step(std::function<void()> step) {
    if (!running_) {
        steps_.push_back(std::move(step));
        return;
    }
    // Added by a running step: it runs next, before the steps still waiting.
    ScriptStep call;
    call.kind = ScriptStep::Kind::Call;
    // Wrapped in RunStep like the queued steps, so it is counted and gets the same check for a
    // program that has gone.
    call.call = [this, step = std::move(step)] { RunStep(step); };
    PlatHeadlessAddStepNext(call);
}

void AppTest::RunStep(const std::function<void()>& step) {
    // Counted before the check below, so a skipped step still counts. Run's test at the end thus
    // asks whether the steps were reached, not whether their bodies ran.
    ++stepsRun_;
    // A step may find the program gone (it ended early); it is then skipped.
    if (!AppState.mainWindow || !IsWindow(AppState.mainWindow)) return;
    step();
}

// Hands the queued steps to the backend, then blocks in AppMain while its message loop runs them.
// Gives -1, with the steps still queued, if the backend does not start.
int AppTest::Run(const char16_t* commandLine) {
    BackendOptions options;
    options.scale = scale;
    std::string error;
    if (!PlatStartBackend("headless", options, &error)) {
        ADD_FAILURE() << "headless backend: " << error;
        return -1;
    }
    PlatClipboardReset();
    const size_t queued = steps_.size();
    stepsRun_ = 0;
    // Each step is captured by value because steps_ is emptied before AppMain gets to run any of
    // them.
    for (auto& step : steps_) PlatHeadlessAddCall([this, step] { RunStep(step); });
    steps_.clear();
    // While this is set, Step passes new steps straight to the backend instead of queueing them
    // for a later run.
    running_ = true;
    int code = AppMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOW);
    running_ = false;
    if (afterExit) afterExit();
    // Cleared so that a second Run in the same test does not repeat it.
    afterExit = nullptr;
    // At least, not equal: two queued steps, one of which adds another, make three runs.
    EXPECT_GE(stepsRun_, queued) << "the program ended before every step ran";
    EXPECT_EQ(PlatStopBackend(), 0);
    PlatHeadlessReset();
    // The next run starts from a freshly loaded program.
    FullScreen = 0;
    IgnoreActivate = 0;
    AllowSipInHebrewSearch = 1;
    TaskbarWindow = nullptr;
    PlatSetMessageBoxHook(&AppTest::MessageHook);
    return code;
}

void AppTest::StoreNumber(const char16_t* name, uint32_t value, const char16_t* key) {
    HKEY k = OpenKey(key);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
              ERROR_SUCCESS);
    RegCloseKey(k);
}

void AppTest::StoreText(const char16_t* name, const std::u16string& text, const char16_t* key) {
    HKEY k = OpenKey(key);
    ASSERT_NE(k, nullptr);
    // The size is in bytes and includes the closing null: "DejaVu Sans" has 11 characters, so (11
    // + 1) * 2 = 24.
    EXPECT_EQ(RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(k);
}

void AppTest::StoreBytes(const char16_t* name, const std::vector<uint8_t>& bytes) {
    HKEY k = OpenKey(nullptr);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(
        RegSetValueExW(k, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())),
        ERROR_SUCCESS);
    RegCloseKey(k);
}

// A missing key or value gives an empty vector and leaves `*type` untouched. The key is opened,
// not created, so reading adds nothing to the settings.
std::vector<uint8_t> AppTest::StoredBytes(const char16_t* name, DWORD* type) {
    std::vector<uint8_t> out;
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &k) != ERROR_SUCCESS) return out;
    DWORD t = 0, size = 0;
    // The first query passes no buffer and learns the size; the second fetches the data.
    if (RegQueryValueExW(k, name, nullptr, &t, nullptr, &size) == ERROR_SUCCESS) {
        out.resize(size);
        if (RegQueryValueExW(k, name, nullptr, &t, out.data(), &size) != ERROR_SUCCESS) out.clear();
        out.resize(size);
        if (type) *type = t;
    }
    RegCloseKey(k);
    return out;
}

// Asks for the value without its data, so an empty value still counts as present, which
// StoredBytes alone could not tell.
bool AppTest::HasValue(const char16_t* name) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    DWORD t = 0, size = 0;
    bool found = RegQueryValueExW(k, name, nullptr, &t, nullptr, &size) == ERROR_SUCCESS;
    RegCloseKey(k);
    return found;
}

uint32_t AppTest::StoredNumber(const char16_t* name) {
    // Stays 0 when the value is missing, so the check below fails the test instead of passing off
    // a missing value as a stored 0.
    DWORD type = 0;
    std::vector<uint8_t> bytes = StoredBytes(name, &type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << "value is not a number";
    uint32_t v = 0;
    if (bytes.size() == 4) memcpy(&v, bytes.data(), 4);
    return v;
}

std::u16string AppTest::StoredText(const char16_t* name) {
    std::vector<uint8_t> bytes = StoredBytes(name);
    // Whole UTF-16 units, so an odd last byte is dropped. 24 stored bytes give 12 units, and 11
    // once the closing null is stripped below.
    std::u16string s(bytes.size() / 2, u'\0');
    if (!s.empty()) memcpy(s.data(), bytes.data(), s.size() * 2);
    while (!s.empty() && s.back() == 0) s.pop_back();
    return s;
}

std::string AppTest::RegistryFileText() {
    std::ifstream in(registryPath);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

HWND AppTest::MainWindow() { return AppState.mainWindow; }

// Posted, not sent: the program handles it after the current step has returned, so its effect is
// to be checked in the next step. The same holds for Command, Tap and ScrollBar.
void AppTest::Key(int vk) {
    PostMessageW(AppState.mainWindow, WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
}

void AppTest::Command(int command) {
    PostMessageW(AppState.mainWindow, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

void AppTest::Tap(int x, int y) {
    // The 1 is MK_LBUTTON, the button held down; the release carries 0. The point is in client
    // coordinates.
    PostMessageW(AppState.mainWindow, WM_LBUTTONDOWN, 1, MAKELPARAM(x, y));
    PostMessageW(AppState.mainWindow, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

bool AppTest::OpenMenuItemPoint(UINT command, POINT* at) {
    HWND popup = wm::TrackingPopup();
    HMENU menu = nullptr;
    int hot = -1;
    std::vector<RECT> rows;
    if (!popup || !wm::InspectPopup(popup, &menu, &hot, &rows)) return false;
    RECT shown{};
    GetClientRect(popup, &shown);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Row i of the layout is taken as item i of the menu.
        if (GetMenuItemID(menu, static_cast<int>(i)) != command) continue;
        const RECT& r = rows[i];
        // A row that is even partly cut off is refused.
        if (r.top < shown.top || r.bottom > shown.bottom) return false;
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // The rows are in the popup's client coordinates, while callers want a point on the
        // screen.
        ClientToScreen(popup, &p);
        *at = p;
        return true;
    }
    return false;
}

void AppTest::ScrollBar(int code, int position) {
    // The code goes in the low word and the position in the high word, which leaves 16 bits for
    // the position.
    PostMessageW(AppState.mainWindow, WM_VSCROLL, MAKEWPARAM(code, position), 0);
}

COLORREF AppTest::ScreenPixel(int x, int y) {
    HDC dc = GetDC(AppState.mainWindow);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(AppState.mainWindow, dc);
    return c;
}

}  // namespace apptest
