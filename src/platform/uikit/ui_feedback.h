#pragma once
// What a press feels like beyond the picture: the click sound and the haptic tick. The widgets
// of the kit call `UIFeedback::Click()` on every press of a button and every change of a
// toggle; the game installs what that does (the settings switches decide whether anything is
// heard or felt). Without an installed handler a click is silent.
#include <functional>

class UIFeedback final {
public:
    /// Installs the click handler (replacing any earlier one); an empty function removes it.
    static void SetClickHandler(std::function<void()> handler);
    /// Runs the installed handler, if any.
    static void Click();
    /// Clicks made since start-up (tests).
    static int clickCount();
};
