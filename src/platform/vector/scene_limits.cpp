#include "platform/vector/scene_limits.h"

#include "platform/core/string_format.h"
#include "platform/vector/vector_geometry.h"
#include "platform/vector/vector_scene.h"

namespace {
// False for NaN too.
bool Within(float v, float limit) { return v >= -limit && v <= limit; }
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
    const Rect b = VectorGeometry::ApproximateSceneNodeBounds(*scene.root);
    // The drawn part must fit in a square of the limit's side; where it lies may be anywhere
    // within a few sides of the document.
    if (!Within(b.width, kMaxSceneSide) || !Within(b.height, kMaxSceneSide) || !Within(b.x, 4 * kMaxSceneSide) ||
        !Within(b.y, 4 * kMaxSceneSide))
        return FormatIndexed("{0}: the drawing spans {1} × {2} scene units from ({3}, {4}), out of range: the limit is {5} a side",
                             sourceName, b.width, b.height, b.x, b.y, kMaxSceneSide);
    return {};
}
