#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/software_rasterizer.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace {
Mesh Quad(float x0, float y0, float x1, float y1, Color32 c) {
    Mesh m;
    m.vertices = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    m.colors.assign(4, c);
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}
int Alpha(const Texture& t, int x, int y) { return t.GetPixel(x, y).a; }
}  // namespace

TEST(SoftwareRasterizerTest, CoverageIsTheExactAreaInsideEachPixel) {
    Texture t(8, 8);
    // x from 2.25 to 5.5, y from 1 to 3: columns 2 (75 %), 3-4 (full), 5 (50 %).
    SoftwareRasterizer::DrawMesh(t, Quad(2.25f, 1, 5.5f, 3, Color32(0, 0, 0, 255)), Affine2D{});
    EXPECT_EQ(Alpha(t, 1, 1), 0);
    EXPECT_NEAR(Alpha(t, 2, 1), 191, 1);
    EXPECT_EQ(Alpha(t, 3, 2), 255);
    EXPECT_EQ(Alpha(t, 4, 1), 255);  // the diagonal shared by both triangles leaves no seam
    EXPECT_NEAR(Alpha(t, 5, 1), 128, 1);
    EXPECT_EQ(Alpha(t, 3, 3), 0);
    EXPECT_EQ(Alpha(t, 3, 0), 0);
}

TEST(SoftwareRasterizerTest, OverlapsWithinOneLayerBlendOnceButLayersBlendEach) {
    const Color32 half(255, 0, 0, 128);
    Mesh m = Quad(0, 0, 4, 4, half);
    Mesh second = Quad(2, 0, 6, 4, half);
    m.Append(second);
    Texture oneLayer(8, 4);
    Mesh merged = m;
    merged.layers = {{0, uint32_t(merged.indices.size()), false}};
    SoftwareRasterizer::DrawMesh(oneLayer, merged, Affine2D{});
    EXPECT_EQ(Alpha(oneLayer, 3, 1), 128);  // overlap painted once
    Texture twoLayers(8, 4);
    SoftwareRasterizer::DrawMesh(twoLayers, m, Affine2D{});
    EXPECT_NEAR(Alpha(twoLayers, 3, 1), 192, 1);  // 0.5 over 0.5
    EXPECT_EQ(Alpha(twoLayers, 1, 1), 128);
}

TEST(SoftwareRasterizerTest, TransformClippingFringeAndMask) {
    // A y-down picture: pixel row = 4 - y; the quad hangs far outside the target on three sides.
    Texture t(4, 4);
    Affine2D flip{1, 0, 0, 0, -1, 4};
    Mesh m = Quad(-100, -100, 2, 2, Color32(0, 255, 0, 255));
    m.layers = {{0, 6, false}};
    Mesh fringe = Quad(0, 0, 4, 4, Color32(255, 0, 0, 255));
    m.Append(fringe);
    m.layers.back().fringe = true;  // skipped: this rasterizer antialiases by itself
    SoftwareRasterizer::DrawMesh(t, m, flip);
    EXPECT_EQ(t.GetPixel(0, 3), Color32(0, 255, 0, 255));  // top-left pixel row 3
    EXPECT_EQ(Alpha(t, 1, 2), 255);
    EXPECT_EQ(Alpha(t, 2, 2), 0);
    EXPECT_EQ(Alpha(t, 0, 1), 0);

    Texture mask(4, 4);
    mask.SetPixel(0, 3, Color32(0, 0, 0, 255));
    Texture masked(4, 4);
    RasterParams p;
    p.mask = &mask;
    SoftwareRasterizer::DrawMesh(masked, m, flip, nullptr, p);
    EXPECT_EQ(Alpha(masked, 0, 3), 255);
    EXPECT_EQ(Alpha(masked, 1, 3), 0);
}

TEST(SoftwareRasterizerTest, WithoutAntialiasingHalfCoveredPixelsArePainted) {
    Texture t(8, 2);
    RasterParams p;
    p.antialias = false;
    SoftwareRasterizer::DrawMesh(t, Quad(1.4f, 0, 5.6f, 2, Color32(0, 0, 0, 255)), Affine2D{}, nullptr, p);
    EXPECT_EQ(Alpha(t, 0, 0), 0);
    EXPECT_EQ(Alpha(t, 1, 0), 255);  // 60 % covered
    EXPECT_EQ(Alpha(t, 5, 0), 255);  // 60 % covered
    EXPECT_EQ(Alpha(t, 6, 0), 0);
}

