#include "screens/desktop_test_ads.h"

#include <cmath>
#include <memory>

#include "platform/core/clock.h"
#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "screens/screen_text.h"
#include "services/ads/ads_controller.h"

namespace {

// Set by Show; Close and OnDestroy clear it if it still names their own panel, so an older ad that
// goes away cannot erase the entry of a newer one.
GameObject* g_showing = nullptr;

// Counts a rewarded ad down on real time and closes the panel once.
class TestAdCountdown final : public Component {
public:
    bool rewarded = false;
    // Seconds still to watch. For an interstitial it keeps its starting value, as Update returns
    // early.
    float left = DesktopTestAds::kRewardSeconds;
    Image* bar = nullptr;
    Text* status = nullptr;
    std::function<void(bool)> done;
    /// The overlay canvas made for this ad, destroyed with it (null for a panel shown elsewhere).
    GameObject* ownCanvas = nullptr;

    // Runs its body once, however often the button is pressed during the leaving animation. The
    // result is fixed first and the callback moved out, then the showing entry is cleared and the
    // panel starts to leave, and the callback comes last. A callback that opens another ad
    // therefore finds no old entry in its way.
    void Close() {
        if (closed_) return;
        closed_ = true;
        bool earned = rewarded && left <= 0;
        auto finish = std::move(done);
        if (g_showing == gameObject()) g_showing = nullptr;
        // The lambda takes the canvas by value, because it may run when this component no longer
        // exists.
        GameObject* canvas = ownCanvas;
        if (auto* t = gameObject()->GetComponent<PanelTransition>())
            t->Hide([canvas] {
                if (canvas) GameObject::Destroy(canvas);
            });
        else
            GameObject::Destroy(canvas ? canvas : gameObject());
        if (finish) finish(earned);
    }
    // Ends the wait but leaves the ad open; the next Update draws the full bar, and the reward
    // still waits for Close.
    void SkipToEnd() { left = 0; }

protected:
    void OnDestroy() override {
        if (g_showing == gameObject()) g_showing = nullptr;
    }
    void Update() override {
        if (!rewarded || closed_) return;
        // Unscaled time keeps the countdown going when game time is stopped. The clamp at 0 keeps
        // the bar from passing full.
        left = std::max(0.0f, left - Time::unscaledDeltaTime());
        // With 2 of 5 seconds left the bar stands at 1 - 2 / 5 = 0.6.
        if (bar) bar->fillAmount = 1 - left / DesktopTestAds::kRewardSeconds;
        // Rounded up, so 4.2 seconds reads as 5 and 0 appears only when the time has really run
        // out.
        if (status) status->SetText(ScreenText::Get(ScreenText::kSecondsLeft, {std::to_string(int(std::ceil(left)))}));
    }

private:
    bool closed_ = false;
};

Transform* OverlayParent() {
    Canvas* canvas = UIBuilder::CreateCanvas("TestAdCanvas", 1000);
    return canvas->transform();
}

}  // namespace

GameObject* DesktopTestAds::showing() { return g_showing; }

