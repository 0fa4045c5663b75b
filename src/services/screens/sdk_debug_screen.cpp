// The SDK test screen (debug builds): which SDKs reported a start, a busy bar, buttons to try
// vibration and ads, and shortcuts to the services' other screens.
#include <array>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "services/sdk/sdk_debug_manager.h"
#include "services/screens/screen_parts.h"
#include "services/screens/service_screens.h"

namespace ServiceScreens {

/// Copies the test screen's state into its widgets every frame.
class SdkDebugView final : public Component {
public:
    // Null until the builder sets it as its last step on the view; LateUpdate does nothing before
    // that.
    SDKDebugManager* manager = nullptr;
    // Index i here, `labels[i]` of the manager and row i on the card are the same SDK, so the
    // three orders must change together.
    std::array<Text*, SDKDebugManager::kLineCount> states{};
    Image* progressFill = nullptr;

protected:
    void LateUpdate() override {
        // This one check covers the widget pointers too: the builder fills `states` and
        // `progressFill` before it sets `manager`.
        if (!manager) return;
        for (size_t i = 0; i < states.size(); ++i) {
            states[i]->SetText(manager->labels[i].text);
            states[i]->color = manager->labels[i].color;
        }
        progressFill->fillAmount = manager->progressFill;
    }
};

// Builds the page from the outside in: title row, scrolling content, state card, button rows, then
// the transition that closes it. The view and the manager sit on the root beside each other, and
// the view carries the manager's state to the widgets.
GameObject* BuildSdkDebugPanel(Transform* parent) {
    Image* page = UIBuilder::CreateImage("SDKDebugPanel", parent, UIPlacement::Stretch(), UIStyle::kPaper);
    GameObject* root = page->gameObject();
    Transform* p = page->transform();
    RectTransform* title = UIBuilder::CreateElement("Title", p, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -UIStyle::kSafeTopBottom}, {0, 132}});
    SYButton* close = UIKit::CreateIconButton("CloseButton", title->transform(),
                                              {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {UIStyle::kSafeSide, 0}, {132, 132}}, "close", 104,
                                              UIStyle::kSecondary);
    Localized(UIKit::CreateLabel("Text", title->transform(), "SDK test", UIStyle::kHeading, UIPlacement::Centered({0, 0}, {600, 96}), UIStyle::kInk, true), Term::kSdkTest);

    // Everything below the title bar scrolls, so the screen fits short canvases too.
    RectTransform* scrollArea = UIBuilder::CreateElement("Scroll", p, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -114}, {0, -228}});
    auto* scroll = scrollArea->gameObject()->AddComponent<ScrollRect>();
    Image* viewport = UIBuilder::CreateImage("Viewport", scrollArea->transform(), UIPlacement::Stretch(), Color::clear());
    viewport->gameObject()->AddComponent<RectMask>();
    // The height is fixed and the rows below are placed from its centre, so they must stay within
    // 800 either way. The card reaches 448 + 338 = 786 and the last buttons -722 - 66 = -788;
    // another row needs a taller content, which also moves the centre.
    RectTransform* content = UIBuilder::CreateElement("Content", viewport->transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1600}});
    scroll->content = content;
    scroll->viewport = viewport->rectTransform();
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // From here on `p` is the scrolling content, also for the two lambdas below, which capture it
    // by reference.
    p = content->transform();

    // The nine start-up lines on a card.
    constexpr float kRowStep = 68;
    RoundedRect* card = UIKit::CreateCard("States", p, UIPlacement::Centered({0, 448}, {984, 9 * kRowStep + 64}));
    // Row order. The terms are taken as kCrashReports + i, so the language table must keep these
    // nine in a row: 1141 for the first, 1149 for the last.
    const char* names[SDKDebugManager::kLineCount] = {"Crash reports", "Attribution",  "Cloud services",
                                                       "Event tracking", "Payments",   "Ads mediation",
                                                       "Rewarded video", "Interstitial", "Banner"};
    // Object names of the state labels, in the same order as `names`. The screen tests find the
    // labels by these names.
    const char* fields[SDKDebugManager::kLineCount] = {"buglyStateText", "afStateText",      "firebaseStateText",
                                                        "kraStateText",   "payStateText",     "tpStateText",
                                                        "rewardAdStateText", "insertAdStateText", "bannerStateText"};
    auto* view = root->AddComponent<SdkDebugView>();
    for (int i = 0; i < SDKDebugManager::kLineCount; ++i) {
        // Row 4 is the middle of nine: row 0 lies at 4 * 68 = 272, row 4 at 0 and row 8 at -272.
        // Another line count needs a new middle here and a new card height above.
        float y = (4 - float(i)) * kRowStep;
        Localized(UIKit::CreateLabel(std::string("Name") + std::to_string(i), card->transform(), names[i], UIStyle::kCaption,
                           {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {-444, y}, {560, 60}}, UIStyle::kInk, false, TextAnchor::MiddleLeft), Term::kCrashReports + i);
        // Starts empty; the view writes the text and colour from the manager on its next
        // LateUpdate.
        view->states[size_t(i)] = UIKit::CreateLabel(fields[i], card->transform(), "", UIStyle::kCaption,
                                                     {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {444, y}, {300, 60}}, UIStyle::kInk, true,
                                                     TextAnchor::MiddleRight);
    }
    view->progressFill = UIKit::CreateProgressBar("progressFill", p, UIPlacement::Centered({0, 58}, {984, 32}), UIStyle::kSuccess);

    auto* manager = root->AddComponent<SDKDebugManager>();
    view->manager = manager;

    // Button rows, each under a heading: three equal buttons across the page.
    auto heading = [&](const char* text, float y, int term) {
        // The English text is also the object's name; the term then decides what is shown.
        Localized(UIKit::CreateLabel(text, p, text, UIStyle::kBody, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {-492, y}, {984, 64}},
                                     UIStyle::kInk, true, TextAnchor::MiddleLeft),
                  term);
    };
    auto button = [&](const char* name, const char* label, int term, float x, float y, float width, ButtonKind kind) {
        return Localized(UIKit::CreateButton(name, p, UIPlacement::Centered({x, y}, {width, 132}), label, kind), term);
    };
    heading("Vibration", -32, Term::kVibration);
    // Three buttons of 312 at steps of 336 leave gaps of 24 and span 2 * 336 + 312 = 984, the
    // width of the card. The listeners hold a plain pointer to the manager, which lives on the
    // same root as the buttons.
    button("ShortVibrate", "Short", Term::kShort, -336, -132, 312, ButtonKind::Secondary)->onClick.AddListener([manager] { manager->OnClickPlayShortVibrateButton(); });
    button("MidVibrate", "Medium", Term::kMedium, 0, -132, 312, ButtonKind::Secondary)->onClick.AddListener([manager] { manager->OnClickPlayMidVibrateButton(); });
    button("LongVibrate", "Long", Term::kLong, 336, -132, 312, ButtonKind::Secondary)->onClick.AddListener([manager] { manager->OnClickPlayLongVibrateButton(); });
    heading("Ads and payments", -252, Term::kAdsAndPayments);
    button("InsertAd", "Interstitial", Term::kCrashReports + 7, -336, -352, 312, ButtonKind::Primary)->onClick.AddListener([manager] { manager->OnClickPlayInsertAdButton(); });
    button("RewardAd", "Rewarded", Term::kRewarded, 0, -352, 312, ButtonKind::Primary)->onClick.AddListener([manager] { manager->OnClickPlayRewardAdButton(); });
    button("Pay", "Pay", Term::kPay, 336, -352, 312, ButtonKind::Primary)->onClick.AddListener([manager] { manager->OnClickPayButton(); });

    // The services' other screens, opened on top of this one.
    heading("Screens", -472, Term::kScreens);
    struct Shortcut {
        const char* name;
        const char* label;
        const char* path;
        int term;
    };
    const Shortcut shortcuts[] = {{"OpenRating", "Rating prompt", kGoodPanel, Term::kRatingPrompt},
                                  {"OpenPraise", "Praise panel", kPraisePanel, Term::kPraisePanel},
                                  {"OpenFeedback", "Feedback form", kFeedBackPanel, Term::kFeedbackForm},
                                  {"OpenMatrix", "More games", kMatrixPanel, Term::kMoreGames}};
    for (int i = 0; i < 4; ++i) {
        // A copy for the listener to own, as the press comes long after this loop has ended.
        std::string path = shortcuts[i].path;
        // Two by two: i = 0 and 1 share the row at -572, 2 and 3 the row at -722, even ones on the
        // left. The new screen goes under this root's parent, as a sibling, so closing the test
        // screen does not take it along.
        button(shortcuts[i].name, shortcuts[i].label, shortcuts[i].term, i % 2 ? 252 : -252, i < 2 ? -572 : -722, 480, ButtonKind::Secondary)
            ->onClick.AddListener([root, path] { Instantiate(Resources::LoadTemplate(path), root->transform()->parent()); });
    }

    // Close only starts the exit; with destroyOnHide the transition removes the screen afterwards
    // instead of keeping it hidden.
    auto* transition = root->AddComponent<PanelTransition>();
    transition->destroyOnHide = true;
    close->onClick.AddListener([transition] { transition->Hide(); });
    return root;
}

}  // namespace ServiceScreens
