/*
 * Builds the settings card in code and ties its switches to stored values. BuildSettingsPanel,
 * registered as the template, creates the widgets, fills the SettingsPanel's pointers and connects
 * the handlers; Start then shows the stored state. Plain switches save as they change, while the
 * two privacy switches go through AskGrownUp, which applies the change only from the gate's
 * callback. RegisterTemplate has to run before the settings button can open the panel.
 */
#include "screens/settings_panel.h"

#include <algorithm>
#include <iterator>

#include "data/local_data_manager.h"
#include "drawing/colour_aid.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/engine/resources.h"
#include "platform/l10n/localization.h"
#include "platform/l10n/localized_text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "screens/parental_gate.h"
#include "screens/screen_text.h"
#include "services/net/privacy.h"
#include "shell/sound_manager.h"

namespace {

// A key not stored yet reads as true, so music, sound and vibration start switched on.
bool ReadSwitch(const char* key) {
    return LocalDataManager::Instance()->ReadData<bool>(key, SettingsPanel::kSettingsFile, true);
}
void WriteSwitch(const char* key, bool on) {
    LocalDataManager::Instance()->SaveDataToFile<bool>(key, on, SettingsPanel::kSettingsFile);
}

// Holds the card at the height it wants, or at the safe height of a shorter canvas (never
// under the modal's usual 1240, below which the modal scales the card down instead).
class CardHeightFit final : public Component {
public:
    RectTransform* card = nullptr;
    float wanted = 0;

protected:
    void Start() override { LateUpdate(); }
    void LateUpdate() override {
        Canvas* canvas = Canvas::RootCanvasOf(this);
        if (!card || !canvas) return;
        float room = canvas->size().y - 2 * UIStyle::kSafeTopBottom;
        // With a wanted height of 1596, a room of 2000 gives 1596, a room of 1500 gives 1500 and a
        // room of 1100 gives 1240. A card that wants less than 1240 keeps its wanted height in
        // every case.
        float height = std::max(std::min(wanted, room), std::min(wanted, 1240.0f));
        if (card->sizeDelta.y != height) card->sizeDelta.y = height;
    }
};

GameObject* BuildSettingsPanel(Transform* parent) {
    // Member pointers let one loop create a switch, store it in its panel field and connect its
    // handler. A new setting needs a row here, its field and handler, and a line in Start or
    // ShowPrivacy that loads it.
    struct Row {
        const char* name;
        const char* icon;
        int term;
        SYToggle* SettingsPanel::*toggle;
        void (SettingsPanel::*changed)();
    };
    static const Row rows[] = {
        {"Music", "music", ScreenText::kMusic, &SettingsPanel::soundBgToggle, &SettingsPanel::OnSoundBgValueChanged},
        {"Sound", "sound", ScreenText::kSound, &SettingsPanel::soundEffectToggle, &SettingsPanel::OnSoundEffectValueChanged},
        {"Vibration", "vibrate", ScreenText::kVibration, &SettingsPanel::virbrateToggle, &SettingsPanel::OnVirbrateValueChanged},
        {"ColourSymbols", "symbols", ScreenText::kColourSymbols, &SettingsPanel::colourSymbolsToggle,
         &SettingsPanel::OnColourSymbolsValueChanged},
        // The grown-ups' rows: a tap opens the parental gate first.
        {"ChildMode", "child", ScreenText::kChildMode, &SettingsPanel::childModeToggle, &SettingsPanel::OnChildModeValueChanged},
        {"ShareData", "share", ScreenText::kShareData, &SettingsPanel::shareDataToggle, &SettingsPanel::OnShareDataValueChanged},
    };
    // The card is as tall as its rows need where the screen has room; on a shorter screen it
    // takes the safe height and the rows and the language scroll below the title.
    constexpr float kTitleBand = 180, kBottomMargin = 36, kPitch = 180, kRowHeight = 156, kLanguageBand = 300;
    // Six rows of 180 and the language band of 300 make 1380; the title band and bottom margin
    // bring the card to 1596.
    const float contentHeight = float(std::size(rows)) * kPitch + kLanguageBand;
    const float cardHeight = kTitleBand + contentHeight + kBottomMargin;
    ModalParts m = UIKit::CreateModal("SettingsPanel", parent, {936, cardHeight}, "");
    LocalizedText::Attach(m.title, std::to_string(ScreenText::kSettings));
    // Hide, called by OnClickClose, therefore ends in the panel's destruction, and each opening
    // builds a new one.
    m.transition->destroyOnHide = true;
    // Start reads the toggle and button fields that the rest of this function fills, so they have
    // to be set before it runs; it skips a field that is still null.
    auto* panel = m.root->gameObject()->AddComponent<SettingsPanel>();
    auto* fit = m.root->gameObject()->AddComponent<CardHeightFit>();
    fit->card = m.card;
    fit->wanted = cardHeight;
    for (RectTransform* top : {m.title->rectTransform(), m.close ? RectTransform::Of(m.close->gameObject()) : nullptr}) {
        if (!top) continue;
        // Kept at the card's top edge whatever its height.
        Vector2 at = top->anchoredPosition();
        top->SetAnchors({0.5f, 1}, {0.5f, 1});
        // Turns a height above the card's centre into an offset from its top edge: with a card of
        // 1596, an element at 700 lands at 700 - 798 = -98. This relies on both elements having
        // been placed from the centre.
        top->SetAnchoredPosition({at.x, at.y - cardHeight * 0.5f});
    }
    // Stretched over the card with 216 taken off the height and the centre lowered by 72, which
    // leaves 180 free above for the title and 36 below. Being anchored to the card's edges, it
    // follows the height CardHeightFit sets.
    RectTransform* area = UIBuilder::CreateElement(
        "Scroll", m.card->transform(),
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, (kBottomMargin - kTitleBand) * 0.5f}, {0, -(kTitleBand + kBottomMargin)}});
    auto* scroll = area->gameObject()->AddComponent<ScrollRect>();
    Image* viewport = UIBuilder::CreateImage("Viewport", area->transform(), UIPlacement::Stretch(), Color::clear());
    viewport->gameObject()->AddComponent<RectMask>();
    // Hung from the viewport's top edge at its full height of 1380, so a shorter viewport shows
    // the first rows and scrolls down to the language.
    RectTransform* content =
        UIBuilder::CreateElement("Content", viewport->transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, contentHeight}});
    scroll->content = content;
    scroll->viewport = viewport->rectTransform();
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Transform* card = content->transform();

    // Offsets count from the content's centre. The first row sits at 690 - 90 = 600 and the sixth
    // at -300, which leaves y at -480 and languageTop at -390, the upper edge of the last 300
    // units.
    float y = contentHeight * 0.5f - kPitch * 0.5f;
    for (const Row& r : rows) {
        RoundedRect* line = UIKit::CreateRounded(r.name, card, UIPlacement::Centered({0, y}, {840, kRowHeight}), UIStyle::kPaper, 32);
        line->raycastTarget = false;
        UIKit::CreateIcon("Icon", line->transform(), UIPlacement::Centered({-420 + 80, 0}, {64, 64}), r.icon, UIStyle::kInk);
        ScreenText::Label("Label", line->transform(), r.term, UIStyle::kBody,
                          {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {-420 + 144, 0}, {430, 120}}, UIStyle::kInk, true,
                          TextAnchor::MiddleLeft);
        SYToggle* t = UIKit::CreateSwitch("Toggle", line->transform(), UIPlacement::Centered({420 - 118, 0}, {180, 132}), true);
        panel->*r.toggle = t;
        auto changed = r.changed;
        t->onValueChanged.AddListener([panel, changed](bool) { (panel->*changed)(); });
        y -= kPitch;
    }
    const float languageTop = y + kPitch * 0.5f;

    // The language: one button per language, each named in its own language.
    ScreenText::Label("LanguageLabel", card, ScreenText::kLanguage, UIStyle::kBody,
                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {-420, languageTop - 60}, {840, 80}}, UIStyle::kInkSoft, true,
                      TextAnchor::MiddleLeft);
    panel->englishButton = ScreenText::Button("English", card, UIPlacement::Centered({-214, languageTop - 190}, {412, 144}),
                                              ScreenText::kLanguageNameEn, ButtonKind::Secondary);
    panel->chineseButton = ScreenText::Button("Chinese", card, UIPlacement::Centered({214, languageTop - 190}, {412, 144}),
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

// Values are set without notifying, because the handlers would save them again, start or stop the
// music and, for the privacy switches, open the gate.
void SettingsPanel::Start() {
    if (virbrateToggle) virbrateToggle->SetIsOnWithoutNotify(ReadSwitch("virbrate"));
    if (soundBgToggle) soundBgToggle->SetIsOnWithoutNotify(ReadSwitch("soundBg"));
    if (soundEffectToggle) soundEffectToggle->SetIsOnWithoutNotify(ReadSwitch("soundEffect"));
    if (colourSymbolsToggle) colourSymbolsToggle->SetIsOnWithoutNotify(ColourAid::Enabled());
    for (SYToggle* t : {virbrateToggle, soundBgToggle, soundEffectToggle, colourSymbolsToggle})
        if (t) t->ShowState(false);
    ShowPrivacy(false);
    ShowLanguage();
}

// Both switches are set from Privacy, not from what the widgets show, so after the gate's callback
// they display what was really applied.
void SettingsPanel::ShowPrivacy(bool animate) {
    // With child mode off everything is shared as before: the sharing row shows on, and rests.
    bool child = Privacy::ChildMode();
    if (childModeToggle) {
        childModeToggle->SetIsOnWithoutNotify(child);
        childModeToggle->ShowState(animate);
    }
    if (shareDataToggle) {
        shareDataToggle->SetIsOnWithoutNotify(Privacy::UploadsAnalytics());
        shareDataToggle->interactable = child;
        shareDataToggle->ShowState(animate);
    }
}

// Runs after the tap has flipped the switch, so isOn is already the wished value. Turning child
// mode on reads true, shows the switch off again and passes true to `apply` once the gate calls
// back; until then nothing is stored.
void SettingsPanel::AskGrownUp(SYToggle* toggle, std::function<void(bool)> apply) {
    if (!toggle) return;
    // The switch stays where it was until the gate opens.
    bool wanted = toggle->isOn();
    toggle->SetIsOnWithoutNotify(!wanted);
    toggle->ShowState(false);
    GameObject* canvas = GameObject::Find("UICanvas");
    Transform* over = canvas ? canvas->transform() : transform()->parent();
    // The callback may come when the panel is gone. alive_ goes with the panel, so `this` is
    // touched only after the check, while `apply` needs no panel and still stores the answer. It
    // runs before ShowPrivacy, which reads the stored values.
    std::weak_ptr<bool> alive = alive_;
    ParentalGate::Open(over, [this, alive, wanted, apply = std::move(apply)] {
        apply(wanted);
        if (!alive.expired()) ShowPrivacy(true);
    });
}

void SettingsPanel::OnChildModeValueChanged() {
    AskGrownUp(childModeToggle, [](bool on) { Privacy::SetChildMode(on); });
}

void SettingsPanel::OnShareDataValueChanged() {
    AskGrownUp(shareDataToggle, [](bool on) { Privacy::SetShareAnalytics(on); });
}

void SettingsPanel::OnVirbrateValueChanged() {
    if (virbrateToggle) WriteSwitch("virbrate", virbrateToggle->isOn());
}

void SettingsPanel::OnSoundBgValueChanged() {
    if (!soundBgToggle) return;
    bool on = soundBgToggle->isOn();
    // Stored before the sound manager is looked up, so the choice is kept even when there is none
    // to act on it.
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
    // Saved under the key that StartLanguage reads. ShowLanguage comes last because it marks the
    // buttons from the language now in force.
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
    // A stored code counts only while the table lists it; one the table lacks falls through to the
    // system language, picked with the same list.
    if (!stored.empty() && std::find(languages.begin(), languages.end(), stored) != languages.end()) return stored;
    return Localization::SystemLanguage(languages);
}
