// SPDX-License-Identifier: MIT
// Internal to the platform layer: the narrow interface to the outside
// world. A backend presents composed frames and delivers input; the window
// manager (platform/user/) turns its events into window messages.
//
// Backends are chosen at start from the table in backend.cpp (`--backend
// NAME`, or VELMORA_BACKEND); their names, the help text about them and
// the defaults come from that table alone. Slots a backend leaves null get
// working defaults from PlatFillBackendDefaults, so callers never test for
// null.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PlatSurface;

enum class BackendEventType {
    None,
    MouseDown,  // x, y in screen pixels (left button or a touch)
    MouseUp,
    MouseMove,    // buttons: 1 while the left button is held
    KeyDown,      // vk: the virtual key (VK_*); mods: the modifiers held
    KeyUp,        // vk: a key let go (backends report at least VK_MENU)
    Text,         // text: UTF-8 of typed characters (WM_CHAR)
    Resize,       // width, height: new screen size in pixels
    Close,        // the window's close button
    Help,         // F1 / the help key
    Quit,         // the backend is going away (SIGTERM is handled elsewhere)
    Command,      // command: a command id for the foreground window (WM_COMMAND)
    FocusIn,      // the desktop gave the program's window the keyboard focus
    FocusOut,     // another desktop window took it
    Wheel,        // x, y: the pointer; wheelX, wheelY: the turn in 1/120 notches
                  // (wheelY > 0 away from the user, wheelX > 0 to the right); mods
    Decorations,  // x: 1 while the desktop draws the window's title bar, 0 when not
    // A key pressed or let go as the desktop reports it, before the events
    // that say what it means (KeyDown, Text, Help): key holds it. Listeners
    // that see every key (a screen reader, through the accessibility
    // bridge) may take it, and then those events are dropped.
    RawKey,
    // A button other than the left one went down or up: x, y the pointer in
    // screen pixels, button which one.
    ButtonDown,
    ButtonUp,
    PointerLeft,  // the pointer left the window (it may come back as MouseMove)
};

// The Command a dialog's close button sends (IDCANCEL).
constexpr int kBackendCommandCancel = 2;

// The buttons of BackendEventType::ButtonDown and ButtonUp.
enum class BackendButton { Unset, Right, Back, Forward };

// The desktop's own record of a key (BackendEventType::RawKey).
struct BackendRawKey {
    bool pressed = true;
    unsigned keysym = 0;  // the desktop's symbol for the key (X11 keysyms)
    int keycode = 0;      // the hardware code
    unsigned state = 0;   // the desktop's modifier mask
    unsigned time = 0;    // the desktop's timestamp, in milliseconds
    std::string text;     // UTF-8 of what the key types, or empty
};

// Modifiers held with a key or a wheel turn (BackendEvent::mods).
enum : int { kKeyModShift = 1, kKeyModCtrl = 2, kKeyModAlt = 4 };

struct BackendEvent {
    BackendEventType type = BackendEventType::None;
    int x = 0, y = 0;
    int buttons = 0;
    BackendButton button = BackendButton::Unset;
    int vk = 0;
    int mods = 0;
    int wheelX = 0, wheelY = 0;
    int width = 0, height = 0;
    int command = 0;
    std::string text;
    BackendRawKey key;
};

// A rectangle of the screen in pixels: x, y of its top-left corner.
struct BackendRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a desktop window lies and in which state: the top-left corner of
// its frame (the window manager's border included) in device pixels of
// the desktop, and whether it is maximised or covers the screen.
struct BackendPlacement {
    bool known = false;  // false: no position (a backend without one, or none stored)
    int x = 0, y = 0;
    bool maximized = false;
    bool fullScreen = false;
};

// A top-level window of the program that the desktop shows as a window of
// its own beside the frame (a menu, a tool tip, a dialog), instead of
// inside it.
// A menu opened in place (a context menu), one dropped from a bar's button,
// a tool tip, a dialog or message box (a modal window over the frame, with
// a title of its own; its close button comes as the Command IDCANCEL).
enum class BackendPopupKind { Menu, DropDownMenu, Tooltip, Dialog };

struct BackendPopup {
    uintptr_t id = 0;  // the program's name for it, the same from show to hide
    BackendPopupKind kind = BackendPopupKind::Menu;
    // Where it lies in frame pixels from the frame's top-left corner; it
    // may lie outside the frame (a menu taller than the window).
    BackendRect place;
    std::string title;  // a dialog's, UTF-8
};

