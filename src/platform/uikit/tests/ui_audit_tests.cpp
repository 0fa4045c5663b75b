/*
 * Builds one small screen per table entry, runs the audit on it and compares the messages. An
 * entry names the problem it must cause, or null when the list must be empty. The entries share
 * the fixture's canvas, so the loop empties it before each build and runs a frame before and after
 * building.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/engine/game_object.h"

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_audit.h"
#include "platform/uikit/ui_kit.h"
#include "../../ui/tests/ui_test_support.h"

namespace {

class AuditTest : public UITest {
protected:
    AuditTest() { canvas = UIBuilder::CreateCanvas("UICanvas"); }
    // Counts the messages containing `what`, so a test needs only the fixed part of the text and
    // not the path or sizes.
    int Count(const std::vector<std::string>& problems, const std::string& what) {
        return int(std::count_if(problems.begin(), problems.end(), [&](const std::string& p) { return p.find(what) != std::string::npos; }));
    }
    Canvas* canvas = nullptr;
};

TEST_F(AuditTest, FindsEachBrokenRule) {
    Transform* c = canvas->transform();
    struct Case {
        const char* what;
        std::function<void()> build;
        const char* problem;
    };
    const Case cases[] = {
        {"a good button", [&] { UIKit::CreateButton("Good", c, UIPlacement::Centered({0, 0}, {400, 144}), "Play"); }, nullptr},
        {"too small", [&] { UIKit::CreateButton("Small", c, UIPlacement::Centered({0, 0}, {400, 100}), "Play"); }, "hit area under 132"},
        {"overlapping",
         [&] {
             // A covers x -200 to 200 and y -72 to 72, B covers x 100 to 500 and y -12 to 132, so
             // they share 100 x 84.
             UIKit::CreateButton("A", c, UIPlacement::Centered({0, 0}, {400, 144}), "A");
             UIKit::CreateButton("B", c, UIPlacement::Centered({300, 60}, {400, 144}), "B");
         },
         "hit areas overlap"},
        {"in the margin", [&] { UIKit::CreateButton("Edge", c, UIPlacement::Centered({-480, 0}, {200, 144}), "Edge"); },
         "safe margin"},
        {"text too long",
         [&] {
             Text* t = UIKit::CreateLabel("Long", c, "A sentence far too long for its small box, even at the smallest size",
                                          UIStyle::kBody, UIPlacement::Centered({0, 0}, {200, 60}));
             (void)t;
         },
         "text overflows"},
        {"a word cut in two",
         [&] { UIKit::CreateLabel("Cut", c, "Interstitial", UIStyle::kBody, UIPlacement::Centered({0, 0}, {120, 300})); },
         "cuts a word"},
        {"covered by a panel",
         [&] {
             // At 100 high this button would be reported as too small, but the later sibling
             // covers it, and the audit passes over what the pointer cannot reach.
             UIKit::CreateButton("Behind", c, UIPlacement::Centered({0, 0}, {400, 100}), "Hidden");
             UIBuilder::CreateImage("Scrim", c, UIPlacement::Stretch(), UIStyle::kScrim);
         },
         nullptr},
    };
    for (const Case& k : cases) {
        // Counts down so that removing a child cannot shift those still to be visited.
        for (int i = c->childCount() - 1; i >= 0; --i) GameObject::Destroy(c->GetChild(i)->gameObject());
        Frame();
        k.build();
        Frame();
        auto problems = UIAudit::Check();
        if (k.problem) {
            EXPECT_EQ(Count(problems, k.problem), 1) << k.what << ": " << (problems.empty() ? "no problem found" : problems[0]);
        } else {
            // GoogleTest evaluates the streamed message only on failure, when problems[0] exists.
            EXPECT_TRUE(problems.empty()) << k.what << ": " << problems[0];
        }
    }
}

}  // namespace
