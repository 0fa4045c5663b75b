#pragma once
// Geometry the drawing parts run on, and the split of a level picture into its five shape lists.
//
// Units: every distance and position is in scene units (SVG user units, y down). Only
// `contours[0]` of a shape is ever read, transformed, traced or continued.
//
// Picture groups: "pt" holds the picture (strokes to trace and regions to colour), "zs" the extra
// shapes shown once every stroke is traced, "ts" one fill path per region. Each list is built
// from the last shape collected to the first, so the first stroke the player traces is the last
// stroke element of "pt".
#include <memory>
#include <string>
#include <vector>

#include "platform/core/affine2d.h"
#include "platform/core/color.h"
#include "platform/core/vector2.h"
#include "platform/vector/vector_scene.h"

class Sprite;
class Texture;

using ShapeList = std::vector<std::shared_ptr<VectorShape>>;

class ShapeUtils final {
public:
    // ---- classification -----------------------------------------------------------------

    /// The "pt", "zs" and "ts" extractors, in this order.
    static void SeparateStrokeAndFill(const VectorScene& sceneInfo, ShapeList& strokeShapes, ShapeList& fillShapes,
                                      ShapeList& otherStrokeShapes, ShapeList& otherFillShapes,
                                      ShapeList& fillPathShapes);
    /// Group "pt": shapes with a fill become regions (stroke removed), shapes with only a stroke
    /// become strokes to trace (fill cleared); shapes with neither are skipped.
    static void GetPTShapesFromSceneInfo(const VectorScene& sceneInfo, ShapeList& strokeShapes, ShapeList& fillShapes);
    /// Group "zs", split the same way.
    static void GetZSShapesFromSceneInfo(const VectorScene& sceneInfo, ShapeList& otherStrokeShapes,
                                         ShapeList& otherFillShapes);
    /// Group "ts": its stroked shapes, fill cleared.
    static void GetTSShapesFromSceneInfo(const VectorScene& sceneInfo, ShapeList& fillPathShapes);
    /// Depth first: the node's own shapes, then each child's with the child's transform
    /// appended. `parentTransform` already holds the node's own transform. The first contour of
    /// every shape reached is replaced, in place, by its transformed segments, and its stroke by
    /// one whose width and dashes follow the transform's scale.
    static ShapeList getNodeShapes(const VectorNode& node, const Affine2D& parentTransform);

    /// What keeps a picture from being played, one line per fault, in document order: a region
    /// or extra fill (groups "pt" and "zs") whose fill is not a solid colour, or a region whose
    /// outline encloses no area (less than one square scene unit once transformed). Each line
    /// names the group and the element (its id, or its tag and position in the group). Reads the
    /// scene without changing it.
    static std::vector<std::string> FindPictureFaults(const VectorScene& sceneInfo);
    /// Signed area enclosed by contours[0] (closed for the purpose), scene units squared; the
    /// curves are measured through 16 points each.
    static float EnclosedArea(const std::vector<PathSegment>& segments);

    /// Size of the exact bounds of the current level's scene root; set by SetDrawingSize.
    static inline Vector2 drawingSize;
    static void SetDrawingSize(const VectorScene& scene);

    // ---- geometry -------------------------------------------------------------------------

    /// The cubics of contours[0] (the closing one included for a closed contour).
    static std::vector<CubicSegment> ShapeToBezierSegments(const VectorShape& shape);
    /// The point at path distance `evalPoint` (not a fraction): segment by segment, each
    /// measured at precision 0.001, the point at t = remaining / length of the segment where the
    /// distance runs out; past the end, the end point.
    static Vector2 EvalShape(const VectorShape& shape, float evalPoint);
    /// Point at t minus point at t − 0.01 (not normalised).
    static Vector2 TangentAt(const CubicSegment& s, float t);
    static Vector2 Bezier3(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t);
    /// `s` itself, with contours[0].segments replaced by the transformed segments.
    static std::shared_ptr<VectorShape> TransformedShape(const std::shared_ptr<VectorShape>& s, const Affine2D& transform);
    /// A copy with its own contour array, sharing fill and stroke.
    static std::shared_ptr<VectorShape> CloneShape(const std::shared_ptr<VectorShape>& s1);
    static std::shared_ptr<VectorShape> GetNoFillShape(const std::shared_ptr<VectorShape>& source);
    static std::shared_ptr<VectorShape> GetNoStrokeShape(const std::shared_ptr<VectorShape>& source);
    /// A clone extended by a straight piece of length `dist` in `direction` from the end of the
    /// path (for a closed contour: its closing side is kept as a segment of its own and the
    /// piece starts where the outline closes); the clone is open.
    static std::shared_ptr<VectorShape> ContinueShape(const std::shared_ptr<VectorShape>& shape, Vector2 direction,
                                                      float dist);
    /// A new list with a clone of each shape, same order.
    static ShapeList CreateDrawShapes(const ShapeList& sourceShapes);
    /// [dashLength, emptyLength].
    static std::vector<float> CreateStrokeArray(float dashLength, float emptyLength);
    /// A new picture-sized texture: round(drawingSize + padding) pixels (ties to even), 32-bit,
    /// no mipmaps, uploaded. Every pixel is `color`, or with `pattern` the pixels of
    /// `patternTile` (the sprite of the drawing zone's fill pattern effect) tiled from the
    /// bottom-left corner.
    static void CreateSceneSizedTexture(std::shared_ptr<Texture>& texture, Color32 color, Vector2 padding, bool pattern,
                                        const Sprite* patternTile = nullptr);
    /// The shapes of a picture split by its first two groups: when the node's first child has
    /// children, its shapes are the important ones and the second child's the others;
    /// otherwise all shapes of the node are important.
    static void getAllShapes(const VectorNode& node, const Affine2D& parentTransform, ShapeList& importantShapes,
                             ShapeList& noImportantShapes);
    /// The pattern fill of the first important shape that has one; throws std::runtime_error
    /// when there is none.
    static std::shared_ptr<PatternFill> GetPatternFillFromScene(const VectorScene& scene);
};
