// The fill textures of the drawing zone: their size, the hand fill's pixel mask, the fill path's
// points and the region's final sprite.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/tests/play_fixture.h"

namespace {
// 800 × 600 scene units: region 0 the left half, region 1 the right half, one stroke. Region
// 0's fill path is 50 units long, region 1's 40 ("ts" runs from its last element up).
constexpr const char* kBoardSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="600" viewBox="0 0 800 600">
  <g id="ts">
    <path d="M 500 100 L 540 100" fill="none" stroke="#eeeeee" stroke-width="10"/>
    <path d="M 100 300 L 150 300" fill="none" stroke="#eeeeee" stroke-width="10"/>
  </g>
  <g id="pt">
    <path d="M 400 0 L 800 0 L 800 600 L 400 600 Z" fill="#20a060"/>
    <path d="M 0 0 L 400 0 L 400 600 L 0 600 Z" fill="#f0c020"/>
    <path d="M 50 50 L 350 50" fill="none" stroke="#000000" stroke-width="6"/>
  </g>
</svg>)";

int Marked(const std::vector<uint8_t>& mask) { return int(std::count(mask.begin(), mask.end(), uint8_t(1))); }
}  // namespace

TEST(DrawingZoneFillTexture, TexturesArePictureSizedWithPaddingAndTheMaskCountsEveryMaskPixel) {
    PlayScene play;
    play.Load(kBoardSvg);
    DrawingZone& zone = *play.zone;
    ASSERT_TRUE(zone.fillGrayTexture);
    EXPECT_EQ(zone.fillGrayTexture->width(), 1000);
    EXPECT_EQ(zone.fillGrayTexture->height(), 800);

    play.Stage().drawStage = play.Stage().strokeShapesCount;
    zone.SetFillPreviewSprite(0);
    EXPECT_EQ(zone.drawFillTexture->width(), 1000);
    EXPECT_EQ(zone.drawFillTexture->height(), 800);
    EXPECT_NE(zone.drawFillTexture, zone.fillGrayTexture);  // a copy, painted in place later
    EXPECT_EQ(zone.drawFillTexture->GetPixel(500, 400), zone.fillGrayTexture->GetPixel(500, 400));
    const float total = play.Stage().fillPixelTotalCount;
    EXPECT_NEAR(total, 400 * 600, 1300);
    EXPECT_EQ(float(Marked(*zone.fillPixelArray)), total);

    // Over a texture too small for the region, pixels that fall outside are not marked but
    // still count.
    zone.drawFillTexture = std::make_shared<Texture>(1000, 100);
    zone.SetHandFillTextureData();
    EXPECT_EQ(zone.fillPixelArray->size(), 1000u * 100u);
    EXPECT_FLOAT_EQ(play.Stage().fillPixelTotalCount, total);
    EXPECT_LT(Marked(*zone.fillPixelArray), int(total) / 4);
}

TEST(DrawingZoneFillTexture, ARegionsTexturesComeBackCleanWhenTheirTurnComesAgain) {
    PlayScene play;
    play.Load(kBoardSvg);
    DrawingZone& zone = *play.zone;
    play.Stage().drawStage = play.Stage().strokeShapesCount;
    zone.SetFillPreviewSprite(0);
    const std::shared_ptr<Texture> first = zone.drawFillTexture;
    auto held = zone.fillPixelArray;  // as a fill still running holds it
    const auto leftMask = *held;

    // Painted as the rubbing paints: a published box, and a pixel not yet published.
    const Color32 red(255, 0, 0, 255);
    Color32* px = first->MutableData({100, 100, 50, 40});
    for (int y = 100; y < 140; ++y)
        for (int x = 100; x < 150; ++x) px[size_t(y) * 1000 + size_t(x)] = red;
    first->Apply();
    first->SetPixel(900, 700, red);

    zone.SetFillPreviewSprite(1);
    EXPECT_NE(zone.drawFillTexture, first);
    EXPECT_EQ(*held, leftMask) << "a mask somebody holds is not rewritten";
    EXPECT_NEAR(play.Stage().fillPixelTotalCount, 400 * 600, 1300);
    EXPECT_EQ(float(Marked(*zone.fillPixelArray)), play.Stage().fillPixelTotalCount);
    const float rightCount = play.Stage().fillPixelTotalCount;
    const auto rightMask = *zone.fillPixelArray;
    EXPECT_NE(rightMask, leftMask);
    held.reset();

    // The first texture and mask come back (for the right region, say).
    zone.SetFillPreviewSprite(1);
    ASSERT_EQ(zone.drawFillTexture, first);
    const Texture& gray = *zone.fillGrayTexture;
    int differ = 0;
    for (int i = 0; i < gray.width() * gray.height(); ++i) differ += first->data()[i] != gray.data()[i];
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(play.Stage().fillPixelTotalCount, rightCount);
    EXPECT_EQ(*zone.fillPixelArray, rightMask) << "the reused mask holds this region only";

    // A gray texture written meanwhile is copied again whole.
    zone.fillGrayTexture->SetPixel(10, 10, red);
    zone.SetFillPreviewSprite(1);
    EXPECT_EQ(zone.drawFillTexture->GetPixel(10, 10), red);
}

