// SPDX-License-Identifier: MIT
// The clipboard: an in-process store of formats whose blocks the clipboard
// owns, mirrored to the desktop.
//
// CF_UNICODETEXT goes both ways with the desktop's text clipboard (UTF-8
// there). "Rich Text Format" goes out as text/rtf where the desktop can
// carry it: with the desktop backend on X11 our own selection owner
// (x11_selection.cpp) serves CLIPBOARD with UTF-8 text and text/rtf; with
// any other backend the backend's set_clipboard gets both forms and does
// what it can. Beside Rich Text the desktop also gets the text set by
// SetClipboardDesktopText. When the desktop's text changes under us
// (another program copied something) the next OpenClipboard replaces the
// store with that text, and on X11 with its Rich Text too.
//
// Heap: LocalAlloc/GlobalAlloc blocks are plain malloc blocks whose sizes
// are kept in a table, so the clipboard knows how long a block is, and a
// bad or double free is refused instead of corrupting the heap.
#include "platform/api/clipboard.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/sys/sys.h"
#include "platform/sys/uithread.h"
#include "platform/sys/utf.h"
#include "platform/sys/x11_selection.h"

// ------------------------------------------------------------------ heap

namespace {

struct Heap {
    std::mutex mutex;
    std::unordered_map<void*, size_t> sizes;
    std::unordered_set<void*> held_by_clipboard;
};

Heap& TheHeap() {
    static Heap* heap = new Heap;  // lives to the very end: blocks may be freed from exit handlers
    return *heap;
}

size_t BlockSize(void* block) {
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> lock(heap.mutex);
    auto it = heap.sizes.find(block);
    return it == heap.sizes.end() ? 0 : it->second;
}

bool IsBlock(void* block) {
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> lock(heap.mutex);
    return heap.sizes.count(block) != 0;
}

void HoldByClipboard(void* block, bool held) {
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> lock(heap.mutex);
    if (held)
        heap.held_by_clipboard.insert(block);
    else
        heap.held_by_clipboard.erase(block);
}

void FreeBlock(void* block) {
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> lock(heap.mutex);
    if (heap.sizes.erase(block)) std::free(block);
}

}  // namespace

HLOCAL LocalAlloc(UINT flags, size_t bytes) {
    void* block = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1)
                                          : std::malloc(bytes ? bytes : 1);
    if (!block) return nullptr;
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> lock(heap.mutex);
    heap.sizes[block] = bytes;
    return block;
}

HLOCAL LocalFree(HLOCAL block) {
    if (!block) return nullptr;
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> lock(heap.mutex);
    // A block the clipboard owns is not the caller's to free.
    if (heap.held_by_clipboard.count(block) || !heap.sizes.erase(block)) return block;
    std::free(block);
    return nullptr;
}

LPVOID LocalLock(HLOCAL block) { return IsBlock(block) ? block : nullptr; }
BOOL LocalUnlock(HLOCAL block) { return IsBlock(block) ? TRUE : FALSE; }
size_t LocalSize(HLOCAL block) { return BlockSize(block); }
HGLOBAL GlobalAlloc(UINT flags, size_t bytes) { return LocalAlloc(flags, bytes); }
HGLOBAL GlobalFree(HGLOBAL block) { return LocalFree(block); }
LPVOID GlobalLock(HGLOBAL block) { return LocalLock(block); }
BOOL GlobalUnlock(HGLOBAL block) { return LocalUnlock(block); }
size_t GlobalSize(HGLOBAL block) { return LocalSize(block); }

// ------------------------------------------------------------- clipboard

namespace {

constexpr UINT kFirstRegistered = 0xC000;

struct Clipboard {
    bool open = false;
    HWND owner = nullptr;
    bool changed = false;  // EmptyClipboard or SetClipboardData since OpenClipboard
    std::map<UINT, HANDLE> formats;
    // The text form for other programs beside formats they cannot read.
    std::optional<std::u16string> desktop_text;
    bool from_desktop = false;               // the formats were read from another program
    std::vector<std::u16string> registered;  // folded names, format kFirstRegistered + i

