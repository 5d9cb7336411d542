// SPDX-License-Identifier: MIT
// ATK objects for the nodes of the accessibility tree (see objects.h). Five
// GObject types share one instance record: the application (no
// interfaces), plain nodes (Component), top-level windows (Component and
// Window), text nodes (Component and Text) and nodes with actions
// (Component and Action). Every answer is read from the model when asked.
#include "platform/a11y/objects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "platform/a11y/atkapi.h"
#include "platform/backend/backend.h"
#include "platform/sys/utf.h"
#include "platform/user/wm.h"

namespace a11y {
namespace {

// An ATK node with the key that finds it in the model. The AtkObject must stay the first member:
// GObject hands out a pointer to the start of the instance, and KeyOf casts that pointer back to
// this record. GObject allocates the memory zero-filled and runs no C++ constructor, so the key
// has its real value only after Make assigns it; a key with a constructor or destructor that
// matters would not work here.
struct Accessible {
    AtkObject parent;
    Key key;
};

// The bookkeeping for one object. `object` is the reference that object_new returned, held until
// Release drops it. The strings are storage for the `const gchar*` answers, which the ATK caller
// does not free: a returned pointer holds until the same question is asked again for this node or
// the entry is erased.
struct Entry {
    AtkObject* object = nullptr;
    std::string name, description, actionName, keyBinding;
};

// Holds at most one object for each node, so that a client sees the same object for the same key.
// ObjectOf and RootObject add entries through Make; the Forget functions take an entry out before
// releasing its object.
std::map<Key, Entry> g_objects;

// Takes void* because ATK passes the same instance as an AtkObject, AtkComponent, AtkText or
// AtkAction pointer. A GObject interface pointer is the instance pointer itself, so one cast
// serves them all.
Key KeyOf(void* object) { return reinterpret_cast<Accessible*>(object)->key; }

// Null when the key has no entry, which happens when a client keeps its own reference to an object
// after ForgetObject: the object and its key live on, but the strings' storage is gone.
Entry* EntryOf(void* object) {
    auto it = g_objects.find(KeyOf(object));
    return it == g_objects.end() ? nullptr : &it->second;
}

std::string Utf8(const std::u16string& s) { return PlatWideToUtf8(s.data(), s.size()); }

// ---- AtkObject ----

const gchar* GetName(AtkObject* object) {
    Entry* e = EntryOf(object);
    // With no entry there is nowhere to keep a string, so a literal is returned, which outlives
    // any caller.
    if (!e) return "";
    e->name = Utf8(NameOf(KeyOf(object)));
    return e->name.c_str();
}

const gchar* GetDescription(AtkObject* object) {
    Entry* e = EntryOf(object);
    if (!e) return "";
    e->description = Utf8(DescriptionOf(KeyOf(object)));
    return e->description.c_str();
}

// Returns a borrowed pointer, as ATK's get_parent slot expects, while RefChild hands over a new
// reference. The parent's object is made here if no one has asked for it yet.
AtkObject* GetParent(AtkObject* object) {
    const Key key = KeyOf(object);
    if (key.kind == Kind::App) return nullptr;
    return ObjectOf(ParentOf(key));
}

gint GetChildCount(AtkObject* object) {
    return static_cast<gint>(ChildrenOf(KeyOf(object)).size());
}

// The child list is read anew, so an index taken from an earlier GetChildCount may be past the end
// by now; that gives null. Otherwise the caller receives a reference of its own and must drop it,
// while the map keeps the first one.
AtkObject* RefChild(AtkObject* object, gint i) {
    const std::vector<Key> children = ChildrenOf(KeyOf(object));
    if (i < 0 || static_cast<size_t>(i) >= children.size()) return nullptr;
    AtkObject* child = ObjectOf(children[static_cast<size_t>(i)]);
    return child ? static_cast<AtkObject*>(gobj.object_ref(child)) : nullptr;
}

gint GetIndexInParent(AtkObject* object) { return IndexInParent(KeyOf(object)); }

AtkRole AtkRoleOf(Role role) {
    switch (role) {
    case Role::Application:
        return ATK_ROLE_APPLICATION;
    case Role::Frame:
        return ATK_ROLE_FRAME;
    case Role::Dialog:
        return ATK_ROLE_DIALOG;
    case Role::Alert:
        return ATK_ROLE_ALERT;
    case Role::Document:
        return ATK_ROLE_DOCUMENT_TEXT;
    case Role::Label:
        return ATK_ROLE_LABEL;
    case Role::Image:
        return ATK_ROLE_IMAGE;
    case Role::PushButton:
        return ATK_ROLE_PUSH_BUTTON;
    case Role::CheckBox:
        return ATK_ROLE_CHECK_BOX;
    case Role::RadioButton:
        return ATK_ROLE_RADIO_BUTTON;
    case Role::Entry:
        return ATK_ROLE_ENTRY;
    case Role::Text:
        return ATK_ROLE_TEXT;
    case Role::List:
        return ATK_ROLE_LIST;
    case Role::ListItem:
        return ATK_ROLE_LIST_ITEM;
    case Role::ToolBar:
        return ATK_ROLE_TOOL_BAR;
    case Role::Menu:
        return ATK_ROLE_MENU;
    case Role::MenuItem:
        return ATK_ROLE_MENU_ITEM;
    case Role::CheckMenuItem:
        return ATK_ROLE_CHECK_MENU_ITEM;
    case Role::Separator:
        return ATK_ROLE_SEPARATOR;
    case Role::Panel:
        return ATK_ROLE_PANEL;
    case Role::Link:
        return ATK_ROLE_LINK;
    }
    // Reached only by a value outside the enumeration. There is no default case above, so a
    // compiler can warn when a new Role is left out.
    return ATK_ROLE_UNKNOWN;
}

AtkRole GetRole(AtkObject* object) { return AtkRoleOf(RoleOf(KeyOf(object))); }

AtkStateType AtkStateOf(StateBit bit) {
    switch (bit) {
    case kEnabled:
        return ATK_STATE_ENABLED;
    case kVisible:
        return ATK_STATE_VISIBLE;
    case kShowing:
        return ATK_STATE_SHOWING;
    case kFocusable:
        return ATK_STATE_FOCUSABLE;
    case kFocused:
        return ATK_STATE_FOCUSED;
    case kCheckable:
        return ATK_STATE_CHECKABLE;
    case kChecked:
        return ATK_STATE_CHECKED;
    case kSelectable:
        return ATK_STATE_SELECTABLE;
    case kSelected:
        return ATK_STATE_SELECTED;
    case kActive:
        return ATK_STATE_ACTIVE;
    case kModal:
        return ATK_STATE_MODAL;
    case kEditable:
        return ATK_STATE_EDITABLE;
    case kReadOnly:
        return ATK_STATE_READ_ONLY;
    case kSingleLine:
        return ATK_STATE_SINGLE_LINE;
    case kMultiLine:
        return ATK_STATE_MULTI_LINE;
    case kDefunct:
        return ATK_STATE_DEFUNCT;
    }
    return ATK_STATE_INVALID;
}

// The caller owns the returned set. ATK has a separate "sensitive" state that the model does not
// carry; it is derived from kEnabled here, and EmitState pairs the two in the same way, so the set
// and the events agree.
AtkStateSet* RefStateSet(AtkObject* object) {
    AtkStateSet* set = atk.state_set_new();
    const uint32_t states = StatesOf(KeyOf(object));
    // Walks the single bits from 1 up to kDefunct (1 << 15), so kDefunct must remain the highest
    // StateBit or later ones are skipped. States of 0x7 add enabled, visible and showing, and the
    // line after the loop adds sensitive.
    for (uint32_t bit = 1; bit != 0 && bit <= kDefunct; bit <<= 1)
        if (states & bit) atk.state_set_add_state(set, AtkStateOf(static_cast<StateBit>(bit)));
    if (states & kEnabled) atk.state_set_add_state(set, ATK_STATE_SENSITIVE);
    return set;
}

// GObject runs this once for each of the types that MakeType registers. Slots not set here keep
// the behaviour inherited from AtkObject.
void ObjectClassInit(gpointer klass, gpointer) {
    auto* k = static_cast<AtkObjectClass*>(klass);
    k->get_name = GetName;
    k->get_description = GetDescription;
    k->get_parent = GetParent;
    k->get_n_children = GetChildCount;
    k->ref_child = RefChild;
    k->get_index_in_parent = GetIndexInParent;
    k->get_role = GetRole;
    k->ref_state_set = RefStateSet;
}

// ---- AtkComponent ----

// Where the program's screen lies on the desktop (the backend's window).
struct DesktopPlace {
    int x = 0, y = 0;
    double scale = 1;  // device pixels a screen pixel (fractions too)
    // Rounds to the nearest device pixel, halves away from zero: at scale 1.5 a coordinate of 3
    // becomes 4.5 and then 5.
    int Device(LONG v) const { return static_cast<int>(std::lround(v * scale)); }
};

// Without a backend the screen counts as lying at 0,0 at scale 1. The fractional scale is used
// where the backend provides frame_scale, else the whole number from desktop_place.
DesktopPlace Desktop() {
    DesktopPlace d;
    if (Backend* b = wm::BackendIfAny()) {
        int whole = 1;
        b->desktop_place(b, &d.x, &d.y, &whole);
        d.scale = b->frame_scale ? b->frame_scale(b) : whole;
    }
    // Written as a negation so that a NaN is caught too, since it fails every comparison. ToScreen
    // divides by the scale and relies on it being at least 1.
    if (!(d.scale >= 1)) d.scale = 1;
    return d;
}

// The origin of the asked coordinates in desktop pixels: the desktop's,
// the program's window's, or the node's parent's.
POINT OriginOf(const Key& key, AtkCoordType coords, const DesktopPlace& d) {
    if (coords == ATK_XY_WINDOW) return POINT{d.x, d.y};
    RECT p;
    // A parent with no place on the screen falls through to the origin 0,0, so the answer is then
    // in desktop coordinates, the same as for ATK_XY_SCREEN.
    if (coords == ATK_XY_PARENT && ExtentsOf(ParentOf(key), &p))
        return POINT{d.x + d.Device(p.left), d.y + d.Device(p.top)};
    return POINT{0, 0};
}

// A rectangle of the program's screen in the asked coordinates.
void Place(const Key& key, const RECT& r, AtkCoordType coords, gint* x, gint* y, gint* width,
           gint* height) {
    const DesktopPlace d = Desktop();
    const POINT o = OriginOf(key, coords, d);
    if (x) *x = d.x + d.Device(r.left) - o.x;
    if (y) *y = d.y + d.Device(r.top) - o.y;
    // The size is the difference of the rounded edges, not the rounded size, so neighbouring
    // rectangles meet without a gap or overlap. At scale 1.5, edges 1 and 4 become 2 and 6, a
    // width of 4, and a neighbour that starts at 4 starts at 6 as well; rounding 3 * 1.5 by itself
    // would give 5.
    if (width) *width = d.Device(r.right) - d.Device(r.left);
    if (height) *height = d.Device(r.bottom) - d.Device(r.top);
}

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                AtkCoordType coords) {
    const Key key = KeyOf(component);
    RECT r{};
    if (ExtentsOf(key, &r)) {
        Place(key, r, coords, x, y, width, height);
        return;
    }
    // A node with no place answers with zeros, so the caller never reads unset values. Any of the
    // four pointers may be null.
    for (gint* v : {x, y, width, height})
        if (v) *v = 0;
}

// A point in the asked coordinates, on the program's screen.
POINT ToScreen(const Key& key, gint x, gint y, AtkCoordType coords) {
    const DesktopPlace d = Desktop();
    const POINT o = OriginOf(key, coords, d);
    // A client may ask about any point: the sum is taken in 64 bits and the
    // result kept within the coordinates' range.
    const double scale = d.scale;
    // The inverse of Place for one axis: add the origin, take off the desktop position, divide by
    // the scale. With window coordinates at scale 1.5, 7 becomes 4.67 and then pixel 4. Floor
    // matters left of and above the screen: -1 becomes -0.67 and then -1, still outside, where
    // truncation would give 0 and hit the first pixel.
    const auto screen = [scale](gint v, LONG origin, int desktop) {
        const double p =
            std::floor(static_cast<double>(static_cast<int64_t>(v) + origin - desktop) / scale);
        return static_cast<LONG>(std::clamp<double>(p, INT32_MIN, INT32_MAX));
    };
    return POINT{screen(x, o.x, d.x), screen(y, o.y, d.y)};
}

AtkObject* RefAccessibleAtPoint(AtkComponent* component, gint x, gint y, AtkCoordType coords) {
    const Key key = KeyOf(component);
    const POINT p = ToScreen(key, x, y, coords);
    RECT r;
    // A point outside this node is refused before its descendants are searched.
    if (!ExtentsOf(key, &r) || !PtInRect(&r, p)) return nullptr;
    const Key found = NodeAt(key, p);
    // NodeAt returns the key it was given when no descendant lies under the point. Null tells the
    // client that there is nothing deeper than the node it already has.
    if (found == key) return nullptr;
    AtkObject* o = ObjectOf(found);
    return o ? static_cast<AtkObject*>(gobj.object_ref(o)) : nullptr;
}

gboolean ComponentGrabFocus(AtkComponent* component) { return GrabFocus(KeyOf(component)); }

void ComponentInit(gpointer iface, gpointer) {
    auto* i = static_cast<AtkComponentIface*>(iface);
    i->get_extents = GetExtents;
    i->ref_accessible_at_point = RefAccessibleAtPoint;
    i->grab_focus = ComponentGrabFocus;
}

// ---- AtkText ----

std::u32string Chars(const std::u16string& s) {
    // ATK counts text offsets in whole characters, while the model's text is in UTF-16 units, so
    // text is widened before offsets are applied to it. The units D83D DE00 give 0x10000 + 0xF400
    // + 0x200 = 0x1F600, one character. A surrogate without its partner is kept as one character
    // of its own.
    std::u32string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

std::u32string CharsOf(AtkText* text) { return Chars(TextOf(KeyOf(text)).text); }

// Copies the characters [start, end) as UTF-8. A negative end, ATK's way to ask for the rest, and
// an end past the text both mean the end of the text; a start at or beyond the end gives an empty
// string, not null. The copy is made by GLib because the caller frees it with g_free.
gchar* Dup(const std::u32string& chars, gint start, gint end) {
    const gint n = static_cast<gint>(chars.size());
    if (end < 0 || end > n) end = n;
    if (start < 0) start = 0;
    std::string utf8;
    for (gint i = start; i < end; ++i) PlatAppendUtf8(utf8, chars[static_cast<size_t>(i)]);
    return glib.strdup(utf8.c_str());
}

gchar* GetText(AtkText* text, gint start, gint end) { return Dup(CharsOf(text), start, end); }

gint GetCharacterCount(AtkText* text) { return static_cast<gint>(CharsOf(text).size()); }

// An offset outside the text, including the one just after the last character, answers 0.
gunichar GetCharacterAtOffset(AtkText* text, gint offset) {
    const std::u32string chars = CharsOf(text);
    return offset >= 0 && static_cast<size_t>(offset) < chars.size()
               ? chars[static_cast<size_t>(offset)]
               : 0;
}

// A page's caret is its reading position: a screen reader reads from
// there, and moving it turns the page. An edit box has its own caret.
gint GetCaretOffset(AtkText* text) { return TextOf(KeyOf(text)).caret; }
gboolean SetCaretOffset(AtkText* text, gint offset) {
    const Key key = KeyOf(text);
    if (key.kind == Kind::Document) return MoveCaret(key, offset);
    return TRUE;
}

// A newline or tab ends a word in PieceAt, but only plain spaces are then added to it, so a word
// piece starting in "one\ntwo" stops at 3 and does not run into the next line.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\n' || c == U'\t'; }

// The piece of the text around `offset` for a granularity: [start, end).
void PieceAt(const std::u32string& chars, gint offset, AtkTextGranularity granularity, gint* start,
             gint* end) {
    const gint n = static_cast<gint>(chars.size());
    // The offset may equal n, the caret position after the last character; a character piece there
    // is the empty [n, n).
    offset = std::max(0, std::min(offset, n));
    gint a = offset, b = offset;
    switch (granularity) {
    case ATK_TEXT_GRANULARITY_CHAR:
        b = std::min(n, offset + 1);
        break;
    // In "one two", offset 1 walks back to 0 and forward to 3, then takes the space: [0, 4).
    case ATK_TEXT_GRANULARITY_WORD:
        // From the start of the word at or before offset to the end of its
        // following spaces.
        while (a > 0 && !IsSpace(chars[static_cast<size_t>(a - 1)])) --a;
        while (b < n && !IsSpace(chars[static_cast<size_t>(b)])) ++b;
        while (b < n && chars[static_cast<size_t>(b)] == U' ') ++b;
        break;
    // All three mean the text between newlines; sentences are not told apart within a line.
    case ATK_TEXT_GRANULARITY_SENTENCE:
    case ATK_TEXT_GRANULARITY_LINE:
    case ATK_TEXT_GRANULARITY_PARAGRAPH:
        while (a > 0 && chars[static_cast<size_t>(a - 1)] != U'\n') --a;
        while (b < n && chars[static_cast<size_t>(b)] != U'\n') ++b;
        // The newline belongs to the line it ends, so the pieces join up and a client can go on
        // from `end`. In "ab\ncd", offset 1 gives [0, 3) and offset 3 gives [3, 5).
        if (b < n) ++b;
        break;
    }
    *start = a;
    *end = b;
}

gchar* GetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                         gint* end) {
    // The bounds and the returned text come from this one reading, so they match each other even
    // if the page changes before the next call.
    const std::u32string chars = CharsOf(text);
    gint a = 0, b = 0;
    PieceAt(chars, offset, granularity, &a, &b);
    if (start) *start = a;
    if (end) *end = b;
    return Dup(chars, a, b);
}

gchar* GetTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                       gint* end) {
    // The older boundary requests are answered through the granularities. Both word boundaries
    // give the same piece, a word with the spaces after it, and whatever is not a character or
    // word request gets the line.
    AtkTextGranularity g = ATK_TEXT_GRANULARITY_LINE;
    switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR:
        g = ATK_TEXT_GRANULARITY_CHAR;
        break;
    case ATK_TEXT_BOUNDARY_WORD_START:
    case ATK_TEXT_BOUNDARY_WORD_END:
        g = ATK_TEXT_GRANULARITY_WORD;
        break;
    default:
        break;
    }
    return GetStringAtOffset(text, offset, g, start, end);
}

