// SPDX-License-Identifier: MIT
// What the accessibility tree says about the program's windows: one node
// for each top-level window and control, plus the parts that are not
// windows of their own (the page a frame draws, the bar's buttons, the
// items of a drop-down menu or a list box, a caption's OK button). Nodes
// are found afresh from the window manager's records every time, so the
// tree is never out of step with the screen; nothing here knows ATK.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/windows.h"

namespace a11y {

enum class Kind : uint8_t {
    App,         // the program
    Window,      // a top-level window or a control
    Document,    // the text a window draws itself (the reading page), or a message box's text
    BarItem,     // index: the place among the bar's buttons
    MenuItem,    // index: the item in the menu; sub: the bar item that drops it down
    ListItem,    // index: the list box's item
    CaptionOk,   // the "ok" button in a dialog's caption
    Line,        // index: a row of the list a dialog draws itself, which a tap acts on
    Link,        // index: a framed link on a page, which a tap follows
    PictureKey,  // index: a key drawn on a picture control, which a tap presses
};

struct Key {
    Kind kind = Kind::App;
    HWND window = nullptr;
    int index = 0;
    int sub = 0;
    bool operator==(const Key& o) const {
        return kind == o.kind && window == o.window && index == o.index && sub == o.sub;
    }
    bool operator<(const Key& o) const {
        if (kind != o.kind) return kind < o.kind;
        if (window != o.window) return window < o.window;
        if (index != o.index) return index < o.index;
        return sub < o.sub;
    }
};

enum class Role : uint8_t {
    Application,
    Frame,
    Dialog,
    Alert,
    Document,
    Label,
    Image,
    PushButton,
    CheckBox,
    RadioButton,
    Entry,
    Text,
    List,
    ListItem,
    ToolBar,
    Menu,
    MenuItem,
    CheckMenuItem,
    Separator,
    Panel,
    Link,
};

// Which interfaces a node offers besides the basic ones.
enum class Shape : uint8_t { App, Plain, Window, Text, Action };

enum StateBit : uint32_t {
    kEnabled = 1u << 0,
    kVisible = 1u << 1,
    kShowing = 1u << 2,
    kFocusable = 1u << 3,
    kFocused = 1u << 4,
    kCheckable = 1u << 5,
    kChecked = 1u << 6,
    kSelectable = 1u << 7,
    kSelected = 1u << 8,
    kActive = 1u << 9,
    kModal = 1u << 10,
    kEditable = 1u << 11,
    kReadOnly = 1u << 12,
    kSingleLine = 1u << 13,
    kMultiLine = 1u << 14,
    kDefunct = 1u << 15,
};

bool Exists(const Key& key);
Shape ShapeOf(const Key& key);
Role RoleOf(const Key& key);
std::u16string NameOf(const Key& key);
std::u16string DescriptionOf(const Key& key);
uint32_t StatesOf(const Key& key);
std::vector<Key> ChildrenOf(const Key& key);
Key ParentOf(const Key& key);
int IndexInParent(const Key& key);
// Screen pixels; false when the node has no place on the screen.
bool ExtentsOf(const Key& key, RECT* screen);
// The node under a screen point among the descendants of `key`, or `key`.
Key NodeAt(const Key& key, POINT screen);

// The node that has the keyboard focus, or an App key when none does.
Key FocusedNode();
// The node a focused window stands for (a frame: its page).
Key NodeOfWindow(HWND window);

// Actions: names (the first is the default) and doing one. Actions post
// their messages, so they run from the message loop after the caller of
// the action has its answer.
std::vector<std::u16string> ActionsOf(const Key& key);
bool DoAction(const Key& key, int action);
std::u16string KeyBindingOf(const Key& key);
bool GrabFocus(const Key& key);

// Text of a Text node (the page, an edit box), with the cells of its lines
// for the character positions (pages only; empty for edit boxes).
// A page whose window gives its whole text (WM_GETREADINGTEXT) is read
// as that text, paragraphs as lines, with the reading position as caret
// and no cells; other pages are the lines drawn on them.
struct NodeText {
    std::u16string text;
    std::vector<RECT> lineCells;  // screen pixels, one per line of text
    int caret = 0;                // an edit box's caret; a page's reading position or start
};
NodeText TextOf(const Key& key);
// Moves a page's reading position to a caret offset (posted); false when
// the node is not a page.
bool MoveCaret(const Key& key, int offset);

}  // namespace a11y
