/*
 * Checks the sprites made from vector shapes and textures, partly through their mesh, bounds and
 * pivot and partly by drawing them and reading back single pixels. A drawn test builds or parses a
 * shape, hands it to the factory, rasterizes the sprite into a 200 × 200 texture and samples alpha
 * at scene coordinates. The scale, root matrix and tessellation options are static state, so the
 * fixture sets them before each test. The rebuilding test compares a reused sprite with a freshly
 * made one, and therefore has to create both under the same root matrix.
 */
#include <gtest/gtest.h>

#include "drawing/drawing_sprite_factory.h"
#include "drawing/drawing_zone.h"
#include "drawing/position_converter.h"
#include "platform/render/software_rasterizer.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/vector_geometry.h"

namespace {
// Makes a shape with one open contour and no fill. The half thickness of 5 belongs to the shape's
// own stroke; CreateLineSprite is given its full width separately. A test that needs a closed
// contour or other ends changes the returned shape.
std::shared_ptr<VectorShape> Stroke(std::vector<CubicSegment> segs) {
    auto s = std::make_shared<VectorShape>();
    s->contours.push_back({VectorGeometry::BezierSegmentsToPath(segs), false});
    s->stroke = std::make_shared<StrokeStyle>();
    s->stroke->halfThickness = 5;
    return s;
}

// Renders a sprite (pivot at the SVG origin) into a 200 × 200 picture frame, one pixel per scene
// unit, y down like the SVG.
Texture Render(const Sprite& sprite) {
    // The checks for alpha 0 rely on this new texture starting out transparent.
    Texture t(200, 200);
    // world (x, y) = (sx / ppu, -sy / ppu) → pixel (sx, 200 - sy)
    const float ppu = PositionConverter::SvgPixelsPerUnit;
    // Scales world units to pixels and lifts y by 200, because scene points lie at negative world
    // y. Scene (20, 100) is world (0.2, -1), which lands on pixel (20, 100 · -1 + 200) = (20,
    // 100).
    SoftwareRasterizer::DrawSprite(t, sprite, Affine2D{ppu, 0, 0, 0, ppu, 200});
    return t;
}
// Takes scene coordinates and turns y over to match the texture's rows: scene (150, 120) reads
// pixel (150, 80). Scene y must be above 0, since y = 0 would give row 200, one past the last.
int AlphaAt(const Texture& t, float sx, float sy) { return t.GetPixel(int(sx), int(200 - sy)).a; }

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        PositionConverter::SvgPixelsPerUnit = 100;
        // Tests may leave another root matrix behind when an assertion ends them early, so it is
        // reset here rather than trusted to the previous test.
        DrawingZone::originalSceneMatrix = Affine2D{};
        DrawingZone::TesselationOptions = TessellationOptions{4, 0.5f, 0.1f, 0.01f};
    }
};
}  // namespace

TEST_F(FactoryTest, DashOfTheWholeLengthDrawsTheWholePathAndShorterDashesPartOfIt) {
    auto s = Stroke({{{20, 100}, {60, 20}, {140, 180}, {180, 100}}});
    const float length = VectorGeometry::SegmentsLength(s->contours[0].segments, false, 0.01f);
    // The dashes are a drawn length followed by a gap. A gap of 100000 is far longer than the
    // path, so the pattern never starts a second dash.
    auto whole = DrawingSpriteFactory::CreateLineSprite(s, {length, 100000}, 10, Color::black());
    auto solid = DrawingSpriteFactory::CreateLineSprite(s, {}, 10, Color::black());
    ASSERT_TRUE(whole && solid);
    Texture a = Render(*whole), b = Render(*solid);
    // Compares all pixels, so the dashed line must match the solid one in its end caps as well as
    // along the curve.
    EXPECT_EQ(a.GetPixels32(), b.GetPixels32());
    // The path ends at x = 180 and half the width is 5, so the cap reaches 185 and covers 183.
    EXPECT_EQ(AlphaAt(a, 183, 100), 255);  // inside the round end cap past the end point

    auto half = DrawingSpriteFactory::CreateLineSprite(s, {length / 2, 100000}, 10, Color::black());
    Texture h = Render(*half);
    // The dash is measured from the path's start: the pixel near x = 20 is painted while the far
    // end at 180 stays empty.
    EXPECT_EQ(AlphaAt(h, 21, 100), 255);
    EXPECT_EQ(AlphaAt(h, 180, 100), 0);
    EXPECT_EQ(whole->pixelsPerUnit(), 100);
}

