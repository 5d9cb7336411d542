// SPDX-License-Identifier: MIT
// Windows, messages, dialogs, controls, menus, the command bar and the
// Pocket PC shell services of the Windows-CE-like API. Declared here from
// what the program relies on; the implementation is Velmora's own
// (platform/user/).
#pragma once
#include "platform/api/wintypes.h"

typedef WORD ATOM;

// ---------------------------------------------------------------------------
// Window messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETTINGCHANGE 0x001A
#define WM_CANCELMODE 0x001F
#define WM_WININICHANGE WM_SETTINGCHANGE
#define WM_DRAWITEM 0x002B
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define SC_KEYMENU 0xF100  // WM_SYSCOMMAND: open the menu from the keyboard
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENUPOPUP 0x0117
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
// The wheel: HIWORD(wParam) the signed turn in 1/120 notches (WHEEL_DELTA;
// > 0 away from the user, or to the right for WM_MOUSEHWHEEL), LOWORD(wParam)
// the MK_* keys held, lParam the pointer in screen pixels. Sent to the
// window under the pointer; DefWindowProcW hands it to the parent.
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSEHWHEEL 0x020E
#define WHEEL_DELTA 120
#define GET_WHEEL_DELTA_WPARAM(w) (static_cast<short>(HIWORD(w)))
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
// A second press soon after the first, near it, on a window whose class
// has CS_DBLCLKS, comes as WM_LBUTTONDBLCLK instead of WM_LBUTTONDOWN
// (the press after it is a WM_LBUTTONDOWN again). GetDoubleClickTime: how
// soon, in milliseconds.
#define WM_LBUTTONDBLCLK 0x0203
UINT GetDoubleClickTime();
// The right button, as the left: lParam the pointer in client pixels.
// DefWindowProcW answers WM_RBUTTONUP with WM_CONTEXTMENU.
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define MK_RBUTTON 0x0002
// The side buttons (back and forward): HIWORD(wParam) XBUTTON1 (back) or
// XBUTTON2 (forward), lParam the pointer in client pixels.
#define WM_XBUTTONDOWN 0x020B
#define WM_XBUTTONUP 0x020C
#define XBUTTON1 0x0001
#define XBUTTON2 0x0002
#define GET_XBUTTON_WPARAM(w) (HIWORD(w))
// A context menu is asked for: wParam the window, lParam the pointer in
// screen pixels, or -1 (both words 0xFFFF) when it came from the keyboard
// (the Menu key) and the window picks the place itself. A child that has
// no menu of its own hands it to its parent.
#define WM_CONTEXTMENU 0x007B
#define WM_USER 0x0400
// The reading text of a window that paints its own text, so that
// assistive technologies read all of it, not only the part on the screen.
// WM_GETREADINGTEXT: lParam points to a buffer of wParam UTF-16 units (0
// and null to ask the length); the window copies its whole text in
// reading order, paragraphs ended by '\n', and returns its length, or 0
// when it has none. WM_GETREADINGPOS returns the offset in that text where
// the reading stands (the top of the page); WM_SETREADINGPOS shows the
// text at the offset wParam (the page scrolls there).
#define WM_GETREADINGTEXT 0x03F0
#define WM_GETREADINGPOS 0x03F1
#define WM_SETREADINGPOS 0x03F2
// A window that draws a list of rows itself tells where its marked row is:
// WM_GETMARKEDROW fills the RECT at lParam (client coordinates) and
// returns TRUE, or returns FALSE when no marked row is on the screen.
#define WM_GETMARKEDROW 0x03F3
// A picture control on which its parent draws keys (an on-screen
// keyboard): WM_GETPICTUREKEY asks the parent for key number wParam of the
// picture lParam->picture; the parent fills the key's cell (the picture's
// client coordinates) and name and returns TRUE, or FALSE past the last key.
struct PICTUREKEY {
    HWND picture;
    RECT cell;
    WCHAR name[32];
};
#define WM_GETPICTUREKEY 0x03F4

// WM_ACTIVATE states (low word of wParam)
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_SIZE kinds (wParam)
#define SIZE_RESTORED 0
#define SIZE_MAXIMIZED 2

