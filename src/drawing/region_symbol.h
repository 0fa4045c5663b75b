#pragma once
// The colour-blind aid's mark in the picture: while the colour of a region is being chosen, the
// symbol of its own colour's button shows faintly inside it (clipped to the region), so a player
// who cannot tell the candidates apart by colour can match the region to its button.
#include "drawing/colour_vision.h"

class DrawingZone;
class SpriteRenderer;

class RegionSymbol final {
public:
    static constexpr const char* kObjectName = "RegionSymbol";
    /// The symbol's opacity over the region's preview.
    static constexpr float kAlpha = 0.3f;

    /// Shows `symbol` in region `fillIndex`: near the region's middle, on its fill path when it
    /// has one, half as wide as the region's smaller side (within limits).
    static void Show(DrawingZone& zone, int fillIndex, ColourSymbol symbol);
    static void Hide(DrawingZone& zone);
    /// The renderer, or null before the first Show.
    static SpriteRenderer* Find(DrawingZone& zone);
};
