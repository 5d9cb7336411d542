// SPDX-License-Identifier: MIT
// Internal to the platform layer: the one X error handler of the process.
// libX11's own handler ends the process at the first error; ours keeps
// the errors of our connections instead (a request on a window that is
// going away is no reason to end the program) and hands those of other
// connections (SDL's) to the handler that was there before it. A request
// that can fail is made inside a PlatXErrorTrap, which tells whether it
// did and why, in the server's words.
#pragma once
#include <string>

// clang-format off
#include <X11/Xlib.h>
// clang-format on

// Makes `display` one of ours: its errors are kept from libX11's handler.
// Installs our handler (again, when someone replaced it meanwhile). Any
// thread; libX11 must be loaded (PlatLoadXlib).
void PlatOwnXErrors(Display* display);
// `display` is about to be closed: forgets it.
void PlatDisownXErrors(Display* display);

// Catches the errors of the requests made on `display` by this thread
// while it lives (requests of other threads keep going to the handler).
class PlatXErrorTrap {
public:
    explicit PlatXErrorTrap(Display* display);
    ~PlatXErrorTrap();
    PlatXErrorTrap(const PlatXErrorTrap&) = delete;
    PlatXErrorTrap& operator=(const PlatXErrorTrap&) = delete;

    // Waits until the server has run the requests made so far; "" when
    // none failed, else the first error as the server's text with the
    // request's number ("BadAccess (attempt to access private resource
    // denied), request 130.1").
    std::string Check();
    // The major opcode of the first request that failed (X_CreateGC, ...),
    // 0 while none has.
    int FailedRequest() const { return failedRequest_; }

    // For the handler: the trap's display, the trap it was made inside of,
    // and an error caught.
    Display* display() const { return display_; }
    PlatXErrorTrap* outer() const { return outer_; }
    void Note(XErrorEvent* error);

private:
    Display* display_;
    PlatXErrorTrap* outer_;
    std::string first_;
    int failedRequest_ = 0;
};