// WM_GETDLGCODE answers
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTCHARS 0x0080

// ---------------------------------------------------------------------------
// Virtual keys (wParam of WM_KEYDOWN)
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_APPS 0x5D  // the Menu key (a context menu)
#define VK_NUMPAD0 0x60
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_OEM_1 0xBA       // the ";" key
#define VK_OEM_PLUS 0xBB    // the "=" and "+" key
#define VK_OEM_COMMA 0xBC   // the "," key
#define VK_OEM_MINUS 0xBD   // the "-" key
#define VK_OEM_PERIOD 0xBE  // the "." key
#define VK_OEM_2 0xBF       // the "/" key
#define VK_OEM_7 0xDE       // the "'" key

// ---------------------------------------------------------------------------
// Window styles
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_NODRAG 0x40000000L
// Pocket PC: an "ok" button in the dialog's caption strip (sends IDOK).
#define WS_EX_CAPTIONOKBTN 0x80000000L

#define CW_USEDEFAULT ((int)0x80000000)

// Class styles
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008

// Dialog styles (template style word)
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x400L
#define DS_CENTER 0x800L

// Button styles, messages, states and notifications
#define BS_PUSHBUTTON 0x0000L
#define BS_DEFPUSHBUTTON 0x0001L
#define BS_CHECKBOX 0x0002L
#define BS_AUTOCHECKBOX 0x0003L
#define BS_RADIOBUTTON 0x0004L
#define BS_GROUPBOX 0x0007L
#define BS_AUTORADIOBUTTON 0x0009L
#define BS_OWNERDRAW 0x000BL
#define BS_TYPEMASK 0x000FL
#define BS_LEFTTEXT 0x0020L
#define BS_NOTIFY 0x4000L
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define BN_CLICKED 0

// Static styles and messages
#define SS_LEFT 0x0000L
#define SS_CENTER 0x0001L
#define SS_RIGHT 0x0002L
#define SS_ICON 0x0003L
#define SS_BITMAP 0x000EL
#define SS_TYPEMASK 0x001FL
#define SS_NOPREFIX 0x0080L
#define SS_NOTIFY 0x0100L
#define SS_CENTERIMAGE 0x0200L
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1

// Edit styles, messages and notifications
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
// A single line held as it shows, left to right (the search box keeps its
// Hebrew in the book's screen order): drawn as stored, with no reordering,
// its caret moving through the text as it lies.
#define ES_SCREENORDER 0x4000L
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_SCROLLCARET 0x00B7
#define EM_GETLINECOUNT 0x00BA
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// List-box styles, messages, results and notifications
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_HASSTRINGS 0x0040L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// Styles that resource scripts may name although no window here acts on
// them: the resource compiler accepts them with these values.
#define WS_MINIMIZE 0x20000000
#define WS_MAXIMIZE 0x01000000
#define WS_MINIMIZEBOX 0x00020000
#define WS_MAXIMIZEBOX 0x00010000
#define WS_OVERLAPPEDWINDOW 0x00CF0000
#define WS_POPUPWINDOW 0x80880000
#define WS_EX_TRANSPARENT 0x00000020
#define WS_EX_TOOLWINDOW 0x00000080
#define WS_EX_CONTEXTHELP 0x00000400
#define WS_EX_RIGHT 0x00001000
#define WS_EX_RTLREADING 0x00002000
#define WS_EX_LAYOUTRTL 0x00400000L  // mirrored: x runs from the right edge
#define WS_EX_OVERLAPPEDWINDOW 0x00000300
#define DS_LOCALEDIT 0x20
#define DS_NOIDLEMSG 0x100
#define DS_3DLOOK 0x04
#define DS_FIXEDSYS 0x08
#define DS_NOFAILCREATE 0x10
#define DS_CENTERMOUSE 0x1000
#define DS_CONTEXTHELP 0x2000
#define DS_SHELLFONT 0x48
#define SS_BLACKRECT 0x04
#define SS_GRAYRECT 0x05
#define SS_WHITERECT 0x06
#define SS_BLACKFRAME 0x07
#define SS_GRAYFRAME 0x08
#define SS_WHITEFRAME 0x09
#define SS_LEFTNOWORDWRAP 0x0C
#define SS_REALSIZEIMAGE 0x800
#define SS_SUNKEN 0x1000
#define BS_3STATE 0x05
#define BS_AUTO3STATE 0x06
#define BS_USERBUTTON 0x08
#define BS_TEXT 0x00
#define BS_ICON 0x40
#define BS_BITMAP 0x80
#define BS_LEFT 0x100
#define BS_RIGHT 0x200
#define BS_CENTER 0x300
#define BS_TOP 0x400
#define BS_BOTTOM 0x800
#define BS_VCENTER 0xC00
#define BS_PUSHLIKE 0x1000
#define BS_MULTILINE 0x2000
#define BS_FLAT 0x8000
#define ES_COMBOBOX 0x0200
#define ES_OEMCONVERT 0x0400
#define ES_NUMBER 0x2000
#define LBS_MULTIPLESEL 0x0008
#define LBS_OWNERDRAWFIXED 0x0010
#define LBS_OWNERDRAWVARIABLE 0x0020
#define LBS_USETABSTOPS 0x0080
#define LBS_MULTICOLUMN 0x0200
#define LBS_WANTKEYBOARDINPUT 0x0400
#define LBS_EXTENDEDSEL 0x0800
#define LBS_DISABLENOSCROLL 0x1000
#define LBS_NODATA 0x2000
#define LBS_NOSEL 0x4000
#define LBS_STANDARD 0x00A00003
#define CBS_SIMPLE 0x0001
#define CBS_DROPDOWN 0x0002
#define CBS_DROPDOWNLIST 0x0003
#define CBS_AUTOHSCROLL 0x0040
#define CBS_SORT 0x0100
#define CBS_HASSTRINGS 0x0200
#define SBS_HORZ 0x0000
#define SBS_VERT 0x0001

