/*
 * Adds tweened motion and click feedback to the base button and toggle. Each override runs the
 * base handler first, then its own effect. The toggle listens to its own value from Awake on, so a
 * reported change slides the knob and sounds, while Start places it silently.
 */
#include "platform/uikit/sy_widgets.h"

#include "platform/engine/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/ui_feedback.h"
#include "platform/uikit/ui_style.h"

void SYButton::ScaleTo(float scale, float seconds) {
    Transform* t = scaleTarget ? scaleTarget : transform();
    // The previous scaling ends first, so a quick release does not leave two tweens competing for
    // one scale.
    Tweens::Kill(t);
    Tweens::DOScale(t, scale, seconds).SetEase(Ease::OutQuad).SetUnscaled();
}

void SYButton::OnPointerDown(PointerEventData& eventData) {
    Button::OnPointerDown(eventData);
    ScaleTo(UIStyle::kPressScale, UIStyle::kPressDown);
}

void SYButton::OnPointerUp(PointerEventData& eventData) {
    Button::OnPointerUp(eventData);
    ScaleTo(1.0f, UIStyle::kPressUp);
}

void SYButton::OnPointerClick(PointerEventData& eventData) {
    Button::OnPointerClick(eventData);
    UIFeedback::Click();
}

void SYButton::OnDisable() {
    Button::OnDisable();
    // A button hidden mid-press comes back at its own size.
    Transform* t = scaleTarget ? scaleTarget : transform();
    Tweens::Kill(t);
    t->SetLocalScale({1, 1, 1});
}

void SYToggle::Awake() {
    Toggle::Awake();
    onValueChanged.AddListener([this](bool) {
        ShowState(true);
        UIFeedback::Click();
    });
}

void SYToggle::Start() {
    Toggle::Start();
    ShowState(false);
}

void SYToggle::ShowState(bool animate) {
    // Enabled in both states, because here the knob's position shows the value.
    if (knob) knob->SetEnabled(true);
    if (track) {
        Color target = isOn() ? onColor : offColor;
        Tweens::Kill(track);
        if (animate)
            Tweens::DOColor(track, target, 0.15f).SetUnscaled();
        else
            track->color = target;
    }
    RectTransform* k = knob ? knob->rectTransform() : nullptr;
    RectTransform* tr = track ? track->rectTransform() : nullptr;
    if (!k || !tr) return;
    // Leaves 8 units between the knob and the track's end: a track 160 wide and a knob 64 wide
    // give 48 - 8 = 40, so x is 40 or -40.
    float travel = (tr->size().x - k->size().x) * 0.5f - 8.0f;
    float x = isOn() ? travel : -travel;
    Tweens::Kill(k->transform());
    if (animate)
        Tweens::DOLocalMoveX(k->transform(), x, 0.15f).SetEase(Ease::OutQuad).SetUnscaled();
    else
        k->SetAnchoredPosition({x, 0});
}
