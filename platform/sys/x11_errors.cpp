// SPDX-License-Identifier: MIT
// The process's X error handler and the traps around requests that can
// fail (see x11_errors.h).
#include "platform/sys/x11_errors.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/sys/xlib.h"

namespace {

std::mutex g_mutex;
std::vector<Display*> g_ours;  // under g_mutex
XErrorHandler g_previous = nullptr;
thread_local PlatXErrorTrap* t_trap = nullptr;
// Set while this thread runs the handler: a handler before ours that hands
// errors back to its own predecessor (ours) must not go round forever.
thread_local bool t_handling = false;

bool Ours(Display* display) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return std::find(g_ours.begin(), g_ours.end(), display) != g_ours.end();
}

int OnXError(Display* display, XErrorEvent* error) {
    for (PlatXErrorTrap* trap = t_trap; trap; trap = trap->outer())
        if (trap->display() == display) {
            trap->Note(error);
            return 0;
        }
    if (Ours(display) || t_handling) return 0;
    XErrorHandler previous;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        previous = g_previous;
    }
    if (!previous) return 0;
    t_handling = true;
    const int result = previous(display, error);
    t_handling = false;
    return result;
}

}  // namespace

void PlatOwnXErrors(Display* display) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (std::find(g_ours.begin(), g_ours.end(), display) == g_ours.end()) g_ours.push_back(display);
    const XErrorHandler previous = xlib.SetErrorHandler(OnXError);
    if (previous != OnXError) g_previous = previous;
}

void PlatDisownXErrors(Display* display) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_ours.erase(std::remove(g_ours.begin(), g_ours.end(), display), g_ours.end());
}

PlatXErrorTrap::PlatXErrorTrap(Display* display) : display_(display), outer_(t_trap) {
    t_trap = this;
}

PlatXErrorTrap::~PlatXErrorTrap() { t_trap = outer_; }

void PlatXErrorTrap::Note(XErrorEvent* error) {
    if (failedRequest_) return;
    failedRequest_ = error->request_code ? error->request_code : -1;
    char text[160] = "";
    xlib.GetErrorText(display_, error->error_code, text, sizeof text);
    first_ = std::string(*text ? text : "an X error") + ", request " +
             std::to_string(error->request_code) + "." + std::to_string(error->minor_code);
}

std::string PlatXErrorTrap::Check() {
    xlib.Sync(display_, False);
    return first_;
}
