#include "index/chooser.h"

ChooseSectionState ChooseSectionRecord;

uint16_t ChooseSection(HINSTANCE, HWND, uint16_t, const FontSettings*) { return 0; }
BOOL ChooseSectionProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
