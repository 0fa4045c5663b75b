#pragma once
// Fades and gates a whole subtree of the UI: `alpha` multiplies the alpha of every graphic
// below; with `interactable` false no widget below reacts (buttons, toggles, input fields show
// their disabled tint); with `blocksRaycasts` false nothing below is hit by the pointer, so the
// pointer reaches what lies underneath. Groups nest: their alphas multiply and either flag off
// on any group above wins, unless a group sets `ignoreParentGroups`.
#include "platform/engine/component.h"

class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// Whether the groups on `object` and above let widgets there react.
    static bool AllowsInteraction(const class GameObject* object);
};
