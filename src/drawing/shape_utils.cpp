/*
 * Turns a level picture's node tree into flat lists of strokes, regions and fill paths, and does
 * the path and texture work the drawing needs. Extraction goes from a named group through
 * getNodeShapes, which writes the transforms into the scene's own shapes, and then clones the
 * shapes with their fill or stroke removed. Because of that writing, a group is to be extracted
 * once per loaded scene, and FindPictureFaults has to see the scene before then. SetDrawingSize
 * sets the shared drawingSize that CreateSceneSizedTexture reads, so it must run first.
 */
#include "drawing/shape_utils.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/string_format.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/vector/vector_geometry.h"

namespace {

// One group of the picture: its node's shapes with root · group transform, last first.
ShapeList CollectGroup(const VectorScene& scene, const char* id) {
    // A picture without this group is allowed and gives an empty list.
    auto it = scene.nodeIds.find(id);
    if (it == scene.nodeIds.end() || !it->second) return {};
    const Affine2D transform = (scene.root ? scene.root->transform : Affine2D{}) * it->second->transform;
    ShapeList collected = ShapeUtils::getNodeShapes(*it->second, transform);
    std::reverse(collected.begin(), collected.end());
    return collected;
}

// The fill is tested first, so a shape with both fill and stroke lands in `fills` alone. Both
// lists keep the order of the input.
void SplitFillAndStroke(const ShapeList& reversed, ShapeList& strokes, ShapeList& fills) {
    for (const auto& shape : reversed) {
        if (shape->fill) fills.push_back(ShapeUtils::GetNoStrokeShape(shape));
        else if (shape->stroke) strokes.push_back(ShapeUtils::GetNoFillShape(shape));
    }
}

}  // namespace

void ShapeUtils::SeparateStrokeAndFill(const VectorScene& scene, ShapeList& strokeShapes, ShapeList& fillShapes,
                                       ShapeList& otherStrokeShapes, ShapeList& otherFillShapes,
                                       ShapeList& fillPathShapes) {
    GetPTShapesFromSceneInfo(scene, strokeShapes, fillShapes);
    GetZSShapesFromSceneInfo(scene, otherStrokeShapes, otherFillShapes);
    GetTSShapesFromSceneInfo(scene, fillPathShapes);
}

void ShapeUtils::GetPTShapesFromSceneInfo(const VectorScene& scene, ShapeList& strokeShapes, ShapeList& fillShapes) {
    strokeShapes.clear();
    fillShapes.clear();
    SplitFillAndStroke(CollectGroup(scene, "pt"), strokeShapes, fillShapes);
}

void ShapeUtils::GetZSShapesFromSceneInfo(const VectorScene& scene, ShapeList& otherStrokeShapes,
                                          ShapeList& otherFillShapes) {
    otherStrokeShapes.clear();
    otherFillShapes.clear();
    SplitFillAndStroke(CollectGroup(scene, "zs"), otherStrokeShapes, otherFillShapes);
}

void ShapeUtils::GetTSShapesFromSceneInfo(const VectorScene& scene, ShapeList& fillPathShapes) {
    fillPathShapes.clear();
    for (const auto& shape : CollectGroup(scene, "ts"))
        if (shape->stroke) fillPathShapes.push_back(GetNoFillShape(shape));
}

// Returns the scene's own shape pointers, not copies. A second walk over the same nodes would
// apply the transforms again to contours that already hold them.
ShapeList ShapeUtils::getNodeShapes(const VectorNode& node, const Affine2D& parentTransform) {
    ShapeList result;
    // Depth first with an explicit stack (pictures may nest deeply), in document order.
    struct Item {
        const VectorNode* node;
        Affine2D transform;
    };
    std::vector<Item> stack{{&node, parentTransform}};
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        for (const auto& shape : it.node->shapes) {
            if (!shape) continue;
            if (!shape->contours.empty())
                shape->contours[0].segments = VectorGeometry::TransformBezierPath(shape->contours[0].segments, it.transform);
            // The outline's width grows and shrinks with the transform, as the picture shows it.
            const float scale = std::sqrt(std::fabs(it.transform.Determinant()));
            // The square root of the determinant's size is the mean scale of the two axes:
            // doubling both gives 4, so 2, and a half thickness of 1.5 becomes 3. A scale of
            // practically 1 keeps the existing style object, and a non-finite one must not reach
            // the widths.
            if (shape->stroke && std::fabs(scale - 1) > 1e-6f && std::isfinite(scale)) {
                // Stroke styles can be shared between shapes, so the scaled one is a new object.
                // Scaling in place would widen the other holders' outlines too.
                auto stroke = std::make_shared<StrokeStyle>(*shape->stroke);
                stroke->halfThickness *= scale;
                for (float& d : stroke->dashes) d *= scale;
                stroke->dashOffset *= scale;
                shape->stroke = std::move(stroke);
            }
            result.push_back(shape);
        }
        // Pushed last to first, so that the first child is popped first and its whole subtree
        // comes out before its next sibling.
        for (auto c = it.node->children.rbegin(); c != it.node->children.rend(); ++c)
            if (*c) stack.push_back({c->get(), it.transform * (*c)->transform});
    }
    return result;
}