// A character's cell: its line's cell split evenly among the line's
// characters, from the right on right-to-left lines.
bool CharacterCell(const NodeText& t, gint offset, RECT* cell) {
    const std::u32string chars = Chars(t.text);
    if (offset < 0 || static_cast<size_t>(offset) >= chars.size() || t.lineCells.empty())
        return false;
    // The number of newlines before the offset is the index into lineCells, so the model's cells
    // must be one per line, in the order of the text.
    size_t line = 0, lineStart = 0;
    for (size_t i = 0; i < static_cast<size_t>(offset); ++i)
        if (chars[i] == U'\n') {
            ++line;
            lineStart = i + 1;
        }
    if (line >= t.lineCells.size()) return false;
    size_t lineEnd = lineStart;
    bool rtl = false;
    while (lineEnd < chars.size() && chars[lineEnd] != U'\n') {
        // One letter of the Hebrew block, U+0590 to U+05FF, makes the whole line run from the
        // right.
        if (chars[lineEnd] >= 0x0590 && chars[lineEnd] <= 0x05FF) rtl = true;
        ++lineEnd;
    }
    const RECT& c = t.lineCells[line];
    // At least 1, because the offset may be the newline of an empty line and the count is a
    // divisor below. On the newline of a line with text, k equals count, and the cell lies just
    // beyond the line's end.
    const LONG count = static_cast<LONG>(std::max<size_t>(1, lineEnd - lineStart));
    const LONG k = static_cast<LONG>(static_cast<size_t>(offset) - lineStart);
    const LONG width = c.right - c.left;
    // Multiplying before dividing makes each cell end where the next begins. A line from 100 to
    // 130 with 4 characters gives k = 1 the span 107 to 115, and k = 2 starts at 115. From the
    // right, k = 0 gets 123 to 130.
    LONG x0 = c.left + width * k / count, x1 = c.left + width * (k + 1) / count;
    if (rtl) {
        x0 = c.right - width * (k + 1) / count;
        x1 = c.right - width * k / count;
    }
    *cell = RECT{x0, c.top, x1, c.bottom};
    return true;
}

