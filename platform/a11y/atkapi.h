// SPDX-License-Identifier: MIT
// Internal to platform/a11y/: the calls of GLib, GObject, ATK and the
// AT-SPI bridge that the accessibility bridge makes. The libraries are
// opened with dlopen when a start finds an accessibility bus (see
// bridge.cpp); only their headers are used at build time, for the types
// and for the type of each call.
#pragma once
#include <atk-bridge.h>
#include <atk/atk.h>

namespace a11y {

struct GlibApi {
    decltype(&g_main_context_iteration) main_context_iteration;
    decltype(&g_strdup) strdup;
    decltype(&g_malloc0) malloc0;
    decltype(&g_slist_prepend) slist_prepend;
};

struct GobjectApi {
    decltype(&g_type_register_static) type_register_static;
    decltype(&g_type_add_interface_static) type_add_interface_static;
    decltype(&g_type_class_ref) type_class_ref;
    decltype(&g_object_new) object_new;
    decltype(&g_object_ref) object_ref;
    decltype(&g_object_unref) object_unref;
    decltype(&g_object_notify) object_notify;
    decltype(&g_signal_emit_by_name) signal_emit_by_name;
    decltype(&g_type_check_instance_is_a) type_check_instance_is_a;
};

struct AtkApi {
    decltype(&atk_object_get_type) object_get_type;
    decltype(&atk_component_get_type) component_get_type;
    decltype(&atk_text_get_type) text_get_type;
    decltype(&atk_action_get_type) action_get_type;
    decltype(&atk_window_get_type) window_get_type;
    decltype(&atk_util_get_type) util_get_type;
    decltype(&atk_state_set_new) state_set_new;
    decltype(&atk_state_set_add_state) state_set_add_state;
    decltype(&atk_object_notify_state_change) object_notify_state_change;
    decltype(&atk_bridge_adaptor_init) bridge_init;
    decltype(&atk_bridge_adaptor_cleanup) bridge_cleanup;
};

extern GlibApi glib;
extern GobjectApi gobj;
extern AtkApi atk;

// Loads the four libraries once; false (with a message) when one is
// missing or lacks a call.
bool LoadAtk();

}  // namespace a11y
