#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_system.h"
#include "ui_test_support.h"

namespace {

using EventTest = UITest;

// Records every pointer event it gets, as a touch surface would.
class Recorder final : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
public:
    std::string log;
    Vector2 dragged;
    void OnPointerDown(PointerEventData&) override { log += "down "; }
    void OnPointerUp(PointerEventData&) override { log += "up "; }
    void OnPointerClick(PointerEventData&) override { log += "click "; }
    void OnBeginDrag(PointerEventData&) override { log += "begin "; }
    void OnDrag(PointerEventData& e) override {
        log += "drag ";
        dragged += e.delta;
    }
    void OnEndDrag(PointerEventData&) override { log += "end "; }
};

// A button that, like the game's sounding buttons, reacts to every tap after the usual handling.
class CountingButton final : public Button {
public:
    int taps = 0;
    void OnPointerClick(PointerEventData& e) override {
        Button::OnPointerClick(e);
        ++taps;
    }
};

const Vector2 kCentre{540, 960};

TEST_F(EventTest, RaycastPicksTheTopmostTarget) {
    Canvas* low = UIBuilder::CreateCanvas("Low", 0);
    Canvas* high = UIBuilder::CreateCanvas("High", 5);
    Image* back = UIBuilder::CreateImage("Back", low->transform(), UIPlacement::Stretch());
    Image* first = UIBuilder::CreateImage("First", back->transform(), UIPlacement::Centered({0, 0}, {400, 400}));
    Image* second = UIBuilder::CreateImage("Second", back->transform(), UIPlacement::Centered({100, 0}, {400, 400}));
    Image* child = UIBuilder::CreateImage("Child", first->transform(), UIPlacement::Centered({-150, 0}, {50, 50}));
    Image* glass = UIBuilder::CreateImage("Glass", second->transform(), UIPlacement::Stretch());
    glass->raycastTarget = false;  // drawn on top, but not a target
    UISystem::Instance().UpdateLayout();
    auto hit = [](Vector2 p) {
        GameObject* g = UISystem::Instance().Raycast(p);
        return g ? g->name() : std::string("none");
    };
    EXPECT_EQ(hit(kCentre), "Second");            // later sibling over earlier
    EXPECT_EQ(hit({540 - 150, 960}), "Child");    // child over its parent
    EXPECT_EQ(hit({540 - 190, 960}), "First");
    EXPECT_EQ(hit({10, 10}), "Back");

    // A canvas with a higher order is over the whole lower canvas.
    UIBuilder::CreateImage("Popup", high->transform(), UIPlacement::Centered({0, 0}, {100, 100}));
    UISystem::Instance().UpdateLayout();
    EXPECT_EQ(hit(kCentre), "Popup");

    // A group that does not block lets the pointer through to what lies below.
    high->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(hit(kCentre), "Second");
    // Inside a mask only the masked area is hit.
    second->gameObject()->AddComponent<RectMask>();
    UIBuilder::CreateImage("Spill", second->transform(), UIPlacement::Centered({200, 0}, {200, 200}));
    UISystem::Instance().UpdateLayout();
    EXPECT_EQ(hit({540 + 100 + 250, 960}), "Back");  // outside the mask: not the spill
    EXPECT_EQ(hit({540 + 100 + 150, 960}), "Spill");
    (void)child;
}

TEST_F(EventTest, ClickIsDownAndUpOnTheSameElement) {
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    Image* a = UIBuilder::CreateImage("A", canvas->transform(), UIPlacement::Centered({-200, 0}, {200, 200}));
    Image* b = UIBuilder::CreateImage("B", canvas->transform(), UIPlacement::Centered({200, 0}, {200, 200}));
    auto* ra = a->gameObject()->AddComponent<Recorder>();
    auto* rb = b->gameObject()->AddComponent<Recorder>();
    Frame();
    Vector2 pa{340, 960}, pb{740, 960};

    Tap(pa);
    EXPECT_EQ(ra->log, "down up click ");
    ra->log.clear();

    // Pressed on A, released on B: A is told of the release, nobody is clicked. The move is a
    // drag of A (it handles drags) with the whole travel in its deltas.
    Press(pa);
    MoveTo(pb);
    Release(pb);
    EXPECT_EQ(ra->log, "down begin drag up end ");
    EXPECT_EQ(ra->dragged, Vector2(400, 0));
    EXPECT_EQ(rb->log, "");

    // A small wobble under the drag threshold is still a click.
    ra->log.clear();
    Press(pa);
    MoveTo(pa + Vector2{4, 3});
    Release(pa + Vector2{4, 3});
    EXPECT_EQ(ra->log, "down up click ");
}

TEST_F(EventTest, ButtonsClickOnlyWhileInteractable) {
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    auto* button = UIBuilder::CreateImage("Button", canvas->transform(), UIPlacement::Centered({0, 0}, {300, 120}))
                       ->gameObject()
                       ->AddComponent<CountingButton>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frame();

    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->taps, 1);

    button->interactable = false;
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);       // its actions do not run
    EXPECT_EQ(button->taps, 2);  // but the tap still reaches it

    button->interactable = true;
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    group->blocksRaycasts = false;
    Tap(kCentre);
    EXPECT_EQ(button->taps, 3);  // not even hit now

    // Pressed look while held: the target graphic is tinted, its own colour untouched.
    group->interactable = true;
    group->blocksRaycasts = true;
    Press(kCentre);
    scope.AdvanceSeconds(0.2);
    auto* image = button->GetComponent<Image>();
    EXPECT_EQ(image->color, Color::white());
    EXPECT_NEAR(image->tintColor.r, 0.784f, 1e-3f);
    Release(kCentre);
    scope.AdvanceSeconds(0.2);
    EXPECT_EQ(image->tintColor, Color::white());
}

TEST_F(EventTest, TogglesFlipAndGroupsKeepOneOn) {
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        Toggle* t = UIBuilder::CreateToggle("T" + std::to_string(i), canvas->transform(),
                                            UIPlacement::Centered({-300.0f + 300.0f * float(i), 0}, {200, 200}), i == 0);
        t->onValueChanged.AddListener([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        t->SetGroup(group);
        toggles.push_back(t);
    }
    Frame();
    Tap({540, 960});  // the middle one
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
    EXPECT_TRUE(toggles[1]->graphic->enabled());
    EXPECT_FALSE(toggles[0]->graphic->enabled());

    changes.clear();
    Tap({540, 960});  // clicking the one that is on keeps it on
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_TRUE(changes.empty());

    // Without a group a toggle simply flips.
    toggles[2]->SetGroup(nullptr);
    Tap({840, 960});
    Tap({840, 960});
    EXPECT_EQ(changes, (std::vector<std::string>{"2+", "2-"}));
    EXPECT_TRUE(toggles[1]->isOn());
}

TEST_F(EventTest, DestroyedPressTargetIsForgotten) {
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    Image* a = UIBuilder::CreateImage("A", canvas->transform(), UIPlacement::Centered({0, 0}, {200, 200}));
    a->gameObject()->AddComponent<Recorder>();
    Frame();
    Press(kCentre);
    EXPECT_EQ(EventSystem::current().pressedObject(), a->gameObject());
    GameObject::Destroy(a->gameObject());
    Frame();
    EXPECT_EQ(EventSystem::current().pressedObject(), nullptr);
    Release(kCentre);  // nothing left to tell; must not touch the freed object
}

}  // namespace
