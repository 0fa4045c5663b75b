#include <gtest/gtest.h>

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
