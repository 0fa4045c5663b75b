// The fill stage: brush stamps growing ring by ring, hand fill kept inside the region's mask and
// counted once per pixel, the next-fill button at 90 %, and the auto fill's pace along its path.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_stage_info.h"
#include "game/texture_filler.h"
#include "game/tests/play_fixture.h"

namespace {
int DiscPixels(int r) {
    int n = 0;
    for (int x = -r; x <= r; ++x)
        for (int y = -r; y <= r; ++y) n += x * x + y * y <= r * r;
    return n;
}
const Color32 kMarker(1, 2, 3, 4);

// Brings the level to region 0's painting, pencil settled at the path's start.
void StartPainting(PlayScene& play, int candidate = 0) {
    play.Load(PlayScene::kPlaySvg);
    play.TraceAllStrokes();
    ASSERT_TRUE(play.InChoosing());
    play.PickColor(candidate);
    ASSERT_TRUE(play.InPainting());
}
}  // namespace

TEST(FillStage, AStampStartsAtSeventyPercentAndGrowsOnePixelPerStepPaintingOnlyItsNewRing) {
    auto tex = std::make_shared<Texture>(100, 100);
    auto mask = std::make_shared<const PixelFlags>(100 * 100, 1);
    auto painted = std::make_shared<PixelFlags>(100 * 100, 0);
    GameStageInfo stage;
    stage.fillPixelTotalCount = 1e9f;
    // Brush diameter 40: radius 20, first disc R(14 + 50 × 0.02) = 15.
    TextureFiller stamp(FillType::手动涂色, tex, {1, 0, 0, 1}, 20, 50, {50, 50}, painted, mask);
    EXPECT_FLOAT_EQ(stamp.radiusNow, 14);
    EXPECT_FALSE(stamp.UpdateTexture(true, stage, 0.02f, nullptr));
    EXPECT_FLOAT_EQ(stage.fillPixelAmount, float(DiscPixels(15)));
    for (int step = 1; step <= 5; ++step) {
        // Mark what is painted so far: a later call must leave it alone.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if ((*painted)[size_t(x + y * 100)]) tex->SetPixel(x, y, kMarker);
        bool full = stamp.UpdateTexture(false, stage, 0.02f, nullptr);
        EXPECT_EQ(full, step == 5) << step;
        EXPECT_FLOAT_EQ(stage.fillPixelAmount, float(DiscPixels(15 + step))) << step;
        int ring = 0, repainted = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                int d2 = (x - 50) * (x - 50) + (y - 50) * (y - 50);
                bool inRing = d2 <= (15 + step) * (15 + step) && d2 > (14 + step) * (14 + step);
                Color32 c = tex->GetPixel(x, y);
                if (inRing) ring += c == Color32(255, 0, 0, 255);
                else if (d2 <= (14 + step) * (14 + step)) repainted += !(c == kMarker);
            }
        EXPECT_EQ(ring, DiscPixels(15 + step) - DiscPixels(14 + step)) << step;
        EXPECT_EQ(repainted, 0) << step;
    }
}

