/*
 * Keeps a toggle's state, its graphic and its group in step. State changes go through Toggle::Set,
 * which asks the group to turn the other members off through their own Set. The toggle and its
 * group point at each other, so each clears the link when destroyed.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

#include "platform/ui/graphic.h"

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    // Ends repeated calls early, so listeners hear only real changes.
    if (on == isOn_) return;
    isOn_ = on;
    ShowGraphic();
    // The others are switched off, and raise their events, before this toggle raises its own.
    if (on && group_) group_->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_ == group) return;
    if (group_) group_->Unregister(this);
    group_ = group;
    if (group_) {
        group_->Register(this);
        if (isOn_) group_->NotifyToggleOn(this, true);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (isOn_ && group_ && !group_->allowSwitchOff) return;
    Set(!isOn_, true);
}

void Toggle::Start() { ShowGraphic(); }

void Toggle::OnDestroy() {
    if (group_) group_->Unregister(this);
    group_ = nullptr;
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles_)
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    // Walks a copy because a listener may add or remove toggles. This ignores allowSwitchOff,
    // which only limits clicks.
    auto copy = toggles_;
    for (Toggle* t : copy) t->Set(false, notify);
}

void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { std::erase(toggles_, t); }

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    auto copy = toggles_;
    for (Toggle* t : copy)
        if (t != on) t->Set(false, notify);
}

void ToggleGroup::OnDestroy() {
    for (Toggle* t : toggles_) t->group_ = nullptr;
    toggles_.clear();
}