// ---------------------------------------------------------------------------
// Scroll bars
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
typedef SCROLLINFO* LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// ---------------------------------------------------------------------------
// Message boxes
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONMASK 0x000000F0L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

// Dialog and message-box results, standard control ids
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDC_STATIC (-1)

// ---------------------------------------------------------------------------
// Showing and placing windows
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWNA 8
#define SW_RESTORE 9

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)

// GetWindow relations
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// GetWindowLong / SetWindowLong slots
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8

// PeekMessageW
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// RedrawWindow-like flags are not offered; InvalidateRect is the way.

// ---------------------------------------------------------------------------
// System metrics (GetSystemMetrics)
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CYMENU 15
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50

// ---------------------------------------------------------------------------
// Records
struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// Owner drawing (WM_DRAWITEM; lParam points to the record)
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};

// Dialog templates: the standard binary layout, packed to 16 bits. The
// header is followed by the menu, class and title (each 0x0000, 0xFFFF id,
// or a UTF-16 string), the font (point size and face) when DS_SETFONT is
// set, and then cdit items, each DWORD aligned.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
typedef const DLGTEMPLATE* LPCDLGTEMPLATEW;
typedef LPCDLGTEMPLATEW LPCDLGTEMPLATE;

// ---------------------------------------------------------------------------
// Menus
#define MF_STRING 0x00000000L
#define MF_BYCOMMAND 0x00000000L
#define MF_ENABLED 0x00000000L
#define MF_UNCHECKED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_CHECKED 0x00000008L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_END 0x00000080L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MFT_STRING MF_STRING
#define MF_HELP 0x00004000L  // a menu-bar item placed at the far end
#define MFT_SEPARATOR MF_SEPARATOR
#define MFS_ENABLED 0x00000000L
#define MFS_UNCHECKED 0x00000000L
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED 0x00000008L
#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define TPM_LEFTALIGN 0x0000
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_BOTTOMALIGN 0x0020
#define TPM_RETURNCMD 0x0100

struct MENUITEMINFOW {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPWSTR dwTypeData;
    UINT cch;
};
typedef MENUITEMINFOW* LPMENUITEMINFOW;
typedef MENUITEMINFOW MENUITEMINFO;