TEST(SoftwareRasterizerTest, TextureSpritesSampleTheirTexture) {
    auto tex = std::make_shared<Texture>(2, 2);
    tex->filterMode = FilterMode::Point;
    tex->SetPixel(0, 0, Color32(255, 0, 0, 255));
    tex->SetPixel(1, 0, Color32(0, 255, 0, 255));
    tex->SetPixel(0, 1, Color32(0, 0, 255, 255));
    tex->SetPixel(1, 1, Color32(255, 255, 255, 255));
    auto sprite = Sprite::Create(tex, Rect(0, 0, 2, 2), Vector2(0.5f, 0.5f), 1);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->bounds(), Rect(-1, -1, 2, 2));
    Texture target(4, 4);
    // Two target pixels per texel, pivot at the target's centre.
    SoftwareRasterizer::DrawSprite(target, *sprite, Affine2D{2, 0, 2, 0, 2, 2});
    EXPECT_EQ(target.GetPixel(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(target.GetPixel(3, 0), Color32(0, 255, 0, 255));
    EXPECT_EQ(target.GetPixel(0, 3), Color32(0, 0, 255, 255));
    EXPECT_EQ(target.GetPixel(3, 3), Color32(255, 255, 255, 255));
}

TEST(SoftwareRasterizerTest, BadMeshesAreRefusedWithoutTouchingMemory) {
    Texture t(4, 4);
    Mesh m = Quad(0, 0, 4, 4, Color32(0, 0, 0, 255));
    m.indices.push_back(99);
    m.indices.push_back(0);
    m.indices.push_back(1);
    SoftwareRasterizer::DrawMesh(t, m, Affine2D{});
    EXPECT_EQ(Alpha(t, 1, 1), 0);
    Mesh nan = Quad(0, 0, NAN, 4, Color32(0, 0, 0, 255));
    SoftwareRasterizer::DrawMesh(t, nan, Affine2D{});
    Mesh huge = Quad(-1e30f, -1e30f, 1e30f, 1e30f, Color32(0, 0, 0, 255));
    SoftwareRasterizer::DrawMesh(t, huge, Affine2D{});
    EXPECT_EQ(Alpha(t, 2, 2), 255);
    Texture far(4, 4);  // wholly outside, far enough to overflow an int
    SoftwareRasterizer::DrawMesh(far, Quad(2.4e37f, 1, 3e37f, 3, Color32(0, 0, 0, 255)), Affine2D{});
    SoftwareRasterizer::DrawMesh(far, Quad(1, -3e37f, 3, -2.4e37f, Color32(0, 0, 0, 255)), Affine2D{});
    for (const Color32& c : far.GetPixels32()) EXPECT_EQ(c.a, 0);
}

namespace {
PathOutline Outline(std::initializer_list<std::vector<Vector2>> contours) {
    PathOutline o;
    for (const auto& c : contours) {
        o.points.insert(o.points.end(), c.begin(), c.end());
        o.CloseContour();
    }
    return o;
}
std::vector<Vector2> Box(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
double AlphaSum(const Texture& t) {
    double s = 0;
    for (const Color32& c : t.GetPixels32()) s += c.a / 255.0;
    return s;
}
}  // namespace

TEST(SoftwareRasterizerTest, OutlinesCoverTheExactAreaUnderEitherRule) {
    struct Case {
        const char* what;
        PathOutline outline;
        bool evenOdd;
        double area;  // of the part inside the 16 x 16 target
    } cases[] = {
        {"fractional box", Outline({Box(2.25f, 1.5f, 9.75f, 7.125f)}), false, 7.5 * 5.625},
        {"box twice, nonzero", Outline({Box(2, 2, 10, 10), Box(2, 2, 10, 10)}), false, 64},
        {"box twice, even-odd", Outline({Box(2, 2, 10, 10), Box(2, 2, 10, 10)}), true, 0},
        {"hole by winding back", Outline({Box(1, 1, 15, 15), {{4, 4}, {4, 12}, {12, 12}, {12, 4}}}), false, 196 - 64},
        {"hole by even-odd", Outline({Box(1, 1, 15, 15), Box(4, 4, 12, 12)}), true, 196 - 64},
        {"clipped on every side", Outline({Box(-30.5f, -7.25f, 40, 100)}), false, 256},
        {"far left, still covering", Outline({{{-1e6f, 3}, {8.5f, 3}, {8.5f, 5}, {-1e6f, 5}}}), false, 17},
        {"triangle", Outline({{{1, 1}, {13, 1}, {1, 13}}}), false, 72},
    };
    for (const Case& c : cases) {
        Texture t(16, 16);
        SoftwareRasterizer::FillOutline(t, c.outline, Affine2D{}, c.evenOdd, Color(0, 0, 0, 1));
        EXPECT_NEAR(AlphaSum(t), c.area, 0.02 * std::max(1.0, c.area / 16)) << c.what;
    }
    // Pixel by pixel: a box edge at x = 2.25 leaves 75 % of column 2, one at y = 7.125 12.5 %.
    Texture t(16, 16);
    SoftwareRasterizer::FillOutline(t, cases[0].outline, Affine2D{}, false, Color(0, 0, 0, 1));
    EXPECT_NEAR(Alpha(t, 2, 4), 191, 1);
    EXPECT_EQ(Alpha(t, 5, 4), 255);
    EXPECT_NEAR(Alpha(t, 5, 7), 32, 1);
    EXPECT_NEAR(Alpha(t, 5, 1), 128, 1);
    EXPECT_EQ(Alpha(t, 11, 4), 0);
}

TEST(SoftwareRasterizerTest, CircleAreaAndTranslucentBlendOfOneLayer) {
    // A 400-gon of radius 100 through a transform: the area within 0.1 % of its polygon's.
    std::vector<Vector2> circle;
    for (int i = 0; i < 400; ++i) {
        const float a = float(i) * 6.2831853f / 400;
        circle.push_back({std::cos(a), std::sin(a)});
    }
    PathOutline o = Outline({circle});
    Texture t(256, 256);
    SoftwareRasterizer::FillOutline(t, o, Affine2D{100, 0, 128.3f, 0, 100, 127.6f}, false, Color(0, 0, 0, 1));
    const double polygon = 0.5 * 400 * 100.0 * 100.0 * std::sin(6.2831853 / 400);
    EXPECT_NEAR(AlphaSum(t), polygon, polygon * 1e-3);
    // Half-transparent red over opaque white: one blend per pixel however many contours overlap.
    Texture w(8, 8);
    w.Fill(Color32(255, 255, 255, 255));
    SoftwareRasterizer::FillOutline(w, Outline({Box(0, 0, 8, 8), Box(0, 0, 8, 8)}), Affine2D{}, false,
                                    Color(1, 0, 0, 0.5f));
    EXPECT_EQ(w.GetPixel(3, 3), Color32(255, 128, 128, 255));
}

// A clip box changes only its own pixels, and those exactly as an unclipped draw would: shapes
// reaching across every side of it, an outline under the even-odd rule, a textured quad.
TEST(SoftwareRasterizerTest, ClipBoxPaintsItsPixelsAsTheWholeDrawDoes) {
    auto tex = std::make_shared<Texture>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Color32(uint8_t(60 * x), uint8_t(60 * y), 90, 200));
    auto sprite = Sprite::Create(tex, Rect(0, 0, 4, 4), Vector2(0.5f, 0.5f), 1);
    ASSERT_TRUE(sprite);
    const Affine2D spin{0.8f, -0.6f, 8.3f, 0.6f, 0.8f, 7.1f};  // rotated: every edge antialiased
    const PathOutline ring = Outline({Box(1.3f, 0.6f, 14.2f, 13.7f), Box(4.5f, 4.1f, 9.8f, 10.6f)});
    auto draw = [&](Texture& t, const RasterParams& p) {
        SoftwareRasterizer::DrawMesh(t, Quad(-3.7f, 2.2f, 20, 9.4f, Color32(200, 10, 10, 180)), spin, nullptr, p);
        SoftwareRasterizer::FillOutline(t, ring, Affine2D{}, true, Color(0.1f, 0.7f, 0.2f, 0.6f), p);
        SoftwareRasterizer::DrawSprite(t, *sprite, Affine2D{2.5f, 0, 6.2f, 0, 2.5f, 9.7f}, p);
    };
    Texture whole(16, 16), clipped(16, 16);
    whole.Fill(Color32(255, 255, 255, 255));
    clipped.Fill(Color32(255, 255, 255, 255));
    draw(whole, {});
    RasterParams p;
    p.clip = PixelRect{3, 5, 7, 6};
    draw(clipped, p);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 3 && x < 10 && y >= 5 && y < 11;
            EXPECT_EQ(clipped.GetPixel(x, y), inside ? whole.GetPixel(x, y) : Color32(255, 255, 255, 255)) << x << "," << y;
        }
}