TEST_F(FactoryTest, SpritesOfOnePictureShareItsFrame) {
    VectorScene scene = SvgParser::ImportSVG(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">
        <rect id="a" x="20" y="30" width="100" height="60" fill="#f00"/>
        <rect id="b" x="80" y="60" width="100" height="100" fill="#00f"/></svg>)svg");
    auto a = DrawingSpriteFactory::CreateSolidColorFillSprite(scene.nodeIds.at("a")->shapes[0], Color::red());
    auto b = DrawingSpriteFactory::CreateSolidColorFillSprite(scene.nodeIds.at("b")->shapes[0], Color::blue());
    ASSERT_TRUE(a && b);
    // Pivot at the SVG origin, y flipped: bounds are the SVG rectangles over 100, mirrored.
    EXPECT_NEAR(a->bounds().x, 0.2f, 1e-5);
    // The rectangle spans scene y 30 to 90, which is world y -0.9 to -0.3, so its upper scene edge
    // becomes yMax. The second one spans 60 to 160, and its lower bound is -1.6.
    EXPECT_NEAR(a->bounds().yMax(), -0.3f, 1e-5);
    EXPECT_NEAR(b->bounds().y, -1.6f, 1e-5);
    Texture ta = Render(*a), tb = Render(*b);
    // Both cover the overlap (80..120, 60..90) and only there both.
    EXPECT_EQ(AlphaAt(ta, 100, 75), 255);
    EXPECT_EQ(AlphaAt(tb, 100, 75), 255);
    // Scene (50, 75) lies in the first rectangle alone and (150, 120) in the second alone, so a
    // sprite shifted towards its own corner would be caught.
    EXPECT_EQ(AlphaAt(tb, 50, 75), 0);
    EXPECT_EQ(AlphaAt(ta, 150, 120), 0);
}

TEST_F(FactoryTest, NothingToPaintGivesNoSprite) {
    auto s = Stroke({VectorGeometry::MakeLine({0, 0}, {10, 0})});
    // Three ways to have nothing to draw: neither fill nor stroke, a stroke on a shape without
    // contours, and no shape at all. Each must answer null instead of an empty sprite.
    EXPECT_FALSE(DrawingSpriteFactory::CreateSprite(s, nullptr, nullptr));
    EXPECT_FALSE(DrawingSpriteFactory::CreateSprite(std::make_shared<VectorShape>(), nullptr,
                                                    DrawingSpriteFactory::CreateStroke({}, 4, Color::black(), nullptr)));
    EXPECT_FALSE(DrawingSpriteFactory::CreateLineSprite(nullptr, {}, 4, Color::black()));
}

TEST_F(FactoryTest, StrokeCopiesOffsetMiterAndTransformAndSpritesUseRoundEnds) {
    StrokeStyle original;
    original.dashOffset = 3;
    original.miterLimit = 7;
    original.fillTransform = Affine2D::Translate({1, 2});
    auto st = DrawingSpriteFactory::CreateStroke({1, 2}, 10, Color::red(), &original);
    // The argument is the full width, 10, and the style stores half of it. The dashes also come
    // from the arguments, while the other three values come from the original.
    EXPECT_EQ(st->halfThickness, 5);
    EXPECT_EQ(st->dashOffset, 3);
    EXPECT_EQ(st->miterLimit, 7);
    EXPECT_EQ(st->fillTransform, original.fillTransform);
    EXPECT_EQ(st->dashes, (std::vector<float>{1, 2}));

    std::shared_ptr<VectorShape> clone;
    auto source = Stroke({VectorGeometry::MakeLine({50, 100}, {150, 100})});
    source->head = source->tail = EndingStyle::Butt;
    auto line = DrawingSpriteFactory::CreateLineSprite(source, {}, 20, Color::black());
    Texture t = Render(*line);
    // The line starts at x = 50 and is 20 wide, so a round end reaches back to 40 and covers 45,
    // where a butt end would leave it empty.
    EXPECT_EQ(AlphaAt(t, 45, 100), 255);  // the round end reaches past the butt end
    EXPECT_EQ(source->head, EndingStyle::Butt);  // the source shape is not changed
}

TEST_F(FactoryTest, TextureSpritesAreCentredAtOneHundredPixelsPerUnit) {
    auto tex = std::make_shared<Texture>(300, 200);
    auto s = DrawingSpriteFactory::CreateTextureSprite(tex);
    ASSERT_TRUE(s);
    // 300 × 200 pixels at 100 per unit are 3 × 2 units, so centring puts the lower left corner at
    // (-1.5, -1). The rect stays in texture pixels.
    EXPECT_EQ(s->bounds(), Rect(-1.5f, -1, 3, 2));
    EXPECT_EQ(s->rect(), Rect(0, 0, 300, 200));
    EXPECT_EQ(s->pixelsPerUnit(), 100);
}