// Sums the cross products of successive sample points, which is twice the signed area. A square
// (0,0), (10,0), (10,10), (0,10) adds 0, 100, 100 and 0, so the result is 100. Traced the other
// way round it is -100, so callers that want a size take the absolute value.
float ShapeUtils::EnclosedArea(const std::vector<PathSegment>& segments) {
    double twice = 0;
    Vector2 prev;
    bool first = true;
    for (const CubicSegment& c : VectorGeometry::PathToBezierSegments(segments, true)) {
        // Only the first curve samples its start point. Later curves begin where the one before
        // ended, and that point is already in `prev`.
        for (int i = first ? 0 : 1; i <= 16; ++i) {
            const Vector2 p = VectorGeometry::Eval(c, float(i) / 16.0f);
            // The very first sample has no predecessor, so it only sets `prev`.
            if (!first || i > 0) twice += double(prev.x) * p.y - double(p.x) * prev.y;
            prev = p;
        }
        first = false;
    }
    return float(twice * 0.5);
}

std::vector<std::string> ShapeUtils::FindPictureFaults(const VectorScene& scene) {
    std::vector<std::string> faults;
    std::unordered_map<const VectorNode*, std::string> ids;
    // The scene maps ids to nodes. This is the reverse, so that a fault can name the element it
    // was found in.
    for (const auto& [id, node] : scene.nodeIds) ids[node.get()] = id;
    const Affine2D root = scene.root ? scene.root->transform : Affine2D{};
    for (const char* group : {"pt", "zs"}) {
        auto it = scene.nodeIds.find(group);
        if (it == scene.nodeIds.end() || !it->second) continue;
        // Depth first in document order, as the shapes are collected.
        struct Item {
            const VectorNode* node;
            Affine2D transform;
        };
        // Walks the tree itself instead of calling getNodeShapes, which would alter the contours.
        // Transforms are combined the same way, so the areas match what extraction will produce.
        std::vector<Item> stack{{it->second.get(), root * it->second->transform}};
        int index = 0;
        while (!stack.empty()) {
            const Item item = stack.back();
            stack.pop_back();
            for (const auto& shape : item.node->shapes) {
                if (!shape || !shape->fill) continue;
                // Counts each filled shape, faulty or not, starting from 1. The number in a
                // message is therefore the position among the group's filled shapes, with unfilled
                // ones left out.
                ++index;
                auto name = [&] {
                    auto found = ids.find(item.node);
                    // A shape held directly by the group node would only get the group's id, which
                    // says nothing about which shape it is, so it is named by number instead.
                    return found != ids.end() && found->first != it->second.get()
                               ? FormatIndexed("element \"{0}\"", found->second)
                               : FormatIndexed("filled shape {0}", index);
                };
                const char* kind = std::string_view(group) == "pt" ? "region" : "extra fill";
                if (!dynamic_cast<const SolidFill*>(shape->fill.get())) {
                    faults.push_back(FormatIndexed("{0} {1} in \"{2}\" is not filled with a solid colour", kind, name(), group));
                    // One fault per shape is enough: a region without a solid fill is not measured
                    // as well.
                    continue;
                }
                if (std::string_view(group) != "pt" || shape->contours.empty()) continue;
                const auto segments = VectorGeometry::TransformBezierPath(shape->contours[0].segments, item.transform);
                // The sign depends only on the direction the outline is drawn in, so the size
                // alone is compared. A 0.5 by 1 region is reported, a 2 by 1 region is not.
                if (std::fabs(EnclosedArea(segments)) < 1.0f)
                    faults.push_back(FormatIndexed("region {0} in \"pt\" has no area", name()));
            }
            for (auto c = item.node->children.rbegin(); c != item.node->children.rend(); ++c)
                if (*c) stack.push_back({c->get(), item.transform * (*c)->transform});
        }
    }
    return faults;
}

void ShapeUtils::SetDrawingSize(const VectorScene& scene) {
    // A scene without a root gives a zero size, so a texture made from it has only its padding.
    drawingSize = scene.root ? VectorGeometry::SceneNodeBounds(*scene.root).size() : Vector2();
}

