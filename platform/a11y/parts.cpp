// SPDX-License-Identifier: MIT
// What kind of window a window is, and the parts of windows that are not
// windows of their own (see parts.h).
#include "platform/a11y/parts.h"

#include <algorithm>
#include <iterator>

#include "platform/a11y/shown.h"

namespace a11y {

using wm::Window;

using wm::Window;

bool ClassIs(const Window* w, const char16_t* name) {
    return w && wm::ToLower16(w->cls->name) == wm::ToLower16(name);
}

bool IsBar(const Window* w) { return ClassIs(w, u"menu_worker") || ClassIs(w, u"CommandBar"); }

// Windows of the built-in classes speak through their role; any other
// class draws what it shows itself.
bool IsBuiltin(const Window* w) {
    for (const char16_t* name :
         {u"STATIC", u"BUTTON", u"EDIT", u"LISTBOX", u"#32770", u"menu_worker", u"CommandBar",
          u"#32768", u"HHTaskBar", u"tooltips_class32"})
        if (ClassIs(w, name)) return true;
    return false;
}

bool IsMessageBox(const Window* w) {
    std::u16string text;
    return w && wm::InspectMessageBox(w->handle, &text);
}

// A top-level window that belongs in the tree: shown, and not one of the
// shell's (taskbar, menu bar, drop-down menus, tool tips).
bool IsListedTopLevel(const Window* w) {
    return w && !w->parent && (w->style & WS_VISIBLE) && !wm::IsShellWindow(w);
}

// The page: frames always have one; a dialog that paints its content
// itself (no controls) has one; a message box has its text.
bool HasDocument(const Window* w) {
    if (!w) return false;
    if (w->parent) return !IsBuiltin(w);
    if (!w->isDialog) return !wm::IsShellWindow(w) && !IsBar(w);
    return w->children.empty() || IsMessageBox(w);
}

DWORD ButtonType(const Window* w) { return w->style & BS_TYPEMASK; }

Role ControlRole(const Window* w) {
    if (ClassIs(w, u"STATIC")) {
        const DWORD type = w->style & SS_TYPEMASK;
        return (type == SS_BITMAP || type == SS_ICON) ? Role::Image : Role::Label;
    }
    if (ClassIs(w, u"BUTTON")) {
        switch (ButtonType(w)) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return Role::CheckBox;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return Role::RadioButton;
        case BS_GROUPBOX:
            return Role::Panel;
        default:
            return Role::PushButton;
        }
    }
    if (ClassIs(w, u"EDIT")) return (w->style & ES_MULTILINE) ? Role::Text : Role::Entry;
    if (ClassIs(w, u"LISTBOX")) return Role::List;
    if (IsBar(w)) return Role::ToolBar;
    return Role::Panel;
}

std::u16string WithoutMnemonic(const std::u16string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) ++i;
        out.push_back(s[i]);
    }
    return out;
}

namespace {

// "Ctrl+Shift+D" as the toolkits write accelerators: "<Control><Shift>d".
std::u16string AcceleratorOf(const std::u16string& shortcut) {
    struct Modifier {
        const char16_t* written;
        const char16_t* named;
    };
    static const Modifier kModifiers[] = {
        {u"Ctrl+", u"<Control>"}, {u"Shift+", u"<Shift>"}, {u"Alt+", u"<Alt>"}};
    std::u16string rest = shortcut, out;
    for (bool found = true; found;) {
        found = false;
        for (const Modifier& m : kModifiers) {
            const std::u16string written = m.written;
            if (rest.compare(0, written.size(), written) == 0) {
                out += m.named;
                rest.erase(0, written.size());
                found = true;
            }
        }
    }
    if (rest.size() == 1 && rest[0] >= u'A' && rest[0] <= u'Z') rest[0] = rest[0] - u'A' + u'a';
    return rest.empty() ? std::u16string() : out + rest;
}

}  // namespace

std::u16string MenuKeyBinding(const std::u16string& text) {
    const size_t cut = text.find_first_of(u"\b\t");
    const std::u16string label = text.substr(0, cut);
    std::u16string mnemonic;
    for (size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != u'&') continue;
        if (label[i + 1] != u'&') {
            char16_t c = label[i + 1];
            if (c >= u'A' && c <= u'Z') c = c - u'A' + u'a';
            mnemonic.assign(1, c);
            break;
        }
        ++i;  // "&&" is a plain "&"
    }
    const std::u16string shortcut = cut == std::u16string::npos ? u"" : text.substr(cut + 1);
    const std::u16string accelerator = AcceleratorOf(shortcut);
    if (mnemonic.empty() && accelerator.empty()) return {};
    return mnemonic + u";;" + accelerator;
}

