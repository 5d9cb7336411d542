// SPDX-License-Identifier: MIT
// The accessibility tree over the window manager's records (see model.h).
#include "platform/a11y/model.h"

#include <algorithm>

#include "platform/a11y/parts.h"
#include "platform/a11y/shown.h"
#include "platform/user/controlviews.h"
#include "platform/user/layout.h"
#include "platform/user/wm.h"

namespace a11y {

using wm::Window;

// Answers questions about accessibility nodes by reading the window manager's records afresh on
// each call. A Key of kind, window handle, index and sub index stands for a node, and no tree is
// stored here. ChildrenOf makes the keys on the way down and ParentOf leads back up, so the two
// must agree: IndexInParent looks a key up among its parent's children. A key can outlive its
// window or row, which is why StatesOf asks Exists first and DoAction and GrabFocus go through
// StatesOf. Actions work by sending the window the input or command a user would cause.
bool Exists(const Key& key) {
    Window* w = Win(key);
    switch (key.kind) {
    case Kind::App:
        return true;
    case Kind::Window:
        return w != nullptr;
    case Kind::Document:
        return HasDocument(w);
    case Kind::BarItem: {
        wm::BarItem item;
        return BarItemOf(key.window, key.index, &item);
    }
    case Kind::MenuItem: {
        MenuEntry e;
        return ReadMenuEntry(MenuOf(key), key.index, &e);
    }
    case Kind::ListItem:
        return w && key.index >= 0 && key.index < ListCount(key.window);
    case Kind::CaptionOk:
        return w && wm::HasCaptionOk(w);
    case Kind::Line: {
        RECT cell;
        return RowCell(key, &cell);
    }
    case Kind::Link: {
        FramedText link;
        return LinkOf(key, &link);
    }
    case Kind::PictureKey:
        return PictureKeyOf(key.window, key.index, nullptr, nullptr);
    }
    return false;
}

// Sorts a node by the way it can be used. ActionsOf relies on this for windows: a Window node
// offers a click exactly when its shape is Action. A window that has gone falls back to Plain
// instead of failing.
Shape ShapeOf(const Key& key) {
    switch (key.kind) {
    case Kind::App:
        return Shape::App;
    case Kind::Document:
        return Shape::Text;
    case Kind::BarItem:
    case Kind::MenuItem:
    case Kind::CaptionOk:
    case Kind::Line:
    case Kind::Link:
    case Kind::PictureKey:
        return Shape::Action;
    case Kind::ListItem:
        return Shape::Plain;
    case Kind::Window: {
        Window* w = Win(key);
        if (!w) return Shape::Plain;
        // A bar has no parent either, so it is kept out here and goes by its control role like a
        // child window.
        if (!w->parent && !IsBar(w)) return Shape::Window;
        const Role role = ControlRole(w);
        if (role == Role::Entry || role == Role::Text) return Shape::Text;
        if (role == Role::PushButton || role == Role::CheckBox || role == Role::RadioButton)
            return Shape::Action;
        return Shape::Plain;
    }
    }
    return Shape::Plain;
}

// Works without asking Exists, so each kind has a fallback: a missing window is a Panel, an
// unreadable bar item a PushButton and an unreadable menu entry a Separator.
Role RoleOf(const Key& key) {
    Window* w = Win(key);
    switch (key.kind) {
    case Kind::App:
        return Role::Application;
    case Kind::Window:
        if (!w) return Role::Panel;
        if (!w->parent && !IsBar(w))
            return IsMessageBox(w) ? Role::Alert : w->isDialog ? Role::Dialog : Role::Frame;
        // A picture with keys drawn on it is the group of its keys.
        if (ControlRole(w) == Role::Image && PictureKeyCount(w->handle) > 0) return Role::Panel;
        return ControlRole(w);
    case Kind::Document:
        // The order matters: a message box's page is a Label even if it would also count as rows.
        // A List here matches ChildrenOf, which gives such a page Line children, and those have
        // the role ListItem.
        return IsMessageBox(w) ? Role::Label : HasRows(w) ? Role::List : Role::Document;
    case Kind::BarItem: {
        wm::BarItem item;
        return BarItemOf(key.window, key.index, &item) && item.kind == wm::BarItem::Menu
                   ? Role::Menu
                   : Role::PushButton;
    }
    case Kind::MenuItem: {
        MenuEntry e;
        // Taking an unreadable entry for a separator also leaves it without an action, since
        // ActionsOf asks for this role.
        if (!ReadMenuEntry(MenuOf(key), key.index, &e) || e.separator) return Role::Separator;
        return (e.state & MF_CHECKED) ? Role::CheckMenuItem : Role::MenuItem;
    }
    case Kind::ListItem:
    case Kind::Line:
        return Role::ListItem;
    case Kind::Link:
        return Role::Link;
    case Kind::CaptionOk:
    case Kind::PictureKey:
        return Role::PushButton;
    }
    return Role::Panel;
}

std::u16string NameOf(const Key& key) {
    Window* w = Win(key);
    switch (key.kind) {
    case Kind::App:
        return u"Velmora";
    case Kind::Window: {
        if (!w) return {};
        if (!w->parent) return w->text;
        const Role role = ControlRole(w);
        // The window text of an entry is its content, which TextOf reports, so the name has to
        // come from a label instead.
        if (role == Role::Entry || role == Role::Text || role == Role::List) return LabelBefore(w);
        std::u16string name = WithoutMnemonic(w->text);
        // A control without text of its own is named by what is drawn in it; a panel stays
        // nameless, as it only groups others.
        if (name.empty() && role != Role::Panel) name = DrawnTextIn(w);
        return name;
    }
    case Kind::Document: {
        std::u16string text;
        if (wm::InspectMessageBox(key.window, &text)) return text;
        // A page read whole is named by its first line (the article's
        // heading), which a screen reader says when the page takes the focus.
        if (SendMessageW(key.window, WM_GETREADINGTEXT, 0, 0) > 0) {
            // Without a line break find gives npos, and substr then returns the whole text.
            text = TextOf(key).text;
            return text.substr(0, text.find(u'\n'));
        }
        // A dialog's own list goes without a name: the dialog around it
        // says it.
        if (w && HasRows(w)) return {};
        return w ? w->text : std::u16string();
    }
    case Kind::BarItem: {
        wm::BarItem item;
        return BarItemOf(key.window, key.index, &item) ? item.name : std::u16string();
    }
    case Kind::MenuItem: {
        MenuEntry e;
        std::u16string label, shortcut;
        // An entry that cannot be read leaves the label empty. The shortcut is split off here and
        // dropped; KeyBindingOf reports it.
        if (ReadMenuEntry(MenuOf(key), key.index, &e)) SplitMenuText(e.text, &label, &shortcut);
        return label;
    }
    case Kind::ListItem:
        return ListText(key.window, key.index);
    case Kind::CaptionOk:
        return wm::UiText(wm::UiWord::Ok);
    case Kind::Line:
        return RowText(key);
    case Kind::Link: {
        FramedText link;
        return LinkOf(key, &link) ? link.text : std::u16string();
    }
    case Kind::PictureKey: {
        std::u16string name;
        PictureKeyOf(key.window, key.index, nullptr, &name);
        return name;
    }
    }
    return {};
}

// Only a message box has a description: its message, which the Document inside it gives as its
// name.
std::u16string DescriptionOf(const Key& key) {
    std::u16string text;
    if (key.kind == Kind::Window && wm::InspectMessageBox(key.window, &text)) return text;
    return {};
}

uint32_t StatesOf(const Key& key) {
    // Past this check a Window key is known to have its window, so the Window case below uses w
    // without testing it again.
    if (!Exists(key)) return kDefunct;
    if (key.kind == Kind::App) return kEnabled | kVisible | kShowing;
    Window* w = Win(key);
    uint32_t s = 0;
    const bool enabled = w && !(w->style & WS_DISABLED);
    // kVisible follows the window's own style bit, while kShowing needs the deep test, so a window
    // can have the first without the second.
    const bool showing = w && wm::IsVisibleDeep(w);
    if (enabled) s |= kEnabled;
    if (w && (w->style & WS_VISIBLE)) s |= kVisible;
    if (showing) s |= kShowing;
    const Key focus = FocusedNode();
    if (focus == key) s |= kFocused;
    switch (key.kind) {
    case Kind::Window: {
        // Top-level windows leave the switch here and never get kFocusable, so GrabFocus refuses
        // them.
        if (!w->parent) {
            if (wm::ActiveWindow() == w) s |= kActive;
            if (w->isDialog) s |= kModal;
            break;
        }
        const Role role = ControlRole(w);
        if (role == Role::PushButton || role == Role::CheckBox || role == Role::RadioButton ||
            role == Role::Entry || role == Role::Text || role == Role::List)
            s |= kFocusable;
        if (role == Role::CheckBox || role == Role::RadioButton) {
            s |= kCheckable;
            if (SendMessageW(w->handle, BM_GETCHECK, 0, 0) == BST_CHECKED) s |= kChecked;
        }
        if (role == Role::Entry || role == Role::Text) {
            s |= (w->style & ES_READONLY) ? kReadOnly : kEditable;
            s |= role == Role::Text ? kMultiLine : kSingleLine;
        }
        break;
    }
    case Kind::Document:
        s |= kFocusable | kReadOnly | kMultiLine;
        break;
    case Kind::BarItem: {
        wm::BarItem item;
        BarItemOf(key.window, key.index, &item);
        s |= kFocusable;
        // The bar's own kEnabled was set above and must not stand for the item's. It is cleared
        // and set again only when both the item and its bar are enabled.
        s &= ~kEnabled;
        if (item.enabled && enabled) s |= kEnabled;
        if (item.checked) s |= kCheckable | kChecked;
        break;
    }
    case Kind::MenuItem: {
        MenuEntry e;
        ReadMenuEntry(MenuOf(key), key.index, &e);
        // Starts over, keeping only the focus: the other bits so far describe the bar window, not
        // the entry. As an example, a grayed and checked entry of a closed menu that has no focus
        // ends with kVisible, kCheckable and kChecked, and without kEnabled, kFocusable or
        // kShowing.
        s = (s & kFocused) | kVisible | kEnabled;
        if (e.state & MF_GRAYED) s &= ~kEnabled;
        if (e.state & MF_CHECKED) s |= kCheckable | kChecked;
        RECT shown;
        // ExtentsOf succeeds for an entry only while its own drop-down is open, so it doubles as
        // the test for kShowing.
        if (ExtentsOf(key, &shown)) s |= kShowing;
        if (e.state & MF_GRAYED)
            s &= ~kFocusable;
        else
            s |= kFocusable;
        break;
    }
    case Kind::ListItem: {
        RECT shown;
        // The bit came from the list window; a row scrolled out of view has no extents and loses
        // it.
        if (!ExtentsOf(key, &shown)) s &= ~kShowing;
        s |= kSelectable | kFocusable;
        const LRESULT sel = SendMessageW(key.window, LB_GETCURSEL, 0, 0);
        if (sel != LB_ERR && sel == key.index) s |= kSelected;
        break;
    }
    case Kind::Line:
        s |= kSelectable | kFocusable;
        if (MarkedRow(w) == key.index) s |= kSelected;
        break;
    case Kind::Link:
    case Kind::PictureKey:
        break;
    case Kind::CaptionOk:
        break;
    case Kind::App:
        break;
    }
    return s;
}

// The order of the result is the order assistive technologies see, as IndexInParent counts
// positions in it. A window that has gone has no children.
std::vector<Key> ChildrenOf(const Key& key) {
    std::vector<Key> out;
    if (key.kind == Kind::App) {
        std::vector<Window*> tops;
        for (Window* w : wm::ZOrder())
            if (IsListedTopLevel(w)) tops.push_back(w);
        // Creation order (handles grow), which does not change as windows
        // come to the front.
        std::sort(tops.begin(), tops.end(),
                  [](const Window* a, const Window* b) { return a->handle < b->handle; });
        for (Window* w : tops) out.push_back(Key{Kind::Window, w->handle});
        return out;
    }
    Window* w = Win(key);
    if (!w) return out;
    switch (key.kind) {
    case Kind::Window: {
        // The page comes first, so it has index 0 in any window that has one. NodeAt makes up for
        // this by trying it last.
        if (HasDocument(w)) out.push_back(Key{Kind::Document, w->handle});
        // A list box shows its rows as children in place of child windows, hence the early return;
        // bars do the same with their items.
        if (ClassIs(w, u"LISTBOX")) {
            for (int i = 0, n = ListCount(w->handle); i < n; ++i)
                out.push_back(Key{Kind::ListItem, w->handle, i});
            return out;
        }
        if (IsBar(w)) {
            std::vector<wm::BarItem> items;
            wm::InspectBar(w->handle, &items, nullptr);
            for (size_t i = 0; i < items.size(); ++i)
                out.push_back(Key{Kind::BarItem, w->handle, static_cast<int>(i)});
            return out;
        }
        for (int i = 0, n = PictureKeyCount(w->handle); i < n; ++i)
            out.push_back(Key{Kind::PictureKey, w->handle, i});
        // Hidden children are left out, yet ParentOf still names their parent, so IndexInParent
        // gives -1 for them.
        for (Window* c : w->children)
            if (c->style & WS_VISIBLE) out.push_back(Key{Kind::Window, c->handle});
        if (!w->parent) {
            // The menu bar along the bottom of the screen belongs to its frame.
            for (Window* o : wm::ZOrder())
                if (o->owner == w && IsBar(o) && (o->style & WS_VISIBLE))
                    out.push_back(Key{Kind::Window, o->handle});
            if (wm::HasCaptionOk(w)) out.push_back(Key{Kind::CaptionOk, w->handle});
        }
        return out;
    }
    case Kind::BarItem: {
        wm::BarItem item;
        // A button without a drop-down has a null popup and no children. Separators are counted
        // too, so an index here is the entry's position in the menu. The button's own index goes
        // into sub, which ParentOf needs to find the way back.
        if (BarItemOf(key.window, key.index, &item) && item.popup)
            for (int i = 0, n = GetMenuItemCount(item.popup); i < n; ++i)
                out.push_back(Key{Kind::MenuItem, key.window, i, key.index});
        return out;
    }
    case Kind::Document:
        // A page has either rows or links as children, never both. Both kinds are numbered from 0,
        // so the kind in the key is what tells row 2 from link 2.
        if (HasRows(w)) {
            for (size_t i = 0, n = PageLines(w).size(); i < n; ++i)
                out.push_back(Key{Kind::Line, w->handle, static_cast<int>(i)});
        } else {
            for (size_t i = 0, n = PageLinks(w).size(); i < n; ++i)
                out.push_back(Key{Kind::Link, w->handle, static_cast<int>(i)});
        }
        return out;
    default:
        return out;
    }
}

// The application is its own parent, so a loop that climbs the tree must stop at Kind::App and not
// wait for an empty key. Key{} is the answer both for a top-level window and for one that has
// gone.
Key ParentOf(const Key& key) {
    Window* w = Win(key);
    switch (key.kind) {
    case Kind::App:
        return key;
    case Kind::Window:
        if (!w) return Key{};
        if (w->parent) return Key{Kind::Window, w->parent->handle};
        // Counterpart of the owner search in ChildrenOf: a bar has no parent window, so its owner
        // takes that place in the tree.
        if (IsBar(w) && w->owner) return Key{Kind::Window, w->owner->handle};
        return Key{};
    case Kind::Document:
    case Kind::BarItem:
    case Kind::ListItem:
    case Kind::CaptionOk:
    case Kind::PictureKey:
        return Key{Kind::Window, key.window};
    case Kind::MenuItem:
        return Key{Kind::BarItem, key.window, key.sub};
    case Kind::Line:
    case Kind::Link:
        return Key{Kind::Document, key.window};
    }
    return Key{};
}

int IndexInParent(const Key& key) {
    if (key.kind == Kind::App) return -1;
    // Builds the whole list of siblings on each call, so the cost grows with their number. The
    // result is -1 for the application and for a key the parent does not list at present.
    const std::vector<Key> siblings = ChildrenOf(ParentOf(key));
    auto it = std::find(siblings.begin(), siblings.end(), key);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

// Gives a node's place in screen coordinates. False means that it has no place now, which StatesOf
// and NodeAt read as not on show, so a new kind must return false while it is hidden.
bool ExtentsOf(const Key& key, RECT* screen) {
    Window* w = Win(key);
    switch (key.kind) {
    case Kind::App:
        return false;
    case Kind::Window:
        if (!w) return false;
        *screen = wm::ScreenRect(w);
        return true;
    case Kind::Document:
        if (!w) return false;
        *screen = ClientScreenRect(w);
        return true;
    case Kind::BarItem: {
        wm::BarItem item;
        if (!w || !BarItemOf(key.window, key.index, &item)) return false;
        // Item rectangles count from the bar's client corner, so that corner is added to reach the
        // screen.
        const RECT c = ClientScreenRect(w);
        *screen = Offset(item.rect, c.left, c.top);
        return true;
    }
    case Kind::MenuItem: {
        // Only while its drop-down shows.
        HWND popup = wm::TrackingPopup();
        HMENU menu = nullptr;
        int hot = -1;
        std::vector<RECT> rows;
        // The open popup must belong to this very entry's menu; otherwise row 3 of one menu would
        // get the place of row 3 in another. The index is checked as well, since the key may be
        // older than the menu's present rows.
        if (!popup || !wm::InspectPopup(popup, &menu, &hot, &rows) || menu != MenuOf(key) ||
            key.index < 0 || static_cast<size_t>(key.index) >= rows.size())
            return false;
        const RECT c = ClientScreenRect(wm::FromHandle(popup));
        *screen = Offset(rows[static_cast<size_t>(key.index)], c.left, c.top);
        return true;
    }
    case Kind::ListItem: {
        // Rows of the list's item height from its top item; only those in view.
        if (!w) return false;
        const LRESULT height = SendMessageW(key.window, LB_GETITEMHEIGHT, 0, 0);
        const LRESULT top = SendMessageW(key.window, LB_GETTOPINDEX, 0, 0);
        // A height of zero or less would put all rows on top of each other, so it counts as a
        // failure, like LB_ERR.
        if (height == LB_ERR || height <= 0 || top == LB_ERR) return false;
        const RECT c = ClientScreenRect(w);
        // With the client area from 100 to 150, top item 5 and height 20, item 7 starts at 100 + 2
        // * 20 = 140. It would end at 160 and is cut to 150. Item 8 would start at 160, below the
        // list, and has no extents.
        const LONG y = c.top + static_cast<LONG>((key.index - top) * height);
        if (key.index < top || y >= c.bottom) return false;
        *screen = RECT{c.left, y, c.right, std::min<LONG>(c.bottom, y + static_cast<LONG>(height))};
        return true;
    }
    case Kind::Line:
        return RowCell(key, screen);
    case Kind::Link: {
        FramedText link;
        if (!LinkOf(key, &link)) return false;
        *screen = link.frame;
        return true;
    }
    case Kind::PictureKey:
        return PictureKeyOf(key.window, key.index, screen, nullptr);
    case Kind::CaptionOk: {
        if (!w) return false;
        // The button's rectangle counts from the corner of the whole window, not of its client
        // area as bar items do.
        const RECT s = wm::ScreenRect(w);
        *screen = Offset(wm::CaptionOkRect(w), s.left, s.top);
        return true;
    }
    }
    return false;
}

// Finds the deepest node under a point by descending into the first child that contains it. If no
// child does, the node asked about is the answer, even when the point lies outside it.
Key NodeAt(const Key& key, POINT screen) {
    for (const Key& child : ChildrenOf(key)) {
        RECT r;
        if (ExtentsOf(child, &r) && PtInRect(&r, screen)) {
            if (child.kind == Kind::Document) continue;  // the page lies under the controls
            return NodeAt(child, screen);
        }
    }
    // Second pass, reached only when no control took the point. The page itself is returned,
    // without a search among its rows or links.
    for (const Key& child : ChildrenOf(key)) {
        RECT r;
        if (child.kind == Kind::Document && ExtentsOf(child, &r) && PtInRect(&r, screen))
            return child;
    }
    return key;
}

Key NodeOfWindow(HWND window) {
    Window* w = wm::FromHandle(window);
    if (!w) return Key{};
    if (ClassIs(w, u"LISTBOX")) {
        // A list's focus is on its selected item, which the keys move.
        const LRESULT sel = SendMessageW(window, LB_GETCURSEL, 0, 0);
        // With nothing selected the list box falls through to the checks below and is normally
        // reported as a window.
        if (sel != LB_ERR) return Key{Kind::ListItem, window, static_cast<int>(sel)};
    }
    // Dialogs are kept out so that the marked row below can be reported; with the page returned
    // here, it would never be reached.
    if (HasDocument(w) && !w->isDialog) return Key{Kind::Document, w->handle};
    // A list of rows the dialog draws: its focus is on the marked row.
    const int marked = MarkedRow(w);
    if (marked >= 0) return Key{Kind::Line, w->handle, marked};
    return Key{Kind::Window, w->handle};
}

// Finds what has the keys, tried in order: an open drop-down, the bar being worked by keys, then
// the window with the focus. The order matters, because a window keeps its focus while a menu or
// bar takes the keys.
Key FocusedNode() {
    if (HWND popup = wm::TrackingPopup()) {
        // A drop-down menu has the keys: its marked row, else its button.
        HMENU menu = nullptr;
        int hot = -1;
        std::vector<RECT> rows;
        const Key button = wm::InspectPopup(popup, &menu, &hot, &rows) ? MenuButtonOf(menu) : Key{};
        // With row 2 marked in the menu of button 1 the key has index 2 and sub 1, the same key
        // ChildrenOf makes, so comparing the two in StatesOf works. If no button owns the menu,
        // the search goes on with the bar.
        if (button.kind == Kind::BarItem)
            return hot >= 0 ? Key{Kind::MenuItem, button.window, hot, button.index} : button;
    }
    if (HWND bar = wm::KeyBar()) {
        std::vector<wm::BarItem> items;
        wm::InspectBar(bar, &items, nullptr);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].hasKeys) return Key{Kind::BarItem, bar, static_cast<int>(i)};
    }
    // Keys go to the focused window of the window in front, else to that
    // window itself.
    Window* f = wm::FocusWindow();
    // A focus left in a window that is not in front does not count.
    if (!f || wm::TopLevelOf(f) != wm::ActiveWindow()) f = wm::ActiveWindow();
    // The shell's own windows, and no window at all, give the empty key.
    return f && !wm::IsShellWindow(f) ? NodeOfWindow(f->handle) : Key{};
}

