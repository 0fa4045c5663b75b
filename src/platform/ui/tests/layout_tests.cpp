/*
 * Checks where UI elements end up by building small trees under a canvas, running a layout pass
 * and reading back sizes, local positions or screen bounds. Nothing here runs frames: a new
 * element, a changed screen size or a layout group takes effect in these tests through
 * UpdateLayout, or through ForceRebuildLayoutImmediate for a single row, so that call must come
 * before the values are read. Lengths are canvas units with y pointing up. The fixture's 1080 x
 * 1920 screen makes one unit one pixel, which lets most expected numbers be added up directly.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_system.h"
#include "ui_test_support.h"

namespace {

using LayoutTest = UITest;

// Compares field by field with a tolerance, because screen rects scaled by 2/3 have no exact float
// value. x and y are the lower left corner.
void ExpectRect(const Rect& got, const Rect& want, float eps = 0.01f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.width, want.width, eps);
    EXPECT_NEAR(got.height, want.height, eps);
}

TEST_F(LayoutTest, AnchorsFollowTheScreenUnderTwoSizes) {
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    // In the placements below, the size adds to the span between the anchors. The bar is anchored
    // from x 0 to 1 with width 0, so it is as wide as the canvas; its height of 200 stands alone
    // because both y anchors are 1.
    Transform* root = canvas->transform();
    // A top bar along the top edge, 200 units high; a button 300 below the centre.
    RectTransform* bar = UIBuilder::CreateElement("TopBar", root, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}});
    RectTransform* button = UIBuilder::CreateElement("Button", root, UIPlacement::Centered({0, -300}, {300, 100}));
    // A corner badge inside the bar, anchored to its bottom-right corner.
    RectTransform* badge = UIBuilder::CreateElement("Badge", bar->transform(), {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50}});

    // The canvas stays 1080 units wide and its height follows the screen: 1600 / (720 / 1080) =
    // 2400. The badge at full size has its right edge at 1080 - 10 = 1070 and is 50 wide, so x is
    // 1020; its bottom is 1720 + 10 = 1730.
    struct Case {
        int w, h;
        float canvasHeight;
        Rect bar, button, badge;  // screen pixels
    };
    const Case cases[] = {
        {1080, 1920, 1920, {0, 1720, 1080, 200}, {390, 610, 300, 100}, {1020, 1730, 50, 50}},
        // 720 x 1600: 2/3 pixel per unit, the canvas is 2400 units high.
        {720, 1600, 2400, {0, 1600 - 400.0f / 3, 720, 400.0f / 3}, {260, 600 - 100.0f / 3, 200, 200.0f / 3},
         {680, 1600 - 400.0f / 3 + 20.0f / 3, 100.0f / 3, 100.0f / 3}},
    };
    // The elements are built once and only the screen changes, so the second case also shows that
    // a new size replaces the earlier layout.
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        UISystem::Instance().UpdateLayout();
        EXPECT_FLOAT_EQ(canvas->size().y, c.canvasHeight);
        ExpectRect(bar->ScreenBounds(), c.bar);
        ExpectRect(button->ScreenBounds(), c.button);
        ExpectRect(badge->ScreenBounds(), c.badge);
    }
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    RectTransform* bar = UIBuilder::CreateElement("Top", canvas->transform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -50}, {100, 100}});
    UISystem::Instance().UpdateLayout();
    // The parent's pivot is its centre, so the top anchor lies at 1920 / 2 = 960 in local space.
    EXPECT_EQ(bar->transform()->localPosition(), Vector3(0, 960 - 50, 0));

    // Game code places UI by local position (relative to the parent's pivot).
    bar->transform()->SetLocalPosition({-306, 800, 0});
    EXPECT_EQ(bar->anchoredPosition(), Vector2(-306, 800 - 960));
    // A taller screen keeps the anchored position: it stays 160 below the top edge.
    Screen::SetSize(1080, 2400);
    UISystem::Instance().UpdateLayout();
    // The canvas is now 2400 high and its top anchor lies at 1200, so the same offset of -160
    // gives a local y of 1040.
    EXPECT_EQ(bar->transform()->localPosition(), Vector3(-306, 1200 - 160, 0));
}

TEST_F(LayoutTest, HorizontalGroupWithFitterWrapsItsChildren) {
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    RectTransform* row = UIBuilder::CreateElement("Bubble", canvas->transform(), {{0, 1}, {0, 1}, {0, 1}, {20, -20}, {10, 10}});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // The order is left, right, top, bottom, as the sums for width and height below show.
    group->padding = {5, 5, 8, 8};
    group->spacing = 10;
    group->childAlignment = TextAnchor::MiddleLeft;
    auto* fitter = row->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    const float widths[] = {100, 50, 30}, heights[] = {40, 60, 20};
    RectTransform* items[3];
    for (int i = 0; i < 3; ++i) {
        items[i] = UIBuilder::CreateElement("Item", row->transform());
        auto* le = items[i]->gameObject()->AddComponent<LayoutElement>();
        le->preferredWidthValue = widths[i];
        le->preferredHeightValue = heights[i];
    }
    // An inactive child and an ignored one take no room.
    UIBuilder::CreateElement("Hidden", row->transform())->gameObject()->SetActive(false);
    UIBuilder::CreateElement("Ignored", row->transform())->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;

    // Rebuilds this row at once without a pass over the whole UI. The fitter replaces the starting
    // size of 10 x 10 with the preferred size.
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    EXPECT_FLOAT_EQ(row->size().x, 5 + 100 + 10 + 50 + 10 + 30 + 5);
    EXPECT_FLOAT_EQ(row->size().y, 8 + 60 + 8);
    // Children in a row from the left padding, centred vertically in the row.
    const float lefts[] = {5, 115, 175};
    // Each left edge is the previous one plus its width and the spacing: 5 + 100 + 10 = 115, then
    // 115 + 50 + 10 = 175. The tallest item sets the inner height of 60, so the item of height 40
    // starts 8 + 10 = 18 below the top.
    for (int i = 0; i < 3; ++i) {
        Rect r = items[i]->rect();
        Vector3 p = items[i]->transform()->localPosition();
        // Child rect in the row's local frame (the row's pivot is its top-left corner).
        float left = p.x + r.xMin(), top = p.y + r.yMax();
        EXPECT_FLOAT_EQ(left, lefts[i]) << i;
        EXPECT_FLOAT_EQ(items[i]->size().x, widths[i]);
        EXPECT_FLOAT_EQ(top, -(8 + (60 - heights[i]) / 2)) << i;
    }
}

TEST_F(LayoutTest, VerticalGroupStacksEntriesInSiblingOrder) {
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    RectTransform* content = UIBuilder::CreateElement("Content", canvas->transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
    auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->spacing = 20;
    group->childForceExpandWidth = true;
    // Only the height is fitted. The width must stay with the stretched anchors, or the entries
    // would have no 1080 units to expand into.
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i)
        UIBuilder::CreateElement("Entry", content->transform())->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 300;
    UISystem::Instance().UpdateLayout();
    EXPECT_FLOAT_EQ(content->size().y, 4 * 300 + 3 * 20);
    for (int i = 0; i < 4; ++i) {
        auto* entry = content->transform()->GetChild(i)->gameObject()->GetComponent<RectTransform>();
        EXPECT_FLOAT_EQ(entry->size().x, 1080);  // expanded across
        // Each entry starts 300 + 20 = 320 below the one before, so the tops are at 1920, 1600,
        // 1280 and 960.
        EXPECT_NEAR(entry->ScreenBounds().yMax(), 1920 - i * 320.0f, 0.01f);
    }
}

TEST_F(LayoutTest, GridFillsRowsOfEqualCells) {
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    RectTransform* grid = UIBuilder::CreateElement("Icons", canvas->transform(), {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {10, 10}});
    auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
    layout->cellSize = {100, 50};
    layout->spacing = {10, 20};
    layout->padding = {5, 5, 5, 5};
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    auto* fitter = grid->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 5; ++i) UIBuilder::CreateElement("Icon", grid->transform());
    UISystem::Instance().UpdateLayout();
    // Two columns give 5 + 100 + 10 + 100 + 5 = 220. Five icons then need three rows: 5 + 3 * 50 +
    // 2 * 20 + 5 = 200.
    EXPECT_FLOAT_EQ(grid->size().x, 220);
    EXPECT_FLOAT_EQ(grid->size().y, 200);
    auto* last = grid->transform()->GetChild(4)->gameObject()->GetComponent<RectTransform>();
    Vector3 p = last->transform()->localPosition();
    EXPECT_FLOAT_EQ(p.x + last->rect().xMin(), 5);  // first column
    // Index 4 is the first cell of the third row, whose top is 5 + 2 * (50 + 20) = 145 below the
    // grid's top.
    EXPECT_FLOAT_EQ(p.y + last->rect().yMax(), -145);  // third row
    EXPECT_EQ(last->size(), Vector2(100, 50));
}

}  // namespace
