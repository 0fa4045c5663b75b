/*
 * Judges whether colours stay apart for colour-blind players and gives each one a symbol. For the
 * check, a colour is made linear, passed through a deficiency matrix, encoded again, turned into
 * Lab and compared pair by pair; the clashes found can then be put into words for the log. Symbols
 * take a separate path: hue picks a preferred shape, a fixed serving order settles conflicts, and
 * the shape is written out as SVG text. Nothing here keeps state between calls.
 */
#include "drawing/colour_vision.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/core/hex.h"

namespace {
using Matrix = std::array<std::array<float, 3>, 3>;

// Machado, Oliveira & Fernandes 2009, severity 1.0 (protanopia, deuteranopia, tritanopia), for
// linear RGB.
constexpr Matrix kProtan = {{{0.152286f, 1.052583f, -0.204868f},
                             {0.114503f, 0.786281f, 0.099216f},
                             {-0.003882f, -0.048116f, 1.051998f}}};
// Each row of the three matrices sums to 1 within rounding, so black, greys and white come through
// the simulation unchanged. Keep that when touching a coefficient, or neutral colours pick up a
// tint.
constexpr Matrix kDeutan = {{{0.367322f, 0.860646f, -0.227968f},
                             {0.280085f, 0.672501f, 0.047413f},
                             {-0.011820f, 0.042940f, 0.968881f}}};
constexpr Matrix kTritan = {{{1.255528f, -0.076749f, -0.178779f},
                             {-0.078411f, 0.930809f, 0.147602f},
                             {0.004733f, 0.691367f, 0.303900f}}};

// Undoes the sRGB encoding, so that the matrices and the Lab conversion work on amounts of light:
// 0.5 becomes about 0.214. Input outside 0..1 is clamped first.
float ToLinear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
// The clamp matters after a simulation, because the matrices have negative entries: pure red under
// kProtan gives a blue of -0.0039, which becomes 0 here instead of reaching the power function.
float ToGamma(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// The straight piece replaces the cube root near black, where the root gets infinitely steep. The
// two meet at t = e: k * e is 8, and (8 + 16) / 116 equals the cube root of e, about 0.207.
double LabF(double t) {
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }
double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The first six digits are red, green and blue; alpha is cut off.
std::string Hex(Color c) {
    std::string h = HexRGBA(Color32(c));
    return "#" + h.substr(0, 6);
}

// Hue families, in the order their symbols are tried when two candidates share one.
constexpr ColourSymbol kFamilyOrder[] = {ColourSymbol::Circle,  ColourSymbol::Triangle, ColourSymbol::Star,
                                         ColourSymbol::Square,  ColourSymbol::Hexagon,  ColourSymbol::Diamond,
                                         ColourSymbol::Cross,   ColourSymbol::Heart};

// Builds a closed path round the centre (48, 48) of the 96-pixel box. A positive `inner` doubles
// the points and puts the odd ones on the smaller radius: 5 corners give 10 points, 36 degrees
// apart, which makes a star. As y points down in SVG, a start of -90 puts the first corner at the
// top.
std::string Polygon(int corners, float outer, float inner, float startDegrees) {
    std::string d;
    const int points = inner > 0 ? corners * 2 : corners;
    for (int i = 0; i < points; ++i) {
        float r = (inner > 0 && i % 2 == 1) ? inner : outer;
        double a = Radians(startDegrees + 360.0 * i / points);
        char buf[48];
        std::snprintf(buf, sizeof buf, "%s%.2f %.2f ", i == 0 ? "M" : "L", 48 + r * std::cos(a), 48 + r * std::sin(a));
        d += buf;
    }
    return d + "Z";
}
}  // namespace

const char* ColourVision::Name(Deficiency d) {
    switch (d) {
        case Deficiency::Protan: return "protan";
        case Deficiency::Deutan: return "deutan";
        case Deficiency::Tritan: return "tritan";
    }
    return "?";
}

Color ColourVision::Simulate(Color srgb, Deficiency d) {
    const Matrix& m = d == Deficiency::Protan ? kProtan : d == Deficiency::Deutan ? kDeutan : kTritan;
    const float lin[3] = {ToLinear(srgb.r), ToLinear(srgb.g), ToLinear(srgb.b)};
    float out[3];
    // The matrix is meant for linear light, so it has to run between ToLinear and ToGamma. Alpha
    // takes no part and is passed through.
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2];
    return {ToGamma(out[0]), ToGamma(out[1]), ToGamma(out[2]), srgb.a};
}

