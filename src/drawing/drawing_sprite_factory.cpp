/*
 * Builds sprites from vector shapes by cloning the shape into a scene of its own, replacing its
 * paint, tessellating it and handing the geometry to the sprite builder. The line, pattern and
 * solid-colour makers differ only in the fill or stroke they pass to CreateSprite.
 * RebuildLineSprite is a second path to the same line result: it skips the scene and writes into
 * the existing mesh, so a change to how CreateSprite dresses a shape must be repeated there.
 * Textures bypass the vector steps.
 */
#include "drawing/drawing_sprite_factory.h"

#include "drawing/drawing_zone.h"
#include "drawing/position_converter.h"
#include "drawing/shape_utils.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/vector/vector_tessellator.h"

std::shared_ptr<VectorShape> DrawingSpriteFactory::CloneShape(const std::shared_ptr<VectorShape>& original) {
    return ShapeUtils::CloneShape(original);
}

// `newShape` and the scene share one object, so paint set on it afterwards shows up in the scene.
// When the clone is null the scene still comes back, with an empty root, and the caller has to
// check `newShape`.
std::shared_ptr<VectorScene> DrawingSpriteFactory::CreateSceneWithClonedShape(const std::shared_ptr<VectorShape>& shape,
                                                                              std::shared_ptr<VectorShape>& newShape) {
    newShape = CloneShape(shape);
    auto scene = std::make_shared<VectorScene>();
    scene->root = std::make_shared<VectorNode>();
    scene->root->transform = DrawingZone::originalSceneMatrix;
    if (newShape) scene->root->shapes.push_back(newShape);
    return scene;
}

std::shared_ptr<SolidFill> DrawingSpriteFactory::CreateSolidFill(Color fillColor, float opacity) {
    auto f = std::make_shared<SolidFill>();
    f->mode = FillRule::NonZero;
    f->opacity = opacity;
    f->color = fillColor;
    return f;
}

std::shared_ptr<StrokeStyle> DrawingSpriteFactory::CreateStroke(const std::vector<float>& dashesArray, float strokeWidth,
                                                                Color strokeColor, const StrokeStyle* original) {
    auto s = std::make_shared<StrokeStyle>();
    s->dashes = dashesArray;
    s->halfThickness = strokeWidth * 0.5f;
    s->color = strokeColor;
    // Without an original, the three fields keep the defaults of a new StrokeStyle.
    if (original) {
        s->fillTransform = original->fillTransform;
        s->dashOffset = original->dashOffset;
        s->miterLimit = original->miterLimit;
    }
    return s;
}

std::shared_ptr<PatternFill> DrawingSpriteFactory::CreatePatternFill(const std::shared_ptr<VectorNode>& patternNode,
                                                                     const Rect& patternRect) {
    auto f = std::make_shared<PatternFill>();
    f->mode = FillRule::NonZero;
    f->opacity = 1;
    f->pattern = patternNode;
    f->rect = patternRect;
    return f;
}

std::shared_ptr<Sprite> DrawingSpriteFactory::GetSpriteFromScene(const VectorScene& scene, bool /*needAtlas*/,
                                                                 VectorAlignment alignment, uint16_t gradientResolution,
                                                                 bool flipYaxis) {
    // Pattern paints carry their raster with them, so no separate atlas pass is needed.
    std::vector<Geometry> geometry = VectorTessellator::TessellateScene(scene, DrawingZone::TesselationOptions);
    // No geometry means nothing visible, and callers receive null in place of an empty sprite.
    if (geometry.empty()) return nullptr;
    return VectorSpriteBuilder::BuildSprite(std::move(geometry), PositionConverter::SvgPixelsPerUnit, alignment,
                                            Vector2(0, 0), gradientResolution, flipYaxis);
}

// Works on a clone, so the caller's shape keeps its own paint. The fill and stroke objects are not
// cloned: the sprite is made from the very ones passed in.
std::shared_ptr<Sprite> DrawingSpriteFactory::CreateSprite(const std::shared_ptr<VectorShape>& shape,
                                                           std::shared_ptr<IFill> fill,
                                                           std::shared_ptr<StrokeStyle> stroke) {
    std::shared_ptr<VectorShape> clone;
    std::shared_ptr<VectorScene> scene = CreateSceneWithClonedShape(shape, clone);
    if (!clone) return nullptr;
    // Both paints are overwritten even when null, which removes what the clone brought along: a
    // line sprite loses the shape's fill, and a filled sprite its outline. This has to happen
    // before the scene is tessellated.
    clone->stroke = std::move(stroke);
    clone->head = EndingStyle::Round;
    clone->tail = EndingStyle::Round;
    clone->corners = CornerStyle::Round;
    clone->fill = std::move(fill);
    return GetSpriteFromScene(*scene, false, VectorAlignment::SVGOrigin, 64, true);
}

std::shared_ptr<Sprite> DrawingSpriteFactory::CreateLineSprite(const std::shared_ptr<VectorShape>& shape,
                                                               const std::vector<float>& dashesArray, float strokeWidth,
                                                               Color strokeColor) {
    // The shape's own stroke supplies the dash offset, miter limit and fill transform; the check
    // covers a null shape, for which CreateSprite is left to decide.
    return CreateSprite(shape, nullptr,
                        CreateStroke(dashesArray, strokeWidth, strokeColor, shape ? shape->stroke.get() : nullptr));
}

