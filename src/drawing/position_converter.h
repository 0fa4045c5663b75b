#pragma once
// Between scene units (SVG user units, y down) and the drawing zone's frame (world units,
// y up). `SvgPixelsPerUnit` scene units make one world unit; it is set from the drawing zone at
// each level load. Picture and camera centring use the fixed 100 pixels per unit of the fill
// textures instead.
#include "platform/core/rect.h"
#include "platform/core/vector2.h"

class PositionConverter final {
public:
    /// Scene units per world unit.
    static inline float SvgPixelsPerUnit = 100;

    /// (x / SvgPixelsPerUnit, −y / SvgPixelsPerUnit), relative to the drawing zone's origin.
    static Vector2 VectorPosToWorldPos(Vector2 vectorPos);
    /// ((x + width · 0.5) / 100, (−height · 0.5 − y) / 100): the world position of the centre of
    /// scene-unit `bounds` at 100 units per world unit.
    static Vector2 GetWorldCenterPos(const Rect& bounds);
};
