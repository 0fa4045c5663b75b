#include "screens/settings_panel.h"

#include <algorithm>

#include "data/local_data_manager.h"
#include "drawing/colour_aid.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/engine/resources.h"
#include "platform/l10n/localization.h"
#include "platform/l10n/localized_text.h"
#include "platform/ui/text.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "screens/screen_text.h"
#include "shell/sound_manager.h"

namespace {

// The switch rows, 168 tall, one under the other from kFirstRowY. Four rows and the language
// buttons fill the card: it stays within the safe area of a 3:4 tablet (canvas 1440 tall), so
// another row needs a scrolling list or a second page.
constexpr float kRowStep = 184, kFirstRowY = 356;

bool ReadSwitch(const char* key) {
    return LocalDataManager::Instance()->ReadData<bool>(key, SettingsPanel::kSettingsFile, true);
}
void WriteSwitch(const char* key, bool on) {
    LocalDataManager::Instance()->SaveDataToFile<bool>(key, on, SettingsPanel::kSettingsFile);
}

GameObject* BuildSettingsPanel(Transform* parent) {
    ModalParts m = UIKit::CreateModal("SettingsPanel", parent, {936, 1240}, "");
    LocalizedText::Attach(m.title, std::to_string(ScreenText::kSettings));
    m.transition->destroyOnHide = true;
    auto* panel = m.root->gameObject()->AddComponent<SettingsPanel>();
    Transform* card = m.card->transform();

    struct Row {
        const char* name;
        const char* icon;
        int term;
        SYToggle** toggle;
        void (SettingsPanel::*changed)();
    };
    const Row rows[] = {
        {"Music", "music", ScreenText::kMusic, &panel->soundBgToggle, &SettingsPanel::OnSoundBgValueChanged},
        {"Sound", "sound", ScreenText::kSound, &panel->soundEffectToggle, &SettingsPanel::OnSoundEffectValueChanged},
        {"Vibration", "vibrate", ScreenText::kVibration, &panel->virbrateToggle, &SettingsPanel::OnVirbrateValueChanged},
        {"ColourSymbols", "symbols", ScreenText::kColourSymbols, &panel->colourSymbolsToggle,
         &SettingsPanel::OnColourSymbolsValueChanged},
    };
    float y = kFirstRowY;
    for (const Row& r : rows) {
        RoundedRect* line = UIKit::CreateRounded(r.name, card, UIPlacement::Centered({0, y}, {840, 168}), UIStyle::kPaper, 32);
        line->raycastTarget = false;
        UIKit::CreateIcon("Icon", line->transform(), UIPlacement::Centered({-420 + 80, 0}, {64, 64}), r.icon, UIStyle::kInk);
        ScreenText::Label("Label", line->transform(), r.term, UIStyle::kBody,
                          {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {-420 + 144, 0}, {430, 120}}, UIStyle::kInk, true,
                          TextAnchor::MiddleLeft);
        SYToggle* t = UIKit::CreateSwitch("Toggle", line->transform(), UIPlacement::Centered({420 - 118, 0}, {180, 132}), true);
        *r.toggle = t;
        auto changed = r.changed;
        t->onValueChanged.AddListener([panel, changed](bool) { (panel->*changed)(); });
        y -= kRowStep;
    }

    // The language: one button per language, each named in its own language.
    ScreenText::Label("LanguageLabel", card, ScreenText::kLanguage, UIStyle::kBody,
                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {-420, -336}, {840, 80}}, UIStyle::kInkSoft, true,
                      TextAnchor::MiddleLeft);
    panel->englishButton = ScreenText::Button("English", card, UIPlacement::Centered({-214, -460}, {412, 144}),
                                              ScreenText::kLanguageNameEn, ButtonKind::Secondary);
    panel->chineseButton = ScreenText::Button("Chinese", card, UIPlacement::Centered({214, -460}, {412, 144}),
                                              ScreenText::kLanguageNameZh, ButtonKind::Secondary);
    panel->englishButton->onClick.AddListener([panel] { panel->OnLanguageChosen("en"); });
    panel->chineseButton->onClick.AddListener([panel] { panel->OnLanguageChosen("zh-Hans"); });
    if (m.close) m.close->onClick.AddListener([panel] { panel->OnClickClose(); });
    return m.root->gameObject();
}

}  // namespace

