#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/svg_path_data.h"
#include "platform/vector/svg_values.h"
#include "platform/vector/vector_geometry.h"

namespace {
VectorScene Parse(const std::string& body, const std::string& root = R"svg(width="200" height="200")svg") {
    return SvgParser::ImportSVG("<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">" + body + "</svg>");
}
const VectorShape& ShapeOf(const VectorScene& s, const char* id) { return *s.nodeIds.at(id)->shapes.at(0); }
Vector2 EndOf(const Contour& c) { return c.segments.back().P0; }
void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, eps) << a << " vs " << b;
}
Color FillColor(const VectorShape& s) {
    auto f = std::dynamic_pointer_cast<SolidFill>(s.fill);
    return f ? f->color : Color(-1, -1, -1, -1);
}
}  // namespace

TEST(SvgPathDataTest, ReadsEveryCommandAbsoluteAndRelative) {
    struct Case {
        const char* d;
        size_t contours, elements;
        bool closed;
        Vector2 start, end;  // end: the last element's P0
    } cases[] = {
        {"M10 20 L30 40", 1, 2, false, {10, 20}, {30, 40}},
        {"m10 20 l5 5 h10 v-5 z", 1, 4, true, {10, 20}, {25, 20}},
        {"M0 0 H10 20 V5", 1, 4, false, {0, 0}, {20, 5}},  // implicit repeats
        {"M.5.5l1-1", 1, 2, false, {0.5f, 0.5f}, {1.5f, -0.5f}},
        {"M1e1 0 L1E1 1e1", 1, 2, false, {10, 0}, {10, 10}},
        {"M0 0 L10 0 L10 10 L0 0 Z", 1, 3, true, {0, 0}, {10, 10}},  // return to start is the closing curve
        {"M0 0 L10 0 M20 0 L30 0", 2, 2, false, {0, 0}, {10, 0}},
        {"M0 0 L10 0 z l0 10", 2, 2, true, {0, 0}, {10, 0}},  // a drawing command after z starts anew at the start
        {"M30 40 M50 60", 0, 0, false, {}, {}},              // move-tos alone draw nothing
        {"", 0, 0, false, {}, {}},
    };
    for (const Case& c : cases) {
        SvgPathDataResult r = SvgPathData::Parse(c.d);
        EXPECT_TRUE(r.error.empty()) << c.d << ": " << r.error;
        ASSERT_EQ(r.contours.size(), c.contours) << c.d;
        if (c.contours == 0) continue;
        const Contour& k = r.contours[0];
        EXPECT_EQ(k.segments.size(), c.elements) << c.d;
        EXPECT_EQ(k.closed, c.closed) << c.d;
        ExpectNear(k.segments[0].P0, c.start);
        ExpectNear(EndOf(k), c.end);
    }
    // After "z l0 10" the second subpath starts at the first one's start.
    ExpectNear(SvgPathData::Parse("M0 0 L10 0 z l0 10").contours[1].segments[0].P0, {0, 0});
}

TEST(SvgPathDataTest, SmoothCurvesReflectAndCurvesBecomeCubics) {
    // S reflects the previous second control point about the current point.
    auto s = SvgPathData::Parse("M0 0 C0 10 10 10 10 0 S20 -10 20 0").contours[0];
    ExpectNear(s.segments[1].P1, {10, -10});
    // T reflects the previous quadratic control: (5, 10) about (10, 0) is (15, -10), elevated
    // to cubic controls two thirds of the way from each end.
    auto t = SvgPathData::Parse("M0 0 Q5 10 10 0 T20 0").contours[0];
    ExpectNear(t.segments[1].P1, Vector2(10, 0) + (Vector2(15, -10) - Vector2(10, 0)) * (2.0f / 3.0f));
    // A half circle of radius 10 above the chord (sweep 1 turns clockwise on the page).
    auto a = SvgPathData::Parse("M0 0 A10 10 0 0 1 20 0").contours[0];
    ASSERT_EQ(a.segments.size(), 3u);  // two quarter arcs and the end
    ExpectNear(a.segments[1].P0, {10, -10}, 1e-3f);
    ExpectNear(EndOf(a), {20, 0});
    EXPECT_NEAR(VectorGeometry::SegmentsLength(a.segments, false), 10 * 3.14159265f, 0.01f);
    // Radii too small for the chord are scaled up; flags may run into the numbers.
    auto b = SvgPathData::Parse("M100 100 h-25 a25 25 0 1125 25 z").contours[0];
    ExpectNear(b.segments.back().P0, {100, 125});
    auto tiny = SvgPathData::Parse("M0 0 A1 1 0 0 1 20 0").contours[0];
    EXPECT_NEAR(VectorGeometry::Bounds(tiny).height, 10, 0.01f);
}

