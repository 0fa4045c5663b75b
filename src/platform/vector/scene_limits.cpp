#include "platform/vector/scene_limits.h"

#include <algorithm>
#include <cmath>

#include "platform/core/string_format.h"
#include "platform/vector/vector_scene.h"

namespace {
// False for NaN too.
bool Within(float v, float limit) { return v >= -limit && v <= limit; }

// The bounds of every control point as drawn (transforms applied); false when one of them is
// not a finite number, which the bounds of the geometry code leave out.
bool DrawnBounds(const VectorNode& node, const Affine2D& parent, float& minX, float& minY, float& maxX, float& maxY) {
    const Affine2D m = parent * node.transform;
    for (const auto& shape : node.shapes) {
        if (!shape) continue;
        for (const Contour& c : shape->contours)
            for (const PathSegment& s : c.segments)
                for (Vector2 p : {s.P0, s.P1, s.P2}) {
                    const Vector2 q = m.MultiplyPoint(p);
                    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
                    minX = std::min(minX, q.x);
                    minY = std::min(minY, q.y);
                    maxX = std::max(maxX, q.x);
                    maxY = std::max(maxY, q.y);
                }
    }
    for (const auto& child : node.children)
        if (child && !DrawnBounds(*child, m, minX, minY, maxX, maxY)) return false;
    return true;
}
}  // namespace

SvgImportOptions SceneLimits::LevelImportOptions(std::string sourceName) {
    SvgImportOptions options;  // dpi 0, one scene unit per pixel, no window, no clipping
    options.sourceName = std::move(sourceName);
    options.strictPathData = true;
    options.maxShapes = kMaxShapes;
    options.maxSegmentsPerShape = kMaxSegmentsPerShape;
    options.maxSegments = kMaxSegments;
    return options;
}

std::string SceneLimits::CheckFileSize(size_t bytes, std::string_view sourceName) {
    if (bytes <= kMaxFileBytes) return {};
    return FormatIndexed("{0}: the file has {1} bytes, more than the limit of {2} bytes for a picture", sourceName,
                         bytes, kMaxFileBytes);
}

std::string SceneLimits::CheckScene(const VectorScene& scene, std::string_view sourceName) {
    const Rect& v = scene.viewport;
    if (!Within(v.width, kMaxSceneSide) || !Within(v.height, kMaxSceneSide))
        return FormatIndexed("{0}: the picture's size {1} × {2} is out of range: the limit is {3} a side", sourceName,
                             v.width, v.height, kMaxSceneSide);
    if (!scene.root) return {};
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    if (!DrawnBounds(*scene.root, Affine2D{}, minX, minY, maxX, maxY))
        return FormatIndexed("{0}: a point of the drawing is out of range (not a finite number once transformed)",
                             sourceName);
    if (minX > maxX) return {};  // nothing drawn
    const Rect b = Rect::MinMaxRect(minX, minY, maxX, maxY);
    // The drawn part must fit in a square of the limit's side; where it lies may be anywhere
    // within a few sides of the document.
    if (!Within(b.width, kMaxSceneSide) || !Within(b.height, kMaxSceneSide) || !Within(b.x, 4 * kMaxSceneSide) ||
        !Within(b.y, 4 * kMaxSceneSide))
        return FormatIndexed("{0}: the drawing spans {1} × {2} scene units from ({3}, {4}), out of range: the limit is {5} a side",
                             sourceName, b.width, b.height, b.x, b.y, kMaxSceneSide);
    return {};
}
