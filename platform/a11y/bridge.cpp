// SPDX-License-Identifier: MIT
// The accessibility bridge (see bridge.h): when it starts, how it is driven
// and what it tells the bus as windows change.
//
// The AT-SPI bridge talks D-Bus through GLib's default main context. The
// program has its own message loop on one thread, so the context is
// iterated from that loop: an idle source runs every ready GLib source
// while the queue is empty, and while the bridge runs the loop waits at
// most 10 ms for input before it looks again. Every ATK call therefore
// arrives on the user-interface thread, between two messages, like any
// other input.
#include "platform/a11y/bridge.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/a11y/atkapi.h"
#include "platform/a11y/keys.h"
#include "platform/a11y/objects.h"
#include "platform/a11y/parts.h"
#include "platform/a11y/shown.h"
#include "platform/user/hooks.h"
#include "platform/user/observer.h"
#include "platform/user/wm.h"

namespace a11y {
namespace {

constexpr int kBusWaitMs = 10;

bool g_running = false;

// The last text reported for each page, and the layer version it came from.
struct PageSeen {
    uint64_t version = ~uint64_t{0};
    std::u16string text;
    int caret = 0;
    std::vector<Key> children;  // its links, or a dialog's rows
};
std::map<Key, PageSeen> g_pages;
std::map<HWND, LRESULT> g_listSelection;
std::map<HWND, int> g_listItems;            // the item count last reported for a list box
std::set<HWND> g_changedLists;              // lists whose items changed since the last round
std::map<HWND, std::u16string> g_editText;  // the last text reported for an edit box

// The focus as last reported: the window manager says that it moved, and
// the node that has it now is asked for (a window, or a bar's button).
Key g_focus;

// A dialog's drawn row is also known by its text: the same row of the
// screen shows another entry after the list scrolled.
std::u16string g_focusRow;

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool BusCanBeThere() {
    if (const char* off = std::getenv("NO_AT_BRIDGE"); off && std::strcmp(off, "1") == 0)
        return false;
    if (Set("AT_SPI_BUS_ADDRESS") || Set("DBUS_SESSION_BUS_ADDRESS")) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// ---- AtkUtil: the root and the toolkit's name ----

AtkObject* GetRoot() { return RootObject(); }
const gchar* ToolkitName() { return "Velmora"; }
const gchar* ToolkitVersion() { return VELMORA_VERSION; }

void HookUtil() {
    auto* util = static_cast<AtkUtilClass*>(gobj.type_class_ref(atk.util_get_type()));
    util->get_root = GetRoot;
    util->get_toolkit_name = ToolkitName;
    util->get_toolkit_version = ToolkitVersion;
    HookKeyListeners(util);
}

// ---- the pages: text changes found after painting ----

// A page's links are new with its text: the old ones go, the new come. A
// dialog's rows are places on its screen: a row still drawn keeps its
// object and is told of its new text, so that a screen reader that follows
// the mark down a scrolling list hears the row alone, not the dialog and
// the list again around a row it has never met. The focused row hears of
// its text when the focus is looked at (FocusMoved).
void ChildrenRenewed(const Key& page, PageSeen& seen) {
    const std::vector<Key> now = ChildrenOf(page);
    size_t kept = 0;
    while (kept < seen.children.size() && kept < now.size() && now[kept].kind == Kind::Line &&
           now[kept] == seen.children[kept])
        ++kept;
    for (size_t i = seen.children.size(); i-- > kept;) {
        EmitChildRemoved(page, seen.children[i], static_cast<int>(i));
        ForgetObject(seen.children[i]);
    }
    for (size_t i = 0; i < kept; ++i)
        if (!(now[i] == g_focus)) EmitNameChanged(now[i]);
    for (size_t i = kept; i < now.size(); ++i) EmitChildAdded(page, now[i]);
    seen.children = now;
}

// A list's items are new: the old ones go, the new come. A list filled
// item by item is told of once, when the queue is empty again.
void CheckLists() {
    const std::vector<HWND> changed(g_changedLists.begin(), g_changedLists.end());
    g_changedLists.clear();
    for (HWND h : changed) {
        const Key key{Kind::Window, h};
        if (!wm::FromHandle(h) || !ExistingObjectOf(key)) continue;
        const auto seen = g_listItems.find(h);
        const int old = seen == g_listItems.end() ? 0 : seen->second;
        for (int i = old; i-- > 0;) {
            const Key item{Kind::ListItem, h, i};
            if (ExistingObjectOf(item)) EmitChildRemoved(key, item, i);
            ForgetObject(item);
        }
        const std::vector<Key> items = ChildrenOf(key);
        for (const Key& item : items) EmitChildAdded(key, item);
        g_listItems[h] = static_cast<int>(items.size());
    }
}

void CheckPages() {
    for (auto& [key, seen] : g_pages) {
        wm::Window* w = wm::FromHandle(key.window);
        if (!w) continue;
        const TextLayer* layer = ShownTextOf(wm::TopLevelOf(w)->handle);
        const uint64_t version = layer ? layer->Version() : 0;
        if (version == seen.version) continue;
        seen.version = version;
        NodeText now = TextOf(key);
        if (now.text == seen.text) {
            // The same text read from another place: the page turned.
            if (now.caret != seen.caret) EmitCaretMoved(key, now.caret);
            seen.caret = now.caret;
            if (ChildrenOf(key) != seen.children) ChildrenRenewed(key, seen);
            continue;
        }
        // A new text: all of it, read from its reading position.
        EmitTextChanged(key, 0, seen.text, now.text, now.caret);
        EmitNameChanged(key);
        seen.text = std::move(now.text);
        seen.caret = now.caret;
        ChildrenRenewed(key, seen);
    }
}

// Edit boxes and lists a client has seen start from what they had then.
void WatchEdits(const wm::Window* w) {
    for (const wm::Window* c : w->children) {
        const Key key{Kind::Window, c->handle};
        if (!g_editText.count(c->handle) && ShapeOf(key) == Shape::Text && ExistingObjectOf(key))
            g_editText[c->handle] = TextOf(key).text;
        if (!g_listItems.count(c->handle) && RoleOf(key) == Role::List && ExistingObjectOf(key))
            g_listItems[c->handle] = static_cast<int>(ChildrenOf(key).size());
        WatchEdits(c);
    }
}

// Pages are watched once a client has seen them (their object exists).
void WatchPages() {
    for (wm::Window* w : wm::ZOrder()) {
        const Key key{Kind::Document, w->handle};
        if (g_pages.count(key) || !ExistingObjectOf(key)) continue;
        PageSeen& seen = g_pages[key];
        const TextLayer* layer = ShownTextOf(w->handle);
        seen.version = layer ? layer->Version() : 0;
        NodeText now = TextOf(key);
        seen.text = std::move(now.text);
        seen.caret = now.caret;
        seen.children = ChildrenOf(key);
    }
    for (wm::Window* w : wm::ZOrder()) WatchEdits(w);
}

void Announce();
void CheckMarkedRow();

// The AT-SPI bridge sends no event until it knows of a client (it asks
// the registry once it is registered, and hears of clients that come
// later): it adds its key listener then, with the listeners that send its
// events. The window and the focus are announced in that round, so a
// screen reader hears them at start and when it starts after the program.
void Pump(void*) {
    int handled = 0;
    while (handled < 256 && glib.main_context_iteration(nullptr, FALSE)) ++handled;
    if (KeyListenersCame()) Announce();
    WatchPages();
    CheckLists();
    CheckPages();
    CheckMarkedRow();
}

// ---- window events ----

void FocusMoved() {
    const Key now = FocusedNode();
    const std::u16string row = now.kind == Kind::Line ? NameOf(now) : std::u16string();
    if (now == g_focus && row == g_focusRow) return;
    const Key before = g_focus;
    if (before.kind != Kind::App) EmitFocus(before, false);
    if (before.kind == Kind::Line) EmitState(before, kSelected, false);
    g_focus = now;
    g_focusRow = row;
    if (now.kind != Kind::App) EmitFocus(now, true);
    if (now.kind == Kind::Line) {
        EmitNameChanged(now);
        EmitState(now, kSelected, true);
    }
    // The row left may show another entry since its list scrolled.
    if (before.kind == Kind::Line && !(before == now)) EmitNameChanged(before);
}

// The keys move a dialog's marked row without moving the focus between
// windows: while such a dialog is in front, its mark is looked at again.
void CheckMarkedRow() {
    const wm::Window* front = wm::ActiveWindow();
    if (g_focus.kind == Kind::Line || (front && HasRows(front))) FocusMoved();
}

bool Listed(const Key& key) {
    return ExistingObjectOf(ParentOf(key)) || ParentOf(key).kind == Kind::App;
}

void Created(HWND h) {
    wm::Window* w = wm::FromHandle(h);
    if (!w || !(w->style & WS_VISIBLE)) return;
    const Key key{Kind::Window, h};
    if (IndexInParent(key) < 0 || !Listed(key)) return;
    EmitChildAdded(ParentOf(key), key);
    if (!w->parent) EmitWindowSignal(key, "create");
}

void Destroyed(HWND h) {
    const Key key{Kind::Window, h};
    wm::Window* w = wm::FromHandle(h);
    if (ExistingObjectOf(key)) {
        const int index = IndexInParent(key);
        if (index >= 0) EmitChildRemoved(ParentOf(key), key, index);
        if (w && !w->parent) EmitWindowSignal(key, "destroy");
    }
    for (auto it = g_pages.begin(); it != g_pages.end();)
        it = it->first.window == h ? g_pages.erase(it) : std::next(it);
    g_listSelection.erase(h);
    g_listItems.erase(h);
    g_changedLists.erase(h);
    g_editText.erase(h);
    ForgetObjectsOf(h);
    if (w && !w->parent) ForgetShownText(h);
}

void Shown(HWND h, bool visible) {
    const Key key{Kind::Window, h};
    wm::Window* w = wm::FromHandle(h);
    if (!w) return;
    if (visible) {
        Created(h);
    } else if (ExistingObjectOf(key)) {
        // Gone from its parent's children now: its place is the one it had
        // while shown, found by counting it as shown for the moment.
        w->style |= WS_VISIBLE;
        const int index = IndexInParent(key);
        w->style &= ~WS_VISIBLE;
        EmitChildRemoved(ParentOf(key), key, index);
        if (!w->parent) EmitWindowSignal(key, "destroy");
    }
    EmitState(key, kShowing, visible);
    EmitState(key, kVisible, visible);
    FocusMoved();
}

void Activated(HWND previous, HWND now) {
    if (previous && ExistingObjectOf(Key{Kind::Window, previous})) {
        EmitWindowSignal(Key{Kind::Window, previous}, "deactivate");
        EmitState(Key{Kind::Window, previous}, kActive, false);
    }
    wm::Window* w = wm::FromHandle(now);
    if (w && !wm::IsShellWindow(w) && (w->style & WS_VISIBLE)) {
        EmitWindowSignal(Key{Kind::Window, now}, "activate");
        EmitState(Key{Kind::Window, now}, kActive, true);
    }
    FocusMoved();
}

void Focused(HWND, HWND) { FocusMoved(); }

void TextChanged(HWND h) {
    const Key key{Kind::Window, h};
    if (!ExistingObjectOf(key)) return;
    if (ShapeOf(key) == Shape::Text) {
        // An edit box: what changed between the common start and end.
        std::u16string& before = g_editText[h];
        const NodeText now = TextOf(key);
        size_t head = 0, tail = 0;
        while (head < before.size() && head < now.text.size() && before[head] == now.text[head])
            ++head;
        while (tail < before.size() - head && tail < now.text.size() - head &&
               before[before.size() - 1 - tail] == now.text[now.text.size() - 1 - tail])
            ++tail;
        EmitTextChanged(key, static_cast<int>(head),
                        before.substr(head, before.size() - head - tail),
                        now.text.substr(head, now.text.size() - head - tail), now.caret);
        before = now.text;
        return;
    }
    if (RoleOf(key) == Role::List) {
        g_changedLists.insert(h);  // told once the changes are done
        return;
    }
    EmitNameChanged(key);
}

void StateChanged(HWND h) {
    const Key key{Kind::Window, h};
    if (!ExistingObjectOf(key)) return;
    const uint32_t states = StatesOf(key);
    EmitState(key, kEnabled, (states & kEnabled) != 0);
    if (states & kCheckable) EmitState(key, kChecked, (states & kChecked) != 0);
    if (RoleOf(key) == Role::List) {
        const LRESULT sel = SendMessageW(h, LB_GETCURSEL, 0, 0);
        auto it = g_listSelection.find(h);
        if (it != g_listSelection.end() && it->second != LB_ERR)
            EmitState(Key{Kind::ListItem, h, static_cast<int>(it->second)}, kSelected, false);
        g_listSelection[h] = sel;
        if (sel != LB_ERR) {
            const Key item{Kind::ListItem, h, static_cast<int>(sel)};
            ObjectOf(item);
            EmitState(item, kSelected, true);
        }
        FocusMoved();
    }
}

// A screen reader hears of the window in front and of the focus, also
// when the focus was reported before anyone listened.
void Announce() {
    g_focus = Key{};
    g_focusRow.clear();
    for (wm::Window* w : wm::ZOrder())
        if (w == wm::ActiveWindow()) Activated(nullptr, w->handle);
    FocusMoved();
}

const PlatWindowObserver kObserver{Created, Destroyed,   Shown,       Activated,
                                   Focused, TextChanged, StateChanged};

}  // namespace
}  // namespace a11y

namespace a11y {
namespace {

bool g_waiting = false;  // for the first page to be shown
bool g_shown = false;    // a window was shown in an earlier round

// Loads the libraries and registers on the bus.
void StartBridge() {
    if (!LoadAtk()) return;
    static bool hooked = false;
    if (!hooked) {
        HookUtil();
        hooked = true;
    }
    RootObject();
    if (atk.bridge_init(nullptr, nullptr) != 0) return;
    PlatSetWindowObserver(&kObserver);
    PlatSetKeyObserver(KeyToListeners);
    PlatAddIdleSource(Pump, nullptr);
    PlatSetIdleWait(kBusWaitMs);
    g_running = true;
}

bool AppWindowShown() {
    for (wm::Window* w : wm::ZOrder())
        if (!w->parent && (w->style & WS_VISIBLE) && !wm::IsShellWindow(w)) return true;
    return false;
}

// The bridge starts once the first page is on the screen: loading the
// libraries and registering on the bus take some milliseconds, which a
// start should not spend before the reader sees the page. The idle sources
// run when every window has been painted; the round after the one that
// found a window shown comes after that frame was presented.
void StartWhenShown(void*) {
    if (!g_shown) {
        g_shown = AppWindowShown();
        return;
    }
    PlatRemoveIdleSource(StartWhenShown, nullptr);
    g_waiting = false;
    StartBridge();
    if (!g_running) PlatSetIdleWait(-1);
}

}  // namespace
}  // namespace a11y

using namespace a11y;

bool PlatStartAccessibility() {
    if (g_running || g_waiting) return true;
    if (!BusCanBeThere()) return false;
    // The text of the windows is kept from the start, so that the first
    // page can be read when the bridge comes.
    StartShownText();
    PlatAddIdleSource(StartWhenShown, nullptr);
    PlatSetIdleWait(kBusWaitMs);
    g_waiting = true;
    g_shown = false;
    return true;
}

void PlatStopAccessibility() {
    if (g_waiting) {
        PlatRemoveIdleSource(StartWhenShown, nullptr);
        PlatSetIdleWait(-1);
        g_waiting = false;
        StopShownText();
    }
    if (!g_running) return;
    g_running = false;
    PlatSetIdleWait(-1);
    PlatRemoveIdleSource(Pump, nullptr);
    PlatSetWindowObserver(nullptr);
    PlatSetKeyObserver(nullptr);
    StopShownText();
    g_pages.clear();
    g_listSelection.clear();
    g_listItems.clear();
    g_changedLists.clear();
    g_editText.clear();
    g_focus = Key{};
    atk.bridge_cleanup();
    ForgetKeyListeners();
    ForgetAllObjects();
}

bool PlatAccessibilityRunning() { return g_running; }
