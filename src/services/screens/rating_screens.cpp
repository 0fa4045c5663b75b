// The rating prompt's two screens: the five-star panel and the praise panel.
#include <memory>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/uikit/fit_in_safe_area.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "services/rating/good_panel.h"
#include "services/screens/screen_parts.h"
#include "services/screens/service_screens.h"

namespace ServiceScreens {
namespace {

// Builds two star panels that share one star row but take their answer differently. On the
// five-star panel a star press changes the panel's records, GoodPanelView copies those to the
// screen, and a separate button sends the rating. On the praise panel the star press is itself the
// answer. In both, the buttons that end the panel first run the hide transition and call the
// panel's logic from its callback.
constexpr int kStars = 5;
// With hit areas 140 wide this leaves 12 units between neighbouring stars, and five steps make a
// row 760 wide.
constexpr float kStarStep = 152;
constexpr float kStarHit = 140;

// A row of star buttons under `row`: each a pale star that is its own hit area, with the lit
// star as its first child (hidden until lit).
std::vector<Image*> StarRow(Transform* row, std::vector<SYButton*>& buttons) {
    std::vector<Image*> lit;
    for (int i = 0; i < kStars; ++i) {
        // The row is centred on its parent: for five stars x is -304, -152, 0, 152 and 304.
        float x = (float(i) - (kStars - 1) * 0.5f) * kStarStep;
        Image* unlit = UIBuilder::CreateImage("Star" + std::to_string(i + 1), row, UIPlacement::Centered({x, 0}, {kStarHit, kStarHit}),
                                              UIStyle::kTrack);
        unlit->sprite = UIKit::Icon("star");
        unlit->preserveAspect = true;
        auto* star = unlit->gameObject()->AddComponent<SYButton>();
        star->targetGraphic = unlit;
        Image* light = UIKit::CreateIcon("Light", unlit->transform(), UIPlacement::Stretch(), "star", kStarGold);
        light->gameObject()->SetActive(false);
        lit.push_back(light);
        // Grows in step with `lit`, so index i means the same star in both. The caller's vector
        // must start empty for that to hold.
        buttons.push_back(star);
    }
    return lit;
}

}  // namespace

/// Shows the five-star panel's state: lit stars, and a rate button that looks disabled until a
/// star is chosen.
class GoodPanelView final : public Component {
public:
    GoodPanel* panel = nullptr;
    std::vector<Image*> lights;
    // Refresh uses this and `rateLabel` without a test, so both must be set before it runs with a
    // panel.
    RoundedRect* rateFace = nullptr;
    Text* rateLabel = nullptr;

