// SPDX-License-Identifier: MIT
// The handler that hears of a change of the current article.
#include "app/notify.h"

namespace {

// Holds a single handler: installing another replaces it, and null turns the notification off.
ArticleChangedHandler articleChanged = nullptr;

}  // namespace

void SetArticleChangedHandler(ArticleChangedHandler handler) { articleChanged = handler; }

void NotifyArticleChanged(HWND window) {
    if (articleChanged) articleChanged(window);
}
