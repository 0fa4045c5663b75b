/*
 * Places one reusable symbol sprite inside a region of the drawing zone. Show works out a position
 * and size from the region's bounds and the zone's fill path, then creates the sprite object on
 * first use or updates the existing one. Find looks that object up by name under the zone, so no
 * pointer to it is kept here, and Hide only disables its renderer.
 */
#include "drawing/region_symbol.h"

#include <algorithm>
#include <limits>

#include "drawing/colour_aid.h"
#include "drawing/drawing_zone.h"
#include "drawing/position_converter.h"
#include "platform/engine/game_object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/vector/vector_geometry.h"
#include "platform/vector/vector_scene.h"

namespace {
// The house ink, as the outline strokes are drawn.
constexpr Color kInk{0x2d / 255.0f, 0x24 / 255.0f, 0x33 / 255.0f, RegionSymbol::kAlpha};
}  // namespace

SpriteRenderer* RegionSymbol::Find(DrawingZone& zone) {
    Transform* t = zone.transform()->Find(kObjectName);
    return t ? t->gameObject()->GetComponent<SpriteRenderer>() : nullptr;
}

void RegionSymbol::Show(DrawingZone& zone, int fillIndex, ColourSymbol symbol) {
    if (fillIndex < 0 || size_t(fillIndex) >= zone.fillShapes.size() || !zone.fillShapes[size_t(fillIndex)]) return;
    const VectorShape& shape = *zone.fillShapes[size_t(fillIndex)];
    if (shape.contours.empty()) return;
    Rect b = VectorGeometry::Bounds(shape.contours[0]);
    for (size_t i = 1; i < shape.contours.size(); ++i) {
        Rect o = VectorGeometry::Bounds(shape.contours[i]);
        b = Rect::MinMaxRect(std::min(b.xMin(), o.xMin()), std::min(b.yMin(), o.yMin()), std::max(b.xMax(), o.xMax()),
                             std::max(b.yMax(), o.yMax()));
    }
    const float k = 1.0f / PositionConverter::SvgPixelsPerUnit;
    Vector2 at{b.center().x * k, -b.center().y * k};  // the zone's frame
    // The middle of the bounds may lie outside a hollow or curved region: the point of its fill
    // path (which runs inside it) nearest that middle is safer.
    float best = std::numeric_limits<float>::max();
    // Distances are measured from this fixed copy, since `at` moves as nearer points turn up. With
    // no path points `at` stays the middle.
    Vector2 centre = at;
    for (Vector2 p : zone.GetFillPathPosList()) {
        float d = (p - centre).sqrMagnitude();
        if (d < best) best = d, at = p;
    }
    // Half the smaller side in world units: at 100 units per world unit, 200 by 120 gives 0.6,
    // while 40 by 40 gives 0.2 and is raised to 0.3.
    const float size = std::clamp(0.5f * std::min(b.width, b.height) * k, 0.3f, 1.6f);

    SpriteRenderer* r = Find(zone);
    if (!r) {
        GameObject* g = GameObject::Create(kObjectName, zone.transform());
        r = g->AddComponent<SpriteRenderer>();
        // Mask and sorting are the same for any region, so they are set once at creation.
        r->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
        r->sortingOrder = 1;
    }
    r->sprite = ColourAid::SymbolSprite(symbol, 96);
    r->color = kInk;
    r->transform()->SetLocalPosition({at.x, at.y, 0});
    r->transform()->SetLocalScale({size, size, 1});
    r->gameObject()->SetActive(true);
    r->SetEnabled(true);
}

void RegionSymbol::Hide(DrawingZone& zone) {
    if (SpriteRenderer* r = Find(zone)) r->SetEnabled(false);
}