TEST(SvgPathDataTest, ErrorsKeepWhatCameBeforeAndSayWhere) {
    struct Case {
        const char* d;
        size_t offset;
        size_t contours;
    } cases[] = {
        {"M 30 40 L 110 160 L 150#80", 23, 1},
        {"M 30 40 L 110 160 L 150", 23, 1},
        {"L 10 10", 0, 0},
        {"M 100 100 h -25 a 25 25 0 -1 0 25 -25 z", 26, 1},  // arc flags are 0 or 1
        {"M 0 0 L 1e39 0", 8, 0},                          // does not fit a float
        {"M 0 0 L nan 0", 8, 0},
    };
    for (const Case& c : cases) {
        SvgPathDataResult r = SvgPathData::Parse(c.d);
        EXPECT_FALSE(r.error.empty()) << c.d;
        // A number too large for a float is said to be out of range, not missing.
        EXPECT_EQ(r.error.find("out of range") != std::string::npos, std::string(c.d).find("1e39") != std::string::npos)
            << c.d << ": " << r.error;
        EXPECT_EQ(r.errorOffset, c.offset) << c.d;
        EXPECT_EQ(r.contours.size(), c.contours) << c.d;
    }
    SvgPathDataResult odd = SvgPathData::ParsePoints("20 40 160 180 30 150 300", true);
    EXPECT_FALSE(odd.error.empty());
    ASSERT_EQ(odd.contours.size(), 1u);
    EXPECT_EQ(odd.contours[0].segments.size(), 3u);  // the triangle, closed
}

TEST(SvgValuesTest, ColoursLengthsAndTransforms) {
    struct ColorCase {
        const char* text;
        Color expected;
    } colors[] = {
        {"#080", {0, 0x88 / 255.0f, 0, 1}},
        {"#00800080", {0, 128 / 255.0f, 0, 128 / 255.0f}},
        {"#f008", {1, 0, 0, 0x88 / 255.0f}},
        {" rgb( 0 , 128 , 0 ) ", {0, 128 / 255.0f, 0, 1}},
        {"RGB(0%, 50%, 0%)", {0, 128 / 255.0f, 0, 1}},
        {"rgba(0%, 50%, 0%, 50%)", {0, 128 / 255.0f, 0, 0.5f}},
        {"rgba(0%, 50%, 0%, 0.5)", {0, 128 / 255.0f, 0, 0.5f}},
        {"rgba(0, 127, 0, 0.5)", {0, 127 / 255.0f, 0, 0.5f}},
        {"hsl(120, 100%, 25%)", {0, 128 / 255.0f, 0, 1}},
        {"GreeN", {0, 128 / 255.0f, 0, 1}},
        {"transparent", {0, 0, 0, 0}},
    };
    for (const ColorCase& c : colors) {
        auto got = SvgValues::ParseColor(c.text);
        ASSERT_TRUE(got) << c.text;
        EXPECT_NEAR(got->r, c.expected.r, 1e-3) << c.text;
        EXPECT_NEAR(got->g, c.expected.g, 1e-3) << c.text;
        EXPECT_NEAR(got->b, c.expected.b, 1e-3) << c.text;
        EXPECT_NEAR(got->a, c.expected.a, 1e-3) << c.text;
    }
    // Numbers and percentages mixed among the channels, or a percentage alpha after number
    // channels, make no colour.
    for (const char* bad : {"#", "#aaz", "qwe13212", "rgb(1,2)", "url(#x)", "rgb(0, 50%, 0)", "rgba(0%, 127, 0, 1)",
                            "rgba(0, 127, 0, 50%)"})
        EXPECT_FALSE(SvgValues::ParseColor(bad)) << bad;

    SvgLengthContext ctx;
    ctx.viewportWidth = 200;
    ctx.viewportHeight = 100;
    ctx.fontSize = 20;
    float v = 0;
    EXPECT_TRUE(SvgValues::ParseLength("10%", SvgLengthAxis::Horizontal, ctx, v));
    EXPECT_FLOAT_EQ(v, 20);
    EXPECT_TRUE(SvgValues::ParseLength("2em", SvgLengthAxis::Other, ctx, v));
    EXPECT_FLOAT_EQ(v, 40);
    EXPECT_TRUE(SvgValues::ParseLength("1in", SvgLengthAxis::Other, ctx, v));
    EXPECT_FLOAT_EQ(v, 96);
    EXPECT_FALSE(SvgValues::ParseLength("5rem", SvgLengthAxis::Other, ctx, v));
    EXPECT_FALSE(SvgValues::ParseLength("5px x", SvgLengthAxis::Other, ctx, v));

    Affine2D m;
    ASSERT_TRUE(SvgValues::ParseTransform("translate(10 20) scale(2) rotate(90, 5, 5)", m));
    ExpectNear(m.MultiplyPoint({5, 0}), {30, 30});  // turned about (5, 5) to (10, 5), doubled, moved
    ASSERT_TRUE(SvgValues::ParseTransform(" matrix ( 1 0\t0\r1 7 8 ) skewX(45)", m));
    ExpectNear(m.MultiplyPoint({0, 10}), {17, 18});
    EXPECT_FALSE(SvgValues::ParseTransform("rotate(1, 2)", m));
    EXPECT_EQ(m, Affine2D{});
}