struct Backend {
    const char* name;
    void* impl;  // the backend's own state

    // Shows a composed frame (the whole screen, width x height), often the
    // same as the last one. The frame stays as it is until the next present
    // (or until the backend is detached), so a backend may keep a reference
    // to it instead of a copy.
    void (*present)(Backend* self, const PlatSurface& frame);
    // The same frame with only `rects` (count of them, inside the frame)
    // changed since the last present; the rest of the screen is as the
    // last present left it. Null: the whole frame goes to present; a
    // backend with only this slot gets a present of one rectangle, the
    // whole frame.
    void (*present_rects)(Backend* self, const PlatSurface& frame, const BackendRect* rects,
                          int count);
    // Waits up to timeout_ms (-1: forever) for an event; false on timeout.
    bool (*wait_event)(Backend* self, BackendEvent* ev, int timeout_ms);
    // The desktop clipboard: text as UTF-8; Rich Text as its bytes.
    void (*set_clipboard)(Backend* self, const std::string* utf8_text, const std::string* rtf);
    bool (*get_clipboard_text)(Backend* self, std::string* utf8_text);
    // Text input (the on-screen keyboard on a phone) on or off.
    void (*set_text_input)(Backend* self, bool on);
    void (*set_fullscreen)(Backend* self, bool on);
    void (*set_title)(Backend* self, const char* utf8_title);
    // Brings the window to the front and gives it the keyboard focus; the
    // desktop's answer comes as FocusIn.
    void (*raise)(Backend* self);
    // Where the screen's top left corner lies on the desktop, and how many
    // desktop pixels one screen pixel takes, rounded (for assistive
    // technologies, which place what they show in desktop pixels;
    // frame_scale gives the exact scale).
    void (*desktop_place)(Backend* self, int* x, int* y, int* scale);
    void (*destroy)(Backend* self);
    // The screen size the backend settled on (unscaled pixels), when it
    // chose one itself (a desktop window sized from the work area); the
    // default leaves the options' size.
    void (*screen_size)(Backend* self, int* width, int* height);
    // The window's placement now (the default: not known).
    void (*placement)(Backend* self, BackendPlacement* place);
    // Narrows *area (screen pixels from the screen's top-left corner; the
    // caller passes the whole screen) to the part that shows on the
    // desktop's work area now, so that a message box can be placed where it
    // is seen; width 0 when none of it does. The default leaves it.
    void (*visible_area)(Backend* self, BackendRect* area);
    // Memory the compositor may compose the frame into, so that present
    // shows it without a copy of its own (the window's image): width x
    // height pixels, one row after another. *fresh says that it holds no
    // frame yet (it is new, or other memory than the last call's). Null
    // (the default) when the backend has none for that size: the frame is
    // then composed into the compositor's memory. Asked before every
    // compose; a frame composed there reaches present with no pixels.
    uint32_t* (*screen_memory)(Backend* self, int width, int height, bool* fresh);

    // Popups as windows of their own. popup_area gives the desktop's work
    // area in frame pixels from the frame's top-left corner, where a popup
    // may lie; false (the default) when the backend shows none, and the
    // window manager then composes menus and tool tips into the frame.
    // Pointer events over a popup come in the same frame pixels as those
    // over the frame (outside it, they lie outside the frame).
    bool (*popup_area)(Backend* self, BackendRect* area);
    // Shows popup `popup.id` at its place with `pixels` (its device pixels
    // at frame_scale; made the first time, moved or resized as the place
    // says), `rects` of them changed since the last show (count 0: all). A menu takes the
    // desktop's pointer and keyboard while it is up, so that a click
    // anywhere else reaches the program (and closes it).
    void (*popup_show)(Backend* self, const BackendPopup& popup, const PlatSurface& pixels,
                       const BackendRect* rects, int count);
    // Takes popup `id` off the desktop for good.
    void (*popup_hide)(Backend* self, uintptr_t id);
    // Device pixels one screen pixel takes (the default: 1). The frames it
    // is given are drawn at that scale: screen_size's width x height times
    // the scale, rounded.
    double (*frame_scale)(Backend* self);
};

