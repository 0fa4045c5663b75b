/*
 * Fades and scales a panel through tweens on its CanvasGroup and its content. Awake must have
 * found the group before enabling uses it; each enabling then restarts from the hidden pose.
 * Hiding ends in the fade's completion callback, which deactivates or destroys the object, and
 * disabling kills the tweens of both targets.
 */
#include "platform/uikit/panel_transition.h"

#include "platform/engine/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"

void PanelTransition::Awake() {
    group_ = gameObject()->GetComponent<CanvasGroup>();
    if (!group_) group_ = gameObject()->AddComponent<CanvasGroup>();
}

void PanelTransition::OnEnable() {
    hiding_ = false;
    group_->interactable = true;
    group_->blocksRaycasts = true;
    Tweens::Kill(group_);
    group_->alpha = 0;
    Tweens::DOFade(group_, 1.0f, inSeconds * 0.8f).SetEase(Ease::OutQuad).SetUnscaled();
    if (content) {
        Tweens::Kill(content);
        content->SetLocalScale({0.9f, 0.9f, 1});
        Tweens::DOScale(content, 1.0f, inSeconds).SetEase(Ease::OutBack).SetUnscaled();
    }
}

void PanelTransition::OnDisable() {
    Tweens::Kill(group_);
    if (content) Tweens::Kill(content);
}

void PanelTransition::Finish() {
    Tweens::Kill(group_, true);
    if (content) Tweens::Kill(content, true);
}

void PanelTransition::Hide(std::function<void()> done) {
    // A second call while leaving is ignored, and its callback is dropped.
    if (hiding_) return;
    hiding_ = true;
    group_->interactable = false;
    group_->blocksRaycasts = false;
    Tweens::Kill(group_);
    if (content) {
        Tweens::Kill(content);
        Tweens::DOScale(content, 0.96f, outSeconds).SetEase(Ease::InQuad).SetUnscaled();
    }
    // Copied so that the completion callback needs nothing from this component after destroying
    // its object.
    GameObject* self = gameObject();
    bool destroy = destroyOnHide;
    Tweens::DOFade(group_, 0.0f, outSeconds)
        .SetEase(Ease::InQuad)
        .SetUnscaled()
        .OnComplete([self, destroy, done = std::move(done)] {
            if (destroy)
                GameObject::Destroy(self);
            else
                self->SetActive(false);
            if (done) done();
        });
}
