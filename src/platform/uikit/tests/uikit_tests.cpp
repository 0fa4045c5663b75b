/*
 * Exercises the kit's widgets through simulated taps and advancing time, and checks mesh building
 * and icon loading without a canvas. The fixture creates the canvas and routes click feedback into
 * a counter, which it unhooks again when destroyed. Timed checks advance slightly past an
 * animation's length before reading its end value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_feedback.h"
#include "platform/uikit/ui_kit.h"
#include "../../ui/tests/ui_test_support.h"

namespace {

// The screen position where a placement centred at {0, 0} lies.
constexpr Vector2 kCentre{540, 960};

class KitTest : public UITest {
protected:
    KitTest() {
        canvas = UIBuilder::CreateCanvas("UICanvas");
        UIFeedback::SetClickHandler([this] { ++clicks; });
    }
    // The handler captures this fixture, so it must be gone before the fixture is.
    ~KitTest() override { UIFeedback::SetClickHandler(nullptr); }
    Canvas* canvas = nullptr;
    int clicks = 0;
};

TEST_F(KitTest, ButtonsClickWithFeedbackEvenWhenNotInteractable) {
    int actions = 0;
    SYButton* b = UIKit::CreateButton("B", canvas->transform(), UIPlacement::Centered({0, 0}, {400, 144}), "Play");
    b->onClick.AddListener([&] { ++actions; });
    Tap(kCentre);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(clicks, 1);
    b->interactable = false;
    Tap(kCentre);
    EXPECT_EQ(actions, 1);  // its actions do not run...
    EXPECT_EQ(clicks, 2);   // ...but it still sounds
}

TEST_F(KitTest, PressScalesDownAndBack) {
    SYButton* b = UIKit::CreateButton("B", canvas->transform(), UIPlacement::Centered({0, 0}, {400, 144}), "Play");
    Press(kCentre);
    // 0.1 s outlasts the 0.08 s press, and the 0.15 s below outlasts the 0.12 s release.
    scope.AdvanceSeconds(0.1);
    EXPECT_NEAR(b->transform()->localScale().x, 0.94f, 1e-3f);
    Release(kCentre);
    scope.AdvanceSeconds(0.15);
    EXPECT_NEAR(b->transform()->localScale().x, 1.0f, 1e-3f);
}

TEST_F(KitTest, SwitchFlipsAndClicksOnEveryChange) {
    SYToggle* t = UIKit::CreateSwitch("S", canvas->transform(), UIPlacement::Centered({0, 0}, {180, 132}), true);
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    Tap(kCentre);
    Tap(kCentre);
    // The switch starts on, so two taps report off and then on, and it ends on.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(clicks, 2);
    scope.AdvanceSeconds(0.3);
    // On: the knob sits right of the track's centre.
    EXPECT_GT(t->knob->transform()->localPosition().x, 10);
}

TEST_F(KitTest, IconButtonHitAreaIsThePlacementNotTheDisc) {
    int presses = 0;
    SYButton* b = UIKit::CreateIconButton("Home", canvas->transform(), UIPlacement::Centered({0, 0}, {160, 160}), "home", 100);
    b->onClick.AddListener([&] { ++presses; });
    // 70 on both axes is about 99 from the centre, beyond the disc's radius of 50, yet within the
    // half side of 80 of the 160 square.
    Tap({540 + 70, 960 + 70});  // outside the disc, inside the hit area
    EXPECT_EQ(presses, 1);
    // 90 is past the half side of 80, so the count must stay.
    Tap({540 + 90, 960});
    EXPECT_EQ(presses, 1);
}

TEST_F(KitTest, PanelFadesInThenOutAndDeactivates) {
    ModalParts m = UIKit::CreateModal("Panel", canvas->transform(), {900, 900}, "Settings");
    auto* group = m.root->gameObject()->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    Frame();
    EXPECT_LT(group->alpha, 0.5f);
    scope.AdvanceSeconds(0.35);
    EXPECT_NEAR(group->alpha, 1.0f, 1e-3f);
    EXPECT_NEAR(m.card->transform()->localScale().x, 1.0f, 0.02f);
    bool done = false;
    m.transition->Hide([&] { done = true; });
    // Input stops at once, before any time passes.
    EXPECT_FALSE(group->interactable);
    // Outlasts the 0.2 s fade, whose completion deactivates the root and then runs the callback.
    scope.AdvanceSeconds(0.25);
    EXPECT_TRUE(done);
    EXPECT_FALSE(m.root->gameObject()->activeSelf());
    m.root->gameObject()->SetActive(true);  // shown again, it comes in again
    Frame();
    EXPECT_LT(group->alpha, 0.5f);
}

TEST(RoundedRectMesh, CornersStayInsideTheRectangle) {
    struct Case {
        Rect r;
        float radius, edge;
    };
    // A button with an edge, a circle, and a pill whose radius of 200 is clamped to 20.
    const Case cases[] = {{{0, 0, 400, 144}, 28, 6}, {{-50, -50, 100, 100}, 50, 0}, {{0, 0, 300, 40}, 200, 0}};
    for (const Case& c : cases) {
        Mesh m = RoundedRect::Build(c.r, c.radius, c.edge, 0.8f, 0, 0);
        ASSERT_FALSE(m.empty());
        // With no shadow the bounds equal the rectangle: each arc starts and ends on a side, and
        // the darker layer of the first case fills the full height.
        Rect b = m.Bounds();
        EXPECT_NEAR(b.xMin(), c.r.xMin(), 0.01f);
        EXPECT_NEAR(b.xMax(), c.r.xMax(), 0.01f);
        EXPECT_NEAR(b.yMin(), c.r.yMin(), 0.01f);
        EXPECT_NEAR(b.yMax(), c.r.yMax(), 0.01f);
        // The corner point itself is cut away by the rounding.
        for (Vector2 v : m.vertices)
            EXPECT_GT(std::hypot(v.x - c.r.xMax(), v.y - c.r.yMax()), 1.0f);
    }
    EXPECT_TRUE(RoundedRect::Build({0, 0, 0, 10}, 5, 0, 1, 0, 0).empty());
}

TEST(KitIcons, EveryIconLoads) {
    for (const char* name : {"home", "undo", "settings", "skip", "close", "debug", "check", "music", "sound", "vibrate",
                             "play", "language"}) {
        auto sprite = UIKit::Icon(name);
        // ASSERT leaves the test here, so a null sprite is not dereferenced on the next line.
        ASSERT_NE(sprite, nullptr) << "missing icon assets/Sprites/ui/" << name << ".svg";
        EXPECT_GT(sprite->bounds().width, 0) << name;
    }
    EXPECT_EQ(UIKit::Icon("no-such-icon"), nullptr);
}

}  // namespace
