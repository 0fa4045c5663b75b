#pragma once
// An on/off switch. A click flips `isOn` (while interactable) and raises `onValueChanged` with
// the new state; `graphic` (the check mark) is shown exactly while it is on.
//
// In a ToggleGroup at most one toggle is on: turning one on turns the others off (each raising
// its own change). Unless the group has `allowSwitchOff`, clicking the toggle that is on leaves
// it on.
#include <vector>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Graphic* graphic = nullptr;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Sets the state, raising onValueChanged when it changes.
    void SetIsOn(bool on);
    /// Sets the state without raising onValueChanged.
    void SetIsOnWithoutNotify(bool on);

    ToggleGroup* group() const { return group_; }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();
    bool isOn_ = false;
    ToggleGroup* group_ = nullptr;
};

class ToggleGroup final : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Toggle*>& toggles() const { return toggles_; }

protected:
    void OnDestroy() override;

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyToggleOn(Toggle* on, bool notify);
    std::vector<Toggle*> toggles_;
};
