// SPDX-License-Identifier: MIT
// Internal to platform/user/: the window manager's records shared by its
// files (windows, queue, painting, dialogs, controls, menus, bars).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/windows.h"
#include "platform/gdi/surface.h"

struct Backend;
struct BackendEvent;

namespace wm {

// Per-control state (edit text, list items, ...). Each control file derives
// its own record; the window owns it.
struct ControlState {
    virtual ~ControlState() = default;
};

struct WindowClass {
    std::u16string name;
    WNDPROC proc = nullptr;
    UINT style = 0;
    HBRUSH background = nullptr;
    HICON icon = nullptr;
    HINSTANCE instance = nullptr;
    int wndExtra = 0;
};

// Non-client parts a top-level window can show (Pocket PC look).
enum class Placement {
    Free,        // where the program put it
    WorkArea,    // CW_USEDEFAULT: below the taskbar to the bottom of the screen
    FullScreen,  // a dialog sized by SHInitDialog to the whole screen
    Centered,    // DS_CENTER dialogs and message boxes
    BottomBar,   // the menu bar along the bottom of the screen
};

// Top-level windows the desktop may show as windows of their own, beside
// the frame (popups.cpp).
enum class ApartKind { None, Menu, DropDownMenu, Tooltip, Dialog };

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    Window* parent = nullptr;       // WS_CHILD windows
    Window* owner = nullptr;        // top-level windows owned by another one
    std::vector<Window*> children;  // back to front
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    HINSTANCE instance = nullptr;
    RECT rect{};  // top-level: screen pixels; child: parent's client pixels
    std::u16string text;
    // Top-level: what the desktop's title names before `text` (the
    // document shown), empty for none.
    std::u16string titleDocument;
    LONG_PTR userData = 0;
    std::vector<LONG_PTR> extra;
    HFONT font = nullptr;
    HFONT ownedFont = nullptr;  // the dialog font made from the template
    HMENU menu = nullptr;       // a menu the window shows (the bars)
    Placement placement = Placement::Free;
    bool destroying = false;

    // Dialogs
    bool isDialog = false;
    DLGPROC dlgProc = nullptr;
    LONG_PTR msgResult = 0;
    LONG_PTR dlgUser = 0;
    bool ended = false;
    INT_PTR endResult = 0;
    bool doneButton = false;  // SHInitDialog's Done ("ok") in the caption
    HWND lastFocus = nullptr;
    int baseX = 0, baseY = 0;  // dialog base units

    // Painting
    RECT update{};  // client pixels; empty when valid
    bool erase = false;
    bool ncDirty = true;
    bool redraw = true;    // WM_SETREDRAW
    std::vector<HDC> dcs;  // contexts handed out by GetDC / BeginPaint

