#pragma once
// A triangle mesh: what a vector sprite is drawn from.
//
// Units: `vertices` are in world units in the owner's local frame (for a sprite: relative to its
// pivot, y up). `colors` hold one straight-alpha RGBA colour per vertex. `uvs` is empty, or
// holds one texture coordinate per vertex (0..1 across the sprite's texture, v = 0 at its
// bottom row). `indices` name three vertices per triangle; winding does not matter.
//
// Layers: the triangles of one painted area (a fill, or a stroke whose pieces overlap at
// joins) form one layer. A renderer that blends triangle by triangle would darken the places
// where a translucent stroke overlaps itself; the software rasterizer instead accumulates the
// coverage of a whole layer and blends it once. A mesh without layers is one layer.
// Fringe layers hold antialiasing ramps (alpha falling to 0 over about one pixel outside each
// edge) for backends that cannot antialias on their own; renderers that antialias skip them.
// The vector builders make none: the software rasterizer computes exact coverage and the window
// supersamples, both right at every camera zoom, where a ramp one pixel wide is right at one.
#include <cstdint>
#include <vector>

#include "platform/core/affine2d.h"
#include "platform/core/color.h"
#include "platform/core/rect.h"
#include "platform/core/vector2.h"

struct MeshLayer {
    uint32_t firstIndex = 0;  // into `indices`, a multiple of 3
    uint32_t indexCount = 0;  // a multiple of 3
    bool fringe = false;      // an antialiasing ramp, see above
};

struct Mesh {
    std::vector<Vector2> vertices;
    std::vector<Color32> colors;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;
    std::vector<MeshLayer> layers;

    bool empty() const { return indices.empty(); }
    size_t triangleCount() const { return indices.size() / 3; }
    void Clear() {
        vertices.clear();
        colors.clear();
        uvs.clear();
        indices.clear();
        layers.clear();
    }

    /// Axis-aligned bounds of the vertices that triangles use (all vertices: cheaper, and the
    /// builders never leave unused ones); an empty Rect for an empty mesh.
    Rect Bounds() const {
        if (vertices.empty()) return {};
        // Plain comparisons: std::fmin is a library call, and sprites are rebuilt every step.
        float x0 = vertices[0].x, y0 = vertices[0].y, x1 = x0, y1 = y0;
        for (const Vector2& v : vertices) {
            x0 = v.x < x0 ? v.x : x0;
            y0 = v.y < y0 ? v.y : y0;
            x1 = v.x > x1 ? v.x : x1;
            y1 = v.y > y1 ? v.y : y1;
        }
        return Rect::MinMaxRect(x0, y0, x1, y1);
    }

    /// Appends `other` as new layers (its layers, or one layer for the whole of it).
    void Append(const Mesh& other) {
        const uint32_t base = uint32_t(vertices.size());
        const uint32_t firstIndex = uint32_t(indices.size());
        if (!other.uvs.empty() && uvs.size() < vertices.size()) uvs.resize(vertices.size());
        vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
        colors.insert(colors.end(), other.colors.begin(), other.colors.end());
        if (!other.uvs.empty()) uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
        else if (!uvs.empty()) uvs.resize(vertices.size());
        indices.reserve(indices.size() + other.indices.size());
        for (uint32_t i : other.indices) indices.push_back(base + i);
        if (layers.empty() && firstIndex > 0) layers.push_back({0, firstIndex, false});
        if (other.layers.empty()) {
            layers.push_back({firstIndex, uint32_t(other.indices.size()), false});
        } else {
            for (MeshLayer l : other.layers) {
                l.firstIndex += firstIndex;
                layers.push_back(l);
            }
        }
    }
};

/// The box around a mesh's bounds mapped by `t` (x0, y0, x1, y1); false for an empty mesh or
/// bounds that are not finite numbers after the map.
inline bool MappedBounds(const Mesh& mesh, const Affine2D& t, float box[4]) {
    if (mesh.empty()) return false;
    const Rect b = mesh.Bounds();
    box[0] = box[1] = 1e30f;
    box[2] = box[3] = -1e30f;
    for (Vector2 c : {Vector2(b.x, b.y), Vector2(b.xMax(), b.y), Vector2(b.x, b.yMax()), Vector2(b.xMax(), b.yMax())}) {
        const Vector2 p = t.MultiplyPoint(c);
        box[0] = p.x < box[0] ? p.x : box[0];
        box[1] = p.y < box[1] ? p.y : box[1];
        box[2] = p.x > box[2] ? p.x : box[2];
        box[3] = p.y > box[3] ? p.y : box[3];
    }
    return box[0] <= box[2] && box[1] <= box[3];  // false for NaN
}
