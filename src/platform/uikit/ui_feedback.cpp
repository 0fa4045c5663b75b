/*
 * Keeps one process-wide click handler and a click count that rises on every Click, even with no
 * handler installed.
 */
#include "platform/uikit/ui_feedback.h"

namespace {
std::function<void()>& Handler() {
    static std::function<void()> handler;
    return handler;
}
int g_clicks = 0;
}  // namespace

void UIFeedback::SetClickHandler(std::function<void()> handler) { Handler() = std::move(handler); }

void UIFeedback::Click() {
    ++g_clicks;
    if (Handler()) Handler()();
}

int UIFeedback::clickCount() { return g_clicks; }
