// The numbers of the resources, menu commands and dialog controls, read by
// both the resource script (resources/ui/*.rc, through velmora_rc's
// preprocessor) and the program. Plain #defines only, so that both
// languages read the same lines.
#ifndef VELMORA_APP_RESOURCE_IDS_H
#define VELMORA_APP_RESOURCE_IDS_H

// Resources.
#define IDI_VELMORA 101         // the program's icon
#define IDR_MENUBAR 102         // the Go menu and the menu-bar record
#define IDD_ABOUT 103           // the About box
#define IDD_FONT 105            // Choose Font
#define IDB_ABOUT 113           // the About box's picture
#define IDB_TOOLS 114           // seven 16 x 16 tool images
#define IDD_SEARCH 115          // the search dialog
#define IDD_CHOOSE_SECTION 118  // the index dialog
#define IDB_KEYBOARD 119        // the search dialog's keyboard
#define IDB_INDEX_FOLDED 201    // index bitmaps: folded, unfolded, page
#define IDB_INDEX_UNFOLDED 202
#define IDB_INDEX_PAGE 203
#define IDS_GO 302  // the menu bar button's title

// Commands of the Go menu and the tool buttons.
#define IDM_CHOOSE_ARTICLE 107
#define IDM_THIS_WEEK 108
#define IDM_NEXT_ARTICLE 109
#define IDM_PREVIOUS_ARTICLE 110
#define IDM_SEARCH 116
#define IDM_SEARCH_AGAIN 117
#define IDM_INDEX 119
#define IDM_REVERSE 122
#define IDM_BOOKMARK 123
#define IDM_CHECK_FOR_UPDATES 129
#define IDM_GO_MENU 40001
#define IDM_ABOUT 40004
#define IDM_EXIT 40005
#define IDM_FONT 40006
#define IDM_COPY 40007
#define IDM_APPEND 40009

// Controls of the dialogs.
#define IDC_FONT_FAMILY_LIST 1001
#define IDC_FONT_SAMPLE 1002
#define IDC_FONT_BASE_61 1003  // not in the template: letter base 0x61
#define IDC_FONT_BASE_E0 1004
#define IDC_FONT_BASE_5D0 1005
#define IDC_FONT_SIZE_LIST 1006
#define IDC_SEARCH_EDIT 1013
#define IDC_ABOUT_LINK 1025

#endif
