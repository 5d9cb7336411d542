// SPDX-License-Identifier: MIT
// Internal to the platform layer: the calls of libX11 and libXext that the
// program makes, each written once. Both libraries are loaded when first
// needed (the X11 backend's start, the clipboard's selection owner, the
// DPI read for an SDL window), never linked: a start that shows no X
// window never pays for them. Each list expands into its table's members
// and into the loader's names, so a new call is one line of its list, made
// as `xlib.Name(...)` or `xext.Name(...)`.
#pragma once
// clang-format off
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
// clang-format on

// libX11: CALL(table, member, the library's name).
#define VELMORA_XLIB_CALLS(CALL, table)                              \
    CALL(table, AllocSizeHints, XAllocSizeHints)                     \
    CALL(table, AllocWMHints, XAllocWMHints)                         \
    CALL(table, ChangeProperty, XChangeProperty)                     \
    CALL(table, CloseDisplay, XCloseDisplay)                         \
    CALL(table, CloseIM, XCloseIM)                                   \
    CALL(table, ConvertSelection, XConvertSelection)                 \
    CALL(table, CreateBitmapFromData, XCreateBitmapFromData)         \
    CALL(table, CreateGC, XCreateGC)                                 \
    CALL(table, CreateIC, XCreateIC)                                 \
    CALL(table, CreateImage, XCreateImage)                           \
    CALL(table, CreatePixmap, XCreatePixmap)                         \
    CALL(table, CreateSimpleWindow, XCreateSimpleWindow)             \
    CALL(table, CreateWindow, XCreateWindow)                         \
    CALL(table, DestroyIC, XDestroyIC)                               \
    CALL(table, DestroyWindow, XDestroyWindow)                       \
    CALL(table, ExtendedMaxRequestSize, XExtendedMaxRequestSize)     \
    CALL(table, FilterEvent, XFilterEvent)                           \
    CALL(table, Flush, XFlush)                                       \
    CALL(table, Free, XFree)                                         \
    CALL(table, FreeGC, XFreeGC)                                     \
    CALL(table, FreePixmap, XFreePixmap)                             \
    CALL(table, GetAtomName, XGetAtomName)                           \
    CALL(table, GetErrorText, XGetErrorText)                         \
    CALL(table, GetICValues, XGetICValues)                           \
    CALL(table, GetSelectionOwner, XGetSelectionOwner)               \
    CALL(table, GetWindowAttributes, XGetWindowAttributes)           \
    CALL(table, GetWindowProperty, XGetWindowProperty)               \
    CALL(table, GrabKeyboard, XGrabKeyboard)                         \
    CALL(table, GrabPointer, XGrabPointer)                           \
    CALL(table, IfEvent, XIfEvent)                                   \
    CALL(table, InternAtom, XInternAtom)                             \
    CALL(table, InternAtoms, XInternAtoms)                           \
    CALL(table, ListPixmapFormats, XListPixmapFormats)               \
    CALL(table, LookupKeysym, XLookupKeysym)                         \
    CALL(table, LookupString, XLookupString)                         \
    CALL(table, MapWindow, XMapWindow)                               \
    CALL(table, MaxRequestSize, XMaxRequestSize)                     \
    CALL(table, MoveResizeWindow, XMoveResizeWindow)                 \
    CALL(table, NextEvent, XNextEvent)                               \
    CALL(table, OpenDisplay, XOpenDisplay)                           \
    CALL(table, OpenIM, XOpenIM)                                     \
    CALL(table, Pending, XPending)                                   \
    CALL(table, PutImage, XPutImage)                                 \
    CALL(table, QueryPointer, XQueryPointer)                         \
    CALL(table, RaiseWindow, XRaiseWindow)                           \
    CALL(table, ResourceManagerString, XResourceManagerString)       \
    CALL(table, SelectInput, XSelectInput)                           \
    CALL(table, SendEvent, XSendEvent)                               \
    CALL(table, SetDetectableAutoRepeat, XkbSetDetectableAutoRepeat) \
    CALL(table, SetErrorHandler, XSetErrorHandler)                   \
    CALL(table, SetICFocus, XSetICFocus)                             \
    CALL(table, SetInputFocus, XSetInputFocus)                       \
    CALL(table, SetLocaleModifiers, XSetLocaleModifiers)             \
    CALL(table, SetSelectionOwner, XSetSelectionOwner)               \
    CALL(table, SetWMHints, XSetWMHints)                             \
    CALL(table, SetWMNormalHints, XSetWMNormalHints)                 \
    CALL(table, SetWMProtocols, XSetWMProtocols)                     \
    CALL(table, Sync, XSync)                                         \
    CALL(table, TranslateCoordinates, XTranslateCoordinates)         \
    CALL(table, UngrabKeyboard, XUngrabKeyboard)                     \
    CALL(table, UngrabPointer, XUngrabPointer)                       \
    CALL(table, UnsetICFocus, XUnsetICFocus)                         \
    CALL(table, Utf8LookupString, Xutf8LookupString)

// libXext's shared-memory images (MIT-SHM).
#define VELMORA_XEXT_CALLS(CALL, table)          \
    CALL(table, ShmAttach, XShmAttach)           \
    CALL(table, ShmCreateImage, XShmCreateImage) \
    CALL(table, ShmDetach, XShmDetach)           \
    CALL(table, ShmPutImage, XShmPutImage)       \
    CALL(table, ShmQueryExtension, XShmQueryExtension)

// libX11's handlers of a lost connection; the exit handler came with 1.7,
// so these load on their own and may be missing where the rest is there.
#define VELMORA_XLIB_LOSS_CALLS(CALL, table)           \
    CALL(table, SetIOErrorHandler, XSetIOErrorHandler) \
    CALL(table, SetIOErrorExitHandler, XSetIOErrorExitHandler)

#define VELMORA_X_MEMBER(table, member, symbol) decltype(&::symbol) member;
struct XlibCalls {
    VELMORA_XLIB_CALLS(VELMORA_X_MEMBER, )
};
struct XextCalls {
    VELMORA_XEXT_CALLS(VELMORA_X_MEMBER, )
};
struct XlibLossCalls {
    VELMORA_XLIB_LOSS_CALLS(VELMORA_X_MEMBER, )
};
#undef VELMORA_X_MEMBER

extern XlibCalls xlib;
extern XextCalls xext;
extern XlibLossCalls xlibLoss;

// Each loads its library once and resolves its whole list, or none of it;
// false (after the loader's one line of message) when that failed.
bool PlatLoadXlib();
bool PlatLoadXext();
bool PlatLoadXlibLossCalls();