Lab ColourVision::ToLab(Color srgb) {
    const double r = ToLinear(srgb.r), g = ToLinear(srgb.g), b = ToLinear(srgb.b);
    // sRGB primaries, D65 white.
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    // Dividing by the white point makes the three values equal for white, so white lands at L =
    // 100 with a and b at about 0.
    const double fx = LabF(x / 0.95047), fy = LabF(y / 1.0), fz = LabF(z / 1.08883);
    return {float(116 * fy - 16), float(500 * (fx - fy)), float(200 * (fy - fz))};
}

float ColourVision::DeltaE2000(Lab p, Lab q) {
    const double L1 = p.L, a1 = p.a, b1 = p.b, L2 = q.L, a2 = q.a, b2 = q.b;
    const double C1 = std::hypot(a1, b1), C2 = std::hypot(a2, b2);
    const double Cbar = (C1 + C2) / 2;
    const double Cbar7 = std::pow(Cbar, 7);
    // G stretches the a axis for dull colours: it is 0.5 at zero chroma and falls towards 0 for
    // vivid ones. The constant 25^7 also keeps the division defined when both colours are grey.
    const double G = 0.5 * (1 - std::sqrt(Cbar7 / (Cbar7 + std::pow(25.0, 7))));
    const double a1p = (1 + G) * a1, a2p = (1 + G) * a2;
    const double C1p = std::hypot(a1p, b1), C2p = std::hypot(a2p, b2);
    // Hue in degrees from 0 up to 360. A colour without chroma has no hue and gets 0, which the
    // mean hue below relies on.
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        double h = Degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1p = hue(b1, a1p), h2p = hue(b2, a2p);
    const double dLp = L2 - L1, dCp = C2p - C1p;
    double dhp = 0;
    // Takes the short way round the hue circle: from 350 to 10 the plain difference is -340, which
    // becomes 20. If either colour is grey the difference stays 0.
    if (C1p * C2p != 0) {
        dhp = h2p - h1p;
        if (dhp > 180) dhp -= 360;
        else if (dhp < -180) dhp += 360;
    }
    const double dHp = 2 * std::sqrt(C1p * C2p) * std::sin(Radians(dhp / 2));
    const double Lbarp = (L1 + L2) / 2, Cbarp = (C1p + C2p) / 2;
    double hbarp = h1p + h2p;
    // The mean hue must also lie on the short arc: 350 and 20 sum to 370 and give 5, where plain
    // halving would give 185. With a grey in the pair the sum is left whole, because the grey adds
    // 0 and the sum is already the other colour's hue.
    if (C1p * C2p != 0) {
        if (std::fabs(h1p - h2p) <= 180) hbarp /= 2;
        else hbarp = h1p + h2p < 360 ? (hbarp + 360) / 2 : (hbarp - 360) / 2;
    }
    const double T = 1 - 0.17 * std::cos(Radians(hbarp - 30)) + 0.24 * std::cos(Radians(2 * hbarp)) +
                     0.32 * std::cos(Radians(3 * hbarp + 6)) - 0.20 * std::cos(Radians(4 * hbarp - 63));
    const double dTheta = 30 * std::exp(-std::pow((hbarp - 275) / 25, 2));
    const double Cbarp7 = std::pow(Cbarp, 7);
    const double Rc = 2 * std::sqrt(Cbarp7 / (Cbarp7 + std::pow(25.0, 7)));
    const double Sl = 1 + 0.015 * std::pow(Lbarp - 50, 2) / std::sqrt(20 + std::pow(Lbarp - 50, 2));
    const double Sc = 1 + 0.045 * Cbarp, Sh = 1 + 0.015 * Cbarp * T;
    // Couples the chroma and hue terms for blues, with its peak at a mean hue of 275 degrees. Its
    // size stays below 2 * sin(60°), about 1.73, so the sum under the root in the return cannot go
    // truly negative.
    const double Rt = -std::sin(Radians(2 * dTheta)) * Rc;
    const double l = dLp / Sl, c = dCp / Sc, h = dHp / Sh;
    return float(std::sqrt(l * l + c * c + h * h + Rt * c * h));
}