// A triangulated layer is drawn from its outline (shared edges cancel): a fan over a polygon,
// one triangle of it given the other way round, paints what the polygon itself does.
TEST(SoftwareRasterizerTest, TriangulatedLayerPaintsAsItsOutline) {
    std::vector<Vector2> ring;
    for (int k = 0; k < 10; ++k) {
        const float a = float(k) * 0.6283185f, r = k % 2 ? 5.3f : 7.1f;
        ring.push_back({8.2f + r * std::cos(a), 8.4f + r * std::sin(a)});
    }
    Mesh fan;
    fan.vertices = ring;
    fan.vertices.push_back({8.2f, 8.4f});  // centre, index 10
    fan.colors.assign(fan.vertices.size(), Color32(20, 40, 200, 255));
    for (uint32_t k = 0; k < 10; ++k) {
        const uint32_t a = k, b = (k + 1) % 10;
        if (k == 3) fan.indices.insert(fan.indices.end(), {10, b, a});  // turned the other way
        else fan.indices.insert(fan.indices.end(), {10, a, b});
    }
    Texture fromMesh(17, 17), fromOutline(17, 17);
    SoftwareRasterizer::DrawMesh(fromMesh, fan, Affine2D{});
    SoftwareRasterizer::FillOutline(fromOutline, Outline({ring}), Affine2D{}, false, Color(Color32(20, 40, 200, 255)));
    int most = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 17; ++x) most = std::max(most, std::abs(Alpha(fromMesh, x, y) - Alpha(fromOutline, x, y)));
    EXPECT_LE(most, 1);
    EXPECT_EQ(Alpha(fromMesh, 8, 8), 255);
}

