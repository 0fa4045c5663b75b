#pragma once
// A rounded rectangle drawn as a mesh built for its own rectangle, so the corners stay round
// whatever its size: `radius` (clamped to half the shorter side; half the height makes a pill,
// a square with half its side a circle), an optional darker `edge` along the bottom (the
// button's thickness, `edgeShade` x its colour) and an optional soft `shadow` under it.
// Coloured by `color` like any graphic (tints, fades and canvas groups apply).
//
// `outline` > 0 draws only a ring of that width instead of the filled shape.
#include "platform/render/mesh.h"
#include "platform/ui/graphic.h"

class RoundedRect : public Graphic {
public:
    float radius = 28;
    float edge = 0;
    float edgeShade = 0.78f;
    float shadow = 0;
    float outline = 0;

    void Populate(const UIDrawContext& ctx) override;

    /// The mesh for a rectangle (local frame), with vertex colours relative to `color`; public
    /// for the tests and for other graphics that want the same shape.
    static Mesh Build(Rect r, float radius, float edge, float edgeShade, float shadow, float outline);

private:
    struct Key {
        Rect r;
        float radius = 0, edge = 0, edgeShade = 0, shadow = 0, outline = 0;
        bool operator==(const Key&) const = default;
    };
    Mesh mesh_;
    Key key_{};
    bool built_ = false;
};