    // The window scroll bar (WS_VSCROLL)
    SCROLLINFO vscroll{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
    bool thumbTracking = false;
    int trackPos = 0;

    int wheelRest = 0;  // a wheel turn not yet scrolled, in 1/120 lines

    std::unique_ptr<PlatSurface> surface;  // top-level windows only
    std::unique_ptr<ControlState> control;
    // Shown by the backend as a desktop window of its own, not composed
    // into the frame.
    ApartKind apart = ApartKind::None;
    SIZE content{};  // a dialog apart: its own size, before it covered the reader
};

// ---- windows (window.cpp) ----
Window* FromHandle(HWND handle);  // null for unknown, destroyed and remote handles
Window* TopLevelOf(Window* w);
bool IsTopLevel(const Window* w);
bool IsVisibleDeep(const Window* w);  // the window and all its parents are visible
// Top-level windows back to front.
const std::vector<Window*>& ZOrder();
void BringToTop(Window* w);
Window* ActiveWindow();
void Activate(Window* w, UINT how);
// Whether the desktop has given the program's window the keyboard focus
// (true until the backend says otherwise): only then is the active window
// the foreground window.
void SetDesktopFocus(bool focused);
bool DesktopFocused();
Window* FocusWindow();
// Client rectangle in the window's own pixels relative to its window rect.
RECT ClientInWindow(const Window* w);
// Client rectangle of w in its top-level surface's pixels.
RECT ClientInSurface(const Window* w);
// Window rectangle of w in its top-level surface's pixels.
RECT WindowInSurface(const Window* w);
// Screen rectangle of the whole window.
RECT ScreenRect(const Window* w);
int CaptionHeight(const Window* w);
// The taskbar, the menu bar, drop-down menus and tooltips: never activated.
bool IsShellWindow(const Window* w);
bool HasCaptionOk(const Window* w);
RECT CaptionOkRect(const Window* w);  // in window pixels
RECT VScrollRect(const Window* w);    // in window pixels; empty without WS_VSCROLL
void SetWindowRectInternal(Window* w, const RECT& r, bool repaint, bool sendSize);
Window* ChildAt(Window* top, POINT screen, bool forInput);
void DestroyAll();
int ScreenWidth();
int ScreenHeight();
int TaskbarHeight();  // 0 while the taskbar is hidden
RECT WorkArea();
void ApplyPlacement(Window* w);
void ScreenResized(int width, int height);
// Registers the built-in classes once.
void RegisterBuiltinClasses();
std::shared_ptr<WindowClass> FindClass(LPCWSTR name);

// The next "#32770" window created becomes a dialog with this procedure.
struct DialogInit {
    DLGPROC proc;
};
extern DialogInit* g_dialogInit;

// ---- queue (queue.cpp) ----
void EnsureStarted();
Backend* CurrentBackend();
Backend* BackendIfAny();  // the backend in use, without starting one
void SetBackend(Backend* backend);
// Runs a nested message loop until `done` says stop or WM_QUIT arrives
// (then WM_QUIT is posted again and false is returned). Keys for `dialog`
// go through its dialog keyboard handling first.
bool RunModalLoop(HWND dialog, const std::function<bool()>& done);
// Runs a created dialog modally: the owner (or, without one, every window)
// is disabled until the dialog ends. Returns its result (IDCANCEL when it
// went without one).
INT_PTR RunModal(HWND dialog, HWND ownerHandle);
DWORD Now();
bool Quitting();
void SetScreenSize(int width, int height);
// Device pixels a logical unit on the screen (the backend's scale): every
// top-level surface and the composed screen hold device pixels; window
// rectangles, messages and metrics stay in logical units.
void SetScreenScale(double scale);
double ScreenScale();
// The screen's size in logical units.
SIZE ScreenSize();
// Destroys every window and lets go of the backend (it is not destroyed).
void DetachBackend(Backend* backend);
void ResetQueue();
void KillWindowTimers(HWND window);
// The composed screen (last frame built for the backend), in device pixels.
const PlatSurface& Screen();
void ComposeAndPresent();

// ---- popups apart from the frame (popups.cpp) ----
// Where a popup may lie, in screen pixels: the desktop's work
// area around the frame when the backend shows popups as windows of their
// own (then *apart is true), else the screen itself.
RECT PopupArea(bool* apart);
// Hands the popups shown apart to the backend: new ones, moved ones and
// what was drawn into them; those hidden or gone are taken away.
void PresentApart();
// The next PresentApart shows every popup whole (the colour map changed).
void ShowApartAgain();
// Where a dialog shown apart of `size` goes: centred on `over` (the part of the
// frame that shows on the desktop), kept in the desktop's work area.
RECT PlaceDialogApart(SIZE size, const RECT& over);

// ---- the modal lock (modal.cpp) ----
// A modal dialog's loop begins and ends; loops nest.
void BeginModal(HWND dialog);
void EndModal(HWND dialog);
// The dialog of the innermost modal loop running, or null.
Window* InnermostModal();
// Whether input (clicks, keys, wheel) may reach `w` now: any window with
// no modal loop running, else only the innermost modal dialog and what it
// owns.
bool TakesInput(Window* w);
void ResetModal();

// ---- the keyboard (keyboard.cpp) ----
// WM_KEYDOWN's lParam carries the modifiers held (kKeyMod*) from this bit.
constexpr int kKeyModShiftInParam = 25;
LPARAM KeyParam(int mods);
// Takes the key events that are not keys of a window: modifiers alone, F10
// and Alt alone (they open the bar's menu). False for the others.
bool KeyboardTakes(const BackendEvent& ev);
void ResetKeyboard();

// ---- the wheel (wheel.cpp) ----
// Posts a backend's wheel turn to `target` (the window under the pointer).
void PostWheel(Window* target, const BackendEvent& ev);
// Lines a WM_MOUSEWHEEL scrolls `w` (> 0 toward the end), keeping the part
// of a turn that makes no whole line for the next one.
int WheelLines(Window* w, WPARAM wParam);

// ---- painting (paint.cpp) ----
void InvalidateWindow(Window* w, const RECT* clientRect, bool erase, bool children);
void DrawNonClient(Window* w);
void ReleaseWindowDCs(Window* w);
void UpdateWindowDCs(Window* w);  // the window or an ancestor moved or was resized
Window* FindWindowToPaint();
HDC ScratchDC();  // a context for measuring text
// Solid fills and one-pixel frames in a colour, without a brush to keep.
void FillSolid(HDC dc, const RECT& r, COLORREF colour);
void FrameSolid(HDC dc, const RECT& r, COLORREF colour);
// BeginPaint for a control: returns its client rectangle in `client`,
// already filled white (or with `background`).
HDC BeginControlPaint(Window* w, PAINTSTRUCT* ps, RECT* client);
HDC BeginControlPaint(Window* w, PAINTSTRUCT* ps, RECT* client, COLORREF background);
// WM_GETTEXT's answer: copies `text` into the caller's buffer of `size`
// units (lParam), cut to fit with a terminator; returns the units copied.
LRESULT CopyTextOut(const std::u16string& text, WPARAM size, LPARAM buffer);
// The client point a mouse message carries (signed, as for a capture).
inline POINT PointFromLParam(LPARAM lParam) {
    return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}
void EnsureSurface(Window* top);

// ---- scroll bar (scrollbar.cpp) ----
bool ScrollBarMouseDown(Window* w, POINT inWindow);
void ScrollBarMouseMove(Window* w, POINT inWindow);
void ScrollBarMouseUp(Window* w, POINT inWindow);
void DrawScrollBar(Window* w, HDC windowDC);
// Repeats the request of an arrow or page area held down; true when one
// was posted. ScrollRepeatWait: milliseconds to the next one, -1 for none.
bool ScrollRepeatDue();
int ScrollRepeatWait();

// ---- dialogs (dialog.cpp) ----
LRESULT DialogWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void EndAllDialogs();
HFONT SystemFont();
void BaseUnitsOf(HFONT font, int* baseX, int* baseY);
bool DialogKey(Window* dialog, MSG* msg);

// ---- controls (controls.cpp, edit.cpp, listbox.cpp) ----
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
bool IsTransparentForInput(const Window* w);

// ---- menus and bars (menu.cpp, bars.cpp) ----
LRESULT MenuBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CommandBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT PopupMenuProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TaskbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TooltipProc(HWND, UINT, WPARAM, LPARAM);
Window* Taskbar();
void TaskbarTitleChanged();
// The desktop draws a title bar (true) or not: the taskbar strip is left
// out while it does (desktoptitle.cpp).
void SetDesktopTitle(bool drawn);
// The program shows (true) or hides the taskbar strip (SHFullScreen).
void SetTaskbarWanted(bool shown);
void ResetDesktopTitle();
// Night dialogs (nightdialogs.cpp): whether a window's surface is shown
// through the night colour map, and the map applied to a row of pixels.
bool NightMapped(const Window* w);
// The part of a window that is not mapped whole which is (its scroll bar),
// in window pixels; empty when none.
RECT NightMappedPart(const Window* w);
void MapNightRow(uint32_t* pixels, int count);
// The next frame is composed whole (the colour map changed).
void ComposeAllAgain();
// Runs `menu` at the screen point (dropped from a bar's button, or opened
// in place); returns the chosen command or 0.
enum class MenuOpening { InPlace, DropDown };
UINT TrackMenu(HMENU menu, int x, int y, bool alignBottom, HWND owner, MenuOpening opening);
// The bar showing the menu of top-level window `top`, or null.
HWND MenuBarFor(Window* top);
// Whether the screen point is on the input-panel button of a menu bar: it
// is the system's and stays usable under a modal dialog (the search dialog
// offers it for typing).
bool SipButtonAt(Window* bar, POINT screen);
// Whether a menu button of `bar` is named by a letter of `key`, a virtual
// key (Alt+letter).
bool BarNamesMenu(HWND bar, UINT key);
// The next drop-down opens with its first item marked (opened by a key).
void MarkFirstItemOfNextMenu();
// The bar whose buttons have the keys (after F6), or null; giving the
// keys back. BarTakesKey: whether a key pressed goes to the bar's buttons
// (F6 takes the keys there; F10, Alt and keys with modifiers give them back
// first and then do what they always do).
HWND KeyBar();
void LeaveBarKeys();
bool BarTakesKey(const BackendEvent& ev);

// ---- shell (shell.cpp) ----
void SetTextInput(bool on);
bool TextInputRequested();
void EditFocusChanged(bool focused);
void SetSipButton(bool shown);
bool SipButtonShown();
HWND TrackingPopup();  // the drop-down being run, or null

// ---- resources ----
// A reader over little-endian resource bytes (dialog and menu templates)
// that never reads past the end: a read beyond it gives 0 and sets `bad`.
struct TemplateReader {
    const BYTE* base;
    size_t size;
    size_t pos = 0;
    bool bad = false;
    WORD Word() {
        if (pos + 2 > size) {
            bad = true;
            pos = size;
            return 0;
        }
        WORD v = static_cast<WORD>(base[pos] | (base[pos + 1] << 8));
        pos += 2;
        return v;
    }
    DWORD Dword() {
        DWORD lo = Word();
        return lo | (static_cast<DWORD>(Word()) << 16);
    }
    void AlignDword() { pos = (pos + 3) & ~static_cast<size_t>(3); }
    // A 0-terminated UTF-16 string whose first unit has been read.
    std::u16string String(WORD first) {
        std::u16string s;
        for (WORD c = first; c != 0 && !bad; c = Word()) s.push_back(static_cast<char16_t>(c));
        return s;
    }
    std::u16string String() { return String(Word()); }
    // A string, an ordinal (0xFFFF, id) or nothing (0x0000).
    void SzOrOrd(std::u16string* text, int* ordinal) {
        if (ordinal) *ordinal = -1;
        WORD first = Word();
        if (first == 0xFFFF) {
            WORD id = Word();
            if (ordinal) *ordinal = id;
            return;
        }
        std::u16string s = String(first);
        if (text) *text = s;
    }
};

// ---- text ----
size_t Length16(LPCWSTR s);
std::u16string ToLower16(const std::u16string& s);

// Colours of the Pocket PC look.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 156);  // taskbar, selection
constexpr COLORREF kLightGray = RGB(212, 208, 200);
constexpr COLORREF kGray = RGB(128, 128, 128);
constexpr COLORREF kCaptionLine = RGB(0, 0, 156);

// Sizes in pixels.
constexpr int kCaptionHeight = 26;
constexpr int kTaskbarHeight = 26;
constexpr int kMenuBarHeight = 26;
constexpr int kScrollWidth = 16;

// Internal messages.
constexpr UINT kMsgMouseLeave = 0x02A3;  // the pointer left the window

}  // namespace wm