void GetCharacterExtents(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height,
                         AtkCoordType coords) {
    const Key key = KeyOf(text);
    RECT r{};
    if (CharacterCell(TextOf(key), offset, &r)) {
        Place(key, r, coords, x, y, width, height);
        return;
    }
    for (gint* v : {x, y, width, height})
        if (v) *v = 0;
}

// Tries the characters in order and returns the first whose cell holds the point. The answer is -1
// when none does, as for an edit box, whose text comes without cells.
gint GetOffsetAtPoint(AtkText* text, gint x, gint y, AtkCoordType coords) {
    const Key key = KeyOf(text);
    const POINT p = ToScreen(key, x, y, coords);
    const NodeText t = TextOf(key);
    const gint n = static_cast<gint>(Chars(t.text).size());
    for (gint i = 0; i < n; ++i) {
        RECT r;
        if (CharacterCell(t, i, &r) && PtInRect(&r, p)) return i;
    }
    return -1;
}

gint GetSelectionCount(AtkText*) { return 0; }

// Runs are lines: a line with Hebrew letters is in Hebrew, so that a
// screen reader that switches voices by language reads it with its Hebrew
// voice; other lines carry no language of their own.
AtkAttributeSet* GetRunAttributes(AtkText* text, gint offset, gint* start, gint* end) {
    const std::u32string chars = CharsOf(text);
    gint a = 0, b = 0;
    PieceAt(chars, offset, ATK_TEXT_GRANULARITY_LINE, &a, &b);
    // The bounds are set before the early return below, so a client can step from run to run
    // through lines that have no attributes.
    if (start) *start = a;
    if (end) *end = b;
    bool hebrew = false;
    for (gint i = a; i < b && !hebrew; ++i)
        hebrew = chars[static_cast<size_t>(i)] >= 0x0590 && chars[static_cast<size_t>(i)] <= 0x05FF;
    if (!hebrew) return nullptr;
    // ATK frees an attribute set with GLib, so the record, both strings and the list node must all
    // come from GLib's allocator.
    auto* language = static_cast<AtkAttribute*>(glib.malloc0(sizeof(AtkAttribute)));
    language->name = glib.strdup("language");
    language->value = glib.strdup("he");
    return glib.slist_prepend(nullptr, language);
}

