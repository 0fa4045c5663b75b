#pragma once
// The tester's panel (Debug runs only; the gaming panel's debug button opens it): open any
// picture, set the current level of the album, the drawing speed and the A/B group, switch ads
// and wipe every stored preference. Numbers are decimal integers and accepted above 0 (text that
// does not parse counts as 0); the A/B group is one of "A" to "D". Accepted input closes the
// panel with the toast "保存成功", rejected input shows "输入有误" and changes nothing.
#include <string>

#include "platform/engine/component.h"

class InputField;
class Toggle;

class DebugPanel final : public Component {
public:
    InputField* selectSvgInputField = nullptr;
    InputField* currentLevelInputField = nullptr;
    InputField* testDrawSpeedInputField = nullptr;
    InputField* abtestGroupInputField = nullptr;
    Toggle* adsToggle = nullptr;

    void OnClickSvgOpenButton();
    void OnClickLevelSaveButton();
    void OnClickDrawSpeedSaveButton();
    void OnClickABTestGroupSaveButton();
    void OnClickClearPlayerData();
    void OnClickClose();
    void OnClickAdSwitch();

    /// A field's number: its decimal integer, 0 for text that is not one.
    static int ReadNumber(const std::string& text);
    /// Fills the controls from the current values (done on every show).
    void Fill();

protected:
    void OnEnable() override;

private:
    void Accepted();
    static void Rejected();
};

class Transform;
class GameObject;
/// The debug panel under `parent` (inactive).
GameObject* BuildDebugPanel(Transform* parent);
