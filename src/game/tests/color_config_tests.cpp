// Candidate colours from the picture's row of the svg table, as a level load reads them.
#include <gtest/gtest.h>

#include "data/global_excel_data.h"
#include "game/color_utils.h"
#include "game/tests/play_fixture.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace {
constexpr int kSvg = 990002;

}  // namespace

TEST(ColorConfig, AGroupPerRegionAndComputedColoursWhereGroupsRunOut) {
    SetSvgFillColors(kSvg, "ff0000&00FF00&0000ff&FFFFFF");  // one group, two regions
    LogCapture log;
    {
        PlaySettings settings;
        settings.svgId = kSvg;
        PlayScene play(settings);
        play.Load(PlayScene::kPlaySvg);
        ASSERT_EQ(play.zone->fillColors.size(), 2u);
        const std::vector<Color> four = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
        EXPECT_EQ(play.zone->fillColors[0], four);
        // Region 1 has no group: its own colour among three computed ones, and one error line.
        const auto& computed = play.zone->fillColors[1];
        ASSERT_EQ(computed.size(), 3u);
        const Color own{0x30 / 255.0f, 0x50 / 255.0f, 0xd0 / 255.0f, 1};  // the blue square
        int found = 0;
        for (const Color& c : computed) found += (std::abs(c.r - own.r) + std::abs(c.g - own.g) + std::abs(c.b - own.b)) < 1e-3f;
        EXPECT_EQ(found, 1);
        EXPECT_EQ(log.Count("填充色配置错误，svg id:990002"), 1);

        // The panel offers every configured candidate.
        play.TraceAllStrokes();
        EXPECT_EQ(play.panel->buttonColors, four);
    }
    ClearSvgConfig();
}

TEST(ColorConfig, BrokenEntriesFallBackToComputedColoursWithOneErrorEach) {
    struct Case {
        const char* text;
        size_t count0;  // candidates of region 0
        int errors;     // error lines for regions 0 and 1 together
    } cases[] = {
        {"#FF0000&00FF00;0000FF", 3, 1},  // "#" makes the first pair not hex
        {"FF00&00FF00;0000FF", 3, 1},     // short entry
        {"FF0000&&00FF00;0000FF", 3, 1},  // empty entry
        {";0000FF", 3, 1},                // empty group
        {"FF0000;", 1, 1},                // empty group for region 1
        {"FF0000x;0000FFzz", 1, 0},       // characters after the sixth are ignored
    };
    for (const Case& c : cases) {
        SetSvgFillColors(kSvg, c.text);
        LogCapture log;
        Random::InitState(7);
        auto region0 = ColorUtils::GetFillSelectColors(kSvg, 0, {0.2f, 0.4f, 0.6f, 1});
        auto region1 = ColorUtils::GetFillSelectColors(kSvg, 1, {0.2f, 0.4f, 0.6f, 1});
        EXPECT_EQ(region0.size(), c.count0) << c.text;
        EXPECT_FALSE(region1.empty()) << c.text;
        EXPECT_EQ(log.Count("填充色配置错误，svg id:990002"), c.errors) << c.text;
    }
    // A picture without a row gets computed colours and no error line.
    ClearSvgConfig();
    LogCapture log;
    EXPECT_EQ(ColorUtils::GetFillSelectColors(kSvg, 0, {1, 0, 0, 1}).size(), 3u);
    EXPECT_EQ(log.Count("填充色配置错误"), 0);
}