TEST_F(FactoryTest, PatternFillSpritesCarryTheirTiles) {
    VectorScene scene = SvgParser::ImportSVG(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">
        <defs><pattern id="p" width="20" height="20" patternUnits="userSpaceOnUse">
          <rect width="10" height="20" fill="#000"/></pattern></defs>
        <rect id="r" x="0" y="0" width="200" height="200" fill="url(#p)"/></svg>)svg");
    auto shape = scene.nodeIds.at("r")->shapes[0];
    auto pf = std::dynamic_pointer_cast<PatternFill>(shape->fill);
    ASSERT_TRUE(pf);
    auto sprite = DrawingSpriteFactory::CreatePatternFillSprite(shape, pf->pattern, pf->rect);
    ASSERT_TRUE(sprite && sprite->texture());
    Texture t = Render(*sprite);
    // Reads the texture directly: the stripes are vertical, so turning y over makes no difference.
    EXPECT_EQ(t.GetPixel(5, 100).a, 255);   // left half of a tile: black stripe
    EXPECT_EQ(t.GetPixel(15, 100).a, 0);    // right half: empty
    // 105 is 5 · 20 + 5, the left half of the sixth tile, which shows that the pattern repeats.
    EXPECT_EQ(t.GetPixel(105, 100).a, 255);
}

TEST_F(FactoryTest, RebuildingALineSpriteInPlaceGivesWhatANewOneWouldAndSharesNothing) {
    auto open = Stroke({{{20, 100}, {60, 20}, {140, 180}, {180, 100}}});
    // Two lines make three corners; the closed flag set next adds the third side.
    auto closed = Stroke({VectorGeometry::MakeLine({20, 20}, {180, 20}), VectorGeometry::MakeLine({180, 20}, {100, 180})});
    closed->contours[0].closed = true;
    closed->stroke->miterLimit = 2;
    struct Case {
        std::shared_ptr<VectorShape> shape;
        std::vector<float> dashes;
        Color color;
        Affine2D root;
    } cases[] = {
        {open, {60, 100000}, Color::black(), {}},
        {open, {90, 100000}, Color::black(), {}},  // the same outline again, drawn further
        {open, {}, Color(0.2f, 0.4f, 0.6f, 1), Affine2D::Scale({2, 2})},
        {closed, {300, 100000}, Color(1, 0, 0, 0.5f), Affine2D::Translate({5, -3})},
        {closed, {0, 100000}, Color::black(), {}},  // nothing drawn yet: the round dot at the start
    };
    std::shared_ptr<Sprite> reused = DrawingSpriteFactory::CreateLineSprite(open, {10, 100000}, 9, Color::black());
    // A raw pointer remembers which object it was without counting as an owner, so reused stays
    // the sole holder and may be rebuilt in place.
    const Sprite* object = reused.get();
    for (const Case& c : cases) {
        // Set before both calls, so the two sprites see the same root matrix and a rebuild that
        // kept the previous case's matrix would differ.
        DrawingZone::originalSceneMatrix = c.root;
        auto fresh = DrawingSpriteFactory::CreateLineSprite(c.shape, c.dashes, 9, c.color);
        DrawingSpriteFactory::RebuildLineSprite(reused, c.shape, c.dashes, 9, c.color);
        ASSERT_TRUE(fresh && reused);
        EXPECT_EQ(reused.get(), object);  // the same object, arrays reused
        // Exact equality, with no tolerance: rebuilding must give the same numbers as building
        // anew, including no leftover vertices from a longer line before it.
        EXPECT_EQ(reused->mesh().vertices, fresh->mesh().vertices);
        EXPECT_EQ(reused->mesh().indices, fresh->mesh().indices);
        EXPECT_EQ(reused->mesh().colors, fresh->mesh().colors);
        EXPECT_EQ(reused->mesh().layers.size(), fresh->mesh().layers.size());
        EXPECT_EQ(reused->bounds(), fresh->bounds());
        EXPECT_EQ(reused->rect(), fresh->rect());
        EXPECT_EQ(reused->pivot(), fresh->pivot());
    }
    DrawingZone::originalSceneMatrix = Affine2D{};
    // The same shape object with another outline is cut anew.
    open->contours[0].segments[0].P1 = {20, 180};
    auto bent = DrawingSpriteFactory::CreateLineSprite(open, {60, 100000}, 9, Color::black());
    DrawingSpriteFactory::RebuildLineSprite(reused, open, {60, 100000}, 9, Color::black());
    EXPECT_EQ(reused->mesh().vertices, bent->mesh().vertices);
    // A sprite someone else holds is never changed: a new one is made.
    std::shared_ptr<Sprite> other = reused;
    // This is a copy of the vertices, not a reference, so a change made in place would show up in
    // the later comparison.
    const auto before = other->mesh().vertices;
    DrawingSpriteFactory::RebuildLineSprite(reused, open, {120, 100000}, 9, Color::black());
    // With two holders the rebuild has to put a new sprite into reused, which it can do because
    // that pointer is passed by reference.
    EXPECT_NE(reused.get(), other.get());
    EXPECT_EQ(other->mesh().vertices, before);
    // Nothing to paint: no sprite, as CreateLineSprite answers.
    DrawingSpriteFactory::RebuildLineSprite(reused, open, {120, 100000}, 9, Color(0, 0, 0, 0));
    EXPECT_EQ(reused, nullptr);
}
