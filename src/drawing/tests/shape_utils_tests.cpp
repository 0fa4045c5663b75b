/*
 * Tests the shape helpers on SVG fixtures and on small outlines built by hand. The classification
 * tests split a scene into stroke, fill and fill-path lists. The geometry tests measure and extend
 * outlines, copy shapes, size textures and find a pattern fill. The last test covers the change
 * from SVG pixels to world units. ShapeUtils::drawingSize and PositionConverter::SvgPixelsPerUnit
 * are static and outlive a test, so each test that depends on one sets it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "drawing/position_converter.h"
#include "platform/core/log.h"
#include "drawing/shape_utils.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/vector_geometry.h"

namespace {
// GAME_TEST_DATA_DIR is a macro, so the build has to define it as a string for this to compile.
VectorScene LoadFixture(const std::string& name) {
    std::ifstream in(std::string(GAME_TEST_DATA_DIR) + "/SvgFiles/" + name + ".svg");
    return SvgParser::ImportSVG(in);
}

// Builds a one-contour polyline. The path form holds one entry per segment plus a last one for the
// end point: 3 points give 2 lines and 3 entries. Closing needs at least one point, because
// pts.back() and pts.front() are read.
std::shared_ptr<VectorShape> Line(std::vector<Vector2> pts, bool closed = false) {
    std::vector<CubicSegment> segs;
    for (size_t i = 0; i + 1 < pts.size(); ++i) segs.push_back(VectorGeometry::MakeLine(pts[i], pts[i + 1]));
    auto s = std::make_shared<VectorShape>();
    s->contours.push_back({VectorGeometry::BezierSegmentsToPath(segs), false});
    if (closed) {
        // The end-point entry makes way for the closing side, so a closed triangle also has 3
        // entries, each of them a real side.
        s->contours[0].segments.pop_back();
        s->contours[0].segments.push_back({pts.back(), pts.back(), pts.back()});
        // closing line back to the start: controls at a third and two thirds
        CubicSegment c = VectorGeometry::MakeLine(pts.back(), pts.front());
        // P3 is dropped because a path entry stores no end: it is the P0 of the next entry, here
        // the first one of the contour.
        s->contours[0].segments.back() = {c.P0, c.P1, c.P2};
        s->contours[0].closed = true;
    }
    return s;
}

void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

// The lists run backwards through the document, so index 0 is the last shape of its group and the
// highest index the first.
TEST(ShapeUtilsClassification, SplitsTheThreeGroupsLastShapeFirst) {
    VectorScene scene = LoadFixture("9001");
    ShapeList strokes, fills, otherStrokes, otherFills, fillPaths;
    ShapeUtils::SeparateStrokeAndFill(scene, strokes, fills, otherStrokes, otherFills, fillPaths);
    ASSERT_EQ(strokes.size(), 3u);
    ASSERT_EQ(fills.size(), 2u);
    ASSERT_EQ(otherStrokes.size(), 1u);
    ASSERT_EQ(otherFills.size(), 1u);
    ASSERT_EQ(fillPaths.size(), 2u);  // the filled element of "ts" does not count

    // Document order A, B, C: traced C, B, A; group and nested transforms applied.
    ExpectNear(strokes[0]->contours[0].segments[0].P0, {110, 60});
    ExpectNear(strokes[1]->contours[0].segments[0].P0, {100, 360});
    ExpectNear(strokes[2]->contours[0].segments[0].P0, {100, 350});
    // Only the first subpath is moved; the second stays where the file put it.
    ASSERT_EQ(strokes[0]->contours.size(), 2u);
    ExpectNear(strokes[0]->contours[1].segments[0].P0, {500, 500});

    // The sky has a fill and a stroke: a region only, its stroke removed.
    EXPECT_FALSE(fills[1]->stroke);
    auto sky = std::dynamic_pointer_cast<SolidFill>(fills[1]->fill);
    ASSERT_TRUE(sky);
    EXPECT_NEAR(sky->color.b, 1.0f, 1e-6);
    ExpectNear(fills[0]->contours[0].segments[0].P0, {400, 360});  // the sun, in the nested group
    for (const auto& s : strokes) {
        EXPECT_FALSE(s->fill);
        EXPECT_TRUE(s->stroke);
    }
    EXPECT_FALSE(fillPaths[0]->fill);
    ExpectNear(fillPaths[0]->contours[0].segments[0].P0, {100, 100});  // path-sky, the later one
    // The lists hold clones: a new contour array, the same stroke object.
    const auto& original = scene.nodeIds.at("stroke-a")->shapes[0];
    EXPECT_NE(strokes[2].get(), original.get());
    EXPECT_EQ(strokes[2]->stroke, original->stroke);
}

TEST(ShapeUtilsClassification, MissingGroupsGiveEmptyLists) {
    VectorScene scene = LoadFixture("9002");
    // Two of the lists start with a null entry, so finding them empty proves that the call clears
    // its outputs and does not just leave them alone.
    ShapeList strokes, fills, otherStrokes{nullptr}, otherFills, fillPaths{nullptr};
    ShapeUtils::SeparateStrokeAndFill(scene, strokes, fills, otherStrokes, otherFills, fillPaths);
    EXPECT_EQ(strokes.size(), 1u);
    EXPECT_EQ(fills.size(), 1u);
    EXPECT_TRUE(otherStrokes.empty());
    EXPECT_TRUE(otherFills.empty());
    EXPECT_TRUE(fillPaths.empty());
    ShapeUtils::SetDrawingSize(scene);
    EXPECT_EQ(ShapeUtils::drawingSize, Vector2(300, 200));
}

TEST(ShapeUtilsGeometry, EvalShapeWalksDistancesNotFractions) {
    auto s = Line({{0, 0}, {10, 0}, {10, 20}});
    ExpectNear(ShapeUtils::EvalShape(*s, 0), {0, 0});
    ExpectNear(ShapeUtils::EvalShape(*s, 10), {10, 0});  // exactly the first segment: its end
    // 15 uses up the first side of 10 and goes 5 into the second, giving (10, 5).
    ExpectNear(ShapeUtils::EvalShape(*s, 15), {10, 5});
    // A distance past the total length of 30 stops at the end point.
    ExpectNear(ShapeUtils::EvalShape(*s, 1000), {10, 20});
    auto closed = Line({{0, 0}, {10, 0}, {10, 10}}, true);
    // The two drawn sides take 20 of the 25. The other 5 run down the diagonal from (10, 10),
    // which lowers each coordinate by 5/√2, about 3.54, to about 6.46.
    ExpectNear(ShapeUtils::EvalShape(*closed, 25), {10 - 5 / std::sqrt(2.0f), 10 - 5 / std::sqrt(2.0f)});  // closing side
    // A lone point is every distance along itself, and a shape without contours is the origin.
    auto dot = std::make_shared<VectorShape>();
    dot->contours.push_back({{{{3, 4}, {3, 4}, {3, 4}}}, false});
    ExpectNear(ShapeUtils::EvalShape(*dot, 5), {3, 4});
    ExpectNear(ShapeUtils::EvalShape(VectorShape{}, 5), {0, 0});
}

TEST(ShapeUtilsGeometry, ContinueShapeAppendsAStraightPiece) {
    auto s = Line({{0, 0}, {10, 0}});
    // The direction's length does not matter: (5, 0) with length 3 adds 3 units, not 15, so the
    // total is 13.
    auto longer = ShapeUtils::ContinueShape(s, {5, 0}, 3);
    EXPECT_FALSE(longer->contours[0].closed);
    EXPECT_NEAR(VectorGeometry::SegmentsLength(longer->contours[0].segments, false), 13, 1e-3);
    ExpectNear(ShapeUtils::EvalShape(*longer, 100), {13, 0});
    // One line is two path entries, the line itself and its end point.
    EXPECT_EQ(s->contours[0].segments.size(), 2u);  // the source is untouched

    auto still = ShapeUtils::ContinueShape(s, {0, 0}, 3);  // no direction: a zero-length piece
    // The piece is still appended, so the entry count rises from 2 to 3 while the end stays at
    // (10, 0).
    EXPECT_EQ(still->contours[0].segments.size(), 3u);
    ExpectNear(ShapeUtils::EvalShape(*still, 100), {10, 0});

    // A closed outline keeps its closing side and continues from where it closes.
    auto tri = Line({{0, 0}, {10, 0}, {10, 10}}, true);
    auto cont = ShapeUtils::ContinueShape(tri, {0, 1}, 5);
    EXPECT_FALSE(cont->contours[0].closed);
    // The way round the triangle is 10 + 10 + √200, about 34.14. The added piece of 5 therefore
    // starts at (0, 0) and ends at (0, 5).
    const float round = 20 + std::sqrt(200.0f);
    EXPECT_NEAR(VectorGeometry::SegmentsLength(cont->contours[0].segments, false), round + 5, 1e-2);
    ExpectNear(ShapeUtils::EvalShape(*cont, round), {0, 0});
    ExpectNear(ShapeUtils::EvalShape(*cont, 1000), {0, 5});
}

TEST(ShapeUtilsGeometry, CloneAndStripShareFillAndStroke) {
    VectorScene scene = LoadFixture("9001");
    const auto& sky = scene.nodeIds.at("region-sky")->shapes[0];
    auto clone = ShapeUtils::CloneShape(sky);
    // Emptying the clone's segments must leave the source's in place, since contours are copied
    // while the fill object is shared.
    clone->contours[0].segments.clear();
    EXPECT_FALSE(sky->contours[0].segments.empty());
    EXPECT_EQ(clone->fill, sky->fill);
    // Stripping works on a copy: the source still has its fill on the next line.
    EXPECT_FALSE(ShapeUtils::GetNoFillShape(sky)->fill);
    EXPECT_TRUE(sky->fill);
    EXPECT_FALSE(ShapeUtils::GetNoStrokeShape(sky)->stroke);
    EXPECT_EQ(ShapeUtils::CreateStrokeArray(5, 100000), (std::vector<float>{5, 100000}));
    EXPECT_EQ(ShapeUtils::CreateDrawShapes({sky, sky}).size(), 2u);
}

TEST(ShapeUtilsGeometry, SceneSizedTexturesRoundHalvesToEvenAndTileThePattern) {
    // Both sizes end in a half and go to the even neighbour, 100 and 50. Rounding halves up would
    // give 101 and 51.
    ShapeUtils::drawingSize = {100.5f, 50.5f};
    std::shared_ptr<Texture> t;
    ShapeUtils::CreateSceneSizedTexture(t, Color32(1, 2, 3, 4), {0, 0}, false);
    EXPECT_EQ(t->width(), 100);
    EXPECT_EQ(t->height(), 50);
    // The last pixel in both directions, so the colour has to reach the far corner.
    EXPECT_EQ(t->GetPixel(99, 49), Color32(1, 2, 3, 4));

    ShapeUtils::drawingSize = {800, 600};
    // The extra size is added once per axis, not once per side: 800 + 200 and 600 + 200.
    ShapeUtils::CreateSceneSizedTexture(t, Color32(0, 0, 0, 0), {200, 200}, false);
    EXPECT_EQ(t->width(), 1000);
    EXPECT_EQ(t->height(), 800);

    {
        // Broken pictures: a size no texture can have, or none at all.
        LogCapture log;
        // The huge width is cut to 16384 and the NaN height becomes 0. An error is logged, and the
        // call still yields a texture.
        ShapeUtils::drawingSize = {1e30f, NAN};
        ShapeUtils::CreateSceneSizedTexture(t, Color32(0, 0, 0, 0), {0, 0}, false);
        EXPECT_EQ(t->width(), 16384);
        EXPECT_EQ(t->height(), 0);
        EXPECT_TRUE(log.Contains(LogType::Error, "clamped"));
    }

    auto tileTex = std::make_shared<Texture>(2, 3);
    // One marked pixel in a 2 by 3 tile shows the repeat: it must reappear wherever x mod 2 is 1
    // and y mod 3 is 2.
    tileTex->SetPixel(1, 2, Color32(9, 9, 9, 255));
    auto tile = Sprite::Create(tileTex, Rect(0, 0, 2, 3), {0.5f, 0.5f}, 100);
    ShapeUtils::drawingSize = {5, 7};
    ShapeUtils::CreateSceneSizedTexture(t, Color32(0, 0, 0, 0), {0, 0}, true, tile.get());
    EXPECT_EQ(t->GetPixel(1, 2), Color32(9, 9, 9, 255));
    EXPECT_EQ(t->GetPixel(3, 5), Color32(9, 9, 9, 255));  // (3 mod 2, 5 mod 3)
    // (2, 5) maps to tile pixel (0, 2), which is not the marked one.
    EXPECT_EQ(t->GetPixel(2, 5), Color32(0, 0, 0, 0));
}

TEST(ShapeUtilsGeometry, PatternFillOfTheFirstImportantShape) {
    // The pattern is on the later of the two rects, and the solid red one before it must not be
    // taken instead.
    const char* svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
      <defs><pattern id="dots" width="10" height="10" patternUnits="userSpaceOnUse">
        <circle cx="5" cy="5" r="2" fill="#333"/></pattern></defs>
      <g id="pt"><g><rect width="50" height="50" fill="#f00"/><rect width="50" height="50" fill="url(#dots)"/></g></g>
      <g id="zs"/></svg>)svg";
    VectorScene scene = SvgParser::ImportSVG(svg);
    auto p = ShapeUtils::GetPatternFillFromScene(scene);
    ASSERT_TRUE(p);
    // The pattern gives no x or y, which SVG takes as 0, so the rect starts at the origin.
    EXPECT_EQ(p->rect, Rect(0, 0, 10, 10));
    VectorScene plain = LoadFixture("9002");
    // Without a pattern to return the call throws, so a caller can't count on a null result.
    EXPECT_THROW(ShapeUtils::GetPatternFillFromScene(plain), std::runtime_error);
}

TEST(PositionConverterTest, ScalesAndFlipsY) {
    PositionConverter::SvgPixelsPerUnit = 100;
    // 200 / 100 is 2, and 50 / 100 is negated because SVG's y grows downwards and the world's
    // upwards.
    EXPECT_EQ(PositionConverter::VectorPosToWorldPos({200, 50}), Vector2(2, -0.5f));
    EXPECT_EQ(PositionConverter::GetWorldCenterPos(Rect(0, 0, 300, 200)), Vector2(1.5f, -1));
    PositionConverter::SvgPixelsPerUnit = 50;
    EXPECT_EQ(PositionConverter::VectorPosToWorldPos({200, 50}), Vector2(4, -1));
    EXPECT_EQ(PositionConverter::GetWorldCenterPos(Rect(0, 0, 300, 200)), Vector2(1.5f, -1));  // always 100
    // Puts the static scale back for later tests. The checks above are EXPECTs, which carry on
    // after a failure, so this line is still reached.
    PositionConverter::SvgPixelsPerUnit = 100;
}
