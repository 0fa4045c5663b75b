#pragma once
// A pressable button: a click (press and release on it, see EventSystem) raises `onClick`
// while it is interactable. A click on a button that is not interactable still reaches
// OnPointerClick, so a subclass can react to it (the game's click sound does), but `onClick`
// does not run.
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    /// The ordinary click handling: raises onClick when live and interactable.
    void OnPointerClick(PointerEventData& eventData) override;
    /// Clicks from code (tools, the autoplay driver), with the same rule as a tap.
    void Press();
};
