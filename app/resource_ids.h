// SPDX-License-Identifier: MIT
// The numbers of the resources, menu commands and dialog controls, read by
// both the resource script (resources/ui/*.rc, through velmora_rc's
// preprocessor) and the program. Plain #defines only, so that both
// languages read the same lines.
#ifndef VELMORA_APP_RESOURCE_IDS_H
#define VELMORA_APP_RESOURCE_IDS_H

// Resources.
#define IDI_VELMORA 101            // the program's icon
#define IDR_MENUBAR 102            // the Go menu and the menu-bar record
#define IDD_ABOUT 103              // the About box
#define IDD_FONT 105               // Choose Font
#define IDB_ABOUT 113              // the About box's picture
#define IDB_TOOLS 114              // seven 16 x 16 tool images
#define IDD_SEARCH 115             // the search dialog
#define IDD_CHOOSE_SECTION 118     // the index dialog
#define IDD_GO_TO 1120             // Go To: a verse reference
#define IDB_KEYBOARD 119           // the search dialog's keyboard
#define IDB_KEYBOARD_ISRAELI 1171  // the same in the Israeli layout
#define IDB_INDEX_FOLDED 201       // index bitmaps: folded, unfolded, page
#define IDB_INDEX_UNFOLDED 202
#define IDB_INDEX_PAGE 203
#define IDS_GO 302  // the menu bar button's title

// Strings: the tool buttons' tips, in bar order.
#define IDS_TIP_PREVIOUS_ARTICLE 310
#define IDS_TIP_THIS_WEEK 311
#define IDS_TIP_NEXT_ARTICLE 312
#define IDS_TIP_CHOOSE_FONT 313
#define IDS_TIP_SEARCH 314
#define IDS_TIP_SEARCH_AGAIN 315
// The on-screen keyboard's space bar and delete key, as a screen reader
// names them.
#define IDS_KEY_SPACE 620
#define IDS_KEY_DELETE 760
#define IDS_TIP_CHOOSE_ARTICLE 316
// Strings: message boxes.
#define IDS_PROGRAM_NAME 320      // the caption of the program's own boxes
#define IDS_ERROR 321             // the caption of error boxes
#define IDS_NO_MEMORY 322         // out of memory, the program stops
#define IDS_UNCOMPRESS_ERROR 323  // an article does not decompress
#define IDS_RESOURCE_MISSING 324  // an article is not in the volume
#define IDS_REMOVE_BOOKMARK 325   // the question before a bookmark goes
#define IDS_BOOKMARK 326          // its caption
#define IDS_NOT_FOUND 327         // the search found nothing
#define IDS_EXPORT_OVERFLOW 328   // a copy outgrew its buffer
#define IDS_WILDCARDS_ONLY 460    // a search string of wildcards alone
#define IDS_HIT_COUNT 467         // "%1 hits" over the list of Find All
// Strings: the command line's help, one option a string.
#define IDS_HELP_USAGE 340
#define IDS_HELP_SUMMARY 341
#define IDS_HELP_TODAY 342
#define IDS_HELP_SCRIPT 343
#define IDS_HELP_SCREENSHOT 344
#define IDS_HELP_PRINT 345
#define IDS_HELP_PRINT_ALL 346
#define IDS_HELP_PRINT_REF 420
#define IDS_MENU_COPY_VERSE 421  // the page's context menu
#define IDS_MENU_COPY_WITH_CITATION 422
#define IDS_MENU_SEARCH_WORD 423
#define IDS_MENU_GO_TO 424
#define IDS_MENU_BOOKMARK_VERSE 600  // the page menu's Bookmark This Verse
#define IDS_VERSE_BOOKMARKED 601     // the notice after it: "%1" is the citation
#define IDS_VERSE_BOOKMARKED_ALREADY 602
#define IDS_HELP_MARKS 400
#define IDS_ERR_MARKS 401
#define IDS_HELP_CALENDAR 347
#define IDS_HELP_LANG 348
#define IDS_HELP_HELP 349
#define IDS_HELP_VERSION 350
#define IDS_HELP_SETTINGS 351
#define IDS_HELP_REPORT 352  // followed by " <address>." (VELMORA_BUG_URL)
#define IDS_HELP_SCALE 353
#define IDS_HELP_SCHEDULE 354
#define IDS_HELP_READINGS 440
#define IDS_TODAYS_READING 441    // the caption of its message
#define IDS_NO_READING_TODAY 442  // a day without a reading from the volume
#define IDS_HELP_SEARCH 461
#define IDS_HELP_SEARCH_OPTIONS 462
#define IDS_ERR_SEARCH_PATTERN 463
#define IDS_ERR_SEARCH_ONLY 464
#define IDS_ERR_SEARCH_ALONE 465
#define IDS_ERR_SEARCH_UTF8 466

