// SPDX-License-Identifier: MIT
// Internal to platform/a11y/: the ATK objects that stand for the nodes of
// the tree (model.h), one per node for as long as its window lives, and
// the events the bridge sends about them.
#pragma once
#include <string>

#include "platform/a11y/model.h"

typedef struct _AtkObject AtkObject;

namespace a11y {

// The application's object, made on first use.
AtkObject* RootObject();
// The object of a node (made on first use; owned here), or null when the
// node does not exist. The root for an App key.
AtkObject* ObjectOf(const Key& key);
// The object of a node if one was made, else null.
AtkObject* ExistingObjectOf(const Key& key);

void EmitChildAdded(const Key& parent, const Key& child);
void EmitChildRemoved(const Key& parent, const Key& child, int index);
void EmitFocus(const Key& key, bool focused);
void EmitState(const Key& key, StateBit state, bool on);
void EmitNameChanged(const Key& key);
// At `at` (a character offset), the text `removed` went and `inserted`
// came; the caret is now at `caret`.
void EmitTextChanged(const Key& key, int at, const std::u16string& removed,
                     const std::u16string& inserted, int caret);
void EmitCaretMoved(const Key& key, int caret);
// "activate", "deactivate", "create" or "destroy" of a top-level window.
void EmitWindowSignal(const Key& key, const char* signal);
// Marks a node's object defunct and lets it go.
void ForgetObject(const Key& key);
// Marks the objects of a window's nodes defunct and lets them go.
void ForgetObjectsOf(HWND window);
// Lets every object go (the bridge stops).
void ForgetAllObjects();

}  // namespace a11y