void TextInit(gpointer iface, gpointer) {
    auto* i = static_cast<AtkTextIface*>(iface);
    i->get_text = GetText;
    i->get_character_count = GetCharacterCount;
    i->get_character_at_offset = GetCharacterAtOffset;
    i->get_caret_offset = GetCaretOffset;
    i->set_caret_offset = SetCaretOffset;
    i->get_text_at_offset = GetTextAtOffset;
    i->get_string_at_offset = GetStringAtOffset;
    i->get_character_extents = GetCharacterExtents;
    i->get_offset_at_point = GetOffsetAtPoint;
    i->get_n_selections = GetSelectionCount;
    i->get_run_attributes = GetRunAttributes;
}

// ---- AtkAction ----

gint GetActionCount(AtkAction* action) {
    return static_cast<gint>(ActionsOf(KeyOf(action)).size());
}

gboolean DoActionOf(AtkAction* action, gint i) { return DoAction(KeyOf(action), i); }

// Serves both the plain and the localized name. The string lives in the node's single actionName,
// so asking for another action's name replaces the one returned before.
const gchar* GetActionName(AtkAction* action, gint i) {
    Entry* e = EntryOf(action);
    const std::vector<std::u16string> names = ActionsOf(KeyOf(action));
    if (!e || i < 0 || static_cast<size_t>(i) >= names.size()) return nullptr;
    e->actionName = Utf8(names[static_cast<size_t>(i)]);
    return e->actionName.c_str();
}

