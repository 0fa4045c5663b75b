#pragma once
// The button and the switch every screen uses.
//
// SYButton: a Button that answers a finger at once: while pressed its object scales to 0.94
// (0.08 s) and back to 1 on release (0.12 s); a click runs the ordinary button handling (its
// onClick listeners, only while interactable) and then the click feedback (UIFeedback::Click),
// also when it is not interactable, so a disabled button still sounds.
//
// SYToggle: a Toggle drawn as a switch (a pill track with a round knob that slides, track in
// `onColor` when on and `offColor` when off); every change of its value plays the click
// feedback, whatever the new value. Its `graphic` (the knob) stays shown in both states.
#include "platform/core/color.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"

class RoundedRect;

class SYButton : public Button {
public:
    /// The object that scales (its own by default).
    class Transform* scaleTarget = nullptr;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void OnDisable() override;

private:
    void ScaleTo(float scale, float seconds);
};

class SYToggle : public Toggle {
public:
    RoundedRect* track = nullptr;
    RoundedRect* knob = nullptr;
    Color onColor{0.18f, 0.55f, 0.34f, 1};
    Color offColor{0.87f, 0.85f, 0.78f, 1};

    /// Puts the knob and the track colour where the value says (at once, or sliding).
    void ShowState(bool animate);

protected:
    void Awake() override;
    void Start() override;
};
