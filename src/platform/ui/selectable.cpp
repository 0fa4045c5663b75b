/*
 * Turns the pressed and interactable state into a tint on the target graphic. Pointer events
 * change the pressed flag and call ApplyTint, which chooses a colour and starts a fade; Update
 * checks the state again and moves the fade along. The colour being faded to is remembered, so
 * asking for it again does not restart the fade.
 */
#include "platform/ui/selectable.h"

#include "platform/core/clock.h"
#include "platform/core/math.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

bool Selectable::IsPressed() const { return pointerDown_ && EventSystem::current().IsPointerOver(gameObject()); }

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pointerDown_ = true;
    ApplyTint(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    ApplyTint(false);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTint(true); }

void Selectable::OnDisable() {
    pointerDown_ = false;
    // White leaves the graphic with its own colour, as tints multiply.
    if (targetGraphic && transition == Transition::ColorTint) targetGraphic->tintColor = Color::white();
}

void Selectable::ApplyTint(bool instant) {
    if (!targetGraphic || transition != Transition::ColorTint) return;
    // Being disabled outranks being pressed.
    Color want = !IsInteractable() ? colors.disabledColor : (IsPressed() ? colors.pressedColor : colors.normalColor);
    want = want * colors.colorMultiplier;
    if (instant || colors.fadeDuration <= 0) {
        targetGraphic->tintColor = want;
        tintFrom_ = tintTo_ = want;
        // Marks the fade as finished, so Update holds the final colour.
        tintElapsed_ = colors.fadeDuration;
        return;
    }
    if (want == tintTo_) return;
    // Starts from the colour now showing, so a press released halfway, at about 0.892, fades back
    // without a jump.
    tintFrom_ = targetGraphic->tintColor;
    tintTo_ = want;
    tintElapsed_ = 0;
}

void Selectable::Update() {
    ApplyTint(false);  // the state may change without an event (interactable, groups, pointer)
    if (!targetGraphic || transition != Transition::ColorTint) return;
    if (tintElapsed_ < colors.fadeDuration) {
        tintElapsed_ += Time::unscaledDeltaTime();
        float t = colors.fadeDuration > 0 ? Mathf::Clamp01(tintElapsed_ / colors.fadeDuration) : 1.0f;
        targetGraphic->tintColor = Color::Lerp(tintFrom_, tintTo_, t);
    } else {
        targetGraphic->tintColor = tintTo_;
    }
}
