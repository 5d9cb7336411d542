// SPDX-License-Identifier: MIT
// Internal to the clipboard: our own owner of the X11 CLIPBOARD selection,
// so that other programs can paste Rich Text (text/rtf) as well as UTF-8
// and Latin-1 text, and what we copied outlives us under a clipboard
// manager. It runs on a small thread of its own with its own X connection; the
// program's code never runs on it. The clipboard (clipboard.cpp) hands it
// copies of the data and asks it for text that another program copied.
#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class X11Selection {
public:
    // Connects to `display` (null: $DISPLAY); null when no X server answers.
    static std::unique_ptr<X11Selection> Open(const char* display);
    ~X11Selection();

    // Takes the CLIPBOARD selection and serves these until another program
    // takes it; a missing form is not offered. Returns once we own it.
    void Offer(std::optional<std::string> utf8_text, std::optional<std::string> rtf);
    // Whether another program has taken the selection since our last Offer.
    bool Lost() const;
    // What the program that owns the selection now offers: its Rich Text
    // (text/rtf) and its UTF-8 text, each when it has it and it is at most
    // kMaxForeignBytes (in one piece or in pieces, INCR). `answered` is
    // false when there is no owner or it does not answer within about half
    // a second. The whole fetch, both questions and every piece, ends
    // within kForeignWaitMs: what has not come by then is left out.
    struct Foreign {
        bool answered = false;
        std::optional<std::string> rtf, text;
    };
    static constexpr size_t kMaxForeignBytes = 4 << 20;
    static constexpr int kForeignWaitMs = 1000;
    Foreign FetchForeign();
    // At exit: hands what we offer to the clipboard manager (the
    // CLIPBOARD_MANAGER selection, SAVE_TARGETS) so that it stays on the
    // clipboard after we are gone, waiting at most `limit` for the manager.
    // True when a manager confirmed it; false at once when there is none or
    // we no longer own the clipboard.
    bool HandOver(std::chrono::milliseconds limit);

    X11Selection(const X11Selection&) = delete;
    X11Selection& operator=(const X11Selection&) = delete;

private:
    struct Impl;
    explicit X11Selection(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
