// SPDX-License-Identifier: MIT
// Notifications from the logic to whoever shows its state. A lower layer
// announces what changed; the shell, on top, installs the handler that
// brings its menus in step.
#pragma once
#include "platform/api/windows.h"

// Called after the current article (AppState.Lesson) changed, with the
// window that shows it.
using ArticleChangedHandler = void (*)(HWND window);
void SetArticleChangedHandler(ArticleChangedHandler handler);

// Runs the installed handler, if any.
void NotifyArticleChanged(HWND window);