// Each node has one action at most, which is why DoAction accepts no index but 0. The list says
// what a node can do in principle; whether it is enabled is checked only in DoAction.
std::vector<std::u16string> ActionsOf(const Key& key) {
    switch (key.kind) {
    case Kind::Window:
        return ShapeOf(key) == Shape::Action ? std::vector<std::u16string>{u"click"}
                                             : std::vector<std::u16string>{};
    case Kind::BarItem: {
        wm::BarItem item;
        if (!BarItemOf(key.window, key.index, &item)) return {};
        return {item.kind == wm::BarItem::Menu ? u"open" : u"click"};
    }
    case Kind::MenuItem:
        return RoleOf(key) == Role::Separator ? std::vector<std::u16string>{}
                                              : std::vector<std::u16string>{u"click"};
    case Kind::CaptionOk:
    case Kind::Line:
        return {u"click"};
    case Kind::PictureKey:
        return {u"press"};
    case Kind::Link:
        return {u"jump"};
    default:
        return {};
    }
}

// Carries out the one action of a node. Most cases post a message, so the caller is not held up by
// a dialog the command may open, and true then means that the message was queued, not that the
// command has run.
bool DoAction(const Key& key, int action) {
    if (action != 0 || ActionsOf(key).empty()) return false;
    // A node that has gone has kDefunct as its only state, so a stale key stops here together with
    // disabled nodes.
    if (!(StatesOf(key) & kEnabled)) return false;
    switch (key.kind) {
    case Kind::Window:
        return PostMessageW(key.window, BM_CLICK, 0, 0);
    case Kind::BarItem: {
        wm::BarItem item;
        HWND notify = nullptr;
        if (!BarItemOf(key.window, key.index, &item, &notify)) return false;
        switch (item.kind) {
        // The position is the middle of the item in client coordinates, as the message expects: an
        // item from 10 to 50 across is tapped at 30.
        case wm::BarItem::Menu:
            // As a tap on the button: the menu drops down.
            return PostMessageW(key.window, WM_LBUTTONDOWN, 0,
                                MAKELPARAM((item.rect.left + item.rect.right) / 2,
                                           (item.rect.top + item.rect.bottom) / 2));
        case wm::BarItem::Tool:
            // The command goes to the window the bar serves, with the bar's handle as lParam, the
            // way a control reports itself.
            return PostMessageW(notify, WM_COMMAND, MAKEWPARAM(item.command, 0),
                                reinterpret_cast<LPARAM>(key.window));
        case wm::BarItem::Help:
            return PostMessageW(notify, WM_HELP, 0, 0);
        case wm::BarItem::Ok:
            return PostMessageW(notify, WM_COMMAND, MAKEWPARAM(IDOK, 0),
                                reinterpret_cast<LPARAM>(key.window));
        }
        return false;
    }
    case Kind::MenuItem: {
        MenuEntry e;
        HWND notify = nullptr;
        wm::BarItem item;
        // The button is found through sub and the entry through index; swapping them would run a
        // command from the wrong menu.
        if (!BarItemOf(key.window, key.sub, &item, &notify) ||
            !ReadMenuEntry(item.popup, key.index, &e))
            return false;
        // An lParam of 0 marks the command as coming from a menu, not from a control.
        return PostMessageW(notify, WM_COMMAND, MAKEWPARAM(e.id, 0), 0);
    }
    case Kind::CaptionOk:
        return PostMessageW(key.window, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    case Kind::Line: {
        // As a tap on the row's middle.
        RECT cell;
        return RowCell(key, &cell) && TapAt(key.window, cell);
    }
    case Kind::PictureKey: {
        // As a tap on the key: the picture's parent takes the taps.
        RECT cell;
        const Window* picture = Win(key);
        // The rectangle is in screen coordinates, as ExtentsOf hands out the same one, so it holds
        // for the parent window too.
        return picture && picture->parent && PictureKeyOf(key.window, key.index, &cell, nullptr) &&
               TapAt(picture->parent->handle, cell);
    }
    case Kind::Link: {
        // As a tap on the link's first line.
        FramedText link;
        return LinkOf(key, &link) && TapAt(key.window, link.firstLine);
    }
    default:
        return false;
    }
}

// Reads the raw entry text, because the label from NameOf no longer has the shortcut in it.
std::u16string KeyBindingOf(const Key& key) {
    if (key.kind != Kind::MenuItem) return {};
    MenuEntry e;
    return ReadMenuEntry(MenuOf(key), key.index, &e) ? MenuKeyBinding(e.text) : std::u16string();
}

// Takes only windows and pages. List items and rows carry kFocusable but are refused, as SetFocus
// works on whole windows and could not choose one of them.
bool GrabFocus(const Key& key) {
    if (key.kind != Kind::Window && key.kind != Kind::Document) return false;
    if (!(StatesOf(key) & kFocusable) || !(StatesOf(key) & kEnabled)) return false;
    SetFocus(key.window);
    return true;
}

namespace {

// The whole text of a window that gives one (the reading page), with the
// reading position as the caret.
bool ReadingTextOf(HWND window, NodeText* out) {
    // Asked with no buffer, the window answers with the length of its text; zero or less means it
    // has no reading text, and TextOf goes on to the drawn lines.
    const LRESULT length = SendMessageW(window, WM_GETREADINGTEXT, 0, 0);
    if (length <= 0) return false;
    out->text.assign(static_cast<size_t>(length), u'\0');
    const LRESULT got = SendMessageW(window, WM_GETREADINGTEXT, static_cast<WPARAM>(length),
                                     reinterpret_cast<LPARAM>(out->text.data()));
    // The second answer may differ from the first: of 100 characters announced and 80 copied, 80
    // are kept, and a negative answer leaves the text empty.
    out->text.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, length)));
    const LRESULT caret = SendMessageW(window, WM_GETREADINGPOS, 0, 0);
    out->caret = static_cast<int>(std::clamp<LRESULT>(caret, 0, length));
    return true;
}

}  // namespace