// ---------------------------------------------------------------------------
// Pocket PC shell: menu bar, dialog framing, full screen, input panel
#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDDEN 0x0002
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_COLORBK 0x0008
#define SHCMBF_HMENU 0x0010
// Sent to the menu bar: the popup menu of the bar button whose command is
// lParam (wParam 0).
#define SHCMBM_GETSUBMENU (WM_USER + 401)
#define SHCMBM_GETMENU (WM_USER + 402)

struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;
    COLORREF clrBk;
};
typedef SHMENUBARINFO* PSHMENUBARINFO;

#define SHIDIM_FLAGS 0x0001
#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010
#define SHIDIF_EMPTYMENU 0x0020
#define SHIDIF_WANTSCROLLBAR 0x0040

struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
};
typedef SHINITDLGINFO* PSHINITDLGINFO;

#define SHFS_SHOWTASKBAR 0x0001
#define SHFS_HIDETASKBAR 0x0002
#define SHFS_SHOWSIPBUTTON 0x0004
#define SHFS_HIDESIPBUTTON 0x0008
#define SHFS_SHOWSTARTICON 0x0010
#define SHFS_HIDESTARTICON 0x0020

struct SHACTIVATEINFO {
    DWORD cbSize;
    HWND hwndLastFocus;
    UINT fSipUp : 1;
    UINT fSipOnDeactivation : 1;
    UINT fActive : 1;
    UINT fReserved : 29;
};
typedef SHACTIVATEINFO* PSHACTIVATEINFO;

enum SIPSTATE { SIP_UP = 0, SIP_DOWN, SIP_FORCEDOWN, SIP_UNCHANGED, SIP_INPUTDIALOG };
#define SIPF_OFF 0x00000000
#define SIPF_ON 0x00000001

// ---------------------------------------------------------------------------
// Common controls: the command bar and its tool buttons
#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
#define TBSTATE_ENABLED 0x04
#define TBSTATE_HIDDEN 0x08
#define TBSTYLE_BUTTON 0x00
#define TBSTYLE_SEP 0x01
#define TBSTYLE_CHECK 0x02
#define TBSTYLE_GROUP 0x04
#define TBSTYLE_DROPDOWN 0x08
#define TBSTYLE_AUTOSIZE 0x10
#define I_IMAGENONE (-2)
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_ADDBUTTONSW (WM_USER + 68)
#define TB_ADDBUTTONS TB_ADDBUTTONSW
// wParam: a button's command; lParam: a RECT that receives the button's
// rectangle in the bar's client pixels. FALSE when no button has it.
#define TB_GETRECT (WM_USER + 51)
// wParam: number of entries; lParam: an array of LPCWSTR, one per button
// in order (the menu button first); a null entry gives no tooltip.
#define TB_SETTOOLTIPS (WM_USER + 81)
#define CMDBAR_HELP 0x0001
#define CMDBAR_OK 0x0002

struct TBBUTTON {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[2];
    DWORD_PTR dwData;
    INT_PTR iString;
};
typedef TBBUTTON* LPTBBUTTON;
typedef const TBBUTTON* LPCTBBUTTON;

// ---------------------------------------------------------------------------
// The shell's launcher
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_FLAG_NO_UI 0x00000400

struct SHELLEXECUTEINFOW {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    LPVOID lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};
typedef SHELLEXECUTEINFOW SHELLEXECUTEINFO;
typedef SHELLEXECUTEINFOW* LPSHELLEXECUTEINFOW;

// ---------------------------------------------------------------------------
// Window classes and windows
ATOM RegisterClassW(const WNDCLASSW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                     LPVOID param);
inline HWND CreateWindowW(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                          LPVOID param) {
    return CreateWindowExW(0, className, windowName, style, x, y, width, height, parent, menuOrId,
                           instance, param);
}
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
HWND GetParent(HWND window);
HWND GetWindow(HWND window, UINT relation);
HWND GetDesktopWindow();
// Finds a top-level window by class and title (either may be null: any;
// an empty title matches an empty title). Asks a running copy of the
// program when no window of this process matches.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);
HWND GetFocus();
HWND SetFocus(HWND window);
HWND GetCapture();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();

LONG GetWindowLongW(HWND window, int index);
LONG SetWindowLongW(HWND window, int index, LONG value);
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);

BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetWindowTextW(HWND window, LPWSTR buffer, int maxCount);
int GetWindowTextLengthW(HWND window);

// Geometry: window rectangles are in screen pixels, client rectangles start
// at 0, 0; child windows are placed in their parent's client coordinates.
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
HWND WindowFromPoint(POINT point);

// Rectangles
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL InflateRect(LPRECT rect, int dx, int dy);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL IsRectEmpty(const RECT* rect);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL EqualRect(const RECT* a, const RECT* b);

// Painting: GetDC draws into the window's backing surface, clipped to the
// client area; BeginPaint validates the window and gives such a context.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);

// The window scroll bar (WS_VSCROLL); SB_CTL is not offered.
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND window, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND window, int bar);
BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw);

int GetSystemMetrics(int index);
// SPI_GETWHEELSCROLLLINES: *(UINT*)value receives the lines a wheel notch
// scrolls: HKEY_CURRENT_USER\Control Panel\Desktop "WheelScrollLines"
// (a number, as text or REG_DWORD, 1 to 100), else 3.
#define SPI_GETWHEELSCROLLLINES 0x0068
BOOL SystemParametersInfoW(UINT action, UINT param, void* value, UINT winIni);
// State of a key: the high bit is set while it is down (Shift, Control).
SHORT GetKeyState(int virtualKey);

// ---------------------------------------------------------------------------
// Messages
BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, void* reserved);
BOOL KillTimer(HWND window, UINT_PTR id);
BOOL MessageBeep(UINT type);

// The key that types `ch` (low byte: the virtual key; high byte: 1 when
// Shift is needed), -1 when none does. The keyboards known are the US one
// and the standard Israeli one, whose letters sit on the same keys (כ on
// F, ת on the comma key): a mnemonic or a list's typed letter matches by
// key whichever of the two layouts is active.
SHORT VkKeyScanW(WCHAR ch);

// Keyboard accelerators. Accelerator resources are not read
// (LoadAcceleratorsW gives null); a table is made from entries or from the
// shortcut texts of a menu. TranslateAcceleratorW turns a
// WM_KEYDOWN whose key and Shift, Ctrl and Alt match an entry exactly into
// WM_COMMAND (the entry's command, high word 1) sent to `window`.
#define FVIRTKEY 0x01
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
struct ACCEL {
    BYTE fVirt;  // FVIRTKEY with FSHIFT, FCONTROL, FALT
    WORD key;    // virtual key
    WORD cmd;
};
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);
HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Copies up to `count` entries out (all when `entries` is null: the count).
int CopyAcceleratorTableW(HACCEL table, ACCEL* entries, int count);
int TranslateAcceleratorW(HWND window, HACCEL table, MSG* msg);
// Not in the Windows API: the table named by a menu's own labels. Every
// item (submenus included) whose text carries a shortcut after a
// backspace or a tab ("F&ont\bCtrl+F") gives an entry for its command,
// so that a label and its key never disagree. Null for a menu without
// shortcuts.
HACCEL CreateMenuAcceleratorTableW(HMENU menu);
// Not in the Windows API: reads a shortcut text ("Ctrl+Home", "Alt+F3",
// "F3", "Shift+Space") into `entry` (its cmd is left as it is). FALSE for a
// text that names no key.
BOOL ParseShortcutW(LPCWSTR text, ACCEL* entry);

// ---------------------------------------------------------------------------
// Dialogs
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessageW(HWND dialog, MSG* msg);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
// Low word: horizontal base unit, high word: vertical (of the system font).
LONG GetDialogBaseUnits();
BOOL MapDialogRect(HWND dialog, LPRECT rect);

// A modal message dialog; returns IDOK, IDYES, IDNO, IDCANCEL ... (0 on
// failure). Without an owner it is modal over every window.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// A button of MessageBoxButtonsW: the id it answers and its label.
struct MSGBOXBUTTONW {
    int id;
    LPCWSTR text;
};
// A message box whose buttons the caller names, in order (the first is the
// default, or the one MB_DEFBUTTON2/3 picks; `type` gives the icon too).
// Each button is as wide as its label; they stand one above the other when
// a row does not fit the screen. Escape and closing the box answer
// IDCANCEL, so the button that backs out carries IDCANCEL. A message box
// hook answers it as it answers MessageBoxW (with `type`'s MB_TYPEMASK
// bits clear).
int MessageBoxButtonsW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type,
                       const MSGBOXBUTTONW* buttons, UINT count);