const gchar* GetKeyBinding(AtkAction* action, gint i) {
    Entry* e = EntryOf(action);
    // The model has one key binding for a node, not one per action, so it is reported for the
    // default action, index 0, and null for the others.
    if (!e || i != 0) return nullptr;
    e->keyBinding = Utf8(KeyBindingOf(KeyOf(action)));
    return e->keyBinding.c_str();
}

void ActionInit(gpointer iface, gpointer) {
    auto* i = static_cast<AtkActionIface*>(iface);
    i->do_action = DoActionOf;
    i->get_n_actions = GetActionCount;
    i->get_name = GetActionName;
    i->get_localized_name = GetActionName;
    i->get_keybinding = GetKeyBinding;
}

// ---- types ----

GType MakeType(const char* name, Shape shape) {
    GTypeInfo info{};
    // The class adds no slots of its own, so AtkObject's class size will do; the instance is
    // larger because Accessible carries the key.
    info.class_size = sizeof(AtkObjectClass);
    info.class_init = ObjectClassInit;
    info.instance_size = sizeof(Accessible);
    const GType type =
        gobj.type_register_static(atk.object_get_type(), name, &info, static_cast<GTypeFlags>(0));
    if (shape == Shape::App) return type;
    const GInterfaceInfo component{ComponentInit, nullptr, nullptr};
    gobj.type_add_interface_static(type, atk.component_get_type(), &component);
    if (shape == Shape::Window) {
        // No init function: the interface is added for its signals, which EmitWindowSignal sends.
        const GInterfaceInfo window{nullptr, nullptr, nullptr};
        gobj.type_add_interface_static(type, atk.window_get_type(), &window);
    } else if (shape == Shape::Text) {
        const GInterfaceInfo text{TextInit, nullptr, nullptr};
        gobj.type_add_interface_static(type, atk.text_get_type(), &text);
    } else if (shape == Shape::Action) {
        const GInterfaceInfo action{ActionInit, nullptr, nullptr};
        gobj.type_add_interface_static(type, atk.action_get_type(), &action);
    }
    return type;
}