// A batch paints band by band what its layers paint drawn one after the other: shapes crossing
// the bands' borders and the target's sides, both fill rules, translucent layers, a NaN point, a
// mesh, opaque rectangles that hide everything under them where they cover a band whole and
// the clear of the columns they cover where they span its rows only (a translucent one hides
// nothing). Within a level of rounding where an edge is cut at a band's border.
TEST(SoftwareRasterizerTest, ABatchPaintsBandByBandWhatItsLayersPaintOneByOne) {
    std::vector<Vector2> star, wheel;
    for (int i = 0; i < 5; ++i) {
        const float a = float(i) * 2.5132741f;  // 4π/5: a pentagram, its middle even-odd empty
        star.push_back({40 + 30 * std::cos(a), 50 + 33 * std::sin(a)});
    }
    for (int i = 0; i < 90; ++i) {
        const float a = float(i) * 6.2831853f / 90;
        wheel.push_back({12 + 25 * std::cos(a), 70 + 41 * std::sin(a)});  // past the left and top
    }
    std::vector<Vector2> broken = Box(44, 20, 66, 33);
    broken.insert(broken.begin() + 2, {NAN, 25});
    struct Layer {
        PathOutline outline;
        bool evenOdd;
        Color color;
    };
    const std::vector<Layer> layers = {
        {Outline({Box(3, -5, 66.5f, 120)}), false, Color(0.9f, 0.95f, 0.8f, 1)},  // hides the clear of columns 3..65
        {Outline({star}), true, Color(0.8f, 0.1f, 0.2f, 1)},
        {Outline({wheel}), false, Color(0.1f, 0.3f, 0.9f, 0.55f)},
        {Outline({Box(0, -2, 70, 33)}), false, Color(0.2f, 0.2f, 0.2f, 0.5f)},  // translucent: hides nothing
        {Outline({Box(-1, 31.5f, 71, 96)}), false, Color(1, 1, 1, 1)},        // hides band 32..63 and 64..95 whole
        {Outline({star, Box(10, 60.3f, 30, 90)}), false, Color(0.1f, 0.6f, 0.3f, 0.8f)},
        {Outline({broken}), false, Color(0.5f, 0.2f, 0.7f, 1)},
    };
    const Mesh quad = Quad(5, 2, 60, 99, Color32(250, 180, 20, 120));
    auto oneByOne = [&](Texture& t, const RasterParams& p) {
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                if (!p.clip || (x >= p.clip->x && x < p.clip->xMax() && y >= p.clip->y && y < p.clip->yMax())) t.SetPixel(x, y, Color32(10, 20, 30, 255));
        for (size_t i = 0; i < layers.size(); ++i) {
            SoftwareRasterizer::FillOutline(t, layers[i].outline, Affine2D{}, layers[i].evenOdd, layers[i].color, p);
            if (i == 2) SoftwareRasterizer::DrawMesh(t, quad, Affine2D{}, nullptr, p);
        }
    };
    LayerBatch batch;
    for (size_t i = 0; i < layers.size(); ++i) {
        batch.AddOutline(layers[i].outline, Affine2D{}, layers[i].evenOdd, layers[i].color);
        if (i == 2) batch.AddMesh(quad, nullptr, Affine2D{});
    }
    for (const std::optional<PixelRect>& clip : {std::optional<PixelRect>{}, std::optional<PixelRect>(PixelRect{7, 20, 50, 61})}) {
        RasterParams p;
        p.clip = clip;
        Texture expected(70, 101), banded(70, 101);
        expected.Fill(Color32(0, 0, 0, 0));
        banded.Fill(Color32(0, 0, 0, 0));
        oneByOne(expected, p);
        SoftwareRasterizer::DrawBatch(banded, batch, Color32(10, 20, 30, 255), p);
        int worst = 0;
        for (int y = 0; y < 101; ++y)
            for (int x = 0; x < 70; ++x) {
                const Color32 a = expected.GetPixel(x, y), b = banded.GetPixel(x, y);
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            }
        EXPECT_LE(worst, 1) << (clip ? "clipped" : "whole");
    }
}