// A menu item's label and shortcut (after a 0x08 or a tab).
void SplitMenuText(const std::u16string& text, std::u16string* label, std::u16string* shortcut) {
    const size_t cut = text.find_first_of(u"\b\t");
    *label = WithoutMnemonic(text.substr(0, cut));
    *shortcut = cut == std::u16string::npos ? std::u16string() : text.substr(cut + 1);
}

bool ReadMenuEntry(HMENU menu, int index, MenuEntry* entry) {
    if (!menu || index < 0 || index >= GetMenuItemCount(menu)) return false;
    WCHAR text[128] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_TYPE | MIIM_ID | MIIM_STATE;
    info.dwTypeData = text;
    info.cch = 128;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(index), TRUE, &info)) return false;
    entry->separator = (info.fType & MFT_SEPARATOR) != 0;
    entry->id = info.wID;
    entry->state = GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION);
    entry->text = text;
    return true;
}

bool BarItemOf(HWND bar, int index, wm::BarItem* item, HWND* notify) {
    std::vector<wm::BarItem> items;
    if (!wm::InspectBar(bar, &items, notify) || index < 0 ||
        static_cast<size_t>(index) >= items.size())
        return false;
    *item = items[static_cast<size_t>(index)];
    return true;
}

HMENU MenuOf(const Key& key) {
    wm::BarItem item;
    return BarItemOf(key.window, key.sub, &item) ? item.popup : nullptr;
}

int ListCount(HWND list) {
    const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    return n == LB_ERR ? 0 : static_cast<int>(n);
}

