// SPDX-License-Identifier: MIT
// The one header the program logic includes: the whole Windows-CE-like API.
#pragma once
#include "platform/api/clipboard.h"  // clipboard formats and calls
#include "platform/api/gdi.h"        // drawing and text services
#include "platform/api/registry.h"   // HKEY_CURRENT_USER settings store
#include "platform/api/resource.h"   // FindResourceW, LoadResource, SizeofResource, heap
#include "platform/api/system.h"     // time, time zone, module file name, version
#include "platform/api/user.h"       // windows, messages, dialogs, controls, menus, shell
#include "platform/api/wintypes.h"