GType TypeOf(Shape shape) {
    // GObject accepts a type name once in a process, so the types are kept in function statics.
    // The first call registers all five, whichever shape was asked for.
    static const GType app = MakeType("VelmoraAccessibleApp", Shape::App);
    static const GType plain = MakeType("VelmoraAccessible", Shape::Plain);
    static const GType window = MakeType("VelmoraAccessibleWindow", Shape::Window);
    static const GType text = MakeType("VelmoraAccessibleText", Shape::Text);
    static const GType action = MakeType("VelmoraAccessibleAction", Shape::Action);
    switch (shape) {
    case Shape::App:
        return app;
    case Shape::Window:
        return window;
    case Shape::Text:
        return text;
    case Shape::Action:
        return action;
    case Shape::Plain:
        break;
    }
    return plain;
}

// The key must not be in the map yet, or the reference to the earlier object would be overwritten;
// RootObject and ObjectOf look first. The shape is read once, here: a GObject's type is fixed at
// creation, so the object keeps its interfaces until it is forgotten.
AtkObject* Make(const Key& key) {
    auto* object = static_cast<AtkObject*>(gobj.object_new(TypeOf(ShapeOf(key)), nullptr));
    reinterpret_cast<Accessible*>(object)->key = key;
    g_objects[key].object = object;
    return object;
}

