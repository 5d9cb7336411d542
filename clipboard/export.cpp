// Stand-in until the clipboard export lands: nothing is copied yet.
#include "clipboard/export.h"

void CopyArticle(TextView*, int) {}
