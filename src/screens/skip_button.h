#pragma once
// Skips the picture in play: the level counts as completed and the next one loads. The first
// press after every reset of the counter is free; with the counter above 0 a press would ask
// for a rewarded video (placement "skip") and skip only when the reward is granted. The counter
// is reset when the button starts and after every skip, so every skip is free; "ClickSkipTimes"
// stores the counter after each skip. `adItem` / `freeItem` badge which kind the next press is.
#include "platform/engine/component.h"

class GameObject;

class SkipButton final : public Component {
public:
    static constexpr const char* kClickSkipTimesKey = "ClickSkipTimes";

    GameObject* adItem = nullptr;
    GameObject* freeItem = nullptr;

    void OnClickSkipButton();
    int clickSkipTimes() const { return clickSkipTimes_; }

protected:
    void Start() override;

private:
    void SkipLevel();
    void CheckIsFirst();
    int clickSkipTimes_ = 0;
};