std::u16string ListText(HWND list, int index) {
    const LRESULT n = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n == LB_ERR || n <= 0) return {};
    std::u16string s(static_cast<size_t>(n) + 1, u'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}

// The text drawn inside a window's rectangle (owner-drawn controls).
std::u16string DrawnTextIn(const Window* w) {
    const Window* top = wm::TopLevelOf(const_cast<Window*>(w));
    const TextLayer* layer = ShownTextOf(top->handle);
    if (!layer) return {};
    return JoinLines(ReadShownLines(layer->Runs(), wm::WindowInSurface(w), {}));
}

// A control's label: the static text just before it among its siblings.
std::u16string LabelBefore(const Window* w) {
    if (!w->parent) return {};
    const auto& kids = w->parent->children;
    auto it = std::find(kids.begin(), kids.end(), w);
    if (it == kids.begin() || it == kids.end()) return {};
    const Window* prev = *(it - 1);
    if (ControlRole(prev) != Role::Label) return {};
    return WithoutMnemonic(prev->text);
}

RECT Offset(RECT r, LONG dx, LONG dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

RECT ClientScreenRect(const Window* w) {
    const RECT s = wm::ScreenRect(w);
    const RECT c = wm::ClientInWindow(w);
    return Offset(c, s.left, s.top);
}

// The page's lines: text drawn in the window's client area, outside its
// visible child windows, with cells in screen pixels.
std::vector<ShownLine> PageLines(const Window* w) {
    const Window* top = wm::TopLevelOf(const_cast<Window*>(w));
    const TextLayer* layer = ShownTextOf(top->handle);
    if (!layer) return {};
    std::vector<RECT> holes;
    for (const Window* c : w->children)
        if (c->style & WS_VISIBLE) holes.push_back(wm::WindowInSurface(c));
    std::vector<ShownLine> lines = ReadShownLines(layer->Runs(), wm::ClientInSurface(w), holes);
    for (ShownLine& l : lines) l.cell = Offset(l.cell, top->rect.left, top->rect.top);
    return lines;
}

Window* Win(const Key& key) { return wm::FromHandle(key.window); }

// A dialog that draws its content itself shows a list: each line is a row
// a tap acts on (the index).
bool HasRows(const Window* w) {
    return w && !w->parent && w->isDialog && HasDocument(w) && !IsMessageBox(w);
}

bool RowCell(const Key& key, RECT* cell) {
    Window* w = Win(key);
    if (!HasRows(w)) return false;
    const std::vector<ShownLine> lines = PageLines(w);
    if (key.index < 0 || static_cast<size_t>(key.index) >= lines.size()) return false;
    *cell = lines[static_cast<size_t>(key.index)].cell;
    return true;
}

bool PictureKeyOf(HWND picture, int index, RECT* cell, std::u16string* name) {
    Window* w = wm::FromHandle(picture);
    if (!w || !w->parent || index < 0 || !ClassIs(w, u"STATIC")) return false;
    PICTUREKEY key{};
    key.picture = picture;
    if (!SendMessageW(w->parent->handle, WM_GETPICTUREKEY, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(&key)))
        return false;
    const RECT client = ClientScreenRect(w);
    if (cell) *cell = Offset(key.cell, client.left, client.top);
    key.name[std::size(key.name) - 1] = 0;
    if (name) *name = key.name;
    return true;
}

int PictureKeyCount(HWND picture) {
    // A keyboard has a few dozen keys; the bound keeps a parent that
    // answers every number from hanging the tree.
    constexpr int kMostKeys = 128;
    int n = 0;
    while (n < kMostKeys && PictureKeyOf(picture, n, nullptr, nullptr)) ++n;
    return n;
}

int MarkedRow(const Window* w) {
    RECT marked{};
    if (!HasRows(w) ||
        !SendMessageW(w->handle, WM_GETMARKEDROW, 0, reinterpret_cast<LPARAM>(&marked)))
        return -1;
    const RECT client = ClientScreenRect(w);
    marked = Offset(marked, client.left, client.top);
    const std::vector<ShownLine> lines = PageLines(w);
    for (size_t i = 0; i < lines.size(); ++i) {
        const LONG middle = (lines[i].cell.top + lines[i].cell.bottom) / 2;
        if (middle >= marked.top && middle < marked.bottom) return static_cast<int>(i);
    }
    return -1;
}

// The links of a page: its frames with the lines inside them, in screen
// pixels.
std::vector<FramedText> PageLinks(const Window* w) {
    const Window* top = wm::TopLevelOf(const_cast<Window*>(w));
    const TextLayer* layer = ShownTextOf(top->handle);
    if (!layer || HasRows(w) || IsMessageBox(w)) return {};
    std::vector<RECT> holes;
    for (const Window* c : w->children)
        if (c->style & WS_VISIBLE) holes.push_back(wm::WindowInSurface(c));
    const RECT area = wm::ClientInSurface(w);
    std::vector<FramedText> links =
        ReadFrames(layer->Frames(), area, ReadShownLines(layer->Runs(), area, holes));
    for (FramedText& l : links) {
        l.frame = Offset(l.frame, top->rect.left, top->rect.top);
        l.firstLine = Offset(l.firstLine, top->rect.left, top->rect.top);
    }
    return links;
}

bool LinkOf(const Key& key, FramedText* link) {
    Window* w = Win(key);
    if (!w || key.index < 0) return false;
    const std::vector<FramedText> links = PageLinks(w);
    if (static_cast<size_t>(key.index) >= links.size()) return false;
    *link = links[static_cast<size_t>(key.index)];
    return true;
}

// Taps the middle of a rectangle of the screen in `window`.
bool TapAt(HWND window, const RECT& screen) {
    POINT p{(screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2};
    ScreenToClient(window, &p);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    return PostMessageW(window, WM_LBUTTONDOWN, 1, at) && PostMessageW(window, WM_LBUTTONUP, 0, at);
}

std::u16string RowText(const Key& key) {
    Window* w = Win(key);
    if (!HasRows(w)) return {};
    const std::vector<ShownLine> lines = PageLines(w);
    return key.index >= 0 && static_cast<size_t>(key.index) < lines.size()
               ? lines[static_cast<size_t>(key.index)].text
               : std::u16string();
}

// The bar item whose drop-down shows `menu`, or an App key.
Key MenuButtonOf(HMENU menu) {
    for (Window* w : wm::ZOrder()) {
        std::vector<Window*> bars;
        if (IsBar(w)) bars.push_back(w);
        for (Window* c : w->children)
            if (IsBar(c)) bars.push_back(c);
        for (Window* b : bars) {
            std::vector<wm::BarItem> items;
            wm::InspectBar(b->handle, &items, nullptr);
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].popup == menu)
                    return Key{Kind::BarItem, b->handle, static_cast<int>(i)};
        }
    }
    return Key{};
}

}  // namespace a11y
