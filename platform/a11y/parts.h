// SPDX-License-Identifier: MIT
// Internal to platform/a11y/: what kind of window a window is (by its
// class and style), and the parts of windows that are not windows of their
// own: the bars' buttons, menu entries, list items, the page a window draws
// with its lines and links, and a dialog's drawn rows. The model (model.h)
// builds the tree from these.
#pragma once
#include <string>
#include <vector>

#include "platform/a11y/model.h"
#include "platform/a11y/textlayer.h"
#include "platform/user/controlviews.h"
#include "platform/user/wm.h"

namespace a11y {

// ---- kinds of windows ----
bool ClassIs(const wm::Window* w, const char16_t* name);
bool IsBar(const wm::Window* w);
// Windows of the built-in classes speak through their role; any other
// class draws what it shows itself.
bool IsBuiltin(const wm::Window* w);
bool IsMessageBox(const wm::Window* w);
// A top-level window that belongs in the tree: shown, and not one of the
// shell's (taskbar, menu bar, drop-down menus, tool tips).
bool IsListedTopLevel(const wm::Window* w);
// The page: frames always have one; a dialog that paints its content
// itself (no controls) has one; a message box has its text.
bool HasDocument(const wm::Window* w);
// A dialog that draws its content itself shows a list of rows (the index).
bool HasRows(const wm::Window* w);
Role ControlRole(const wm::Window* w);
wm::Window* Win(const Key& key);

// ---- texts ----
std::u16string WithoutMnemonic(const std::u16string& s);
// A menu item's label and shortcut (after a 0x08 or a tab).
void SplitMenuText(const std::u16string& text, std::u16string* label, std::u16string* shortcut);
// A menu item's keys as screen readers read them: its mnemonic letter and
// its shortcut in the toolkits' form, "i;;<Control>d" for "&Index" with
// "Ctrl+D"; empty when it has neither.
std::u16string MenuKeyBinding(const std::u16string& text);
// The text drawn inside a window's rectangle (owner-drawn controls).
std::u16string DrawnTextIn(const wm::Window* w);
// A control's label: the static text just before it among its siblings.
std::u16string LabelBefore(const wm::Window* w);

// ---- bars and menus ----
struct MenuEntry {
    bool separator = false;
    UINT id = 0;
    UINT state = 0;
    std::u16string text;
};
bool ReadMenuEntry(HMENU menu, int index, MenuEntry* entry);
bool BarItemOf(HWND bar, int index, wm::BarItem* item, HWND* notify = nullptr);
// The menu a MenuItem node's bar item drops down.
HMENU MenuOf(const Key& key);
// The bar item whose drop-down shows `menu`, or an App key.
Key MenuButtonOf(HMENU menu);

// ---- list boxes ----
int ListCount(HWND list);
std::u16string ListText(HWND list, int index);

// ---- keys drawn on pictures ----
// Key `index` of a picture control as its parent tells (cell in screen
// pixels); false past the last.
bool PictureKeyOf(HWND picture, int index, RECT* cell, std::u16string* name);
int PictureKeyCount(HWND picture);

// ---- places ----
RECT Offset(RECT r, LONG dx, LONG dy);
RECT ClientScreenRect(const wm::Window* w);
// Taps the middle of a rectangle of the screen in `window` (posted).
bool TapAt(HWND window, const RECT& screen);

// ---- pages ----
// The page's lines: text drawn in the window's client area, outside its
// visible child windows, with cells in screen pixels.
std::vector<ShownLine> PageLines(const wm::Window* w);
// The links of a page: its frames with the lines inside them, in screen
// pixels.
std::vector<FramedText> PageLinks(const wm::Window* w);
bool LinkOf(const Key& key, FramedText* link);
bool RowCell(const Key& key, RECT* cell);
// The row a dialog with rows marks (its first line), or -1.
int MarkedRow(const wm::Window* w);
std::u16string RowText(const Key& key);

}  // namespace a11y
