#pragma once
// The settings: music, sound effects, vibration and colour symbols (the colour-blind aid,
// drawing/colour_aid.h, off by default) switches, the grown-ups' switches (child mode
// and sharing usage data, services/net/privacy.h, each changed only through the parental gate,
// screens/parental_gate.h; sharing rests while child mode is off), and the language. Each switch is
// read from the settings file when the panel starts and written the moment it changes; the
// music switch also starts or stops the music at once. The language choice (key "language" of
// the same file; empty until the player picks one, meaning the system language) changes every
// text on screen at once.
//
// `SettingsButton::OnClickSettingsButton` makes a new panel from "Panels/SettingsPanel" under
// the scene object "UICanvas"; the close button (or back) destroys it.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/component.h"

class SYToggle;
class SYButton;

class SettingsButton final {
public:
    static void OnClickSettingsButton();
};

class SettingsPanel final : public Component {
public:
    static constexpr const char* kTemplate = "Panels/SettingsPanel";
    static constexpr const char* kSettingsFile = "SETTING_DATA_KEY";
    static constexpr const char* kLanguageKey = "language";

    SYToggle* virbrateToggle = nullptr;
    SYToggle* soundBgToggle = nullptr;
    SYToggle* soundEffectToggle = nullptr;
    SYToggle* colourSymbolsToggle = nullptr;
    SYToggle* childModeToggle = nullptr;
    SYToggle* shareDataToggle = nullptr;
    SYButton* englishButton = nullptr;
    SYButton* chineseButton = nullptr;

    void OnVirbrateValueChanged();
    void OnSoundBgValueChanged();
    void OnSoundEffectValueChanged();
    void OnColourSymbolsValueChanged();
    void OnChildModeValueChanged();
    void OnShareDataValueChanged();
    void OnLanguageChosen(const std::string& code);
    void OnClickClose();

    /// The language to start in: the stored choice, else the system's (one the table has).
    static std::string StartLanguage();
    /// Registers the panel's template (the game scene does it once).
    static void RegisterTemplate();

protected:
    void Start() override;

private:
    void ShowLanguage();
    void ShowPrivacy(bool animate);
    void AskGrownUp(SYToggle* toggle, std::function<void(bool)> apply);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
