/*
 * Checks the colour helpers by value: candidate colours derived from a region's own, hex text in
 * both directions, and a rotating colour source. The candidates' order depends on the shared
 * random generator and the rotation on a shared counter, so the tests set that state before
 * drawing from it.
 */
#include <gtest/gtest.h>

#include "game/color_utils.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace {
// Alpha is not compared; the 1e-3 tolerance covers expected values rounded to three decimals.
void ExpectColor(Color got, Color want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-3) << what;
    EXPECT_NEAR(got.g, want.g, 1e-3) << what;
    EXPECT_NEAR(got.b, want.b, 1e-3) << what;
}
}  // namespace

TEST(ColorUtils, AdjacentColoursTurnTheHueFiftyDegreesEachWay) {
    struct Case {
        const char* name;
        Color in, a, b;
    } cases[] = {
        {"red", {1, 0, 0}, {1, 0.139f, 0.856f}, {1, 0.810f, 0}},
        {"azure", {0, 0.5f, 1}, {0, 1, 0.667f}, {0.333f, 0, 1}},
        {"green", {0, 1, 0}, {0.833f, 1, 0}, {0, 1, 0.833f}},
        {"dark grey", {0.2f, 0.2f, 0.2f}, {0.5f, 0.569f, 0.512f}, {0.8f, 0.781f, 0.689f}},
    };
    // Azure has hue 210, so its neighbours are hues 160 (0, 1, 0.667) and 260 (0.333, 0, 1).
    for (const auto& c : cases) {
        for (uint32_t seed = 0; seed < 6; ++seed) {
            Random::InitState(seed);
            auto out = ColorUtils::GetAdjacentColors(c.in);
            ASSERT_EQ(out.size(), 3u);
            // The region's own colour sits somewhere; A always comes before B.
            int own = -1;
            for (int i = 0; i < 3; ++i)
                if (std::abs(out[size_t(i)].r - c.in.r) < 1e-4 && std::abs(out[size_t(i)].g - c.in.g) < 1e-4 &&
                    std::abs(out[size_t(i)].b - c.in.b) < 1e-4)
                    own = i;
            ASSERT_GE(own, 0) << c.name;
            std::vector<Color> others;
            // Skipping the own colour keeps the other two in output order, so swapped neighbours
            // fail under any of the seeds.
            for (int i = 0; i < 3; ++i)
                if (i != own) others.push_back(out[size_t(i)]);
            ExpectColor(others[0], c.a, c.name);
            ExpectColor(others[1], c.b, c.name);
        }
    }
}

TEST(ColorUtils, HexConversions) {
    ExpectColor(ColorUtils::HexToColor("ff8000"), {1, 128 / 255.0f, 0}, "lower case");
    ExpectColor(ColorUtils::HexToColor("FF8000zz"), {1, 128 / 255.0f, 0}, "ignores the rest");
    EXPECT_FLOAT_EQ(ColorUtils::HexToColor("123456").a, 1.0f);
    EXPECT_THROW(ColorUtils::HexToColor("#FF8000"), std::invalid_argument);
    EXPECT_THROW(ColorUtils::HexToColor("FF80"), std::invalid_argument);
    // Writing gives eight digits, alpha last, whereas reading stops after six and sets alpha to 1.
    EXPECT_EQ(ColorUtils::ColorToHex(Color32(255, 128, 0, 255)), "FF8000FF");
}

TEST(ColorUtils, GetColorCyclesThroughFour) {
    // The counter outlives a call, so without this reset the first colour would depend on earlier
    // draws.
    ColorUtils::colorState = 0;
    Color seen[5];
    for (auto& c : seen) c = ColorUtils::GetColor();
    EXPECT_EQ(seen[0], Color(0, 1, 1, 1));
    EXPECT_EQ(seen[3], Color(1, 1, 1, 1));
    EXPECT_EQ(seen[4], seen[0]);
}