// Right-to-left layout. With LAYOUT_RTL as the process default, dialogs,
// message boxes and drop-down menus created afterwards are mirrored
// (WS_EX_LAYOUTRTL): their controls' x runs from the right edge, the
// caption's OK button is on the left, texts are right-aligned and drawn
// in reading order (DT_RTLREADING), menu items are right-aligned. Other
// windows keep their own layout. A dialog template may also ask for
// WS_EX_LAYOUTRTL itself; children of a mirrored window are mirrored.
#define LAYOUT_RTL 0x00000001
BOOL SetProcessDefaultLayout(DWORD layout);
BOOL GetProcessDefaultLayout(DWORD* layout);

// ---------------------------------------------------------------------------
// Menus
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
HMENU LoadMenuIndirectW(const void* menuTemplate);
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
// Returns the previous check state (MF_CHECKED or MF_UNCHECKED), or
// (DWORD)-1 when the item does not exist.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info);
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Shows a drop-down of `menu` at screen point x, y and runs it modally; the
// chosen item's command is sent as WM_COMMAND to `owner` (or returned with
// TPM_RETURNCMD).
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, void* reserved);
BOOL DrawMenuBar(HWND window);

// ---------------------------------------------------------------------------
// Common controls and the command bar
void InitCommonControls();
HWND CommandBar_Create(HINSTANCE instance, HWND parent, int id);
int CommandBar_Height(HWND bar);
BOOL CommandBar_InsertMenubar(HWND bar, HINSTANCE instance, WORD menuId, WORD button);
// The bar's tool images: `images` pictures of imageWidth x imageHeight side
// by side in one bitmap; their magenta pixels (RGB(255, 0, 255)) are the
// background, which is not drawn.
int CommandBar_AddBitmap(HWND bar, HINSTANCE instance, int bitmapId, int images, int imageWidth,
                         int imageHeight);
BOOL CommandBar_Show(HWND bar, BOOL show);
BOOL CommandBar_AddAdornments(HWND bar, DWORD flags, DWORD reserved);
HMENU CommandBar_GetMenu(HWND bar, WORD button);
BOOL CommandBar_Destroy(HWND bar);

// ---------------------------------------------------------------------------
// Pocket PC shell services
BOOL SHCreateMenuBar(SHMENUBARINFO* info);
BOOL SHInitDialog(SHINITDLGINFO* info);
BOOL SHFullScreen(HWND window, DWORD state);
// The desktop's title of top-level `window` names `document` before the
// window's own text: "document – text" (null or empty: the text alone).
// The window's text, and what the program shows of it, stay as they are.
BOOL SHSetTitleDocument(HWND window, LPCWSTR document);
// Where the program's desktop window lies (the top-left corner of its frame
// in the desktop's pixels) and whether it is maximised or covers the screen,
// for the next start to open the same way. FALSE when the desktop tells
// none (no desktop window).
typedef struct {
    int x, y;
    BOOL maximized;
    BOOL fullScreen;
} SHDESKTOPPLACEMENT;
BOOL SHGetDesktopPlacement(SHDESKTOPPLACEMENT* place);
BOOL SHHandleWMSettingChange(HWND window, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info);
BOOL SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info,
                        DWORD flags);
BOOL SHSipPreference(HWND window, SIPSTATE state);
BOOL SipShowIM(DWORD flags);
// Dialogs, message boxes and menus in night colours (TRUE) or the day's:
// they are shown through a map that turns their lightness around and keeps
// the hue. The program's own windows are not touched.
BOOL SHSetNightDialogs(BOOL night);

// Hands lpFile (a web address) to the desktop's opener (xdg-open), started
// directly without a shell. Returns FALSE when it cannot be started.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
inline BOOL ShellExecuteEx(SHELLEXECUTEINFOW* info) { return ShellExecuteExW(info); }
