#include "index/bookmarks.h"

#include "shell/appstate.h"

void TakeStoredBookmarks(void*, uint32_t) {}
void FreeBookmarks() {}
int IsBookmarked() { return 0; }
int AddBookmark() { return 0; }
void RemoveBookmark() {}
void ToggleBookmark(int) {}