// A bilinear texture drawn over a quad of its own extent, shrunk (as a picture-sized fill texture
// is on screen) and grown (its border pixels then sample outside it, clamped): every pixel shows
// what sampling the texture at the pixel's centre gives, partly transparent texels and a mask
// included.
TEST(SoftwareRasterizerTest, AScaledTextureShowsItsSampleAtEveryPixel) {
    Texture tex(70, 45);
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 70; ++x)
            tex.SetPixel(x, y, Color32(uint8_t(3 * x), uint8_t(5 * y), uint8_t((x * y) % 251), uint8_t(x < 20 ? 255 : 40 + 4 * y)));
    for (const auto& [w, h] : {std::pair{30, 20}, std::pair{100, 64}}) {
        Texture mask(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) mask.SetPixel(x, y, Color32(0, 0, 0, uint8_t(x == 7 ? 0 : 255 - 3 * (y % 64))));
        for (const Texture* m : {static_cast<const Texture*>(nullptr), static_cast<const Texture*>(&mask)}) {
            Texture target(w, h);
            RasterParams p;
            p.mask = m;
            SoftwareRasterizer::DrawTexturedQuad(target, tex, Rect(0, 0, float(w), float(h)), Affine2D{}, p);
            int worst = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    Color s = tex.Sample((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h));
                    if (m) s.a *= float(m->GetPixel(x, y).a) / 255;
                    const Color32 want = s.a > 0 ? Color32(s) : Color32(0, 0, 0, 0);
                    const Color32 got = target.GetPixel(x, y);
                    worst = std::max(worst, std::abs(want.a - got.a));
                    if (want.a > 8)
                        worst = std::max({worst, std::abs(want.r - got.r), std::abs(want.g - got.g), std::abs(want.b - got.b)});
                }
            EXPECT_LE(worst, 2) << w << "x" << h << (m ? " masked" : " plain");
        }
    }
}
