// The colour-blind aid's arithmetic: CIEDE2000 against published reference pairs, the dichromat
// simulation, the palette check on pairs known to be confused (and ones that are not), and the
// symbols each candidate set gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "drawing/colour_aid.h"
#include "drawing/colour_vision.h"
#include "platform/core/random.h"
#include "platform/render/sprite.h"

namespace {
// Splits 0xRRGGBB by shifting and masking, so bits above the lower 24 are ignored, then divides by
// 255 to reach 0 to 1; alpha is 1. 0xff9f43 becomes 255/255 = 1, 159/255 ≈ 0.624 and 67/255 ≈
// 0.263.
Color Rgb(unsigned hex) {
    return {float((hex >> 16) & 255) / 255.0f, float((hex >> 8) & 255) / 255.0f, float(hex & 255) / 255.0f, 1};
}
// Reduces the clash list to the deficiencies it names. The set drops repeats and the order of the
// clashes, so a row can state which viewers are affected without knowing how many pairs clash.
std::set<Deficiency> Failing(const std::vector<Color>& palette) {
    std::set<Deficiency> out;
    for (const PaletteClash& c : ColourVision::CheckPalette(palette)) out.insert(c.deficiency);
    return out;
}
}  // namespace

TEST(ColourVision, DeltaE2000MatchesTheReferencePairs) {
    // Pairs of the CIEDE2000 test data of Sharma, Wu & Dalal (2005).
    struct Case {
        Lab x, y;
        float expected;
    } cases[] = {
        {{50, 2.6772f, -79.7751f}, {50, 0, -82.7485f}, 2.0425f},
        {{50, 3.1571f, -77.2803f}, {50, 0, -82.7485f}, 2.8615f},
        {{50, 2.5f, 0}, {73, 25, -18}, 27.1492f},
        {{60.2574f, -34.0099f, 36.2677f}, {60.4626f, -34.1751f, 39.4387f}, 1.2644f},
    };
    for (const Case& c : cases) {
        // The tolerance of 0.002 leaves room for float arithmetic. The swapped call that follows
        // holds the formula to being symmetric: which colour comes first must not change the
        // distance.
        EXPECT_NEAR(ColourVision::DeltaE2000(c.x, c.y), c.expected, 2e-3) << c.expected;
        EXPECT_NEAR(ColourVision::DeltaE2000(c.y, c.x), c.expected, 2e-3) << c.expected;
    }
    // Equal colours must give 0. A NaN would fail here too, since it compares equal to nothing.
    EXPECT_FLOAT_EQ(ColourVision::DeltaE2000({40, 10, 10}, {40, 10, 10}), 0);
}

TEST(ColourVision, SimulationKeepsGreysAndDarkensRedForProtans) {
    for (Deficiency d : ColourVision::kDeficiencies) {
        // Black, middle grey and white have equal channels, and each simulation must return them
        // within 0.01 a channel, about 2.5 steps of 255. A larger shift would tint the neutral
        // colours.
        for (unsigned grey : {0x000000u, 0x808080u, 0xffffffu}) {
            Color s = ColourVision::Simulate(Rgb(grey), d);
            Color g = Rgb(grey);
            EXPECT_NEAR(s.r, g.r, 0.01f) << ColourVision::Name(d);
            EXPECT_NEAR(s.g, g.g, 0.01f) << ColourVision::Name(d);
            EXPECT_NEAR(s.b, g.b, 0.01f) << ColourVision::Name(d);
        }
    }
    // Long-wave cones missing: pure red loses most of its lightness; to the others it stays bright.
    float protanL = ColourVision::ToLab(ColourVision::Simulate(Rgb(0xff0000), Deficiency::Protan)).L;
    float deutanL = ColourVision::ToLab(ColourVision::Simulate(Rgb(0xff0000), Deficiency::Deutan)).L;
    EXPECT_LT(protanL, 45);
    // The margin is in units of L, where white is 100, so a simulation that treated both
    // deficiencies alike would fail even if both reds came out dark.
    EXPECT_GT(deutanL, protanL + 5);
    EXPECT_NEAR(ColourVision::ToLab(Rgb(0xffffff)).L, 100, 0.01);
}