void DrawingSpriteFactory::RebuildLineSprite(std::shared_ptr<Sprite>& sprite, const std::shared_ptr<VectorShape>& shape,
                                             const std::vector<float>& dashesArray, float strokeWidth, Color strokeColor) {
    // Editing in place is allowed only if the caller's pointer is the sole owner, since another
    // holder would see its picture change. A missing, non-mesh or textured sprite cannot be
    // refilled as a plain stroke mesh, so it is made anew, as is the result for a null shape.
    if (!shape || !sprite || sprite.use_count() != 1 || sprite->kind() != Sprite::Kind::Mesh || sprite->texture()) {
        sprite = CreateLineSprite(shape, dashesArray, strokeWidth, strokeColor);
        return;
    }
    // The shape dressed as CreateSprite dresses its clone, in scratch kept from call to call.
    thread_local VectorShape dressed;
    thread_local std::shared_ptr<StrokeStyle> stroke = std::make_shared<StrokeStyle>();
    const StrokeStyle* original = shape->stroke.get();
    // Supplies the values to go back to when this shape has no stroke; otherwise the previous
    // shape's dash offset or miter limit would carry over.
    const StrokeStyle defaults;
    stroke->dashes.assign(dashesArray.begin(), dashesArray.end());
    stroke->halfThickness = strokeWidth * 0.5f;
    stroke->color = strokeColor;
    stroke->fillTransform = original ? original->fillTransform : defaults.fillTransform;
    stroke->dashOffset = original ? original->dashOffset : defaults.dashOffset;
    stroke->miterLimit = original ? original->miterLimit : defaults.miterLimit;
    // Resizing and assigning, rather than building new vectors, reuses the storage of contours
    // that remain. Contours beyond the new count are dropped.
    dressed.contours.resize(shape->contours.size());
    for (size_t i = 0; i < shape->contours.size(); ++i) {
        dressed.contours[i].closed = shape->contours[i].closed;
        dressed.contours[i].segments.assign(shape->contours[i].segments.begin(), shape->contours[i].segments.end());
    }
    dressed.fill = nullptr;
    dressed.fillTransform = shape->fillTransform;
    dressed.stroke = stroke;
    dressed.head = dressed.tail = EndingStyle::Round;
    dressed.corners = CornerStyle::Round;
    dressed.isConvex = shape->isConvex;

    const float ppu = PositionConverter::SvgPixelsPerUnit;
    // Falls back to a scale of 1 so that a zero setting cannot cause a division by zero.
    const float inv = ppu > 0 ? 1.0f / ppu : 1.0f;
    bool painted = false;
    // Straight into the sprite's own arrays.
    sprite->RebuildMesh(
        [&](Mesh& m) {
            // The colours are kept: this mesh is only ever one colour, so when it is the same one
            // they only follow the vertex count.
            const Color32 colour(strokeColor);
            // Checking the first and last entries is enough because the whole array holds one
            // colour. An empty array counts as a change.
            const bool sameColour = !m.colors.empty() && m.colors.front() == colour && m.colors.back() == colour;
            // Moved out before Clear, so the old colours and their storage outlive it and can be
            // put back below.
            std::vector<Color32> colours = std::move(m.colors);
            m.Clear();
            painted = VectorTessellator::TessellateStroke(dressed, DrawingZone::originalSceneMatrix,
                                                          DrawingZone::TesselationOptions, m.vertices, m.indices);
            // Pivot at the SVG origin, y flipped, as the sprite builder lays out a one-shape sprite.
            for (Vector2& v : m.vertices) v = {v.x * inv, -v.y * inv};
            m.colors = std::move(colours);
            // Must follow the tessellation, which sets the vertex count. With an unchanged colour,
            // growing from 300 to 360 vertices writes just the 60 new entries, and shrinking
            // writes none; a new colour rewrites them all.
            if (sameColour) m.colors.resize(m.vertices.size(), colour);
            else m.colors.assign(m.vertices.size(), colour);
            // One untextured layer has to span the full index list, so it is set after the indices
            // are known.
            m.layers.assign(1, MeshLayer{0, uint32_t(m.indices.size()), false});
        },
        ppu);
    // The caller's pointer becomes null, so the next call takes the CreateLineSprite path above
    // and starts a fresh sprite.
    if (!painted) sprite = nullptr;  // paints nothing, as CreateLineSprite says
}

std::shared_ptr<Sprite> DrawingSpriteFactory::CreatePatternFillSprite(const std::shared_ptr<VectorShape>& shape,
                                                                      const std::shared_ptr<VectorNode>& patternNode,
                                                                      const Rect& patternRect) {
    return CreateSprite(shape, CreatePatternFill(patternNode, patternRect), nullptr);
}

std::shared_ptr<Sprite> DrawingSpriteFactory::CreatePatternFillSprite(const std::shared_ptr<VectorShape>& shape,
                                                                      std::shared_ptr<PatternFill> patternFill) {
    // Takes a ready-made fill as it is, with its own rule, opacity and rectangle, where the
    // overload above makes a new one at full opacity.
    return CreateSprite(shape, std::move(patternFill), nullptr);
}

std::shared_ptr<Sprite> DrawingSpriteFactory::CreateSolidColorFillSprite(const std::shared_ptr<VectorShape>& shape,
                                                                         Color fillColor) {
    return CreateSprite(shape, CreateSolidFill(fillColor, 1), nullptr);
}

std::shared_ptr<Sprite> DrawingSpriteFactory::CreateTextureSprite(const std::shared_ptr<Texture>& texture) {
    // A null texture gives a null sprite, so the size is not read from it.
    if (!texture) return nullptr;
    return Sprite::Create(texture, Rect(0, 0, float(texture->width()), float(texture->height())), Vector2(0.5f, 0.5f),
                          100);
}
