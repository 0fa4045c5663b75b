/*
 * Pins down the edge behaviour of the core helpers: rounding of colour channels, half-open
 * rectangles, transform order, random ranges, log filtering and placeholder filling. Each test
 * stands by itself, but the random generator and the log filter are shared by the process. The
 * tests that use them therefore set the state they need first.
 */
#include <gtest/gtest.h>

#include "platform/core/affine2d.h"
#include "platform/core/color.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/rect.h"
#include "platform/core/string_format.h"

// Both 1.5/255 and 2.5/255 become 2, which tells halves-to-even from halves-up, where the second
// would be 3.
TEST(Color, ToBytesClampsAndRoundsHalvesToEven) {
    struct Case {
        float in;
        int out;
    } cases[] = {{-0.2f, 0}, {0.0f, 0}, {1.5f / 255, 2}, {2.5f / 255, 2}, {0.5f, 128},
                 {127.5f / 255, 128}, {1.0f, 255}, {3.0f, 255}};
    for (auto c : cases) EXPECT_EQ(ColorChannelToByte(c.in), c.out) << c.in;
    Color32 c32 = Color(1, 0, 0.5f, 2);
    EXPECT_EQ(c32, Color32(255, 0, 128, 255));
    Color back = Color32(255, 0, 51, 0);
    EXPECT_FLOAT_EQ(back.b, 0.2f);
    EXPECT_FLOAT_EQ(back.a, 0.0f);
}

TEST(Rect, Helpers) {
    Rect r = Rect::MinMaxRect(-1, 2, 3, 6);
    EXPECT_EQ(r.width, 4);
    EXPECT_EQ(r.center(), Vector2(1, 4));
    EXPECT_EQ(r.max(), Vector2(3, 6));
    EXPECT_TRUE(r.Contains({-1, 2}));
    EXPECT_FALSE(r.Contains({3, 6}));
}

TEST(Affine2D, ComposesRightToLeftAndInverts) {
    // The right-hand factor acts first: (1, 1) scales to (2, 3), then moves to (12, 3). The other
    // order would give (22, 3).
    Affine2D t = Affine2D::Translate({10, 0}) * Affine2D::Scale({2, 3});
    EXPECT_EQ(t.MultiplyPoint({1, 1}), Vector2(12, 3));
    Vector2 p = t.Inverse().MultiplyPoint({12, 3});
    EXPECT_NEAR(p.x, 1, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);
}

TEST(Random, RangesHonourTheirEnds) {
    Random::InitState(7);
    bool sawMax = false, sawMin = false;
    // With three outcomes, 2000 draws make missing either end practically impossible.
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        float f = Random::Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        sawMax |= v == 2;
        sawMin |= v == 0;
    }
    EXPECT_TRUE(sawMax && sawMin);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // Two runs from one seed are compared instead of a fixed number, because the standard leaves
    // the distribution's algorithm to each library.
    Random::InitState(42);
    int a = Random::Range(0, 1000);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000), a);
}

TEST(Log, FilterKeepsOnlyErrorsInReleaseMode) {
    LogCapture cap;
    Debug::SetFilterLogType(LogType::Error);
    Debug::Log("hidden line");
    Debug::LogWarning("hidden warning");
    Debug::LogError("shown error");
    Debug::LogException("shown exception");
    // Lowers the filter again so that the last line passes and later tests do not inherit the
    // Error setting.
    Debug::SetFilterLogType(LogType::Log);
    Debug::Log("shown line");
    EXPECT_FALSE(cap.Contains("hidden"));
    EXPECT_TRUE(cap.Contains(LogType::Error, "shown error"));
    EXPECT_TRUE(cap.Contains("shown exception"));
    EXPECT_TRUE(cap.Contains("shown line"));
}

TEST(StringFormat, FillsPlaceholdersInOrder) {
    EXPECT_EQ(FormatIndexed("事件{0}：{1}/{0}", "A", 3), "事件A：3/A");
    EXPECT_EQ(FormatIndexed("{2} stays", 1), "{2} stays");
}
