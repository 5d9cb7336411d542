// SPDX-License-Identifier: MIT
// Ids shared by the test script and the test.
#ifndef TEST_IDS_H
#define TEST_IDS_H
#define IDD_TEST 105
#define IDC_LIST (1000 + 1)
#define IDC_EDIT 1002
#define IDM_BAR 102
#define IDS_GO 302
#endif
