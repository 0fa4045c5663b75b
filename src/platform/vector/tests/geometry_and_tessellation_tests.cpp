#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/render/mesh.h"
#include "platform/render/software_rasterizer.h"
#include "platform/render/texture.h"
#include "platform/vector/curve_flattener.h"
#include "platform/vector/fill_tessellator.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/vector_geometry.h"
#include "platform/vector/vector_rasterizer.h"
#include "platform/vector/vector_sprite_builder.h"
#include "platform/vector/vector_tessellator.h"

namespace {
constexpr float kPi = 3.14159265f;
const TessellationOptions kFine{0, 0.02f, 0.02f, 0.001f};

// Coverage of the shapes of an SVG snippet at one pixel per unit with exact coverage (so
// overlapping pieces count once): from their triangles, or (`outlines`) from their contours
// and stroke outlines.
Texture Painted(const std::string& body, bool outlines, int size = 200) {
    VectorScene scene = SvgParser::ImportSVG("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                                             std::to_string(size) + "\" height=\"" + std::to_string(size) + "\">" +
                                             body + "</svg>");
    Texture t(size, size);
    if (outlines) {
        VectorRasterizer::DrawNode(t, *scene.root, Affine2D{}, kFine);
        return t;
    }
    std::vector<Geometry> geoms = VectorTessellator::TessellateScene(scene, kFine);
    for (const Geometry& g : geoms) {
        Mesh m;
        m.vertices = g.vertices;
        m.colors.assign(g.vertices.size(), Color32(0, 0, 0, 255));
        m.indices = g.indices;
        SoftwareRasterizer::DrawMesh(t, m, Affine2D{});
    }
    return t;
}

double AlphaSum(const Texture& t) {
    double sum = 0;
    for (const Color32& c : t.GetPixels32()) sum += c.a / 255.0;
    return sum;
}

// Painted area in scene units², from the triangles.
double PaintedArea(const std::string& body, int size = 200) { return AlphaSum(Painted(body, false, size)); }

double TriangleArea(const std::vector<Vector2>& v, const std::vector<uint32_t>& idx) {
    double a = 0;
    for (size_t k = 0; k + 2 < idx.size(); k += 3) {
        const Vector2 p = v[idx[k]], q = v[idx[k + 1]], r = v[idx[k + 2]];
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5;
    }
    return a;
}
}  // namespace