TEST(ColourVision, PaletteCheckFlagsPairsThatLookAlikeOnlyToTheDeficientViewer) {
    struct Case {
        const char* what;
        std::vector<unsigned> palette;
        std::set<Deficiency> failing;
    } cases[] = {
        {"black and white", {0x000000, 0xffffff}, {}},
        {"a red and a green of one lightness", {0xb5452d, 0x6e7d2c}, {Deficiency::Deutan}},
        {"two greens (shipped)", {0xa8d65c, 0x6cc24a}, {Deficiency::Protan}},
        {"leaf green and orange (shipped)", {0xa8d65c, 0xff9f43}, {Deficiency::Deutan}},
        {"violet and blue (shipped)", {0x9b5de5, 0x3f8ef5}, {Deficiency::Deutan}},
        {"pink and red (shipped)", {0xe0457b, 0xef4b4b}, {Deficiency::Tritan}},
        {"red, yellow and blue", {0xe03030, 0xf5d000, 0x3050d0}, {}},
        {"one colour twice is alike to everyone: not counted", {0x3050d0, 0x3050d0}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Color> palette;
        for (unsigned h : c.palette) palette.push_back(Rgb(h));
        // Whole sets are compared, so an extra deficiency fails a row just as a missing one does;
        // the rows with an empty set guard against false alarms.
        EXPECT_EQ(Failing(palette), c.failing) << c.what;
    }
    // Black stands between the two confusable colours, so the clash has to report positions in the
    // palette, 0 and 2, rather than a pair of neighbours.
    auto clashes = ColourVision::CheckPalette({Rgb(0xa8d65c), Rgb(0x000000), Rgb(0xff9f43)});
    ASSERT_EQ(clashes.size(), 1u);
    EXPECT_EQ(clashes[0].first, 0);
    EXPECT_EQ(clashes[0].second, 2);
    EXPECT_LT(clashes[0].deltaE, ColourVision::kConfusableDeltaE);
    // A clash holds positions, so Describe is given the same palette in the same order to print
    // the colours.
    EXPECT_EQ(ColourVision::Describe("picture 7 region 2", {Rgb(0xa8d65c), Rgb(0x000000), Rgb(0xff9f43)}, clashes),
              "picture 7 region 2: candidates #A8D65C and #FF9F43 look alike to deutan vision (ΔE00 3.7)");
    EXPECT_EQ(ColourVision::Describe("x", {}, {}), "");
}

TEST(ColourSymbols, EachCandidateGetsItsOwnSymbolWhateverTheButtonsOrder) {
    // Family symbols: the same kind of colour wears the same symbol from picture to picture.
    EXPECT_EQ(ColourVision::FamilySymbol(Rgb(0xe03030)), ColourSymbol::Circle);
    EXPECT_EQ(ColourVision::FamilySymbol(Rgb(0xff9f43)), ColourSymbol::Triangle);
    EXPECT_EQ(ColourVision::FamilySymbol(Rgb(0xffd84d)), ColourSymbol::Star);
    EXPECT_EQ(ColourVision::FamilySymbol(Rgb(0x6cc24a)), ColourSymbol::Square);
    EXPECT_EQ(ColourVision::FamilySymbol(Rgb(0x3050d0)), ColourSymbol::Diamond);
    EXPECT_EQ(ColourVision::FamilySymbol(Rgb(0x9b5de5)), ColourSymbol::Cross);
    EXPECT_EQ(ColourVision::FamilySymbol(Rgb(0x808080)), ColourSymbol::Heart);

    const std::vector<Color> mixed = {Rgb(0xe03030), Rgb(0x3050d0), Rgb(0xf5d000)};
    // The three colours belong to different families, so each keeps its family symbol, returned at
    // the index of its colour.
    EXPECT_EQ(ColourVision::AssignSymbols(mixed),
              (std::vector<ColourSymbol>{ColourSymbol::Circle, ColourSymbol::Diamond, ColourSymbol::Star}));

    // A fixed seed makes the 300 sets the same on each run, so the round number printed by a
    // failure is enough to find its set again.
    Random::InitState(17);
    for (int round = 0; round < 300; ++round) {
        // Up to five candidates, often of one family (five reds, say).
        std::vector<Color> set;
        // Gives 1 to 5 while value() stays below 1: 0.5 gives 1 + int(2.5) = 3.
        int n = 1 + int(Random::value() * 5);
        float hue = Random::value();
        for (int i = 0; i < n; ++i) {
            // Odd rounds keep h within 0.03 of a shared start, so the reds crowd together; even
            // rounds draw each h afresh.
            float h = round % 2 ? hue + 0.03f * Random::value() : Random::value();
            // Subtracting the floor wraps h past 1, so 1.01 becomes 0.01 and red 0.505 instead of
            // leaving the range 0.5 to 1. Braces evaluate from left to right, which fixes the
            // order of the random draws.
            set.push_back({0.5f + 0.5f * (h - std::floor(h)), Random::value(), Random::value() * 0.3f, 1});
        }
        auto symbols = ColourVision::AssignSymbols(set);
        ASSERT_EQ(symbols.size(), set.size());
        // A set drops duplicates, so equal sizes prove that no two candidates share a symbol.
        EXPECT_EQ(std::set<ColourSymbol>(symbols.begin(), symbols.end()).size(), set.size()) << round;
        // The same set in another order: each colour keeps its symbol.
        std::vector<size_t> order(set.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
        std::vector<Color> reversed;
        for (size_t i : order) reversed.push_back(set[i]);
        auto again = ColourVision::AssignSymbols(reversed);
        // reversed[i] was taken from set[order[i]], so its symbol is compared with the one at that
        // index. For three colours order is 2, 1, 0.
        for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(again[i], symbols[order[i]]) << round;
        EXPECT_EQ(ColourVision::AssignSymbols(set), symbols);
    }
}

TEST(ColourSymbols, EverySymbolIsDrawnAsAVectorSprite) {
    // The loop needs Heart to be the last enumerator and the values to run from 0 without gaps; a
    // symbol added after Heart would not be checked.
    for (int s = 0; s <= int(ColourSymbol::Heart); ++s) {
        auto sprite = ColourAid::SymbolSprite(ColourSymbol(s), 96);
        ASSERT_NE(sprite, nullptr) << ColourVision::Name(ColourSymbol(s));
        // About one unit across (96 SVG pixels per unit), centred on its pivot.
        Rect b = sprite->bounds();
        EXPECT_GT(b.width, 0.6f) << ColourVision::Name(ColourSymbol(s));
        EXPECT_LT(b.width, 1.0f) << ColourVision::Name(ColourSymbol(s));
        EXPECT_NEAR(b.center().x, 0, 0.08f) << ColourVision::Name(ColourSymbol(s));
        EXPECT_NEAR(b.center().y, 0, 0.08f) << ColourVision::Name(ColourSymbol(s));
    }
}