void SettingsButton::OnClickSettingsButton() {
    const Prefab* prefab = Resources::LoadTemplate(SettingsPanel::kTemplate);
    GameObject* canvas = GameObject::Find("UICanvas");
    if (!prefab || !canvas) {
        Debug::LogError("SettingsButton: no settings panel template or no UICanvas");
        return;
    }
    Instantiate(prefab, canvas->transform());
}

void SettingsPanel::RegisterTemplate() { Resources::RegisterTemplate(kTemplate, BuildSettingsPanel); }

void SettingsPanel::Start() {
    if (virbrateToggle) virbrateToggle->SetIsOnWithoutNotify(ReadSwitch("virbrate"));
    if (soundBgToggle) soundBgToggle->SetIsOnWithoutNotify(ReadSwitch("soundBg"));
    if (soundEffectToggle) soundEffectToggle->SetIsOnWithoutNotify(ReadSwitch("soundEffect"));
    if (colourSymbolsToggle) colourSymbolsToggle->SetIsOnWithoutNotify(ColourAid::Enabled());
    for (SYToggle* t : {virbrateToggle, soundBgToggle, soundEffectToggle, colourSymbolsToggle})
        if (t) t->ShowState(false);
    ShowLanguage();
}

void SettingsPanel::OnVirbrateValueChanged() {
    if (virbrateToggle) WriteSwitch("virbrate", virbrateToggle->isOn());
}

void SettingsPanel::OnSoundBgValueChanged() {
    if (!soundBgToggle) return;
    bool on = soundBgToggle->isOn();
    WriteSwitch("soundBg", on);
    SoundManager* sound = SoundManager::GetInstance();
    if (!sound) return;
    if (on)
        sound->PlayMusic();
    else
        sound->StopMusic();
}

void SettingsPanel::OnSoundEffectValueChanged() {
    if (soundEffectToggle) WriteSwitch("soundEffect", soundEffectToggle->isOn());
}

void SettingsPanel::OnColourSymbolsValueChanged() {
    if (colourSymbolsToggle) ColourAid::SetEnabled(colourSymbolsToggle->isOn());
}

void SettingsPanel::OnLanguageChosen(const std::string& code) {
    LocalDataManager::Instance()->SaveDataToFile<std::string>(kLanguageKey, code, kSettingsFile);
    Localization::Instance().SetLanguage(code);
    ShowLanguage();
}

void SettingsPanel::ShowLanguage() {
    // The chosen language is the accent button, the other a quiet one.
    bool zh = Localization::Instance().language() == "zh-Hans";
    auto mark = [](SYButton* b, bool chosen) {
        if (!b) return;
        if (auto* face = b->gameObject()->GetComponent<RoundedRect>()) face->color = chosen ? UIStyle::kInk : UIStyle::kSecondary;
        if (Text* t = b->gameObject()->GetComponentInChildren<Text>()) t->color = chosen ? UIStyle::kWhite : UIStyle::kInk;
    };
    mark(englishButton, !zh);
    mark(chineseButton, zh);
}

void SettingsPanel::OnClickClose() {
    if (auto* t = gameObject()->GetComponent<PanelTransition>()) {
        t->Hide();
    } else {
        GameObject::Destroy(gameObject());
    }
}

std::string SettingsPanel::StartLanguage() {
    Localization& l10n = Localization::Instance();
    std::string stored = LocalDataManager::Instance()->ReadData<std::string>(kLanguageKey, kSettingsFile, "");
    const auto& languages = l10n.languages();
    if (!stored.empty() && std::find(languages.begin(), languages.end(), stored) != languages.end()) return stored;
    return Localization::SystemLanguage(languages);
}
