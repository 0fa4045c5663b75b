#pragma once
// How a panel comes and goes: on every enable it fades in (its CanvasGroup's alpha 0 -> 1) while
// `content` grows from 0.9 to 1 (ease-out, 0.3 s); `Hide` fades it out faster (0.2 s, content
// shrinking to 0.96) and then deactivates the object, or destroys it with `destroyOnHide`, and
// then runs the callback. While it leaves it takes no input. All on real time, so a paused game
// still animates its menus.
//
// Needs a CanvasGroup on the same object (added when missing).
#include <functional>

#include "platform/engine/component.h"

class CanvasGroup;
class Transform;

class PanelTransition final : public Component {
public:
    /// What scales (null: nothing scales, the panel only fades).
    Transform* content = nullptr;
    bool destroyOnHide = false;
    float inSeconds = 0.3f;
    float outSeconds = 0.2f;

    /// Plays the leaving animation, then deactivates or destroys the object, then `done`.
    void Hide(std::function<void()> done = nullptr);
    /// Whether the leaving animation is running.
    bool hiding() const { return hiding_; }
    /// Ends a running animation at once (tests and screenshots).
    void Finish();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    CanvasGroup* group_ = nullptr;
    bool hiding_ = false;
};
