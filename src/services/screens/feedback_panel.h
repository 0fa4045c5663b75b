#pragma once
// The feedback form: four kind toggles, the message with its counter, three optional contact
// fields, submit and return. Built from "Panels/FeedBackPanel", destroyed when it closes.
//
// The template holds two layouts of the same controls, "HorizontalRoot" (a screen wider than
// high) and "VerticalRoot"; when created the form keeps the one that fits, scaled down on
// screens squatter than 16:9, finds its controls by path under it and wires them.
#include <memory>
#include <string>

#include "platform/core/color.h"
#include "platform/engine/component.h"
#include "services/native/feedback_form.h"

class Button;
class InputField;
class PanelTransition;
class RoundedRect;
class Text;
class Toggle;
class Transform;

class FeedBackPanel final : public Component {
public:
    Text* improveText = nullptr;
    Text* complainText = nullptr;
    Text* otherText = nullptr;
    Text* bugText = nullptr;
    Text* countText = nullptr;
    InputField* adviceInput = nullptr;
    InputField* facebookInput = nullptr;
    InputField* emailInput = nullptr;
    InputField* phoneInput = nullptr;
    Toggle* improveToggle = nullptr;
    Toggle* complainToggle = nullptr;
    Toggle* otherToggle = nullptr;
    Toggle* bugToggle = nullptr;
    Button* submitBtn = nullptr;
    Button* returnBtn = nullptr;
    Transform* root = nullptr;

    int toggleType() const { return form.toggleType; }
    /// Closes the form (its leaving animation, then it is destroyed).
    void Close();
    /// Whether the controls were all found in the template.
    bool complete() const { return complete_; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void OnToggle(int kind, bool on);
    void OnSubmit();
    void ShowLabelColours();

    FeedbackForm form;
    PanelTransition* transition_ = nullptr;
    RoundedRect* submitFace_ = nullptr;
    bool complete_ = false;
    bool closing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