TEST(VectorGeometryTest, BoundsLengthsAndPathForms) {
    const CubicSegment arch{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_EQ(VectorGeometry::Bounds(arch), Rect(0, 0, 10, 7.5f));  // the curve peaks at 3/4 of its controls
    VectorNode node;
    node.transform = Affine2D::Translate({5, 0});
    auto shape = std::make_shared<VectorShape>();
    shape->contours.push_back({VectorGeometry::BezierSegmentsToPath({arch}), false});
    node.shapes.push_back(shape);
    EXPECT_EQ(VectorGeometry::SceneNodeBounds(node), Rect(5, 0, 10, 7.5f));
    EXPECT_EQ(VectorGeometry::ApproximateSceneNodeBounds(node), Rect(5, 0, 10, 10));

    EXPECT_FLOAT_EQ(VectorGeometry::SegmentLength(VectorGeometry::MakeLine({0, 0}, {3, 4})), 5);
    // A quarter circle of radius 100 drawn as one cubic is 100 · 1.5708 (the cubic is a hair long).
    const float k = 0.5522847498f * 100;
    const float quarter = VectorGeometry::SegmentLength({{100, 0}, {100, k}, {k, 100}, {0, 100}}, 0.001f);
    EXPECT_NEAR(quarter, 157.08f, 0.03f);
    // A cusp (controls crossing over) still measures to its polyline limit.
    const CubicSegment cusp{{0, 0}, {10, 10}, {0, 10}, {10, 0}};
    double poly = 0;
    Vector2 prev = cusp.P0;
    for (int i = 1; i <= 20000; ++i) {
        Vector2 p = VectorGeometry::Eval(cusp, float(i) / 20000);
        poly += Vector2::Distance(prev, p);
        prev = p;
    }
    EXPECT_NEAR(VectorGeometry::SegmentLength(cusp, 0.001f), poly, 0.005);

    // Path form: a gap between cubics gets a straight bridge; the end point closes the array.
    auto path = VectorGeometry::BezierSegmentsToPath({VectorGeometry::MakeLine({0, 0}, {1, 0}),
                                                      VectorGeometry::MakeLine({2, 0}, {3, 0})});
    ASSERT_EQ(path.size(), 4u);
    EXPECT_EQ(path[1].P0, Vector2(1, 0));
    EXPECT_EQ(path[3].P0, Vector2(3, 0));
    EXPECT_FLOAT_EQ(VectorGeometry::SegmentsLength(path, false), 3);
    EXPECT_FLOAT_EQ(VectorGeometry::SegmentsLength(path, true), 6);
    auto moved = VectorGeometry::TransformBezierPath(path, Affine2D::Scale({2, 1}));
    EXPECT_EQ(moved[3].P0, Vector2(6, 0));
    EXPECT_EQ(path[3].P0, Vector2(3, 0));
}

TEST(CurveFlattenerTest, TheSettingsBoundThePieces) {
    const CubicSegment curve{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    const TessellationOptions loose{0, 0, 0, 0.01f};
    EXPECT_EQ(CurveFlattener::PieceCount(curve, loose, 1), 1);
    EXPECT_GE(CurveFlattener::PieceCount(curve, {0, 0.1f, 0, 0.001f}, 1), 18);  // sqrt(0.75 · 200 / 0.1) ≈ 39
    EXPECT_EQ(CurveFlattener::PieceCount(curve, {0, 0, 0.1f, 0.001f}, 1), 32);  // control polygon turns π
    EXPECT_EQ(CurveFlattener::PieceCount(curve, {1, 0, 0, 0.01f}, 1), 100);     // capped by the sampling step
    EXPECT_EQ(CurveFlattener::PieceCount(curve, {100, 0, 0, 0.01f}, 1), 2);     // about 200 long
    EXPECT_EQ(CurveFlattener::PieceCount(curve, {100, 0, 0, 0.01f}, 2), 4);     // twice as large on screen
    EXPECT_EQ(CurveFlattener::PieceCount(VectorGeometry::MakeLine({0, 0}, {1000, 0}), {1, 0.1f, 0.1f, 0.01f}, 1), 1);
    EXPECT_EQ(CurveFlattener::PieceCount({{0, 0}, {1e30f, 0}, {0, 1e30f}, {1, 1}}, {1, 0.1f, 0.1f, 0}, 1), 1000);

    // Flattened points stay within the deviation of the curve.
    Contour c{VectorGeometry::BezierSegmentsToPath({curve}), false};
    Polyline line;
    CurveFlattener::Flatten(c, {0, 0.1f, 0, 0.001f}, 1, line);
    for (size_t i = 0; i + 1 < line.points.size(); ++i) {
        const Vector2 mid = (line.points[i] + line.points[i + 1]) * 0.5f;
        float best = 1e9f;
        for (int k = 0; k <= 2000; ++k) best = std::min(best, Vector2::Distance(mid, VectorGeometry::Eval(curve, k / 2000.0f)));
        EXPECT_LE(best, 0.1f);
    }
    EXPECT_EQ(line.corner.front(), 1);
    EXPECT_EQ(line.corner.back(), 1);
    EXPECT_EQ(line.corner[1], 0);
}

TEST(FillTessellatorTest, FillRulesHolesAndSelfCrossings) {
    struct Case {
        const char* body;
        double area;
    } cases[] = {
        {R"(<path d="M20 20H120V120H20Z"/>)", 10000},
        // An L-shaped (concave) outline: the ear clipper's route.
        {R"(<path d="M20 20H120V60H60V120H20Z"/>)", 4000 + 2400},
        // A pentagram: nonzero fills the centre, even-odd leaves it out.
        {R"(<path d="M100 10L158.8 190.9L4.9 79.1H195.1L41.2 190.9Z"/>)", 11225},
        {R"(<path fill-rule="evenodd" d="M100 10L158.8 190.9L4.9 79.1H195.1L41.2 190.9Z"/>)", 11225 - 3469},
        // A bow tie crossing itself.
        {R"(<path d="M20 20L120 120V20L20 120Z"/>)", 5000},
        // Holes: even-odd always, nonzero only when the inner outline runs the other way.
        {R"(<path fill-rule="evenodd" d="M20 20H120V120H20Z M50 50H90V90H50Z"/>)", 10000 - 1600},
        {R"(<path d="M20 20H120V120H20Z M50 50H90V90H50Z"/>)", 10000},
        {R"(<path d="M20 20H120V120H20Z M50 50V90H90V50Z"/>)", 10000 - 1600},
        {R"(<circle cx="100" cy="100" r="50"/>)", kPi * 2500},
    };
    for (const Case& c : cases) EXPECT_NEAR(PaintedArea(c.body), c.area, c.area * 0.004 + 2) << c.body;

    // All three routes agree on one concave outline.
    const std::vector<Vector2> l{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
    std::vector<Vector2> v1, v2;
    std::vector<uint32_t> i1, i2;
    EXPECT_TRUE(FillTessellator::IsSimple(l));
    ASSERT_TRUE(FillTessellator::EarClip(l, v1, i1));
    ASSERT_TRUE(FillTessellator::TessellateGlu({l}, FillRule::NonZero, v2, i2));
    EXPECT_NEAR(TriangleArea(v1, i1), 64, 1e-4);
    EXPECT_NEAR(TriangleArea(v2, i2), 64, 1e-4);
    EXPECT_FALSE(FillTessellator::IsSimple({{0, 0}, {10, 10}, {10, 0}, {0, 10}}));
}

TEST(StrokeTessellatorTest, EndsJoinsAndDashesCoverTheRightArea) {
    struct Case {
        const char* body;
        double area;
    } cases[] = {
        {R"(<path d="M50 100H150" stroke="#000" stroke-width="10" fill="none"/>)", 1000},
        {R"(<path d="M50 100H150" stroke="#000" stroke-width="10" stroke-linecap="square" fill="none"/>)", 1100},
        {R"(<path d="M50 100H150" stroke="#000" stroke-width="10" stroke-linecap="round" fill="none"/>)", 1000 + kPi * 25},
        // A right angle: two 100 × 10 arms sharing the 5 × 5 inner corner, plus the outer corner.
        {R"(<path d="M50 50H150V150" stroke="#000" stroke-width="10" fill="none"/>)", 2000 - 25 + 25},
        {R"(<path d="M50 50H150V150" stroke="#000" stroke-width="10" stroke-linejoin="bevel" fill="none"/>)", 2000 - 25 + 12.5},
        {R"(<path d="M50 50H150V150" stroke="#000" stroke-width="10" stroke-linejoin="round" fill="none"/>)", 2000 - 25 + kPi * 25 / 4},
        // A sharp turn beyond the miter limit falls back to a bevel.
        {R"(<path d="M50 100L150 100L50 110" stroke="#000" stroke-width="10" stroke-miterlimit="2" fill="none"/>)", -1},
        // Dashes of 10 every 20 along 100: five of them; the offset shifts the pattern.
        {R"(<path d="M50 100H150" stroke="#000" stroke-width="10" stroke-dasharray="10 10" fill="none"/>)", 500},
        {R"(<path d="M50 100H150" stroke="#000" stroke-width="10" stroke-dasharray="10 10" stroke-dashoffset="5" fill="none"/>)", 500},
        {R"(<path d="M50 100H150" stroke="#000" stroke-width="10" stroke-dasharray="30 100000" fill="none"/>)", 300},
        // The same across a path of many pieces: dashes that cross its points, dashes that end
        // exactly on them, and a long dash ending inside a piece.
        {R"(<path d="M50 100H70H90H110H130H150" stroke="#000" stroke-width="10" stroke-dasharray="15 5" fill="none"/>)", 750},
        {R"(<path d="M50 100H70H90H110H130H150" stroke="#000" stroke-width="10" stroke-dasharray="20 20" fill="none"/>)", 600},
        {R"(<path d="M50 100H70H90H110H130H150" stroke="#000" stroke-width="10" stroke-dasharray="73 100000" fill="none"/>)", 730},
        {R"(<path d="M50 100H70H90H110H130H150" stroke="#000" stroke-width="10" stroke-dasharray="0 20" stroke-linecap="round" fill="none"/>)", 6 * kPi * 25},
        // Zero-length dashes show only their caps: round dots of radius 5, six of them.
        {R"(<path d="M50 100H150" stroke="#000" stroke-width="10" stroke-dasharray="0 20" stroke-linecap="round" fill="none"/>)", 6 * kPi * 25},
        {R"(<path d="M100 100L100 100" stroke="#000" stroke-width="20" stroke-linecap="square" fill="none"/>)", 400},
        {R"(<path d="M100 100L100 100" stroke="#000" stroke-width="20" fill="none"/>)", 0},
        // A closed square outline joins at its start too.
        {R"(<rect x="50" y="50" width="100" height="100" stroke="#000" stroke-width="10" fill="none"/>)", 110 * 110 - 90 * 90},
    };
    for (const Case& c : cases) {
        // The triangles and the outline polygons paint the same pixels.
        const Texture tri = Painted(c.body, false), outline = Painted(c.body, true);
        int worst = 0;
        for (size_t i = 0; i < size_t(tri.width()) * size_t(tri.height()); ++i)
            worst = std::max(worst, std::abs(int(tri.data()[i].a) - int(outline.data()[i].a)));
        EXPECT_LE(worst, 3) << c.body;
        for (const Texture* t : {&tri, &outline}) {
            const double a = AlphaSum(*t);
            if (c.area < 0) {
                // Bevelled: far less than the miter's spike reaching about 100 units back.
                EXPECT_LT(a, 2100) << c.body;
                continue;
            }
            EXPECT_NEAR(a, c.area, c.area * 0.005 + 2) << c.body;
        }
    }
}

TEST(StrokeTessellatorTest, APatternTooFineForItsPathStaysBounded) {
    // Half a million dashes would be asked for; past the cap the rest of the line is solid, and
    // the work stays linear (it once copied the arrays once per dash).
    VectorScene scene = SvgParser::ImportSVG(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
        <path d="M0 50H1000000" stroke="#000" stroke-width="4" stroke-dasharray="1 1" stroke-linecap="round"/></svg>)svg");
    std::vector<Geometry> geoms = VectorTessellator::TessellateScene(scene, TessellationOptions{4, 0.5f, 0.1f, 0.01f});
    ASSERT_EQ(geoms.size(), 1u);
    EXPECT_LT(geoms[0].indices.size() / 3, size_t(20001 * 16));
    EXPECT_GT(geoms[0].indices.size() / 3, size_t(20000));
}

TEST(VectorSpriteBuilderTest, PivotFlipAndRenderingToATexture) {
    VectorScene scene = SvgParser::ImportSVG(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300"><rect x="100" y="100" width="200" height="100" fill="#f00"/></svg>)svg");
    std::vector<Geometry> geoms = VectorTessellator::TessellateScene(scene, kFine);
    ASSERT_EQ(geoms.size(), 1u);
    auto origin = VectorSpriteBuilder::BuildSprite(geoms, 100, VectorAlignment::SVGOrigin, {}, 64, true);
    EXPECT_EQ(origin->bounds(), Rect(1, -2, 2, 1));  // y flipped, 100 scene units per world unit
    EXPECT_EQ(origin->rect(), Rect(0, 0, 200, 100));
    auto centred = VectorSpriteBuilder::BuildSprite(geoms, 100, VectorAlignment::Center, {}, 64, true);
    EXPECT_EQ(centred->bounds(), Rect(-1, -0.5f, 2, 1));
    auto custom = VectorSpriteBuilder::BuildSprite(geoms, 100, VectorAlignment::Custom, {0, 1}, 64, false);
    EXPECT_EQ(custom->bounds(), Rect(0, -1, 2, 1));
    EXPECT_FALSE(VectorSpriteBuilder::BuildSprite(std::vector<Geometry>{}, 100, VectorAlignment::Center, {}, 64, true));

    // The sprite's bounds fill the texture; without antialiasing pixels are in or out.
    auto tex = VectorSpriteBuilder::RenderSpriteToTexture(*origin, 20, 10, 1, false);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->GetPixel(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(tex->GetPixel(19, 9), Color32(255, 0, 0, 255));
    EXPECT_FALSE(VectorSpriteBuilder::RenderSpriteToTexture(*origin, 0, 10, 1, false));

    // Into the corner of a larger texture already drawn on: the same pixels there, over a
    // cleared box, and the rest left as it was.
    const Color32 old(0, 0, 255, 255);
    Texture reused(30, 16);
    reused.Fill(old);
    ASSERT_TRUE(VectorSpriteBuilder::RenderSpriteInto(reused, *origin, 20, 10, 1));
    int differ = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 30; ++x) differ += reused.GetPixel(x, y) != (x < 20 && y < 10 ? tex->GetPixel(x, y) : old);
    EXPECT_EQ(differ, 0);
    EXPECT_FALSE(VectorSpriteBuilder::RenderSpriteInto(reused, *origin, 31, 10, 1));

    // Edge expansion copies colour into transparent neighbours with alpha 0.
    VectorScene dot = SvgParser::ImportSVG(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect x="2" y="2" width="6" height="6" fill="#0f0"/><rect width="10" height="10" fill="none" stroke="#000" stroke-width="0.01"/></svg>)svg");
    auto s = VectorSpriteBuilder::BuildSprite(VectorTessellator::TessellateScene(dot, kFine), 1,
                                              VectorAlignment::SVGOrigin, {}, 64, true);
    auto expanded = VectorSpriteBuilder::RenderSpriteToTexture(*s, 10, 10, 4, true);
    EXPECT_EQ(expanded->GetPixel(5, 5), Color32(0, 255, 0, 255));
    EXPECT_EQ(expanded->GetPixel(1, 5), Color32(0, 255, 0, 0));
    // Reused, the box is cleared where the shape leaves it bare.
    ASSERT_TRUE(VectorSpriteBuilder::RenderSpriteInto(reused, *s, 10, 10, 4));
    EXPECT_EQ(reused.GetPixel(5, 5), Color32(0, 255, 0, 255));
    EXPECT_EQ(reused.GetPixel(1, 5).a, 0);
    EXPECT_EQ(reused.GetPixel(25, 5), old);
}