    void Refresh() {
        if (!panel) return;
        // Stops at the shorter of the two lists. The panel's list is still empty when the builder
        // makes its first call, and the lights then stay hidden.
        for (size_t i = 0; i < lights.size() && i < panel->startList.size(); ++i) lights[i]->gameObject()->SetActive(panel->startList[i].lit);
        rateFace->color = panel->rateUsEnabled ? UIStyle::kAccent : UIStyle::kSecondary;
        rateLabel->color = panel->rateUsEnabled ? UIStyle::kWhite : UIStyle::kInkSoft;
    }

protected:
    // Runs every frame, so a change the panel makes by itself shows without any call to the view.
    void LateUpdate() override { Refresh(); }
};

GameObject* BuildGoodPanel(Transform* parent) {
    ModalParts m = UIKit::CreateModal("GoodPanel", parent, {920, 900}, "Enjoying the game?");
    Localized(m.title, Term::kRatingTitle);
    GameObject* root = m.root->gameObject();
    Transform* card = m.card->transform();
    Localized(UIKit::CreateLabel("Message", card, "Tap the stars to tell us how you like colouring with us.", UIStyle::kBody,
                       UIPlacement::Centered({0, 190}, {760, 140}), UIStyle::kInkSoft), Term::kRatingMessage);
    RectTransform* row = UIBuilder::CreateElement("Stars", card, UIPlacement::Centered({0, 10}, {kStarStep * kStars, kStarHit}));
    std::vector<SYButton*> starButtons;
    std::vector<Image*> lights = StarRow(row->transform(), starButtons);
    SYButton* rate = UIKit::CreateButton("RateUsButton", card, UIPlacement::Centered({0, -250}, {560, UIStyle::kButtonHeight}),
                                         "Rate us");
    Localized(rate, Term::kRateUs);

    auto* panel = root->AddComponent<GoodPanel>();
    // Must be set before the panel starts, as that is when its star records are made.
    panel->starCount = kStars;
    auto* view = root->AddComponent<GoodPanelView>();
    view->panel = panel;
    view->lights = lights;
    // The cast is unchecked and relies on the kit drawing its buttons on a RoundedRect.
    view->rateFace = static_cast<RoundedRect*>(rate->targetGraphic);
    view->rateLabel = rate->GetComponentInChildren<Text>();
    // Gives the rate button the right colours from the start, before the first LateUpdate.
    view->Refresh();
    // The star buttons reach their StarButton records, made when the panel starts.
    for (int i = 0; i < kStars; ++i)
        starButtons[size_t(i)]->onClick.AddListener([panel, view, i] {
            // Before the panel has started there are no records, and a press then does nothing.
            if (size_t(i) < panel->startList.size()) panel->startList[size_t(i)].OnClick();
            view->Refresh();
        });
    PanelTransition* transition = m.transition;
    // The panel's logic runs once the hide is over, for this button and the next, so the two do
    // not overlap.
    m.close->onClick.AddListener([transition, panel] { transition->Hide([panel] { panel->CloseButtonOnClick(); }); });
    rate->onClick.AddListener([transition, panel] { transition->Hide([panel] { panel->RateUsButtonOnClick(); }); });
    return root;
}

GameObject* BuildPraisePanel(Transform* parent) {
    int width = 0, height = 0;
    // Fills `width` and `height` by reference from the screen size. Everything below is placed
    // from these two.
    IosPraisePanel::BackgroundSize(Screen::width(), Screen::height(), width, height);
    // Built by hand rather than as a kit modal: its background must be the panel's child "Bg".
    Image* scrim = UIBuilder::CreateImage("PraisePanel", parent, UIPlacement::Stretch(), UIStyle::kScrim);
    GameObject* root = scrim->gameObject();
    RoundedRect* card = UIKit::CreateCard("Bg", scrim->transform(), UIPlacement::Centered({0, 0}, {float(width), float(height)}));
    card->gameObject()->AddComponent<FitInSafeArea>()->target = card->rectTransform();
    Transform* bg = card->transform();
    // The title, heart, message and stars hang from the top edge, while "Not now" is measured from
    // the bottom, so extra height opens up between the stars and the button. If the height were
    // 1000, the stars would be at -40 and the button at -350.
    float top = float(height) * 0.5f;
    // The title is 96 units narrower than the card, which leaves 48 at each side.
    Localized(UIKit::CreateLabel("Title", bg, "Love painting with us?", UIStyle::kHeading, UIPlacement::Centered({0, top - 96}, {float(width) - 96, 96}),
                       UIStyle::kInk, true), Term::kPraiseTitle);
    UIKit::CreateIcon("Heart", bg, UIPlacement::Centered({0, top - 230}, {120, 120}), "heart", UIStyle::kAccent);
    Localized(UIKit::CreateLabel("Message", bg, "A few stars help other painters find us.", UIStyle::kBody,
                       UIPlacement::Centered({0, top - 380}, {700, 130}), UIStyle::kInkSoft), Term::kPraiseMessage);
    RectTransform* row = UIBuilder::CreateElement("StarNode", bg, UIPlacement::Centered({0, top - 540}, {kStarStep * kStars, kStarHit}));
    std::vector<SYButton*> starButtons;
    std::vector<Image*> lights = StarRow(row->transform(), starButtons);
    SYButton* notNow = UIKit::CreateButton("NotNow", bg, UIPlacement::Centered({0, -top + 150}, {480, UIStyle::kButtonHeight}),
                                           "Not now", ButtonKind::Secondary);
    Localized(notNow, Term::kNotNow);

    auto* panel = root->AddComponent<IosPraisePanel>();
    panel->starCount = kStars;
    auto* transition = root->AddComponent<PanelTransition>();
    transition->content = bg;
    // Each child of the star node answers with its 0-based position: its stars light up at
    // once, and the panel leaves.
    for (int i = 0; i < kStars; ++i)
        starButtons[size_t(i)]->onClick.AddListener([transition, panel, lights, i] {
            // Sets every star, not just the new ones: a press on i = 2 lights 0 to 2 and clears 3
            // and 4.
            for (int k = 0; k < kStars; ++k) lights[size_t(k)]->gameObject()->SetActive(k <= i);
            // The choice is reported after the hide, so the player sees the lit stars before
            // anything else happens.
            transition->Hide([panel, i] { panel->OnStarBtnClick(i); });
        });
    notNow->onClick.AddListener([transition, panel] { transition->Hide([panel] { panel->OnClickNotNow(); }); });
    return root;
}

}  // namespace ServiceScreens
