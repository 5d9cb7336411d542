// SPDX-License-Identifier: MIT
// Internal to the platform layer: clean-up that runs when a scope is left,
// unless the work it undoes was kept. A start that can fail at several
// steps then writes each step's undoing once, beside the step.
#pragma once
#include <utility>

template <typename Undo>
class PlatScopeGuard {
public:
    explicit PlatScopeGuard(Undo undo) : undo_(std::move(undo)) {}
    ~PlatScopeGuard() {
        if (armed_) undo_();
    }
    PlatScopeGuard(const PlatScopeGuard&) = delete;
    PlatScopeGuard& operator=(const PlatScopeGuard&) = delete;

    // The work succeeded and stays: nothing is undone.
    void Keep() { armed_ = false; }

private:
    Undo undo_;
    bool armed_ = true;
};
