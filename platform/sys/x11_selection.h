// SPDX-License-Identifier: MIT
// Internal to the clipboard: our own owner of the X11 CLIPBOARD selection,
// so that other programs can paste Rich Text (text/rtf) as well as UTF-8
// text. It runs on a small thread of its own with its own X connection; the
// program's code never runs on it. The clipboard (clipboard.cpp) hands it
// copies of the data and asks it for text that another program copied.
#pragma once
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
    // The UTF-8 text of the program that owns the selection now (none when
    // there is no owner, it offers no text, or it does not answer in time).
    std::optional<std::string> FetchText();

    X11Selection(const X11Selection&) = delete;
    X11Selection& operator=(const X11Selection&) = delete;

private:
    struct Impl;
    explicit X11Selection(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
