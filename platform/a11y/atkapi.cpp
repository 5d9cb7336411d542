// SPDX-License-Identifier: MIT
// Loading GLib, GObject, ATK and the AT-SPI bridge at run time (see atkapi.h).
#include "platform/a11y/atkapi.h"

#include "platform/sys/dynlib.h"

namespace a11y {

// Fills three tables of function pointers from shared libraries opened at run time, through which
// the accessibility code then calls GLib, GObject and ATK. The AT-SPI bridge's two calls sit in
// the ATK table. The pointers start out null, so LoadAtk must have returned true before one is
// called.
GlibApi glib;
GobjectApi gobj;
AtkApi atk;

bool LoadAtk() {
    // Static, so these records outlive the call and a later LoadAtk hands the same ones to
    // PlatLoadLibrary.
    static PlatLibrary glibLibrary{"libglib-2.0.so.0", "GLib"};
    static PlatLibrary gobjectLibrary{"libgobject-2.0.so.0", "GObject"};
    static PlatLibrary atkLibrary{"libatk-1.0.so.0", "ATK"};
    static PlatLibrary bridgeLibrary{"libatk-bridge-2.0.so.0", "the AT-SPI bridge"};
    // The compiler cannot check a name against the type of its slot; a wrong pairing would call a
    // function through another one's signature.
    const PlatLibrarySymbol glibCalls[] = {
        {PlatSlot(glib.main_context_iteration), "g_main_context_iteration"},
        {PlatSlot(glib.strdup), "g_strdup"},
        {PlatSlot(glib.malloc0), "g_malloc0"},
        {PlatSlot(glib.slist_prepend), "g_slist_prepend"},
    };
    const PlatLibrarySymbol gobjectCalls[] = {
        {PlatSlot(gobj.type_register_static), "g_type_register_static"},
        {PlatSlot(gobj.type_add_interface_static), "g_type_add_interface_static"},
        {PlatSlot(gobj.type_class_ref), "g_type_class_ref"},
        {PlatSlot(gobj.object_new), "g_object_new"},
        {PlatSlot(gobj.object_ref), "g_object_ref"},
        {PlatSlot(gobj.object_unref), "g_object_unref"},
        {PlatSlot(gobj.object_notify), "g_object_notify"},
        {PlatSlot(gobj.signal_emit_by_name), "g_signal_emit_by_name"},
        {PlatSlot(gobj.type_check_instance_is_a), "g_type_check_instance_is_a"},
    };
    const PlatLibrarySymbol atkCalls[] = {
        {PlatSlot(atk.object_get_type), "atk_object_get_type"},
        {PlatSlot(atk.component_get_type), "atk_component_get_type"},
        {PlatSlot(atk.text_get_type), "atk_text_get_type"},
        {PlatSlot(atk.action_get_type), "atk_action_get_type"},
        {PlatSlot(atk.window_get_type), "atk_window_get_type"},
        {PlatSlot(atk.util_get_type), "atk_util_get_type"},
        {PlatSlot(atk.state_set_new), "atk_state_set_new"},
        {PlatSlot(atk.state_set_add_state), "atk_state_set_add_state"},
        {PlatSlot(atk.object_notify_state_change), "atk_object_notify_state_change"},
    };
    const PlatLibrarySymbol bridgeCalls[] = {
        {PlatSlot(atk.bridge_init), "atk_bridge_adaptor_init"},
        {PlatSlot(atk.bridge_cleanup), "atk_bridge_adaptor_cleanup"},
    };
    // Stops at the first library that fails, so false can leave the earlier tables filled and the
    // later ones not: without ATK, the bridge is not tried.
    return PlatLoadLibrary(glibLibrary, glibCalls) &&
           PlatLoadLibrary(gobjectLibrary, gobjectCalls) && PlatLoadLibrary(atkLibrary, atkCalls) &&
           PlatLoadLibrary(bridgeLibrary, bridgeCalls);
}

}  // namespace a11y