// Each unordered pair is tested once per deficiency, so `first` is below `second`, and one pair
// can appear up to three times. An empty or one-colour palette gives no clashes.
std::vector<PaletteClash> ColourVision::CheckPalette(const std::vector<Color>& palette) {
    std::vector<PaletteClash> clashes;
    std::vector<Lab> normal;
    for (Color c : palette) normal.push_back(ToLab(c));
    for (Deficiency d : kDeficiencies) {
        std::vector<Lab> seen;
        for (Color c : palette) seen.push_back(ToLab(Simulate(c, d)));
        for (size_t i = 0; i < palette.size(); ++i)
            for (size_t j = i + 1; j < palette.size(); ++j) {
                // Uses the unsimulated colours: a repeated colour scores 0 here and is skipped
                // before any simulated comparison.
                if (DeltaE2000(normal[i], normal[j]) < kConfusableDeltaE) continue;  // alike to everyone
                float e = DeltaE2000(seen[i], seen[j]);
                if (e < kConfusableDeltaE) clashes.push_back({d, int(i), int(j), e});
            }
    }
    return clashes;
}

// `palette` must be the one the clashes were computed from, because their indices are used on it
// unchecked.
std::string ColourVision::Describe(const std::string& where, const std::vector<Color>& palette,
                                   const std::vector<PaletteClash>& clashes) {
    if (clashes.empty()) return {};
    std::string line = where + ": ";
    for (size_t k = 0; k < clashes.size(); ++k) {
        const PaletteClash& c = clashes[k];
        char e[32];
        std::snprintf(e, sizeof e, "%.1f", double(c.deltaE));
        line += (k ? "; " : "") + std::string("candidates ") + Hex(palette[size_t(c.first)]) + " and " +
                Hex(palette[size_t(c.second)]) + " look alike to " + Name(c.deficiency) + " vision (ΔE00 " + e + ")";
    }
    return line;
}

ColourSymbol ColourVision::FamilySymbol(Color c) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    const float d = mx - mn;
    // The spread between the largest and smallest channel must reach 0.06, or 12% of the largest
    // channel once that is above 0.5; so (1, 1, 0.9) counts as white. Passing this test also means
    // d is not 0 in the divisions below.
    if (mx < 0.12f || d < 0.12f * std::max(mx, 0.2f) || d < 0.06f) return ColourSymbol::Heart;  // greys, black, white
    float h;
    // Adding 6 before the remainder keeps reds that lean to blue positive: (1, 0, 0.2) gives 5.8,
    // or 348 degrees, not -12.
    if (mx == c.r) h = std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
    else if (mx == c.g) h = (c.b - c.r) / d + 2;
    else h = (c.r - c.g) / d + 4;
    h *= 60;  // degrees
    // Red straddles the 0/360 seam, so it needs two bounds; the tests after it rely on running in
    // rising order.
    if (h < 15 || h >= 335) return ColourSymbol::Circle;   // reds
    if (h < 45) return ColourSymbol::Triangle;             // oranges, browns
    if (h < 70) return ColourSymbol::Star;                 // yellows
    if (h < 165) return ColourSymbol::Square;              // greens
    if (h < 200) return ColourSymbol::Hexagon;             // cyans, teals
    if (h < 260) return ColourSymbol::Diamond;             // blues
    return ColourSymbol::Cross;                            // purples, pinks
}

