// SPDX-License-Identifier: MIT
// The window benchmark's eyes: its own Xvfb, and a connection that learns
// of every drawing through DAMAGE on the root window and reads the screen
// back through a shared-memory image only then, so the measuring never
// polls the server that it measures.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// One screenful of 32-bit pixels, row after row.
using Pixels = std::vector<uint32_t>;

class Screen {
public:
    Screen(int width, int height) : width_(width), height_(height) {}
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Starts Xvfb (white root, no TCP), sets DISPLAY, connects, and asks for
    // DAMAGE and MIT-SHM. False with a reason in error() when any is missing.
    bool Start();
    const std::string& error() const { return error_; }
    Display* display() const { return display_; }

    // Forgets the drawing reported so far: what follows is new.
    void Settle();
    // Waits for the screen to equal `want`, reading it back after each
    // damage report. Returns the time of the read that matched, or
    // Clock::time_point{} when the deadline passed first.
    Clock::time_point WaitFor(const Pixels& want, Clock::time_point deadline);
    // Waits until no drawing has been reported for `quiet`, then returns the
    // screen (the final picture of whatever runs). Gives up at the deadline.
    Pixels WaitForQuiet(std::chrono::milliseconds quiet, Clock::time_point deadline);
    // The screen as it is now.
    Pixels Read();

    // Gives the keyboard and the pointer to the topmost mapped window (no
    // window manager runs here).
    void FocusTopWindow();
    // What a window manager's close button sends: WM_DELETE_WINDOW to the
    // topmost mapped window.
    void CloseTopWindow();
    // A key press and release through XTest, optionally with Control.
    void Key(unsigned long keysym, bool withControl = false);

private:
    Window TopWindow();
    // True when a damage report arrived before the deadline; drains them.
    bool WaitDamage(Clock::time_point deadline);

    int width_, height_;
    pid_t xvfb_ = -1;
    Display* display_ = nullptr;
    Window root_ = 0;
    int damageEvent_ = 0;
    Damage damage_ = 0;
    XShmSegmentInfo shm_{};
    XImage* image_ = nullptr;
    std::string error_;
};

// Share of pixels that differ between two screens (0 to 1).
double Difference(const Pixels& a, const Pixels& b);

}  // namespace bench
