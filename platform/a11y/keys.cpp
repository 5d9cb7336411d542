// SPDX-License-Identifier: MIT
// ATK's key listeners (see keys.h).
#include "platform/a11y/keys.h"

#include <map>
#include <string>
#include <utility>

#include "platform/a11y/atkapi.h"

namespace a11y {
namespace {

// Keeps the key callbacks that ATK registers, by id, and offers a key to them in id order until
// one returns true. HookKeyListeners puts the add and remove functions into ATK's class table, and
// KeyToListeners reads the map they change.
struct Listener {
    AtkKeySnoopFunc call = nullptr;
    gpointer data = nullptr;
};

std::map<guint, Listener> g_listeners;
guint g_lastId = 0;
bool g_came = false;

guint AddListener(AtkKeySnoopFunc call, gpointer data) {
    if (!call) return 0;
    // Only a listener that ends an empty list raises the flag; a second one added beside it does
    // not.
    g_came = g_came || g_listeners.empty();
    // Ids start at 1, which leaves 0 for a refused null callback.
    g_listeners[++g_lastId] = Listener{call, data};
    return g_lastId;
}

void RemoveListener(guint id) { g_listeners.erase(id); }

}  // namespace

void HookKeyListeners(AtkUtilClass* util) {
    util->add_key_event_listener = AddListener;
    util->remove_key_event_listener = RemoveListener;
}

bool KeyToListeners(const BackendRawKey& key) {
    if (g_listeners.empty()) return false;
    std::string text = key.text;
    AtkKeyEventStruct event{};
    event.type = key.pressed ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    event.state = key.state;
    event.keyval = key.keysym;
    event.length = static_cast<gint>(text.size());
    event.string = text.data();
    event.keycode = static_cast<guint16>(key.keycode);
    event.timestamp = key.time;
    // A listener may remove itself (or another) while it runs.
    const std::map<guint, Listener> listeners = g_listeners;
    // The loop walks the copy, so an erase cannot break its iterators, and the count skips a
    // listener that an earlier one removed.
    for (const auto& [id, listener] : listeners)
        if (g_listeners.count(id) && listener.call(&event, listener.data)) return true;
    return false;
}

bool KeyListenersCame() { return std::exchange(g_came, false); }

void ForgetKeyListeners() {
    g_listeners.clear();
    g_came = false;
}

}  // namespace a11y