// The command line's other texts: --version and the mistakes. "%1", "%2"
// stand for the values put in.
#define IDS_VERSION_NOTICE 500  // copyright, licence, warranty
#define IDS_TRY_HELP 501        // after every mistake
#define IDS_ERR_LANG 502
#define IDS_ERR_NOT_VALUE 503  // follows a mistake that names the value given
#define IDS_ERR_BACKEND_MISSING 504
#define IDS_ERR_BACKEND_UNKNOWN 505
#define IDS_ERR_NEEDS_FILE 506
#define IDS_ERR_SCALE 507
#define IDS_ERR_TWICE 508
#define IDS_ERR_PRINT 509
#define IDS_ERR_CALENDAR_YEAR 510
#define IDS_ERR_ONE_SCHEDULE 511
#define IDS_ERR_UNKNOWN_ARGUMENT 512
#define IDS_ERR_PRINT_OR_CALENDAR 513
#define IDS_ERR_CALENDAR_ONLY 514
#define IDS_ERR_OFFSCREEN_ONLY 515
#define IDS_NO_DISPLAY 516
#define IDS_NO_USABLE_DISPLAY 540  // a display is named, but no backend could use it
#define IDS_SCALE_IGNORED 517
#define IDS_BACK_LINK 518         // the link back to the contents on every article
#define IDS_BOOKMARK_BUTTONS 519  // the bookmark question's buttons, one a line
#define IDS_MARKS_FACE_QUESTION \
    860                             // the reading face lacks the marks: %1 it, %2 one that has them
#define IDS_MARKS_FACE_BUTTONS 861  // that question's buttons, one a line
#define IDS_MARKS_FACE_CAPTION 862

// Commands of the Go menu and the tool buttons.
#define IDM_CHOOSE_ARTICLE 107
#define IDM_THIS_WEEK 108
#define IDM_TODAYS_READING 40140
#define IDM_ALIYOT 40141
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
#define IDM_NIGHT_PAGE 40010
#define IDM_COMPACT_VERSES 40011
#define IDM_MARKS_NONE 40110    // the page shows the consonants
#define IDM_MARKS_POINTS 40111  // ... with the vowel points
#define IDM_MARKS_ALL 40112     // ... with the points and the accents
#define IDM_COPY_WITHOUT_MARKS 40113
#define IDM_FULL_WIDTH 40012
#define IDM_SCHEDULE_BY_ZONE 40013
#define IDM_SCHEDULE_ISRAEL 40014
#define IDM_SCHEDULE_OUTSIDE 40015
#define IDM_FIND_ALL 40160      // the search dialog with every hit listed
#define IDM_PREVIOUS_HIT 40161  // the hit before the shown one in that list
#define IDM_GO_TO 40120
#define IDM_HISTORY_BACK 40121     // Alt+Left: the place before the last jump
#define IDM_HISTORY_FORWARD 40122  // Alt+Right: where Back came from
// The page's context menu (Shift+F10).
#define IDM_COPY_VERSE 40123
#define IDM_COPY_WITH_CITATION 40124
#define IDM_SEARCH_WORD 40125
#define IDM_BOOKMARK_VERSE 40300  // the page's top verse, or the selection's first

// Controls of the dialogs.
#define IDC_FONT_FAMILY_LIST 1001
#define IDC_FONT_SAMPLE 1002
#define IDC_FONT_BASE_61 1003  // not in the template: letter base 0x61
#define IDC_FONT_BASE_E0 1004
#define IDC_FONT_BASE_5D0 1005
#define IDC_FONT_SIZE_LIST 1006
#define IDC_SEARCH_EDIT 1013
// The search dialog's options, buttons and list of hits.
#define IDC_SEARCH_WHOLE_WORD 1160
#define IDC_SEARCH_PREFIXES 1161
#define IDC_SEARCH_FINALS 1162
#define IDC_SEARCH_MAQAF_SPACE 1163
#define IDC_SEARCH_SCOPE_ARTICLE 1164
#define IDC_SEARCH_SCOPE_BOOK 1165
#define IDC_SEARCH_SCOPE_VOLUME 1166
#define IDC_SEARCH_FIND_ALL 1167
#define IDC_SEARCH_COUNT 1168
#define IDC_SEARCH_LIST 1169
#define IDC_SEARCH_ISRAELI 1170  // the keyboard's layout
#define IDC_SEARCH_PICTURE 1172
#define IDC_SEARCH_PICTURE_ISRAELI 1173
#define IDC_ABOUT_LINK 1025
#define IDC_BOOKMARK_REMOVE_ALWAYS 1200  // the bookmark question's third button
#define IDC_GO_TO_EDIT 1121
#define IDC_GO_TO_PICTURE 1122  // the Go To dialog's keyboard picture

// A verse bookmark's note, edited from the index.
#define IDD_VERSE_NOTE 1700
#define IDC_VERSE_NOTE_LABEL 1701  // "Note for Ruth 3:3:"
#define IDC_VERSE_NOTE_EDIT 1702
#define IDS_VERSE_NOTE_FOR 700       // the label: "%1" is the citation
#define IDS_VERSE_NOTE_CUT 701       // the note was longer than it may be
#define IDS_VERSE_NOTE_CONTROLS 702  // tabs or line breaks were left out
#define IDS_MENU_EDIT_NOTE 703       // the index row's menu
#define IDS_MENU_REMOVE_VERSE_MARK 704
#define IDM_EDIT_VERSE_NOTE 40700
#define IDM_REMOVE_VERSE_MARK 40701

#endif