    // The desktop side.
    bool x11_tried = false;
    std::unique_ptr<X11Selection> x11;
    std::optional<std::string> pushed_text;  // the text we last gave the desktop
    bool pushed = false;
};

Clipboard& TheClipboard() {
    static Clipboard clipboard;
    return clipboard;
}

std::u16string FoldName(LPCWSTR name) {
    std::u16string out;
    for (const char16_t* p = name; *p; ++p) out += (*p >= u'A' && *p <= u'Z') ? *p + 32 : *p;
    return out;
}

UINT RichTextFormat() { return RegisterClipboardFormatW(u"Rich Text Format"); }

void DropAll(Clipboard& c) {
    for (auto& [format, block] : c.formats) {
        HoldByClipboard(block, false);
        FreeBlock(block);
    }
    c.formats.clear();
    c.desktop_text.reset();
    c.from_desktop = false;
}

// The text of a CF_UNICODETEXT block (up to its 0 or its end) as UTF-8.
std::optional<std::string> TextOf(Clipboard& c) {
    auto it = c.formats.find(CF_UNICODETEXT);
    if (it == c.formats.end()) return std::nullopt;
    const auto* units = static_cast<const char16_t*>(it->second);
    size_t limit = BlockSize(it->second) / 2, n = 0;
    while (n < limit && units[n]) ++n;
    return PlatWideToUtf8(units, n);
}

std::optional<std::string> RichTextOf(Clipboard& c) {
    auto it = c.formats.find(RichTextFormat());
    if (it == c.formats.end()) return std::nullopt;
    const char* bytes = static_cast<const char*>(it->second);
    size_t limit = BlockSize(it->second), n = 0;
    while (n < limit && bytes[n]) ++n;
    return std::string(bytes, n);
}

// Our own X11 selection owner is used with the desktop backend on an X
// display (its own clipboard can only offer text); SDL on Wayland keeps to
// the backend's.
X11Selection* DesktopSelection(Clipboard& c) {
    if (!c.x11_tried) {
        c.x11_tried = true;
        Backend* backend = PlatCurrentBackend();
        const char* display = std::getenv("DISPLAY");
        const BackendEntry* row = backend ? PlatFindBackend(backend->name) : nullptr;
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        const bool wayland =
            row && !(row->roles & kBackendOnX11) && driver && std::strcmp(driver, "wayland") == 0;
        if (row && (row->roles & kBackendDesktop) && display && *display && !wayland)
            c.x11 = X11Selection::Open(display);
    }
    return c.x11.get();
}

void PushToDesktop(Clipboard& c) {
    std::optional<std::string> text = TextOf(c);
    if (!text && c.desktop_text)
        text = PlatWideToUtf8(c.desktop_text->data(), c.desktop_text->size());
    std::optional<std::string> rtf = RichTextOf(c);
    if (X11Selection* selection = DesktopSelection(c)) {
        selection->Offer(text, rtf);
    } else if (Backend* backend = PlatCurrentBackend()) {
        backend->set_clipboard(backend, text ? &*text : nullptr, rtf ? &*rtf : nullptr);
    }
    // An empty text and no text look the same from the desktop side.
    c.pushed_text = text && !text->empty() ? text : std::nullopt;
    c.pushed = true;
}

HANDLE CopyOfBytes(const std::string& bytes) {
    auto* block = static_cast<char*>(LocalAlloc(LMEM_MOVEABLE, bytes.size() + 1));
    if (!block) return nullptr;
    bytes.copy(block, bytes.size());
    block[bytes.size()] = 0;
    return block;
}

void Keep(Clipboard& c, UINT format, HANDLE block) {
    if (!block) return;
    HoldByClipboard(block, true);
    c.formats[format] = block;
    c.from_desktop = true;
}

HANDLE CopyOfText(const std::string& utf8) {
    std::u16string wide = PlatUtf8ToWide(utf8);
    auto* block = static_cast<char16_t*>(LocalAlloc(LMEM_MOVEABLE, (wide.size() + 1) * 2));
    if (!block) return nullptr;
    wide.copy(block, wide.size());
    block[wide.size()] = 0;
    return block;
}

// Another program took the X11 selection: the store now holds its Rich
// Text and its text, each when it gave one.
void PullFromX11(Clipboard& c, X11Selection& selection) {
    X11Selection::Foreign foreign = selection.FetchForeign();
    DropAll(c);
    if (foreign.rtf && !foreign.rtf->empty()) Keep(c, RichTextFormat(), CopyOfBytes(*foreign.rtf));
    std::optional<std::string> now;
    if (foreign.text && !foreign.text->empty()) {
        Keep(c, CF_UNICODETEXT, CopyOfText(*foreign.text));
        now = foreign.text;
    }
    c.pushed_text = now;
    c.pushed = true;
}

// When the desktop's text is no longer what we put there, another program
// copied something: the store now holds that text (or nothing).
void PullFromDesktop(Clipboard& c) {
    if (X11Selection* selection = DesktopSelection(c)) {
        if (!c.pushed || selection->Lost()) PullFromX11(c, *selection);
        return;
    }
    Backend* backend = PlatCurrentBackend();
    if (!backend) return;
    std::optional<std::string> now;
    std::string text;
    if (backend->get_clipboard_text(backend, &text) && !text.empty()) now = text;
    if (c.pushed && now == c.pushed_text) return;
    if (!c.pushed && !now) return;
    DropAll(c);
    if (now) Keep(c, CF_UNICODETEXT, CopyOfText(*now));
    c.pushed_text = now;
    c.pushed = true;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
    Clipboard& c = TheClipboard();
    if (c.open) return c.owner == owner ? TRUE : FALSE;
    PullFromDesktop(c);
    c.open = true;
    c.owner = owner;
    c.changed = false;
    return TRUE;
}

BOOL CloseClipboard(void) {
    Clipboard& c = TheClipboard();
    if (!c.open) return FALSE;
    c.open = false;
    if (c.changed) PushToDesktop(c);
    c.changed = false;
    return TRUE;
}

BOOL EmptyClipboard(void) {
    Clipboard& c = TheClipboard();
    if (!c.open) return FALSE;
    DropAll(c);
    c.changed = true;
    return TRUE;
}

HANDLE GetClipboardData(UINT format) {
    Clipboard& c = TheClipboard();
    if (!c.open) return nullptr;
    auto it = c.formats.find(format);
    return it == c.formats.end() ? nullptr : it->second;
}

HANDLE SetClipboardData(UINT format, HANDLE block) {
    Clipboard& c = TheClipboard();
    // Rendering on request (a null block) is not offered.
    if (!c.open || !block || format == 0 || !IsBlock(block)) return nullptr;
    auto it = c.formats.find(format);
    if (it != c.formats.end() && it->second != block) {
        HoldByClipboard(it->second, false);
        FreeBlock(it->second);
    }
    HoldByClipboard(block, true);
    c.formats[format] = block;
    c.changed = true;
    return block;
}

UINT RegisterClipboardFormatW(LPCWSTR formatName) {
    if (!formatName || !*formatName) return 0;
    Clipboard& c = TheClipboard();
    std::u16string folded = FoldName(formatName);
    for (size_t i = 0; i < c.registered.size(); ++i)
        if (c.registered[i] == folded) return kFirstRegistered + static_cast<UINT>(i);
    if (c.registered.size() >= 0x3FFF) return 0;
    c.registered.push_back(folded);
    return kFirstRegistered + static_cast<UINT>(c.registered.size() - 1);
}

BOOL SetClipboardDesktopText(LPCWSTR text) {
    Clipboard& c = TheClipboard();
    if (!c.open || !text) return FALSE;
    c.desktop_text = std::u16string(text);
    c.changed = true;
    return TRUE;
}

int GetClipboardDesktopText(LPWSTR buffer, int count) {
    Clipboard& c = TheClipboard();
    if (!c.open) return 0;
    std::u16string text;
    auto it = c.formats.find(CF_UNICODETEXT);
    if (it != c.formats.end()) {
        const auto* units = static_cast<const char16_t*>(it->second);
        size_t limit = BlockSize(it->second) / 2, n = 0;
        while (n < limit && units[n]) ++n;
        text.assign(units, n);
    } else if (c.desktop_text) {
        text = *c.desktop_text;
    }
    if (text.size() > 0x7FFFFFFF) return 0;
    if (buffer && count > 0) {
        const size_t n = std::min(text.size(), static_cast<size_t>(count - 1));
        text.copy(buffer, n);
        buffer[n] = 0;
    }
    return static_cast<int>(text.size());
}

BOOL IsClipboardFromDesktop(void) {
    Clipboard& c = TheClipboard();
    if (!c.open) PullFromDesktop(c);
    return c.from_desktop ? TRUE : FALSE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    Clipboard& c = TheClipboard();
    if (!c.open) PullFromDesktop(c);
    return c.formats.count(format) ? TRUE : FALSE;
}

void PlatClipboardReset() {
    Clipboard& c = TheClipboard();
    DropAll(c);
    // The desktop side starts empty too, so one test never sees the last one's text.
    if (c.x11) {
        c.x11->Offer(std::nullopt, std::nullopt);
    } else if (Backend* backend = PlatCurrentBackend()) {
        backend->set_clipboard(backend, nullptr, nullptr);
    }
    c.open = false;
    c.owner = nullptr;
    c.changed = false;
    c.pushed = false;
    c.pushed_text.reset();
}

bool PlatClipboardHandOver() {
    Clipboard& c = TheClipboard();
    // Long enough for a manager to ask for every form, short enough that
    // the end of the program is not held up by one that never answers.
    return c.x11 && c.x11->HandOver(std::chrono::milliseconds(kHandOverMilliseconds));
}

bool PlatClipboardUseX11(const char* display) {
    Clipboard& c = TheClipboard();
    c.x11.reset();
    c.x11_tried = true;
    if (display) c.x11 = X11Selection::Open(display);
    c.pushed = false;
    return c.x11 != nullptr;
}
