#pragma once
// When to ask for a rating: once in the life of an install, on the completion screen of the
// level before the configured one (the completion screen has already moved the album on).
#include "infra/singleton.h"

class GameControllLoadManager final : public SingleTon<GameControllLoadManager> {
public:
    static constexpr const char* kGoodPanelTemplate = "Panels/GoodPanel";
    static constexpr const char* kPanelParent = "UICanvas";

    /// Called each time the completion panel is shown.
    void OpenGoodRatePanel();
};