std::vector<CubicSegment> ShapeUtils::ShapeToBezierSegments(const VectorShape& shape) {
    if (shape.contours.empty()) return {};
    const Contour& c = shape.contours[0];
    return VectorGeometry::PathToBezierSegments(c.segments, c.closed);
}

Vector2 ShapeUtils::EvalShape(const VectorShape& shape, float evalPoint) {
    const std::vector<CubicSegment> segs = ShapeToBezierSegments(shape);
    if (segs.empty()) {
        // A single point (or nothing): that point is every distance along it.
        if (!shape.contours.empty() && !shape.contours[0].segments.empty()) return shape.contours[0].segments[0].P0;
        return {};
    }
    // With lines of 30 and 50 and a distance of 45, the first line leaves 15 and the second is
    // evaluated at 15 / 50 = 0.3. Within a curved segment t does not advance evenly with length,
    // so the point there is approximate.
    float remaining = evalPoint;
    for (const CubicSegment& s : segs) {
        const float len = VectorGeometry::SegmentLength(s, 0.001f);
        if (remaining > len) {
            remaining -= len;
            continue;
        }
        // A segment of no length answers its start rather than 0 / 0.
        return VectorGeometry::Eval(s, len > 0 ? remaining / len : 0.0f);
    }
    // Reached when the distance is greater than the summed lengths, be it only by rounding.
    return VectorGeometry::Eval(segs.back(), 1.0f);
}

Vector2 ShapeUtils::TangentAt(const CubicSegment& s, float t) {
    return VectorGeometry::Eval(s, t) - VectorGeometry::Eval(s, t - 0.01f);
}

Vector2 ShapeUtils::Bezier3(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t) {
    const float mt = 1 - t;
    // The four weights add up to 1, so t = 0 gives p0 and t = 1 gives p3.
    return p0 * (mt * mt * mt) + p1 * (3 * mt * mt * t) + p2 * (3 * mt * t * t) + p3 * (t * t * t);
}

std::shared_ptr<VectorShape> ShapeUtils::TransformedShape(const std::shared_ptr<VectorShape>& s, const Affine2D& m) {
    // The change is seen by every holder of this pointer. Pass a clone when the original path is
    // still needed.
    if (s && !s->contours.empty())
        s->contours[0].segments = VectorGeometry::TransformBezierPath(s->contours[0].segments, m);
    return s;
}

std::shared_ptr<VectorShape> ShapeUtils::CloneShape(const std::shared_ptr<VectorShape>& s1) {
    if (!s1) return nullptr;
    // A plain copy: the contour array is copied, fill and stroke stay shared references.
    return std::make_shared<VectorShape>(*s1);
}

std::shared_ptr<VectorShape> ShapeUtils::GetNoFillShape(const std::shared_ptr<VectorShape>& source) {
    auto s = CloneShape(source);
    // Only the clone's pointer is cleared. The fill object is shared with the source, so it must
    // not be modified through the clone.
    if (s) s->fill = nullptr;
    return s;
}

std::shared_ptr<VectorShape> ShapeUtils::GetNoStrokeShape(const std::shared_ptr<VectorShape>& source) {
    auto s = CloneShape(source);
    if (s) s->stroke = nullptr;
    return s;
}

std::shared_ptr<VectorShape> ShapeUtils::ContinueShape(const std::shared_ptr<VectorShape>& shape, Vector2 direction,
                                                       float dist) {
    auto clone = CloneShape(shape);
    if (!clone || clone->contours.empty()) return clone;
    // A closed outline keeps its closing side and continues from where it closes.
    std::vector<CubicSegment> segs = ShapeToBezierSegments(*shape);
    Vector2 start;
    if (segs.empty()) {
        if (shape->contours[0].segments.empty()) return clone;
        start = shape->contours[0].segments[0].P0;
    } else {
        start = segs.back().P3;
    }
    // Normalised so that `dist` is a true length: direction (3, 4) with dist 10 ends (6, 8)
    // further on. A direction too short to normalise gives a piece of no length at the end point.
    const Vector2 d = direction.magnitude() > 1e-5f ? direction.normalized() : Vector2();
    segs.push_back(VectorGeometry::MakeLine(start, start + d * dist));
    clone->contours[0].segments = VectorGeometry::BezierSegmentsToPath(segs);
    // The closing side is already among the segments. Left closed, the path would gain another
    // side from the new tip back to its start.
    clone->contours[0].closed = false;
    return clone;
}

ShapeList ShapeUtils::CreateDrawShapes(const ShapeList& sourceShapes) {
    ShapeList out;
    out.reserve(sourceShapes.size());
    // A null entry stays null, so indexes in the copy match those in the source.
    for (const auto& s : sourceShapes) out.push_back(CloneShape(s));
    return out;
}