struct BackendOptions {
    int width = 480;
    int height = 640;
    // Device pixels a screen pixel takes, 1 to 8 (fractions too: 1.25,
    // 1.5, ...); the program draws at that many device pixels a unit.
    double scale = 1;
    // A desktop window: the scale from the display's DPI (Xft.dpi first)
    // instead of `scale`, and instead of width x height a size fitted into
    // the work area: the last window's (lastWidth x lastHeight) when both
    // are positive, else two thirds of the work area's height. Other
    // backends keep width x height.
    bool desktopScale = false;
    bool desktopSize = false;
    int lastWidth = 0, lastHeight = 0;
    // The width (screen pixels) of a window whose page holds a comfortable
    // line of the reading face; asked only when no size is stored, so a
    // start with a stored size never measures a face. Null, or 0 returned:
    // the first window keeps the 3 : 4 proportions.
    int (*readingWidth)() = nullptr;
    // A desktop window opens where the last one was (moved onto the screen
    // when it would lie off it), maximised or covering the screen as it was.
    BackendPlacement lastPlace;
    // The smallest window (screen pixels) the program's bar and page fit.
    int minWidth = 0, minHeight = 0;
    const char* script = nullptr;  // offscreen backend: the script file to run
    // offscreen backend: the script's text when the caller has read it already
    const std::string* script_text = nullptr;
    const char* screenshot = nullptr;  // offscreen backend: PNG written when the script is done
    // A backend that cannot start may put its reason here (the library's own
    // error text); PlatStartBackend adds it to its message.
    std::string* failure = nullptr;
};

// What a backend is for, kept in its row of the table.
enum BackendRole : unsigned {
    // A window on the desktop; on an X display the clipboard is served by
    // our own selection owner unless the desktop is Wayland's.
    kBackendDesktop = 1u << 0,
    // No window: runs scripts and takes screenshots, and is the one the
    // window manager makes when no backend was chosen.
    kBackendOffscreen = 1u << 1,
    // The window is on the X display itself (not through a Wayland
    // compositor): the clipboard is our own selection owner in any case.
    kBackendOnX11 = 1u << 2,
};

struct BackendEntry {
    const char* name;
    Backend* (*create)(const BackendOptions& options);  // null when it cannot start
    const char* summary;                                // for --help: "a desktop window"
    const char* summaryHebrew;                          // the same in Hebrew
    unsigned roles;                                     // BackendRole bits
    // Checks the options before anything starts (null: nothing to check);
    // false with a message in *error.
    bool (*check_options)(const BackendOptions& options, std::string* error);
    int (*run_status)();  // the run's status when it stops (null: always 0)
    // Whether the backend may be chosen when none is named: the desktop it
    // needs is there (null: only when named). The first row that says yes
    // and starts is taken; one that fails to start hands on to the next.
    bool (*available)();
};

// Null-terminated table of the backends built into the program.
extern const BackendEntry kBackends[];

// The row named `name`, or null.
const BackendEntry* PlatFindBackend(const char* name);
// The rows a start without a backend named would try, in order: those
// whose `available` says yes now. Empty when no display is there.
std::vector<const BackendEntry*> PlatAutomaticBackends();
// The first row with every bit of `roles`, or null.
const BackendEntry* PlatBackendWithRoles(unsigned roles);
// The name of the first row with `roles` ("" when there is none), for
// messages and defaults.
const char* PlatBackendNameWithRoles(unsigned roles);
// Every name of the table in order, `separator` between two and
// `lastSeparator` before the last ("a, b" or "a or b").
std::string PlatBackendNames(const char* separator, const char* lastSeparator);
// The same with each backend's summary: "a (what a is) or b (what b is)";
// in Hebrew with each name a left-to-right isolate (U+2066 ... U+2069).
enum class BackendTextLanguage { English, Hebrew };
std::string PlatBackendSummaries(BackendTextLanguage language = BackendTextLanguage::English);
// Makes the row's backend and names it after the row; null when it cannot
// start.
Backend* PlatCreateBackend(const BackendEntry& entry, const BackendOptions& options);

// The wait of a desktop backend whose display went away: Quit once (the
// exit sequence saves the settings and ends every loop), then only a sleep
// of the timeout (at most 100 ms), without touching the display.
bool PlatWaitAfterDisplayLoss(bool* quitSent, BackendEvent* ev, int timeout_ms);

// Gives every empty slot a working default (an in-memory clipboard, ...).
void PlatFillBackendDefaults(Backend* backend);