TEST(FillStage, StampsAreClippedToTheTextureAndInAutoFillIgnoreTheMask) {
    auto tex = std::make_shared<Texture>(40, 30);
    auto mask = std::make_shared<const PixelFlags>(40 * 30, 0);  // nothing inside the region
    GameStageInfo stage;
    TextureFiller corner(FillType::自动涂色, tex, {0, 0, 1, 1}, 10, 50, {0, 0}, nullptr, mask);
    bool full = corner.UpdateTexture(true, stage, 0.02f, nullptr);
    while (!full) full = corner.UpdateTexture(false, stage, 0.02f, nullptr);
    EXPECT_EQ(tex->GetPixel(0, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(tex->GetPixel(10, 0), Color32(0, 0, 255, 255));
    EXPECT_FLOAT_EQ(stage.fillPixelAmount, 0);  // auto fill counts nothing
}

TEST(FillStage, BrushRadiusIsHalfTheDiameterRoundedHalfToEven) {
    PlayScene play;
    ASSERT_NO_FATAL_FAILURE(StartPainting(play));
    play.MovePointer({500, 500});
    play.Frame();
    play.Press();
    play.StepsUntil([&] { return play.pencil->pressed; });
    struct Case {
        float diameter;
        int radius;
    } cases[] = {{40, 20}, {25, 12}, {27, 14}, {60, 30}, {41, 20}};
    float x = 500;
    for (const Case& c : cases) {
        play.zone->fillStrokeWidth = c.diameter;
        auto& stamps = play.states->drawingFillState->textureFillers;
        size_t before = stamps.size();
        x += 4;
        play.MovePointer({x, 500});
        play.StepsUntil([&] { return stamps.size() > before; }, 10);
        ASSERT_GT(stamps.size(), 0u);
        EXPECT_EQ(stamps.back().radius, c.radius) << c.diameter;
    }
}

TEST(FillStage, HandFillStaysInsideTheMaskCountsEachPixelOnceAndOffersNextAtNinetyPercent) {
    PlayScene play;
    ASSERT_NO_FATAL_FAILURE(StartPainting(play, 1));
    GameStateDrawingFill& fill = *play.states->drawingFillState;
    const Color32 colour(play.pencil->GetColor());
    const Vector2 base{500, 500};
    play.MovePointer(base);
    play.Frame();
    play.Press();
    ASSERT_GT(play.Stage().fillPixelTotalCount, 10000);

    // Rub back and forth over the square and well past its sides (it is 120 pixels wide),
    // twice over: the second pass paints nothing new where the first one did.
    bool buttonSeen = false;
    for (int pass = 0; pass < 2 && !buttonSeen; ++pass)
        for (int row = -8; row <= 8 && !buttonSeen; ++row)
            for (int i = 0; i <= 40; ++i) {
                float t = float(row % 2 == 0 ? i : 40 - i) / 40.0f;
                play.MovePointer({base.x - 100 + 200 * t, base.y + 10.0f * float(row)});
                play.Frame();
                bool reached = play.Stage().FillPercent() >= 0.9f;
                ASSERT_EQ(play.panel->IsNextFillButtonShowing(), reached) << play.Stage().FillPercent();
                if (reached) {
                    buttonSeen = true;
                    break;
                }
            }
    ASSERT_TRUE(buttonSeen);

    const Texture& tex = *fill.drawTexture;
    const auto& mask = *play.zone->fillPixelArray;
    const auto& painted = *fill.pixels;
    int paintedPixels = 0, flagged = 0, outside = 0;
    for (int y = 0; y < tex.height(); ++y)
        for (int x = 0; x < tex.width(); ++x) {
            size_t i = size_t(x) + size_t(y) * size_t(tex.width());
            bool isPainted = tex.data()[i] == colour;
            paintedPixels += isPainted;
            flagged += painted[i] != 0;
            outside += isPainted && !mask[i];
        }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(flagged, paintedPixels);
    EXPECT_GT(paintedPixels, 12000);

    // The mask is the red square (scene 140..260 × 290..410) where the texture shows it: 100
    // pixels per world unit, centred on the world origin, rows from the bottom up.
    Vector3 zoneAt = play.zone->transform()->position();
    const float left = 100 * zoneAt.x + 140 + float(tex.width() / 2), right = left + 120;
    const float top = 100 * zoneAt.y - 290 + float(tex.height() / 2), bottom = top - 120;
    int maskPixels = 0, strayMask = 0;
    for (int y = 0; y < tex.height(); ++y)
        for (int x = 0; x < tex.width(); ++x) {
            if (!mask[size_t(x) + size_t(y) * size_t(tex.width())]) continue;
            ++maskPixels;
            strayMask += float(x) < left - 2 || float(x) > right + 2 || float(y) < bottom - 2 || float(y) > top + 2;
        }
    EXPECT_EQ(strayMask, 0);
    EXPECT_NEAR(maskPixels, 120 * 120, 250);
    EXPECT_FLOAT_EQ(play.Stage().fillPixelTotalCount, float(maskPixels));
    EXPECT_FLOAT_EQ(play.Stage().fillPixelAmount, float(flagged));

    // The button stays while the stamps go on growing; pressing it ends the region.
    play.Release();
    play.Steps(10);
    EXPECT_TRUE(play.panel->IsNextFillButtonShowing());
    play.panel->OnClickNextFillButton();
    EXPECT_TRUE(play.InChoosing());
    EXPECT_EQ(play.Stage().FillStageIndex(), 1);
}

TEST(FillStage, AutoFillTakesOnePathPointPerStepOrTheDebugSpeed) {
    struct Case {
        RunMode mode;
        int testDrawSpeed;
        size_t perStep;
    } cases[] = {{RunMode::Release, 4, 1}, {RunMode::Debug, 4, 4}, {RunMode::Debug, 3, 3}};
    for (const Case& c : cases) {
        PlaySettings settings;
        settings.fillType = FillType::自动涂色;
        settings.runMode = c.mode;
        settings.testDrawSpeed = c.testDrawSpeed;
        PlayScene play(settings);
        ASSERT_NO_FATAL_FAILURE(StartPainting(play));
        auto& path = play.states->drawingFillState->tempDrawPath;
        ASSERT_EQ(path.size(), 11u);  // a 200-unit path: every 20 units and its end

        play.Steps(5);
        EXPECT_EQ(path.size(), 11u);  // nothing without the finger
        play.Press();
        play.StepsUntil([&] { return path.size() < 11; }, 20);
        size_t left = 11 - c.perStep;
        EXPECT_EQ(path.size(), left);
        while (left > c.perStep) {
            play.Frame();
            left -= c.perStep;
            EXPECT_EQ(path.size(), left);
        }
        play.Frame();
        EXPECT_TRUE(path.empty());
        // The path's end finishes the region, always perfect.
        EXPECT_TRUE(play.InChoosing());
        EXPECT_EQ(play.Stage().FillStageIndex(), 1);
        EXPECT_EQ(play.textEffect->perfectCount, play.textEffect->playCount);
    }
}
