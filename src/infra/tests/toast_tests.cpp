/*
 * Checks the toast's fade cycle, its place among siblings and its behaviour without any parts, and
 * then `UtilityTool::SetActive` on a canvas group. `PlaceToast` builds a toast with its parts, one
 * frame lets the toast find them, and then `Show` starts a cycle that the tests follow by
 * advancing game time in exact steps.
 */
#include <gtest/gtest.h>

#include "infra/toast.h"
#include "infra/utility_tool.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/test_support.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace {
// Frames of 0.125 s keep game time exact.
constexpr double kFrame = 0.125;

// Plain pointers to components that belong to the scene, valid while the test's scope lives.
struct PlacedToast {
    Toast* toast;
    CanvasGroup* group;
    Text* label;
};

// The label sits two levels below the toast and is created after it, so the toast has to search
// its descendants once the tree is complete.
PlacedToast PlaceToast(Transform* parent) {
    GameObject* go = GameObject::Create("Toast", parent);
    auto* group = go->AddComponent<CanvasGroup>();
    auto* toast = go->AddComponent<Toast>();
    GameObject* panel = GameObject::Create("Panel", go->transform());
    auto* label = GameObject::Create("Label", panel->transform())->AddComponent<Text>();
    return {toast, group, label};
}

TEST(Toast, FadesInHoldsAndFadesOut) {
    EngineTestScope scope;
    PlacedToast t = PlaceToast(nullptr);
    scope.Frame(kFrame);  // started: parts found
    EXPECT_EQ(t.toast->text, t.label);
    EXPECT_EQ(t.toast->canvasGroup, t.group);

    t.toast->Show("保存成功");
    EXPECT_EQ(t.label->text(), "保存成功");
    EXPECT_EQ(t.group->alpha, 0.0f);
    EXPECT_TRUE(t.toast->isShowing);

    // Half a second up, one second held, half a second down. At 1.75 the alpha is (2 - 1.75) / 0.5
    // = 0.5.
    struct Step {
        double until;  // seconds after Show
        float alpha;
        bool showing;
    } steps[] = {{0.25, 0.5f, true}, {0.5, 1.0f, true}, {1.5, 1.0f, true},
                 {1.75, 0.5f, true}, {2.0, 0.0f, false}, {3.0, 0.0f, false}};
    double at = 0;
    for (const auto& s : steps) {
        // `until` counts from `Show`, so just the difference to the previous step is advanced.
        scope.AdvanceSeconds(s.until - at, kFrame);
        at = s.until;
        EXPECT_FLOAT_EQ(t.group->alpha, s.alpha) << at;
        EXPECT_EQ(t.toast->isShowing, s.showing) << at;
    }

    // A new message restarts the cycle.
    t.toast->Show("输入有误");
    scope.AdvanceSeconds(1.0, kFrame);
    // Arrives at 1.0 s, during the hold. An alpha of 0.5 a quarter second later proves the
    // restart; the old cycle would still be at 1.
    t.toast->Show("数据已清除，重启生效");
    scope.AdvanceSeconds(0.25, kFrame);
    EXPECT_EQ(t.label->text(), "数据已清除，重启生效");
    EXPECT_FLOAT_EQ(t.group->alpha, 0.5f);
    EXPECT_FLOAT_EQ(t.toast->showingTime, 0.25f);
}

TEST(Toast, AlphaCurve) {
    struct Case {
        // Rising part: 0.49 / 0.5 = 0.98. Falling part: (2 - 1.9) / 0.5 = 0.2. Past the end it
        // stays at 0.
        float t, alpha;
    } cases[] = {{0, 0}, {0.25f, 0.5f}, {0.49f, 0.98f}, {0.5f, 1}, {1.49f, 1}, {1.5f, 1}, {1.9f, 0.2f}, {2, 0}, {5, 0}};
    for (auto c : cases) EXPECT_NEAR(Toast::AlphaAt(c.t), c.alpha, 1e-5f) << c.t;
}

TEST(Toast, StaysOnTopOfItsSiblings) {
    EngineTestScope scope;
    GameObject* canvas = GameObject::Create("Canvas");
    PlacedToast t = PlaceToast(canvas->transform());
    // Created after the toast, so it is the last sibling until the toast moves itself back during
    // the frame.
    GameObject::Create("PanelOpenedLater", canvas->transform());
    scope.Frame(kFrame);
    EXPECT_EQ(t.toast->transform()->GetSiblingIndex(), canvas->transform()->childCount() - 1);
}

TEST(Toast, MadeOnDemandHasNothingToShowAndDoesNoHarm) {
    EngineTestScope scope;
    Toast* toast = Toast::Instance();
    EXPECT_EQ(toast->gameObject()->name(), "(Singleton) Toast");
    LogCapture log;
    toast->Show("保存成功");  // the same frame it was made in
    EXPECT_TRUE(log.Contains(LogType::Warning, "保存成功"));
    EXPECT_EQ(toast->text, nullptr);
    // Longer than the 2 s cycle, so the showing state must end even with no group to fade.
    scope.AdvanceSeconds(2.5, kFrame);
    EXPECT_FALSE(toast->isShowing);
}

TEST(UtilityTool, SetActiveShowsOrHidesACanvasGroup) {
    EngineTestScope scope;
    auto* cg = GameObject::Create("Group")->AddComponent<CanvasGroup>();
    // Set to false first so the test can see that hiding also turns `interactable` on.
    cg->interactable = false;
    UtilityTool::SetActive(cg, false);
    EXPECT_EQ(cg->alpha, 0.0f);
    EXPECT_FALSE(cg->blocksRaycasts);
    EXPECT_TRUE(cg->interactable);
    UtilityTool::SetActive(cg, true);
    EXPECT_EQ(cg->alpha, 1.0f);
    EXPECT_TRUE(cg->blocksRaycasts);
    UtilityTool::SetActive(nullptr, true);  // nothing to do
}
}  // namespace