std::vector<ColourSymbol> ColourVision::AssignSymbols(const std::vector<Color>& candidates) {
    // Colours are served in a fixed order of their own (family, then RGB), so the answer does
    // not depend on the buttons' order; a colour whose family symbol is taken gets the next free
    // one in the family order.
    std::vector<size_t> order(candidates.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts by family rank first, then by the 8-bit channels, so the order comes from the colours
    // alone.
    auto key = [&](size_t i) {
        Color32 c = Color32(candidates[i]);
        const ColourSymbol family = FamilySymbol(candidates[i]);
        int rank = int(std::find(std::begin(kFamilyOrder), std::end(kFamilyOrder), family) - std::begin(kFamilyOrder));
        return std::array<int, 4>{rank, c.r, c.g, c.b};
    };
    // Only identical colours can tie, and the stable sort serves those in input order.
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return key(x) < key(y); });
    std::vector<ColourSymbol> out(candidates.size(), ColourSymbol::Circle);
    std::vector<bool> used(std::size(kFamilyOrder), false);
    for (size_t i : order) {
        const ColourSymbol family = FamilySymbol(candidates[i]);
        const auto start = std::find(std::begin(kFamilyOrder), std::end(kFamilyOrder), family) - std::begin(kFamilyOrder);
        // Searches forward from the family's own symbol and wraps at the end. Two reds and an
        // orange get circle, triangle and star: the second red takes the triangle, so the orange
        // moves on. There are eight symbols; from the ninth candidate on, nothing is free and the
        // initial Circle stays.
        for (size_t k = 0; k < std::size(kFamilyOrder); ++k) {
            size_t s = (size_t(start) + k) % std::size(kFamilyOrder);
            if (used[s]) continue;
            used[s] = true;
            out[i] = kFamilyOrder[s];
            break;
        }
    }
    return out;
}

const char* ColourVision::Name(ColourSymbol s) {
    switch (s) {
        case ColourSymbol::Circle: return "circle";
        case ColourSymbol::Triangle: return "triangle";
        case ColourSymbol::Square: return "square";
        case ColourSymbol::Star: return "star";
        case ColourSymbol::Cross: return "cross";
        case ColourSymbol::Diamond: return "diamond";
        case ColourSymbol::Hexagon: return "hexagon";
        case ColourSymbol::Heart: return "heart";
    }
    return "?";
}

std::string ColourVision::SymbolSvg(ColourSymbol s) {
    std::string d;
    switch (s) {
        // Two half arcs, because an SVG arc that ends where it starts draws nothing.
        case ColourSymbol::Circle: d = "M12 48 A36 36 0 1 0 84 48 A36 36 0 1 0 12 48 Z"; break;
        case ColourSymbol::Triangle: d = Polygon(3, 44, 0, -90); break;
        case ColourSymbol::Square: d = "M17 17 H79 V79 H17 Z"; break;
        case ColourSymbol::Star: d = Polygon(5, 44, 18, -90); break;
        case ColourSymbol::Cross: d = "M36 8 H60 V36 H88 V60 H60 V88 H36 V60 H8 V36 H36 Z"; break;
        case ColourSymbol::Diamond: d = "M48 4 L86 48 L48 92 L10 48 Z"; break;
        // Starting at 0 degrees puts corners at the far right and left, (90, 48) and (6, 48), with
        // flat edges at top and bottom.
        case ColourSymbol::Hexagon: d = Polygon(6, 42, 0, 0); break;
        case ColourSymbol::Heart:
            d = "M48 86 C22 68 8 52 8 34 C8 19 19 10 31 10 C39 10 45 15 48 22 C51 15 57 10 65 10 C77 10 88 19 88 34 "
                "C88 52 74 68 48 86 Z";
            break;
    }
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"96\" viewBox=\"0 0 96 96\"><path fill=\"#ffffff\" "
           "d=\"" + d + "\"/></svg>";
}