// The defunct notice goes out while the object is sure to be alive. Dropping the map's reference
// frees it only if no client holds another. Callers erase the map entry beforehand.
void Release(Entry& e) {
    atk.object_notify_state_change(e.object, ATK_STATE_DEFUNCT, TRUE);
    gobj.object_unref(e.object);
}

}  // namespace

AtkObject* RootObject() {
    auto it = g_objects.find(Key{});
    return it != g_objects.end() ? it->second.object : Make(Key{});
}

AtkObject* ObjectOf(const Key& key) {
    // Any App key leads to the one root, whatever its other fields hold, since the root is stored
    // under the default Key.
    if (key.kind == Kind::App) return RootObject();
    auto it = g_objects.find(key);
    // An object already made is returned without asking Exists, so it is found until a Forget
    // function removes it, even if its window has changed meanwhile. Exists guards only the making
    // of new ones.
    if (it != g_objects.end()) return it->second.object;
    if (!Exists(key)) return nullptr;
    return Make(key);
}

AtkObject* ExistingObjectOf(const Key& key) {
    auto it = g_objects.find(key);
    return it == g_objects.end() ? nullptr : it->second.object;
}

// The child's object is made if needed, but the parent's is not, unless it is the root: when no
// object was made for the parent, nobody can be listening to it.
void EmitChildAdded(const Key& parent, const Key& child) {
    AtkObject* p = ExistingObjectOf(parent);
    if (parent.kind == Kind::App) p = RootObject();
    AtkObject* c = ObjectOf(child);
    if (!p || !c) return;
    gobj.signal_emit_by_name(p, "children-changed::add", static_cast<guint>(IndexInParent(child)),
                             static_cast<gpointer>(c));
}

