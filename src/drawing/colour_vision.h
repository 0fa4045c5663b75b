#pragma once
// Colour-vision aid: how a region's candidate colours look to players with one of the three
// common colour-vision deficiencies, whether they stay distinguishable, and the symbol each
// candidate wears when the player turns the aid on.
//
// Simulation: the dichromat matrices of Machado, Oliveira & Fernandes, "A Physiologically-based
// Model for Simulation of Color Vision Deficiency", IEEE TVCG 15(6), 2009, at severity 1.0,
// applied to linear-light sRGB. Comparison: CIEDE2000 (Sharma, Wu & Dalal, Color Research and
// Application 30(1), 2005) between the simulated colours in CIELAB (D65).
//
// Symbols: each colour gets the symbol of its hue family (reds a circle, greens a square...), so
// a player meets the same symbol on the same kind of colour from picture to picture; within one
// candidate set every colour gets a different symbol, whatever the buttons' order.
#include <array>
#include <string>
#include <vector>

#include "platform/core/color.h"

enum class Deficiency { Protan, Deutan, Tritan };

enum class ColourSymbol { Circle, Triangle, Square, Star, Cross, Diamond, Hexagon, Heart };

struct Lab {
    float L = 0, a = 0, b = 0;
};

struct PaletteClash {
    Deficiency deficiency;
    int first = 0, second = 0;  // indices into the palette
    float deltaE = 0;           // CIEDE2000 between the two as that player sees them
};

class ColourVision final {
public:
    /// Two candidates closer than this (CIEDE2000, as simulated) are called confusable. About 1
    /// is the just-noticeable difference of two patches that touch; the candidate buttons are
    /// separate discs a thumb's width apart, judged at a glance on a phone, where a difference
    /// must be several times that to be told without comparing side by side. Shipped pairs that
    /// read as one colour to the simulated viewer score 3.5-4 (leaf green #A8D65C and orange
    /// #FF9F43 for deutans, 3.7; violet #9B5DE5 and blue #3F8EF5, 3.8); 6 leaves a margin above
    /// them while staying well under the 10+ of colours that differ at a glance.
    static constexpr float kConfusableDeltaE = 6.0f;

    static constexpr std::array<Deficiency, 3> kDeficiencies = {Deficiency::Protan, Deficiency::Deutan, Deficiency::Tritan};
    static const char* Name(Deficiency d);

    /// `srgb` (0..1, gamma-encoded) as a dichromat of that kind sees it (also sRGB, clamped).
    static Color Simulate(Color srgb, Deficiency d);
    static Lab ToLab(Color srgb);
    static float DeltaE2000(Lab x, Lab y);

    /// Every pair of the palette that one of the deficiencies makes confusable (pairs that are
    /// already confusable to normal vision, such as a repeated colour, are not counted).
    static std::vector<PaletteClash> CheckPalette(const std::vector<Color>& palette);
    /// One line for the log: "<where>: candidates #RRGGBB and #RRGGBB look alike to deutan
    /// vision (ΔE00 2.1)", the clashes joined by "; ". Empty when there is none.
    static std::string Describe(const std::string& where, const std::vector<Color>& palette,
                                const std::vector<PaletteClash>& clashes);

    /// The preferred symbol of a colour's family.
    static ColourSymbol FamilySymbol(Color c);
    /// A distinct symbol per candidate, in the candidates' order.
    static std::vector<ColourSymbol> AssignSymbols(const std::vector<Color>& candidates);
    static const char* Name(ColourSymbol s);
    /// The symbol as an SVG document: a white shape centred in a 96 × 96 box (tinted where
    /// it is drawn).
    static std::string SymbolSvg(ColourSymbol s);
};
