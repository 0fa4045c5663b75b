// The SDK test screen (debug builds): which SDKs reported a start, a busy bar, buttons to try
// vibration and ads, and shortcuts to the services' other screens.
#include <array>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "services/sdk/sdk_debug_manager.h"
#include "services/screens/service_screens.h"

namespace ServiceScreens {

/// Copies the test screen's state into its widgets every frame.
class SdkDebugView final : public Component {
public:
    SDKDebugManager* manager = nullptr;
    std::array<Text*, SDKDebugManager::kLineCount> states{};
    Image* progressFill = nullptr;

protected:
    void LateUpdate() override {
        if (!manager) return;
        for (size_t i = 0; i < states.size(); ++i) {
            states[i]->SetText(manager->labels[i].text);
            states[i]->color = manager->labels[i].color;
        }
        progressFill->fillAmount = manager->progressFill;
    }
};

GameObject* BuildSdkDebugPanel(Transform* parent) {
    Image* page = UIBuilder::CreateImage("SDKDebugPanel", parent, UIPlacement::Stretch(), UIStyle::kPaper);
    GameObject* root = page->gameObject();
    Transform* p = page->transform();
    RectTransform* title = UIBuilder::CreateElement("Title", p, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -UIStyle::kSafeTopBottom}, {0, 132}});
    SYButton* close = UIKit::CreateIconButton("CloseButton", title->transform(),
                                              {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {UIStyle::kSafeSide, 0}, {132, 132}}, "close", 104,
                                              UIStyle::kSecondary);
    UIKit::CreateLabel("Text", title->transform(), "SDK test", UIStyle::kHeading, UIPlacement::Centered({0, 0}, {600, 96}), UIStyle::kInk, true);

    // The nine start-up lines on a card.
    constexpr float kRowStep = 68;
    RoundedRect* card = UIKit::CreateCard("States", p, UIPlacement::Centered({0, 380}, {984, 9 * kRowStep + 64}));
    const char* names[SDKDebugManager::kLineCount] = {"Crash reports", "Attribution",  "Cloud services",
                                                       "Event tracking", "Payments",   "Ads mediation",
                                                       "Rewarded video", "Interstitial", "Banner"};
    const char* fields[SDKDebugManager::kLineCount] = {"buglyStateText", "afStateText",      "firebaseStateText",
                                                        "kraStateText",   "payStateText",     "tpStateText",
                                                        "rewardAdStateText", "insertAdStateText", "bannerStateText"};
    auto* view = root->AddComponent<SdkDebugView>();
    for (int i = 0; i < SDKDebugManager::kLineCount; ++i) {
        float y = (4 - float(i)) * kRowStep;
        UIKit::CreateLabel(std::string("Name") + std::to_string(i), card->transform(), names[i], UIStyle::kCaption,
                           {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {-444, y}, {560, 60}}, UIStyle::kInk, false, TextAnchor::MiddleLeft);
        view->states[size_t(i)] = UIKit::CreateLabel(fields[i], card->transform(), "", UIStyle::kCaption,
                                                     {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {444, y}, {300, 60}}, UIStyle::kInk, true,
                                                     TextAnchor::MiddleRight);
    }
    view->progressFill = UIKit::CreateProgressBar("progressFill", p, UIPlacement::Centered({0, -10}, {984, 32}), UIStyle::kSuccess);

    auto* manager = root->AddComponent<SDKDebugManager>();
    view->manager = manager;

    // Button rows, each under a heading: three equal buttons across the page.
    auto heading = [&](const char* text, float y) {
        UIKit::CreateLabel(text, p, text, UIStyle::kBody, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {-492, y}, {984, 64}}, UIStyle::kInk,
                           true, TextAnchor::MiddleLeft);
    };
    auto button = [&](const char* name, const char* label, float x, float y, float width, ButtonKind kind) {
        return UIKit::CreateButton(name, p, UIPlacement::Centered({x, y}, {width, 132}), label, kind);
    };
    heading("Vibration", -100);
    button("ShortVibrate", "Short", -336, -200, 312, ButtonKind::Secondary)->onClick.AddListener([manager] { manager->OnClickPlayShortVibrateButton(); });
    button("MidVibrate", "Medium", 0, -200, 312, ButtonKind::Secondary)->onClick.AddListener([manager] { manager->OnClickPlayMidVibrateButton(); });
    button("LongVibrate", "Long", 336, -200, 312, ButtonKind::Secondary)->onClick.AddListener([manager] { manager->OnClickPlayLongVibrateButton(); });
    heading("Ads and payments", -320);
    button("InsertAd", "Interstitial", -336, -420, 312, ButtonKind::Primary)->onClick.AddListener([manager] { manager->OnClickPlayInsertAdButton(); });
    button("RewardAd", "Rewarded", 0, -420, 312, ButtonKind::Primary)->onClick.AddListener([manager] { manager->OnClickPlayRewardAdButton(); });
    button("Pay", "Pay", 336, -420, 312, ButtonKind::Primary)->onClick.AddListener([manager] { manager->OnClickPayButton(); });

    // The services' other screens, opened on top of this one.
    heading("Screens", -540);
    struct Shortcut {
        const char* name;
        const char* label;
        const char* path;
    };
    const Shortcut shortcuts[] = {{"OpenRating", "Rating prompt", kGoodPanel},
                                  {"OpenPraise", "Praise panel", kPraisePanel},
                                  {"OpenFeedback", "Feedback form", kFeedBackPanel},
                                  {"OpenMatrix", "More games", kMatrixPanel}};
    for (int i = 0; i < 4; ++i) {
        std::string path = shortcuts[i].path;
        button(shortcuts[i].name, shortcuts[i].label, i % 2 ? 252 : -252, i < 2 ? -640 : -790, 480, ButtonKind::Secondary)
            ->onClick.AddListener([root, path] { Instantiate(Resources::LoadTemplate(path), root->transform()->parent()); });
    }

    auto* transition = root->AddComponent<PanelTransition>();
    transition->destroyOnHide = true;
    close->onClick.AddListener([transition] { transition->Hide(); });
    return root;
}

}  // namespace ServiceScreens