TEST(DrawingZoneFillTexture, AutoFillSetsTheMaskSpriteOnly) {
    PlaySettings settings;
    settings.fillType = FillType::自动涂色;
    PlayScene play(settings);
    play.Load(kBoardSvg);
    play.Stage().drawStage = play.Stage().strokeShapesCount;
    auto before = play.zone->fillPixelArray;
    const auto contentBefore = *before;
    play.zone->SetFillPreviewSprite(0);
    EXPECT_NE(play.zone->fillDrawMask->sprite, nullptr);
    EXPECT_EQ(play.zone->fillPixelArray, before);
    EXPECT_EQ(*play.zone->fillPixelArray, contentBefore);
    EXPECT_FLOAT_EQ(play.Stage().fillPixelTotalCount, 0);
}

TEST(DrawingZoneFillTexture, FillPathPointsEveryTwentyUnitsAndTheEnd) {
    PlayScene play;
    play.Load(kBoardSvg);
    struct Case {
        int region;
        std::vector<float> along;  // scene units from the path's start
        float y;                   // the path's scene y
        float x0;
    } cases[] = {{0, {0, 20, 40, 50}, 300, 100}, {1, {0, 20, 40}, 100, 500}};
    for (const Case& c : cases) {
        play.Stage().drawStage = play.Stage().strokeShapesCount + c.region;
        auto points = play.zone->GetFillPathPosList();
        ASSERT_EQ(points.size(), c.along.size()) << c.region;
        for (size_t i = 0; i < points.size(); ++i) {
            // World positions of the pencil's frame: the zone's, at 100 scene units per unit.
            EXPECT_NEAR(points[i].x, (c.x0 + c.along[i]) / 100, 1e-3) << c.region << " " << i;
            EXPECT_NEAR(points[i].y, -c.y / 100, 1e-3) << c.region << " " << i;
        }
    }
}

TEST(DrawingZoneFillTexture, TheFinalSpriteReplacesThePaintedTexture) {
    PlayScene play;
    play.Load(kBoardSvg);
    play.TraceAllStrokes();
    ASSERT_TRUE(play.InChoosing());
    play.PickColor(0);
    play.MovePointer({400, 400});
    play.Frame();  // the pointer is read from the next frame on
    play.Press();
    for (int i = 0; i < 30; ++i) {
        play.MovePointer({400 + 6.0f * float(i), 400});
        play.Frame();
    }
    ASSERT_GT(play.Stage().fillPixelAmount, 0);
    const Color chosen = play.pencil->GetColor();
    play.panel->OnClickNextFillButton();

    DrawingZone& zone = *play.zone;
    ASSERT_NE(zone.drawFillSprites[0]->sprite, nullptr);
    EXPECT_EQ(play.control->selectColors.front(), chosen);
    // The next region's preview has been made meanwhile; the texture the region ended with is
    // cleared first: check the clearing itself on the next region.
    zone.SetFinalFillSprite(1, {0, 0, 1, 1});
    ASSERT_NE(zone.drawFillSprites[1]->sprite, nullptr);
    const Texture& tex = *zone.drawFillTexture;
    EXPECT_EQ(tex.width(), 1000);
    int opaque = 0;
    for (int i = 0; i < tex.width() * tex.height(); ++i) opaque += tex.data()[i].a != 0;
    EXPECT_EQ(opaque, 0);
    EXPECT_EQ(zone.fillDrawSprite->sprite->texture(), zone.drawFillTexture);
}