// Does not record the panel as showing and gives it no canvas of its own; Show adds both. A panel
// built directly is thus not seen by the back key's ad step, and closing it leaves the parent in
// place.
GameObject* DesktopTestAds::BuildPanel(Transform* parent, bool rewarded, std::function<void(bool)> done) {
    ModalParts m = UIKit::CreateModal("TestAd", parent, {936, 1240}, "", false);
    m.root->gameObject()->GetComponent<Image>()->color = {0.1f, 0.1f, 0.12f, 0.85f};
    m.transition->destroyOnHide = true;
    auto* countdown = m.root->gameObject()->AddComponent<TestAdCountdown>();
    countdown->rewarded = rewarded;
    countdown->done = std::move(done);
    Transform* card = m.card->transform();
    m.title->SetText(ScreenText::Get(ScreenText::kTestAd));
    // A striped "screen" where a real ad would play, with the kind of ad on it.
    RoundedRect* screen = UIKit::CreateRounded("Screen", card, UIPlacement::Centered({0, 150}, {820, 500}), UIStyle::kInk, 32);
    screen->raycastTarget = false;
    UIKit::CreateIcon("Play", screen->transform(), UIPlacement::Centered({0, 60}, {160, 160}), "play", UIStyle::kPaper);
    ScreenText::Label("Kind", screen->transform(), rewarded ? ScreenText::kRewarded : ScreenText::kInterstitial,
                      UIStyle::kHeading, UIPlacement::Centered({0, -130}, {760, 90}), UIStyle::kWhite, true);
    // What a real ad would have been asked for.
    bool child = AdsController::adsInstance().childDirected;
    ScreenText::Label("Targeting", screen->transform(), child ? ScreenText::kAdChildDirected : ScreenText::kAdPersonalised,
                      UIStyle::kCaption, UIPlacement::Centered({0, 190}, {760, 70}), UIStyle::kPaper);
    ScreenText::Label("Detail", card, ScreenText::kTestAdDetail, UIStyle::kCaption, UIPlacement::Centered({0, -200}, {820, 110}),
                      UIStyle::kInkSoft);
    if (rewarded) {
        countdown->bar = UIKit::CreateProgressBar("Bar", card, UIPlacement::Centered({0, -300}, {820, 24}));
        countdown->bar->fillAmount = 0;
        countdown->status = UIKit::CreateLabel("Status", card, "", UIStyle::kCaption, UIPlacement::Centered({0, -350}, {820, 60}),
                                               UIStyle::kInkSoft);
        SYButton* watch = ScreenText::Button("WatchButton", card, UIPlacement::Centered({-214, -480}, {412, 144}), ScreenText::kWatch);
        watch->onClick.AddListener([countdown] { countdown->SkipToEnd(); });
    }
    // The back key finds this button by the path "Fit/Card/CloseButton", so its name and place
    // must not change alone. It sits at x = 214 beside the watch button, or in the middle when
    // there is none.
    SYButton* close = ScreenText::Button("CloseButton", card, UIPlacement::Centered({rewarded ? 214.0f : 0.0f, -480}, {412, 144}),
                                         ScreenText::kClose, ButtonKind::Secondary);
    close->onClick.AddListener([countdown] { countdown->Close(); });
    return m.root->gameObject();
}

void DesktopTestAds::SetChildDirected(bool isChildDirected) {
    AdsPlatformBase::SetChildDirected(isChildDirected);
    DebugLog(std::string("Desktop test ads asked for") + Targeting());
}

std::string DesktopTestAds::Targeting() const {
    return childDirected ? " (child-directed, not personalised)" : " (personalised)";
}

GameObject* DesktopTestAds::Show(bool rewarded, std::function<void(bool)> done) {
    Transform* canvas = OverlayParent();
    g_showing = BuildPanel(canvas, rewarded, std::move(done));
    // Handed over after the build so that Close destroys the canvas along with the ad.
    g_showing->GetComponent<TestAdCountdown>()->ownCanvas = canvas->gameObject();
    return g_showing;
}

void DesktopTestAds::PlayRewardAd(std::function<void(bool)> callBack, const std::string& sceneId) {
    AdsPlatformBase::PlayRewardAd(callBack, sceneId);
    DebugLog("Desktop test rewarded ad for " + sceneId + Targeting());
    Show(true, [callBack](bool earned) {
        if (callBack) callBack(earned);
    });
}

void DesktopTestAds::PlayInsertAd(std::function<void()> callBack, const std::string& sceneId) {
    AdsPlatformBase::PlayInsertAd(callBack, sceneId);
    DebugLog("Desktop test interstitial for " + sceneId + Targeting());
    // An interstitial has no reward, so the result is dropped and the callback just learns that
    // the ad is over.
    Show(false, [callBack](bool) {
        if (callBack) callBack();
    });
}
