// SPDX-License-Identifier: MIT
// The clipboard: an in-process store of formats mirrored to the desktop
// (platform/sys/clipboard.cpp; behaviour in docs/clipboard.md), and the
// local heap whose blocks are handed to it.
#pragma once
#include "platform/api/wintypes.h"

// Standard formats. Registered formats ("Rich Text Format") get numbers
// from 0xC000 on.
#define CF_TEXT 1
#define CF_UNICODETEXT 13

// The clipboard is held open between OpenClipboard and CloseClipboard;
// EmptyClipboard, SetClipboardData and GetClipboardData need it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard(void);
// Releases every block the clipboard holds.
BOOL EmptyClipboard(void);
// The clipboard's block of `format` (valid until the clipboard changes), or
// null. CF_UNICODETEXT may come from another program on the desktop.
HANDLE GetClipboardData(UINT format);
// Hands `block` (from LocalAlloc or GlobalAlloc) to the clipboard, which
// owns it from then on and releases it when it is replaced or emptied.
// Returns the block, or null when the clipboard is not open or the block
// is not a heap block of ours (the caller keeps it then).
HANDLE SetClipboardData(UINT format, HANDLE block);
// The same name always gives the same number, ignoring case.
UINT RegisterClipboardFormatW(LPCWSTR formatName);
BOOL IsClipboardFormatAvailable(UINT format);

// The desktop side (a platform extension). Other programs on the desktop
// read text; a format they cannot read (our Rich Text) can carry a text
// form for them beside it.
//
// Sets the text that other programs get as the clipboard's text when it
// holds no CF_UNICODETEXT. Needs the clipboard open; `text` is copied;
// EmptyClipboard drops it. It is not a format: GetClipboardData never
// returns it.
BOOL SetClipboardDesktopText(LPCWSTR text);
// The text other programs get now: the CF_UNICODETEXT text, else the text
// set by SetClipboardDesktopText. Needs the clipboard open. Copies at most
// `count` - 1 units and a 0 into `buffer` (none when it is null) and
// returns the whole text's length in units, 0 when there is none.
int GetClipboardDesktopText(LPWSTR buffer, int count);
// Whether what the clipboard holds was copied in another program on the
// desktop (and read from it when the clipboard was opened) rather than put
// there by this program.
BOOL IsClipboardFromDesktop(void);

// Local and global heap. Blocks never move: the handle is the address, so
// LocalLock/GlobalLock return it unchanged.
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// Null when no memory is left.
HLOCAL LocalAlloc(UINT flags, size_t bytes);
// Null on success; the block itself when it was not a live block.
HLOCAL LocalFree(HLOCAL block);
LPVOID LocalLock(HLOCAL block);
BOOL LocalUnlock(HLOCAL block);
// The size the block was allocated with, 0 for an unknown block.
size_t LocalSize(HLOCAL block);
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
HGLOBAL GlobalFree(HGLOBAL block);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