// Only pages have a caret that can be moved. The request is posted, so true means it was queued,
// and TextOf may still report the old position right afterwards.
bool MoveCaret(const Key& key, int offset) {
    if (key.kind != Kind::Document || offset < 0 || !Win(key)) return false;
    return PostMessageW(key.window, WM_SETREADINGPOS, static_cast<WPARAM>(offset), 0) != 0;
}

// Tries the sources of a page's text from the most to the least direct: the message of a message
// box, the reading text, then the lines drawn on it. Only the last fills lineCells, one cell for
// each line. For other kinds the window's own text is used.
NodeText TextOf(const Key& key) {
    NodeText out;
    Window* w = Win(key);
    if (!w) return out;
    if (key.kind == Kind::Document) {
        if (wm::InspectMessageBox(key.window, &out.text)) return out;
        if (ReadingTextOf(key.window, &out)) return out;
        std::vector<ShownLine> lines = PageLines(w);
        out.text = JoinLines(lines);
        for (const ShownLine& l : lines) out.lineCells.push_back(l.cell);
        return out;
    }
    const int n = GetWindowTextLengthW(key.window);
    // One more place is needed for the closing zero: a text of 5 takes a buffer of 6 and is cut
    // back to the 5 copied.
    out.text.assign(static_cast<size_t>(std::max(n, 0)) + 1, u'\0');
    const int got = GetWindowTextW(key.window, out.text.data(), n + 1);
    out.text.resize(static_cast<size_t>(std::max(got, 0)));
    DWORD from = 0, to = 0;
    // The caret is taken as the end of the selection. Both values start at 0, so a window that
    // does not answer this message reports the caret at the start.
    SendMessageW(key.window, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                 reinterpret_cast<LPARAM>(&to));
    // Keeps the caret inside the text: a selection end of 6 in a text of 4 gives 4.
    out.caret = static_cast<int>(std::min<size_t>(to, out.text.size()));
    return out;
}

}  // namespace a11y
