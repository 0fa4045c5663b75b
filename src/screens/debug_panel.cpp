/*
 * Builds the tester's panel and applies what is typed into it. Each save handler reads its field,
 * rejects bad input before it changes anything, writes to the game's configuration, level data or
 * test group, and ends in Accepted; the two that change the picture also reload the level if a
 * game is running. Fill runs the other way and copies the current values into the controls each
 * time the panel is enabled. The builder wires rows to handlers through a table, so a new setting
 * with a field needs a row there and a handler.
 */
#include "screens/debug_panel.h"

#include <charconv>

#include "data/level_manager.h"
#include "game/game_control.h"
#include "infra/toast.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/ui/rect_transform.h"
#include "platform/engine/player_prefs.h"
#include "platform/l10n/localized_text.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "screens/screen_text.h"
#include "services/ads/ads_controller.h"
#include "services/sdk/ab_test_controller.h"
#include "shell/game_config.h"

// The whole text must be one number that fits an int: "12" gives 12, while "", "12a", " 5", "+5"
// and a number too large for an int all give 0. "-3" parses as -3, and the callers turn it away
// with their test for n <= 0.
int DebugPanel::ReadNumber(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

void DebugPanel::OnEnable() { Fill(); }

// Controls are tested for null because the builder adds this component before it makes them. The
// setters without notification keep a refill from firing the listeners, which for the ads switch
// would write the value straight back.
void DebugPanel::Fill() {
    GameConfig* config = GameConfig::Instance();
    if (selectSvgInputField) selectSvgInputField->SetTextWithoutNotify(std::to_string(config->svgFileId));
    if (currentLevelInputField && LevelManager::instance) {
        LevelManager* levels = LevelManager::instance;
        currentLevelInputField->SetTextWithoutNotify(std::to_string(levels->GetAtlasCurrentLevel(levels->GetCurrentAtlas())));
    }
    if (testDrawSpeedInputField) testDrawSpeedInputField->SetTextWithoutNotify(std::to_string(config->testDrawSpeed));
    if (abtestGroupInputField) abtestGroupInputField->SetTextWithoutNotify(ABTestController::group);
    if (adsToggle) adsToggle->SetIsOnWithoutNotify(config->haveAd);
    // The cast also covers a missing toggle, since casting a null pointer gives null.
    if (auto* s = dynamic_cast<SYToggle*>(adsToggle)) s->ShowState(false);
}

void DebugPanel::Accepted() {
    OnClickClose();
    Toast::Instance()->Show("保存成功");
}

void DebugPanel::Rejected() { Toast::Instance()->Show("输入有误"); }

void DebugPanel::OnClickSvgOpenButton() {
    int n = selectSvgInputField ? ReadNumber(selectSvgInputField->text()) : 0;
    if (n <= 0) return Rejected();
    // The lock and the picture number are both set before LoadLevel is called. The lock stays on
    // until a level is saved or the player data is cleared. Without a running game the two values
    // are just stored.
    GameConfig::Instance()->lockSvgSwitch = true;
    GameConfig::Instance()->svgFileId = n;
    if (GameControl::instance) (void)GameControl::instance->LoadLevel();
    Accepted();
}

void DebugPanel::OnClickLevelSaveButton() {
    int n = currentLevelInputField ? ReadNumber(currentLevelInputField->text()) : 0;
    LevelManager* levels = LevelManager::instance;
    // A missing level manager counts as rejected input, so nothing below has to test for it again.
    if (n <= 0 || !levels) return Rejected();
    int a = levels->GetCurrentAtlas();
    GameConfig::Instance()->lockSvgSwitch = false;
    // The stored value is the last completed level, one below the current one: entering 7 stores
    // 6, and entering 1 stores 0. It has to stay in step with the current level set on the next
    // line.
    PlayerPrefs::SetInt("Atlas" + std::to_string(a) + "CompletedLevel", n - 1);
    levels->SetAtlasCurrentLevel(a, n);
    if (GameControl::instance) (void)GameControl::instance->LoadLevel();
    Accepted();
}

void DebugPanel::OnClickDrawSpeedSaveButton() {
    int n = testDrawSpeedInputField ? ReadNumber(testDrawSpeedInputField->text()) : 0;
    if (n <= 0) return Rejected();
    GameConfig::Instance()->testDrawSpeed = n;
    Accepted();
}

void DebugPanel::OnClickABTestGroupSaveButton() {
    std::string g = abtestGroupInputField ? abtestGroupInputField->text() : "";
    // The comparison is exact, so "a", "A " and an empty field are all rejected.
    if (g != "A" && g != "B" && g != "C" && g != "D") return Rejected();
    ABTestController::SetABTestGroup(g);
    Accepted();
}

void DebugPanel::OnClickClearPlayerData() {
    GameConfig::Instance()->lockSvgSwitch = false;
    // Wipes the stored preferences while the game goes on running; the toast tells the tester that
    // the change takes effect after a restart.
    PlayerPrefs::DeleteAll();
    Toast::Instance()->Show("数据已清除，重启生效");
    OnClickClose();
}

void DebugPanel::OnClickAdSwitch() {
    // Reads the state from the toggle itself, which is why the listener can ignore its bool
    // argument.
    if (adsToggle) GameConfig::Instance()->haveAd = adsToggle->isOn();
}

void DebugPanel::OnClickClose() {
    if (auto* t = gameObject()->GetComponent<PanelTransition>())
        t->Hide();
    else
        gameObject()->SetActive(false);
}

namespace {

// Makes one input box centred on the given point. The box doubles as the field's target graphic.
// With at most 8 characters the largest number is 99999999, which fits an int.
InputField* Field(Transform* parent, Vector2 at, InputField::ContentType type) {
    RoundedRect* box = UIKit::CreateRounded("Field", parent, UIPlacement::Centered(at, {300, 132}), UIStyle::kPaper, 24);
    box->outline = 0;
    auto* field = box->gameObject()->AddComponent<InputField>();
    field->targetGraphic = box;
    field->contentType = type;
    field->characterLimit = 8;
    UIPlacement inner = UIPlacement::Stretch();
    // On a stretched label a negative size is an inset: 20 units left and right and 10 above and
    // below, leaving 260 x 112 for the text in the 300 x 132 box.
    inner.sizeDelta = {-40, -20};
    Text* t = UIKit::CreateLabel("Text", box->transform(), "", UIStyle::kBody, inner, UIStyle::kInk, true);
    t->bestFit = false;
    field->textComponent = t;
    return field;
}

}  // namespace

GameObject* BuildDebugPanel(Transform* parent) {
    ModalParts m = UIKit::CreateModal("DebugPanel", parent, {984, 1180}, "");
    LocalizedText::Attach(m.title, std::to_string(ScreenText::kDebugPanel));
    auto* panel = m.root->gameObject()->AddComponent<DebugPanel>();
    Transform* card = m.card->transform();
    // Each row holds the address of a panel member, through which the loop stores the field it
    // creates, and a pointer to the handler its button calls.
    struct Row {
        int label;
        InputField** field;
        InputField::ContentType type;
        int action;
        void (DebugPanel::*press)();
    };
    const Row rows[] = {
        {ScreenText::kDebugSvg, &panel->selectSvgInputField, InputField::ContentType::IntegerNumber, ScreenText::kDebugOpen,
         &DebugPanel::OnClickSvgOpenButton},
        {ScreenText::kDebugLevel, &panel->currentLevelInputField, InputField::ContentType::IntegerNumber,
         ScreenText::kDebugSave, &DebugPanel::OnClickLevelSaveButton},
        {ScreenText::kDebugSpeed, &panel->testDrawSpeedInputField, InputField::ContentType::IntegerNumber,
         ScreenText::kDebugSave, &DebugPanel::OnClickDrawSpeedSaveButton},
        {ScreenText::kDebugAb, &panel->abtestGroupInputField, InputField::ContentType::Standard, ScreenText::kDebugSave,
         &DebugPanel::OnClickABTestGroupSaveButton},
    };
    // Rows step down by 148: 340, 192, 44 and -104. That leaves -252 for the ads switch, and the
    // last step of 168 puts the bottom buttons at -420.
    float y = 340;
    for (const Row& r : rows) {
        ScreenText::Label("Label", card, r.label, UIStyle::kBody, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {-444, y}, {330, 132}},
                          UIStyle::kInk, true, TextAnchor::MiddleLeft);
        *r.field = Field(card, {40, y}, r.type);
        SYButton* b = ScreenText::Button("Action", card, UIPlacement::Centered({334, y}, {240, 132}), r.action);
        // Copied out of the row because the table is local to this function and gone by the time
        // the button is pressed.
        auto press = r.press;
        b->onClick.AddListener([panel, press] { (panel->*press)(); });
        y -= 148;
    }
    ScreenText::Label("AdsLabel", card, ScreenText::kDebugAds, UIStyle::kBody, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {-444, y}, {500, 132}},
                      UIStyle::kInk, true, TextAnchor::MiddleLeft);
    SYToggle* ads = UIKit::CreateSwitch("AdsToggle", card, UIPlacement::Centered({364, y}, {180, 132}), false);
    ads->onValueChanged.AddListener([panel](bool) { panel->OnClickAdSwitch(); });
    panel->adsToggle = ads;
    y -= 168;
    SYButton* clear = ScreenText::Button("ClearButton", card, UIPlacement::Centered({-300, y}, {276, 144}), ScreenText::kDebugClear,
                                         ButtonKind::Secondary);
    clear->onClick.AddListener([panel] { panel->OnClickClearPlayerData(); });
    // The advertisement paths, playable with the desktop test advertisement.
    SYButton* reward = ScreenText::Button("RewardedButton", card, UIPlacement::Centered({0, y}, {276, 144}), ScreenText::kRewarded,
                                          ButtonKind::Secondary);
    reward->onClick.AddListener([] { AdsController::PlayRewardAd([] { Toast::Instance()->Show("Reward granted"); }, "debug"); });
    SYButton* insert = ScreenText::Button("InterstitialButton", card, UIPlacement::Centered({300, y}, {276, 144}),
                                          ScreenText::kInterstitial, ButtonKind::Secondary);
    insert->onClick.AddListener([] { AdsController::adsInstance().PlayInsertAd([] {}, "debug"); });
    if (m.close) m.close->onClick.AddListener([panel] { panel->OnClickClose(); });
    // Left of the title: the SDK test screen (a template of the services' screens), opened over
    // the game.
    SYButton* sdk = UIKit::CreateIconButton("SdkTestButton", card, UIPlacement::Centered({-984 * 0.5f + 90, 1180 * 0.5f - 96}, {132, 132}),
                                            "chip", 96, UIStyle::kSecondary, UIStyle::kInk);
    // The new screen goes under the debug panel's parent as its sibling, so closing the debug
    // panel does not hide it.
    GameObject* root = m.root->gameObject();
    sdk->onClick.AddListener([root] { Instantiate(Resources::LoadTemplate("Panels/SDKDebugPanel"), root->transform()->parent()); });
    // Hidden once everything is wired; the next activation runs OnEnable and fills the controls
    // with current values.
    m.root->gameObject()->SetActive(false);
    return m.root->gameObject();
}
