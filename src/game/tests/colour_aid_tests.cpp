// The colour-blind aid in play: the symbols on the candidate buttons and in the region follow the
// switch at once, the buttons wear their colours, and a level whose configured candidates look
// alike to a colour-vision deficiency says so in one line at load.
#include <gtest/gtest.h>

#include <set>

#include "data/global_excel_data.h"
#include "drawing/colour_aid.h"
#include "drawing/region_symbol.h"
#include "game/tests/play_fixture.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"

namespace {
constexpr int kSvg = 990003;

struct AidOff {
    ~AidOff() { ColourAid::SetShownForThisRun(std::nullopt); }
};


Transform* Button(PlayScene& play, int i) { return play.panel->selectColorRoot->transform()->GetChild(i)->Find("Button"); }
Image* Symbol(PlayScene& play, int i) {
    Transform* t = Button(play, i)->Find("Symbol");
    return t && t->gameObject()->activeInHierarchy() ? t->gameObject()->GetComponent<Image>() : nullptr;
}
bool RegionSymbolShown(PlayScene& play) {
    SpriteRenderer* r = RegionSymbol::Find(*play.zone);
    return r && r->enabled() && r->gameObject()->activeInHierarchy();
}
}  // namespace

TEST(ColourAid, SymbolsFollowTheSwitchAtOnceOnTheButtonsAndInTheRegion) {
    AidOff restore;
    // Red, a dark green and blue for region 0 (the red square), which is the first candidate.
    SetSvgFillColors(kSvg, "e03030&2e7d32&3050d0;3050d0&ffd84d");
    {
        PlaySettings settings;
        settings.svgId = kSvg;
        PlayScene play(settings);
        ColourAid::SetShownForThisRun(false);
        play.Load(PlayScene::kPlaySvg);
        play.TraceAllStrokes();
        ASSERT_TRUE(play.InChoosing());
        const auto& candidates = play.panel->buttonColors;
        ASSERT_EQ(candidates.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            // Each button wears its candidate's colour.
            EXPECT_EQ(Button(play, i)->gameObject()->GetComponent<Graphic>()->color, candidates[size_t(i)]) << i;
            EXPECT_EQ(Symbol(play, i), nullptr) << i;
        }
        EXPECT_FALSE(RegionSymbolShown(play));

        ColourAid::SetShownForThisRun(true);
        play.Frame();
        const auto expected = ColourVision::AssignSymbols(candidates);
        std::set<const Sprite*> sprites;
        for (int i = 0; i < 3; ++i) {
            Image* s = Symbol(play, i);
            ASSERT_NE(s, nullptr) << i;
            EXPECT_EQ(s->sprite, ColourAid::SymbolSprite(expected[size_t(i)], 100)) << i;
            sprites.insert(s->sprite.get());
        }
        EXPECT_EQ(sprites.size(), 3u);
        ASSERT_TRUE(RegionSymbolShown(play));
        SpriteRenderer* mark = RegionSymbol::Find(*play.zone);
        EXPECT_EQ(mark->sprite, ColourAid::SymbolSprite(expected[0], 96));  // the region's own colour: red
        EXPECT_NEAR(mark->color.a, RegionSymbol::kAlpha, 1e-6);
        // Inside the red square (scene 140..260 × 290..410, y down).
        Vector3 at = mark->transform()->localPosition();
        EXPECT_GT(at.x, 1.4f);
        EXPECT_LT(at.x, 2.6f);
        EXPECT_LT(at.y, -2.9f);
        EXPECT_GT(at.y, -4.1f);

        ColourAid::SetShownForThisRun(false);
        play.Frame();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Symbol(play, i), nullptr) << i;
        EXPECT_FALSE(RegionSymbolShown(play));

        // Choosing a colour takes the mark away with the buttons.
        ColourAid::SetShownForThisRun(true);
        play.Frame();
        ASSERT_TRUE(RegionSymbolShown(play));
        play.PickColor(1);
        EXPECT_FALSE(RegionSymbolShown(play));
    }
    ClearSvgConfig();
}

TEST(ColourAid, ALevelWithConfusableCandidatesLogsOneLinePerRegion) {
    // Region 0: leaf green and orange (alike to deutan vision); region 1: black and white.
    SetSvgFillColors(kSvg, "a8d65c&ff9f43&3050d0;000000&ffffff");
    {
        LogCapture log;
        PlaySettings settings;
        settings.svgId = kSvg;
        settings.runMode = RunMode::Debug;  // a Release run logs errors only
        PlayScene play(settings);
        play.Load(PlayScene::kPlaySvg);
        EXPECT_EQ(log.Count("Colour check: "), 1);
        EXPECT_TRUE(log.Contains(LogType::Warning, "Colour check: picture 990003 region 1: candidates #A8D65C and #FF9F43 "
                                                   "look alike to deutan vision"));
    }
    // Computed candidates (no row for the picture) are the game's own: not checked.
    ClearSvgConfig();
    {
        LogCapture log;
        PlaySettings settings;
        settings.svgId = kSvg;
        settings.runMode = RunMode::Debug;
        PlayScene play(settings);
        play.Load(PlayScene::kPlaySvg);
        EXPECT_EQ(log.Count("Colour check: "), 0);
    }
}
