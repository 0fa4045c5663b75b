#pragma once
// The base of the widgets the player presses: buttons, toggles, input fields. It tracks the
// press and shows it by tinting its target graphic: `pressedColor` while the pointer is down on
// it and over it, `disabledColor` while it is not interactable (its own flag, or a canvas group
// above). Tints multiply the graphic's own colour and fade over `fadeDuration` seconds of real
// time.
#include "platform/core/color.h"
#include "platform/engine/component.h"
#include "platform/ui/event_system.h"

class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition { None, ColorTint };
    struct ColorBlock {
        Color normalColor{1, 1, 1, 1};
        Color pressedColor{0.784f, 0.784f, 0.784f, 1};
        Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
        float colorMultiplier = 1;
        float fadeDuration = 0.1f;
    };

    bool interactable = true;
    /// What the tint goes on; a graphic on the same object when left null.
    Graphic* targetGraphic = nullptr;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;

    /// Its own flag and every canvas group above allow interaction.
    bool IsInteractable() const;
    /// Pressed and the pointer is over it.
    bool IsPressed() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    /// Puts the tint for the current state on the target graphic (at once or fading).
    void ApplyTint(bool instant);

private:
    bool pointerDown_ = false;
    Color tintFrom_ = Color::white();
    Color tintTo_ = Color::white();
    float tintElapsed_ = 0;
};