// Numbers take a quick way or a general one depending on their form; every form reads to the
// correctly rounded float, ends where the number ends and keeps its sign (even of zero), at
// the end of the text as well as inside it.
TEST(SvgValuesTest, NumbersReadToTheNearestFloatInEveryForm) {
    struct Case {
        const char* text;
        size_t length;  // characters read; 0: no number
    };
    const Case cases[] = {
        {"27.9", 4},  {"-1.1", 4},  {"+3", 2},      {"0007.50", 7},  {"5.", 2},      {".5", 2},
        {"-.5", 3},   {"-0", 2},    {"1e3", 3},     {"1E-2", 4},     {"2.5e+1", 6},  {"1em", 1},
        {"1e", 1},    {"1.2.3", 3}, {"-12.5,3", 5}, {"3.4e38", 6},   {".", 0},       {"-", 0},
        {"+.", 0},    {"e5", 0},    {"1e39", 0},    {"123456789012345678", 18},
        {"12345678901234.5", 16},   {"1234567890123456", 16},        {"0.000001234567891234", 20},
    };
    for (const Case& c : cases) {
        for (const std::string& text : {std::string(c.text), std::string(c.text) + " 9 9 9 9 9 9 9 9"}) {
            SvgScanner s(text);
            float v = -7;
            ASSERT_EQ(s.Number(v), c.length > 0) << text;
            if (c.length == 0) {
                EXPECT_EQ(s.Offset(), 0u) << text;
                continue;
            }
            EXPECT_EQ(s.Offset(), c.length) << text;
            const float expected = float(std::strtod(std::string(c.text, c.length).c_str(), nullptr));
            EXPECT_EQ(v, expected) << text;
            EXPECT_EQ(std::signbit(v), std::signbit(expected)) << text;
        }
    }
    // A run of numbers: white space and one comma between them; it stops before the first
    // that is not there.
    float v[4] = {};
    SvgScanner run("1,2 3 ,\t4");
    ASSERT_TRUE(run.Numbers(v, 4));
    EXPECT_EQ(std::vector<float>(v, v + 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_TRUE(run.AtEnd());
    SvgScanner broken("1,,2");
    EXPECT_FALSE(broken.Numbers(v, 2));
    EXPECT_EQ(broken.Offset(), 2u);
}

TEST(SvgParserTest, BasicShapesBecomeContours) {
    VectorScene s = Parse(R"svg(
        <rect id="r" x="20" y="20" width="160" height="100" rx="200" ry="30"/>
        <rect id="z" x="0" y="0" width="0" height="10"/>
        <circle id="c" cx="100" cy="100" r="50"/>
        <ellipse id="e" cx="100" cy="100" ry="40"/>
        <line id="l" x1="1" y1="2" x2="3" y2="4" stroke="#000"/>
        <polygon id="pg" points="0,0 10,0 10,10"/>
        <polyline id="pl" points="0 0 10 0 0 10"/>)svg");
    const VectorShape& r = ShapeOf(s, "r");
    ExpectNear(r.contours[0].segments[0].P0, {100, 20});  // rx clamped to half the width
    EXPECT_TRUE(r.contours[0].closed);
    EXPECT_TRUE(r.isConvex);
    ExpectNear(VectorGeometry::Bounds(r.contours[0]).size(), {160, 100});
    EXPECT_TRUE(s.nodeIds.at("z")->shapes.empty());  // zero width: nothing
    const VectorShape& c = ShapeOf(s, "c");
    ExpectNear(c.contours[0].segments[0].P0, {150, 100});  // dashes start at the rightmost point
    ExpectNear(c.contours[0].segments[1].P0, {100, 150});  // and run towards +y
    EXPECT_NEAR(VectorGeometry::SegmentsLength(c.contours[0].segments, true), 2 * 3.14159265f * 50, 0.1f);
    ExpectNear(VectorGeometry::Bounds(ShapeOf(s, "e").contours[0]).size(), {80, 80});  // rx follows ry
    EXPECT_FALSE(ShapeOf(s, "l").contours[0].closed);
    EXPECT_FALSE(ShapeOf(s, "l").fill);  // a line encloses nothing: never filled, even by default
    EXPECT_TRUE(ShapeOf(s, "l").stroke);
    ExpectNear(EndOf(ShapeOf(s, "l").contours[0]), {3, 4});
    EXPECT_TRUE(ShapeOf(s, "pg").contours[0].closed);
    EXPECT_TRUE(ShapeOf(s, "pg").isConvex);
    EXPECT_FALSE(ShapeOf(s, "pl").contours[0].closed);
    EXPECT_FALSE(ShapeOf(s, "pl").isConvex);
}

TEST(SvgParserTest, PaintIsInheritedAndStyleWins) {
    VectorScene s = Parse(R"svg(
        <g fill="#f00" stroke="blue" stroke-width="4" stroke-dasharray="5 10 15" color="lime" font-size="10">
          <path id="a" d="M0 0H10V10Z"/>
          <path id="b" d="M0 0H10V10Z" fill="#00f" style="fill: currentColor; stroke: none"/>
          <path id="c" d="M0 0H10V10Z" fill="none" fill-opacity="0.5" stroke-width="10%" stroke-linecap="round"
                stroke-linejoin="bevel" stroke-miterlimit="0.5"/>
          <path id="d" d="M0 0H10V10Z" stroke-dasharray="1em -2" fill="qwe" fill-rule="evenodd" opacity="0.25"/>
        </g>)svg");
    const VectorShape& a = ShapeOf(s, "a");
    EXPECT_EQ(FillColor(a), Color(1, 0, 0, 1));
    ASSERT_TRUE(a.stroke);
    EXPECT_EQ(a.stroke->halfThickness, 2);
    EXPECT_EQ(a.stroke->dashes, (std::vector<float>{5, 10, 15, 5, 10, 15}));  // odd count repeats
    const VectorShape& b = ShapeOf(s, "b");
    EXPECT_EQ(FillColor(b), Color(0, 1, 0, 1));  // style beats the attribute; currentColor
    EXPECT_FALSE(b.stroke);
    const VectorShape& c = ShapeOf(s, "c");
    EXPECT_FALSE(c.fill);
    EXPECT_NEAR(c.stroke->halfThickness, 0.5f * 0.1f * 200, 1e-4);  // % of the viewport diagonal
    EXPECT_EQ(c.head, EndingStyle::Round);
    EXPECT_EQ(c.corners, CornerStyle::Bevel);
    EXPECT_EQ(c.stroke->miterLimit, 4);  // below 1 is invalid
    const VectorShape& d = ShapeOf(s, "d");
    EXPECT_EQ(FillColor(d), Color(1, 0, 0, 1));  // an invalid paint keeps the inherited one
    EXPECT_EQ(d.fill->mode, FillRule::EvenOdd);
    EXPECT_TRUE(d.stroke->dashes.empty());  // a negative dash makes the whole list invalid
    EXPECT_FLOAT_EQ(s.nodeOpacity.at(s.nodeIds.at("d").get()), 0.25f);
}

TEST(SvgParserTest, ViewBoxGoesToTheRootsChildrenAndTheRootStaysIdentity) {
    VectorScene s = Parse(R"svg(<g id="pt" transform="translate(10 0)"><rect id="r" width="100" height="100"/></g>)svg",
                          R"svg(width="100" height="50" viewBox="0 0 200 100")svg");
    EXPECT_EQ(s.root->transform, Affine2D{});
    EXPECT_EQ(s.viewport, Rect(0, 0, 100, 50));
    const Affine2D& g = s.nodeIds.at("pt")->transform;
    ExpectNear(g.MultiplyPoint({0, 0}), {5, 0});  // viewBox scale 0.5 after the group's own move
    ExpectNear(VectorGeometry::SceneNodeBounds(*s.root).size(), {50, 50});

    VectorScene slice = Parse("", R"svg(width="200" height="100" viewBox="0 0 200 200" preserveAspectRatio="xMidYMid slice")svg");
    EXPECT_EQ(slice.viewport, Rect(0, 0, 200, 100));
    VectorScene noSize = Parse(R"svg(<rect width="30" height="40" stroke="#000" stroke-width="2"/>)svg", "");
    EXPECT_EQ(noSize.viewport, Rect(0, 0, 31, 41));  // the drawing's extent, strokes included
}

TEST(SvgParserTest, UnknownAndForeignElementsAreSkippedIdsAreKept) {
    VectorScene s = Parse(R"svg(
        <title>t</title><random id="q"><rect id="inner" width="5" height="5"/></random>
        <g id="g" xmlns:s="http://www.w3.org/2000/svg" xmlns:x="http://example.org/x">
          <s:rect id="svgns" width="5" height="5"/><x:rect id="foreign" width="5" height="5"/>
        </g>
        <rect id="hidden" width="5" height="5" display="none"/>
        <rect id="invisible" width="5" height="5" visibility="hidden"/>
        <rect id="keep" width="5" height="5" unknown-attribute="1"/>)svg");
    EXPECT_FALSE(s.nodeIds.count("q"));
    EXPECT_FALSE(s.nodeIds.count("inner"));
    EXPECT_TRUE(s.nodeIds.count("svgns"));
    EXPECT_FALSE(s.nodeIds.count("foreign"));
    EXPECT_FALSE(s.nodeIds.count("hidden"));
    EXPECT_FALSE(ShapeOf(s, "invisible").fill);  // kept for its id, paints nothing
    EXPECT_TRUE(ShapeOf(s, "keep").fill);
    EXPECT_EQ(s.root->children.size(), 3u);  // g, invisible, keep
}

TEST(SvgParserTest, BadDocumentsFailWithTheirPlaceOrStayHarmless) {
    auto failure = [](const std::string& text, bool strict = true) -> std::string {
        SvgImportOptions o;
        o.sourceName = "pic.svg";
        o.strictPathData = strict;
        try {
            SvgParser::ImportSVG(text, o);
        } catch (const SvgParseError& e) {
            return e.what();
        }
        return "";
    };
    const std::string ns = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    EXPECT_EQ(failure(ns + "\n<g>\n<rect/>\n"), "pic.svg:3:8: malformed XML: Start-end tags mismatch");
    EXPECT_NE(failure(ns + "\n  <path d=\"M0 0 L 5\"/></svg>").find("pic.svg:2:20: malformed d in <path>"),
              std::string::npos);
    EXPECT_EQ(failure(ns + "<path d=\"M0 0 L 5\"/></svg>", false), "");  // drawn up to the error
    EXPECT_NE(failure("<html/>").find("not <svg>"), std::string::npos);
    EXPECT_NE(failure("").find("malformed XML"), std::string::npos);
    // A root size of 0 draws nothing; a negative one draws nothing either, with a warning and
    // no failure (the viewport stays usable).
    for (const char* size : {"width=\"0\"", "height=\"0\"", "width=\"-5\"", "width=\"-5\" height=\"-8\""}) {
        const std::string doc = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + size +
                                " viewBox=\"0 0 40 20\"><rect width=\"5\" height=\"5\"/></svg>";
        EXPECT_EQ(failure(doc), "") << size;
        VectorScene none = SvgParser::ImportSVG(doc);
        EXPECT_TRUE(none.root->children.empty() && none.root->shapes.empty()) << size;
        EXPECT_GT(none.viewport.width, 0) << size;
        EXPECT_GT(none.viewport.height, 0) << size;
    }

    std::string deep = ns;
    for (int i = 0; i < 300; ++i) deep += "<g>";
    for (int i = 0; i < 300; ++i) deep += "</g>";
    deep += "</svg>";
    EXPECT_NE(failure(deep).find("deeper than 256"), std::string::npos);

    // Entities of a document type are not expanded: a "billion laughs" stays a few bytes.
    const std::string laughs = R"svg(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>)svg";
    EXPECT_EQ(failure(laughs + ns + "<rect width=\"5\" height=\"5\" id=\"&b;\"/></svg>"), "");
    // Huge, odd and empty geometry gives harmless shapes or none.
    VectorScene odd = SvgParser::ImportSVG(ns + R"svg(<path id="e" d=""/><path id="z" d="M5 5 L5 5" stroke="#000"/>
        <rect id="big" width="3e38" height="3e38"/><circle id="n" r="1e39"/></svg>)svg");
    EXPECT_TRUE(odd.nodeIds.at("e")->shapes.empty());
    EXPECT_EQ(odd.nodeIds.at("z")->shapes.size(), 1u);
    EXPECT_EQ(odd.nodeIds.at("big")->shapes.size(), 1u);
    EXPECT_TRUE(odd.nodeIds.at("n")->shapes.empty());  // r does not parse: no circle
}

TEST(SvgParserTest, ImportLimitsStopADocumentWhereItPassesOneAndEmptySizesWarn) {
    const std::string ns = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    auto failure = [&](const std::string& body, size_t shapes, size_t perShape, size_t all) -> std::string {
        SvgImportOptions o;
        o.sourceName = "pic.svg";
        o.maxShapes = shapes;
        o.maxSegmentsPerShape = perShape;
        o.maxSegments = all;
        try {
            SvgParser::ImportSVG(ns + body + "</svg>", o);
        } catch (const SvgParseError& e) {
            return e.what();
        }
        return "";
    };
    const std::string three = "<path d=\"M0 0h1v1\"/><path d=\"M0 0h1v1\"/><path d=\"M0 0h1v1\"/>";
    EXPECT_EQ(failure(three, 3, 3, 9), "");  // each path is 3 segments (its start point counts)
    EXPECT_EQ(failure(three, 2, 0, 0), "pic.svg:1:82: the picture has more than 2 shapes, the limit");
    EXPECT_EQ(failure(three, 0, 2, 0), "pic.svg:1:42: <path> has 3 path segments, more than the limit of 2 per shape");
    EXPECT_EQ(failure(three, 0, 0, 8), "pic.svg:1:82: the picture has more than 8 path segments in all, the limit");

    struct Case {
        const char* root;
        const char* warning;  // nullptr: none
    } cases[] = {
        {R"(width="100" height="50" viewBox="0 0 100 50")", nullptr},
        {R"(width="0" height="50")", "width or height is 0"},
        {R"(viewBox="0 0 0 10")", "the viewBox \"0 0 0 10\" is zero or negative"},
        {R"(viewBox="0 0 10 -4")", "zero or negative"},
        {R"(viewBox="0 0 ten 4")", "not four numbers"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        SvgImportOptions o;
        o.sourceName = "pic.svg";
        VectorScene scene = SvgParser::ImportSVG(
            std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + c.root + "><rect width=\"5\" height=\"5\"/></svg>", o);
        EXPECT_EQ(scene.nodeIds.size(), 0u);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(LogType::Warning, c.warning)) << c.root;
            EXPECT_TRUE(log.Contains(LogType::Warning, "pic.svg")) << c.root;
        } else {
            EXPECT_EQ(log.Count(""), 0) << c.root;
        }
    }
}
