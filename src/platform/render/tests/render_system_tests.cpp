/*
 * Checks how RenderSystem turns the scene into a DrawList: which renderers get an item, in what
 * order, with which masks, and when layer providers run around them. Most tests call BuildFrame
 * directly and inspect the list, so nothing has to be painted; the one about skipped painting runs
 * whole engine frames on a software device. Lists are reused between builds, and the expectations
 * hold only if each build replaces the earlier items.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/software_render_device.h"
#include "platform/render/sprite_mask.h"
#include "render_test_support.h"

namespace {
// The renderers whose meshes the world layer drew, by their object names, in order.
std::vector<std::string> DrawOrder(const DrawList& list, const std::vector<SpriteRenderer*>& all) {
    std::vector<std::string> names;
    // Items are matched to renderers by mesh address, which works because AddSquare makes a new
    // sprite for each renderer. An item with some other mesh adds no name. The sprite is
    // dereferenced, so a renderer without one must not be in the list passed in.
    for (const DrawItem& item : list.items())
        for (SpriteRenderer* r : all)
            if (item.mesh == &r->sprite->mesh()) names.push_back(r->gameObject()->name());
    return names;
}
using Names = std::vector<std::string>;
}  // namespace

TEST(RenderSystemTest, DrawsBySortingOrderThenHierarchyOrder) {
    RenderTestScope scope;
    Color32 c(255, 0, 0);
    SpriteRenderer* a = AddSquare("A", {}, 1, c);
    SpriteRenderer* a1 = AddSquare("A1", {}, 1, c, 0, a->transform());
    SpriteRenderer* a2 = AddSquare("A2", {}, 1, c, 0, a->transform());
    SpriteRenderer* b = AddSquare("B", {}, 1, c);
    SpriteRenderer* top = AddSquare("Top", {}, 1, c, 5);
    SpriteRenderer* under = AddSquare("Under", {}, 1, c, -1, a2->transform());
    std::vector<SpriteRenderer*> all{a, a1, a2, b, top, under};

    DrawList list;
    RenderSystem::Instance().BuildFrame(list);
    // Under is the deepest object but comes first, since order -1 outranks the hierarchy. The four
    // at order 0 follow it parent first, then children, then the next root.
    EXPECT_EQ(DrawOrder(list, all), (Names{"Under", "A", "A1", "A2", "B", "Top"}));

    // Reordering siblings reorders drawing; switching off removes a renderer or a subtree.
    a2->transform()->SetAsFirstSibling();
    b->transform()->SetAsFirstSibling();
    top->SetEnabled(false);
    RenderSystem::Instance().BuildFrame(list);
    EXPECT_EQ(DrawOrder(list, all), (Names{"Under", "B", "A", "A2", "A1"}));
    a->gameObject()->SetActive(false);
    top->SetEnabled(true);
    top->sortingOrder = -3;
    RenderSystem::Instance().BuildFrame(list);
    // Switching A off also drops A1, A2 and Under, which hangs below A2. Top is back, now first at
    // order -3.
    EXPECT_EQ(DrawOrder(list, all), (Names{"Top", "B"}));
}

TEST(RenderSystemTest, CullsWhatTheCameraCannotSeeAndSkipsEmptyRenderers) {
    RenderTestScope scope;
    SpriteRenderer* seen = AddSquare("Seen", {4.5f, 0, 0}, 1, Color32(0, 0, 255));
    SpriteRenderer* away = AddSquare("Away", {7, 0, 0}, 1, Color32(0, 0, 255));
    SpriteRenderer* hidden = AddSquare("Hidden", {0, 0, 0}, 1, Color32(0, 0, 255));
    hidden->color.a = 0;
    AddSquare("NoSprite", {}, 1, Color32())->sprite = nullptr;
    DrawList list;
    RenderSystem::Instance().BuildFrame(list);
    // The view spans x -5..5. Seen covers 3.5..5.5 and is kept for the part inside, Away covers
    // 6..8, and Hidden is in view but has zero alpha.
    EXPECT_EQ(DrawOrder(list, {seen, away, hidden}), (Names{"Seen"}));
    scope.camera->transform()->SetLocalPosition({3, 0, -10});
    RenderSystem::Instance().BuildFrame(list);
    // With the camera at x = 3 the view spans -2..8, which takes in both squares.
    EXPECT_EQ(DrawOrder(list, {seen, away, hidden}), (Names{"Seen", "Away"}));
}

TEST(RenderSystemTest, LayerProvidersDrawUnderAndOverTheWorldInOrder) {
    RenderTestScope scope;
    SpriteRenderer* world = AddSquare("World", {}, 1, Color32(0, 0, 0));
    std::vector<std::string> calls;
    auto& rs = RenderSystem::Instance();
    int ui = rs.AddLayerProvider(100, [&](DrawList& l) {
        calls.push_back("ui:" + std::to_string(l.items().size()));
    });
    rs.AddLayerProvider(-5, [&](DrawList& l) { calls.push_back("back:" + std::to_string(l.items().size())); });
    rs.AddLayerProvider(100, [&](DrawList&) { calls.push_back("ui2"); });
    rs.AddLayerProvider(0, [&](DrawList& l) {
        calls.push_back("over:" + std::to_string(l.items().size()));
        rs.RemoveLayerProvider(ui);  // removing a later provider while drawing skips it
    });
    DrawList list;
    rs.BuildFrame(list);
    // The counts show where the world comes in: order -5 runs before its one item is added, order
    // 0 after it. ui was registered ahead of ui2 at the same order, yet only ui2 runs, so removing
    // an entry must not upset the pass in progress.
    EXPECT_EQ(calls, (std::vector<std::string>{"back:0", "over:1", "ui2"}));
    EXPECT_EQ(list.items().size(), 1u);
    EXPECT_EQ(list.items()[0].mesh, &world->sprite->mesh());
    EXPECT_EQ(list.screenWidth, 100);
    EXPECT_EQ(list.clearColor, Color::white());
}

TEST(RenderSystemTest, FramesThatAreNotPaintedAreNotBuilt) {
    RenderTestScope scope;
    AddSquare("World", {}, 1, Color32(0, 0, 0));
    auto& rs = RenderSystem::Instance();
    rs.SetDevice(std::make_unique<SoftwareRenderDevice>(100, 100));
    int builds = 0;
    rs.AddLayerProvider(0, [&](DrawList&) { ++builds; });
    rs.SetPaintFrames(false);
    for (int i = 0; i < 5; ++i) scope.engine.Frame();
    // The provider counts builds: five engine frames ran without one.
    EXPECT_EQ(builds, 0);
    rs.SetPaintFrames(true);
    scope.engine.Frame();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(rs.lastFrame().items().size(), 1u);
    rs.SetPaintFrames(false);
    scope.engine.Frame();
    EXPECT_EQ(rs.lastFrame().items().size(), 1u);  // the painted frame stays for a screenshot
    // The tests share the RenderSystem instance, so painting is turned back on before leaving.
    rs.SetPaintFrames(true);
}

TEST(RenderSystemTest, MaskedRenderersGetTheMasksOfTheirSortingOrder) {
    RenderTestScope scope;
    GameObject* g = GameObject::Create("Mask");
    auto* wide = g->AddComponent<SpriteMask>();
    wide->sprite = SquareSprite(2);
    GameObject* h = GameObject::Create("Ranged");
    auto* ranged = h->AddComponent<SpriteMask>();
    ranged->sprite = SquareSprite(1);
    ranged->isCustomRangeActive = true;
    // The back order is exclusive and the front one inclusive, so a renderer at order 0 is outside
    // this range.
    ranged->backSortingOrder = 0;
    ranged->frontSortingOrder = 2;  // applies to orders 1 and 2

    SpriteRenderer* plain = AddSquare("Plain", {}, 3, Color32(1, 1, 1), 0);
    SpriteRenderer* in0 = AddSquare("In0", {}, 3, Color32(1, 1, 1), 0);
    SpriteRenderer* in2 = AddSquare("In2", {}, 3, Color32(1, 1, 1), 2);
    SpriteRenderer* in2b = AddSquare("In2b", {}, 3, Color32(1, 1, 1), 2);
    for (auto* r : {in0, in2, in2b}) r->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;

    DrawList list;
    RenderSystem::Instance().BuildFrame(list);
    ASSERT_EQ(list.items().size(), 4u);
    // Plain has no mask interaction, and -1 marks an item without a mask set. The other items hold
    // an index into maskSets().
    EXPECT_EQ(list.items()[0].maskSet, -1);
    ASSERT_EQ(list.maskSets().size(), 2u);  // {wide} for order 0, {wide, ranged} for order 2, shared
    EXPECT_EQ(list.maskSets()[size_t(list.items()[1].maskSet)].size(), 1u);
    // Equal mask lists share one set: In2 and In2b carry the same index.
    EXPECT_EQ(list.items()[2].maskSet, list.items()[3].maskSet);
    EXPECT_EQ(list.maskSets()[size_t(list.items()[2].maskSet)].size(), 2u);

    // Inside no mask is nowhere.
    g->SetActive(false);
    h->SetActive(false);
    RenderSystem::Instance().BuildFrame(list);
    // With both masks off, the masked renderers get no item at all rather than being drawn
    // unmasked.
    EXPECT_EQ(DrawOrder(list, {plain, in0, in2, in2b}), (Names{"Plain"}));
}
