// SPDX-License-Identifier: MIT
#include "app/notify.h"

namespace {

// Holds a single handler: installing another replaces it, and null turns the notification off.
ArticleChangedHandler articleChanged = nullptr;

}  // namespace

void SetArticleChangedHandler(ArticleChangedHandler handler) { articleChanged = handler; }

void NotifyArticleChanged(HWND window) {
    if (articleChanged) articleChanged(window);
}
