// The current article on the clipboard as Unicode text and Rich Text.
#pragma once
#include "platform/api/windows.h"

struct TextView;

// Copies the view's article to the clipboard, or appends it to the text
// already there when `append` is nonzero.
void CopyArticle(TextView* view, int append);
