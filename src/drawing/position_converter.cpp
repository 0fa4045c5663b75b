/*
 * Scales scene units down to world units and negates y, which points the other way.
 */
#include "drawing/position_converter.h"

Vector2 PositionConverter::VectorPosToWorldPos(Vector2 p) { return {p.x / SvgPixelsPerUnit, -p.y / SvgPixelsPerUnit}; }

Vector2 PositionConverter::GetWorldCenterPos(const Rect& b) {
    return {(b.x + b.width * 0.5f) / 100.0f, (-b.height * 0.5f - b.y) / 100.0f};
}