std::vector<float> ShapeUtils::CreateStrokeArray(float dashLength, float emptyLength) { return {dashLength, emptyLength}; }

void ShapeUtils::CreateSceneSizedTexture(std::shared_ptr<Texture>& texture, Color32 color, Vector2 padding,
                                         bool pattern, const Sprite* patternTile) {
    // A picture far too large for a texture (or with no size at all) is broken data: it gets a
    // logged error and a texture clamped to what memory allows, instead of an overflow.
    auto side = [](float v) {
        constexpr float kMaxSide = 16384;
        // Written as a negated comparison because NaN fails every ordered comparison and would
        // slip past `v < 0` into the integer conversion.
        if (!(v >= 0)) return 0;  // negative or NaN
        if (v > kMaxSide) {
            Debug::LogError(FormatIndexed("CreateSceneSizedTexture: the picture needs {0} pixels a side; clamped", v));
            return int(kMaxSide);
        }
        return Mathf::RoundToInt(v);
    };
    const int width = side(drawingSize.x + padding.x);
    const int height = side(drawingSize.y + padding.y);
    texture = std::make_shared<Texture>(width, height, TextureFormat::ARGB32, false);
    // Written in place: a second picture-sized array would double the peak.
    texture->Fill(color);
    Color32* pixels = texture->MutableData({0, 0, width, height});
    const Texture* src = patternTile ? patternTile->texture().get() : nullptr;
    // The colour has already been filled in, so an unusable tile costs only the pattern and the
    // texture still comes out complete.
    if (pattern && (!src || src->width() <= 0 || src->height() <= 0)) {
        Debug::LogError("CreateSceneSizedTexture: the fill pattern has no texture; the texture is filled with the colour");
    } else if (pattern) {
        const Rect r = patternTile->rect();
        // The tile is no larger than its texture, and its origin is kept inside it, even if the
        // sprite's rectangle claims more.
        const int sw = std::min(int(r.width), src->width()), sh = std::min(int(r.height), src->height());
        const int ox = std::clamp(int(r.x), 0, src->width() - 1), oy = std::clamp(int(r.y), 0, src->height() - 1);
        if (sw <= 0 || sh <= 0) {
            Debug::LogError("CreateSceneSizedTexture: the fill pattern sprite is empty; the texture is filled with the colour");
        } else {
            // The tile repeats from the bottom-left corner; rows are counted from the bottom.
            const Color32* s = src->data();
            const int stride = src->width();
            for (int j = 0; j < height; ++j) {
                // With a tile 8 rows high at oy 16, rows 0 to 7 read 16 to 23 and row 8 starts at
                // 16 again. The upper limit covers a tile that overhangs the texture's edge, where
                // the last row is repeated instead of reading outside the data.
                const int sy = std::min(oy + j % sh, src->height() - 1);
                for (int i = 0; i < width; ++i) {
                    const int sx = std::min(ox + i % sw, stride - 1);
                    pixels[size_t(i) + size_t(width) * size_t(j)] = s[size_t(sx) + size_t(stride) * size_t(sy)];
                }
            }
        }
    }
    // Comes after the last pixel write, so the upload includes the pattern.
    texture->Apply();
}

void ShapeUtils::getAllShapes(const VectorNode& node, const Affine2D& parentTransform, ShapeList& importantShapes,
                              ShapeList& noImportantShapes) {
    // Only one of the paths below assigns this list, so entries from an earlier call are dropped
    // here. `importantShapes` is replaced on either path.
    noImportantShapes.clear();
    const VectorNode* c0 = node.children.empty() ? nullptr : node.children[0].get();
    // Grandchildren decide it: a first child with children of its own is taken as a group, while
    // one without means the picture is flat.
    if (c0 && !c0->children.empty()) {
        importantShapes = getNodeShapes(*c0, parentTransform * c0->transform);
        if (node.children.size() > 1 && node.children[1])
            noImportantShapes = getNodeShapes(*node.children[1], parentTransform * node.children[1]->transform);
    } else {
        importantShapes = getNodeShapes(node, parentTransform * node.transform);
    }
}

std::shared_ptr<PatternFill> ShapeUtils::GetPatternFillFromScene(const VectorScene& scene) {
    if (!scene.root) throw std::runtime_error("GetPatternFillFromScene: the scene has no root");
    ShapeList important, others;
    getAllShapes(*scene.root, scene.root->transform, important, others);
    // Shapes without a fill, or with another kind, fail the cast and are passed over. The returned
    // fill is shared with the scene, not copied.
    for (const auto& s : important)
        if (auto p = std::dynamic_pointer_cast<PatternFill>(s->fill)) return p;
    throw std::runtime_error("GetPatternFillFromScene: no important shape has a pattern fill");
}