// Must be called before the child is forgotten, since it sends the child's existing object. The
// index comes from the caller because a node that has left the tree can no longer be looked up in
// its parent. A negative index becomes 0, as -1 cast to unsigned would be a huge position.
void EmitChildRemoved(const Key& parent, const Key& child, int index) {
    AtkObject* p = parent.kind == Kind::App ? RootObject() : ExistingObjectOf(parent);
    AtkObject* c = ExistingObjectOf(child);
    if (!p || !c) return;
    gobj.signal_emit_by_name(p, "children-changed::remove", static_cast<guint>(std::max(index, 0)),
                             static_cast<gpointer>(c));
}

void EmitFocus(const Key& key, bool focused) {
    // Gaining focus makes the object, so that a client hears of a node it has not visited; losing
    // focus concerns only an object that was already made.
    if (AtkObject* o = focused ? ObjectOf(key) : ExistingObjectOf(key))
        atk.object_notify_state_change(o, ATK_STATE_FOCUSED, focused);
}

// Enabled goes with sensitive, the state screen readers read for "grayed".
void EmitState(const Key& key, StateBit state, bool on) {
    AtkObject* o = ExistingObjectOf(key);
    if (!o) return;
    if (state == kEnabled) atk.object_notify_state_change(o, ATK_STATE_SENSITIVE, on);
    atk.object_notify_state_change(o, AtkStateOf(state), on);
}

void EmitNameChanged(const Key& key) {
    if (AtkObject* o = ExistingObjectOf(key))
        gobj.object_notify(reinterpret_cast<GObject*>(o), "accessible-name");
}

// The signals that carry their text: the deleted text is gone from the
// object by the time a client could ask for it.
void EmitTextChanged(const Key& key, int at, const std::u16string& removed,
                     const std::u16string& inserted, int caret) {
    AtkObject* o = ExistingObjectOf(key);
    if (!o) return;
    const gint start = at;
    // The removal is told before the insertion, at the same offset, and lengths are in characters,
    // not UTF-16 units or UTF-8 bytes. Replacing "cat" by "horse" at 4 sends a removal of 3
    // characters at 4, an insertion of 5 at 4, and then the caret.
    if (!removed.empty()) {
        const std::string utf8 = Utf8(removed);
        gobj.signal_emit_by_name(o, "text-remove", start, static_cast<gint>(Chars(removed).size()),
                                 utf8.c_str());
    }
    if (!inserted.empty()) {
        const std::string utf8 = Utf8(inserted);
        gobj.signal_emit_by_name(o, "text-insert", start, static_cast<gint>(Chars(inserted).size()),
                                 utf8.c_str());
    }
    EmitCaretMoved(key, caret);
}

void EmitCaretMoved(const Key& key, int caret) {
    if (AtkObject* o = ExistingObjectOf(key))
        gobj.signal_emit_by_name(o, "text-caret-moved", caret);
}

// Only objects with the Window interface have its signals (a top-level
// window of another shape, such as a message box's text, has none).
void EmitWindowSignal(const Key& key, const char* signal) {
    // Makes the object if need be, so that a window's first signal can be sent before any client
    // has asked about it.
    AtkObject* o = ObjectOf(key);
    if (o &&
        gobj.type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(o), atk.window_get_type()))
        gobj.signal_emit_by_name(o, signal);
}

void ForgetObject(const Key& key) {
    auto it = g_objects.find(key);
    if (it == g_objects.end()) return;
    // The entry is copied and erased before Release because the defunct notice can run listeners
    // that ask the object questions; they then find no entry instead of one about to go.
    Entry e = it->second;
    g_objects.erase(it);
    Release(e);
}

void ForgetObjectsOf(HWND window) {
    for (auto it = g_objects.begin(); it != g_objects.end();) {
        // The root is passed over, as it stands for the program and not for a window. erase
        // returns the following entry, which keeps the walk valid while entries are taken out.
        if (it->first.kind != Kind::App && it->first.window == window) {
            Entry e = it->second;
            it = g_objects.erase(it);
            Release(e);
        } else {
            ++it;
        }
    }
}

void ForgetAllObjects() {
    std::map<Key, Entry> all;
    // The map is emptied in one step before the first notice goes out. The root goes too, and a
    // later RootObject makes a new one.
    all.swap(g_objects);
    for (auto& [key, e] : all) Release(e);
}

}  // namespace a11y
