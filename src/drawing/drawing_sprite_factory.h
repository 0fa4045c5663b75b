#pragma once
// Turns one shape into one sprite: a stroke drawn with a given width, colour and dash array, a
// shape filled with one colour or a pattern, or a texture shown whole.
//
// Every shape sprite comes from a clone of the shape put alone into a fresh one-shape scene
// (root transform = DrawingZone::originalSceneMatrix), tessellated with
// DrawingZone::TesselationOptions, with round ends and joins, and built with its pivot at the
// SVG origin, y flipped and PositionConverter::SvgPixelsPerUnit scene units per world unit: the
// sprites of one picture placed at the same local position line up in the picture's frame.
// Sprites are rebuilt, never edited (RebuildLineSprite reuses the arrays of a sprite that only
// its caller holds, which nobody can tell from a new one).
#include <memory>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/rect.h"
#include "platform/vector/vector_scene.h"
#include "platform/vector/vector_sprite_builder.h"

class Sprite;
class Texture;

class DrawingSpriteFactory final {
public:
    static std::shared_ptr<VectorShape> CloneShape(const std::shared_ptr<VectorShape>& original);
    /// A new scene whose root holds only a clone of `shape` (returned in `newShape`).
    static std::shared_ptr<VectorScene> CreateSceneWithClonedShape(const std::shared_ptr<VectorShape>& shape,
                                                                   std::shared_ptr<VectorShape>& newShape);
    static std::shared_ptr<SolidFill> CreateSolidFill(Color fillColor, float opacity);
    /// A new stroke: `dashesArray`, half of `strokeWidth`, `strokeColor`; fill transform, dash
    /// offset and miter limit from `original` (defaults when it is null).
    static std::shared_ptr<StrokeStyle> CreateStroke(const std::vector<float>& dashesArray, float strokeWidth,
                                                     Color strokeColor, const StrokeStyle* original);
    static std::shared_ptr<PatternFill> CreatePatternFill(const std::shared_ptr<VectorNode>& patternNode,
                                                          const Rect& patternRect);
    /// Tessellates and builds; null when the scene paints nothing.
    static std::shared_ptr<Sprite> GetSpriteFromScene(const VectorScene& scene, bool needAtlas,
                                                      VectorAlignment alignment, uint16_t gradientResolution,
                                                      bool flipYaxis);
    /// The one-shape sprite of `shape` with the given paint (either may be null).
    static std::shared_ptr<Sprite> CreateSprite(const std::shared_ptr<VectorShape>& shape, std::shared_ptr<IFill> fill,
                                                std::shared_ptr<StrokeStyle> stroke);
    static std::shared_ptr<Sprite> CreateLineSprite(const std::shared_ptr<VectorShape>& shape,
                                                    const std::vector<float>& dashesArray, float strokeWidth,
                                                    Color strokeColor);
    /// What `sprite = CreateLineSprite(...)` gives, but a mesh sprite that nobody else holds is
    /// rebuilt in place, so that a stroke redrawn every step allocates nothing once warm.
    static void RebuildLineSprite(std::shared_ptr<Sprite>& sprite, const std::shared_ptr<VectorShape>& shape,
                                  const std::vector<float>& dashesArray, float strokeWidth, Color strokeColor);
    static std::shared_ptr<Sprite> CreatePatternFillSprite(const std::shared_ptr<VectorShape>& shape,
                                                           const std::shared_ptr<VectorNode>& patternNode,
                                                           const Rect& patternRect);
    static std::shared_ptr<Sprite> CreatePatternFillSprite(const std::shared_ptr<VectorShape>& shape,
                                                           std::shared_ptr<PatternFill> patternFill);
    static std::shared_ptr<Sprite> CreateSolidColorFillSprite(const std::shared_ptr<VectorShape>& shape, Color fillColor);
    /// The whole texture, pivot at its centre, 100 pixels per world unit.
    static std::shared_ptr<Sprite> CreateTextureSprite(const std::shared_ptr<Texture>& texture);
};
