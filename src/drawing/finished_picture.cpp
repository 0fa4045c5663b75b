/*
 * Draws a finished picture into one image without a level in play. The picture's shapes are split
 * into strokes, regions and extras, each becomes a sprite in a list of layers, and a software
 * device paints that list in order over white. Sprite building reads static settings of the
 * drawing zone and the position converter, so these are swapped for the picture's own while the
 * sprites are made and restored before painting. The variants that take a picture id load it first
 * and turn a loading exception into an error text.
 */
#include "drawing/finished_picture.h"

#include <algorithm>
#include <cmath>

#include "drawing/drawing_sprite_factory.h"
#include "drawing/drawing_zone.h"
#include "drawing/file_io.h"
#include "drawing/position_converter.h"
#include "drawing/shape_utils.h"
#include "platform/render/draw_list.h"
#include "platform/render/software_render_device.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/vector/vector_geometry.h"
#include "platform/vector/vector_scene.h"

PictureInk::PictureInk() { tessellation.stepDistance = 4; }

// Copies the values once, so a later change to the zone does not reach an ink already taken.
PictureInk PictureInk::Of(const DrawingZone& zone) {
    PictureInk ink;
    ink.drawStrokeWidth = zone.drawStrokeWidth;
    ink.drawStrokeColor = zone.drawStrokeColor;
    ink.previewStrokeWidth = zone.previewStrokeWidth;
    ink.previewStrokeFillLength = zone.previewStrokeFillLength;
    ink.previewStrokeEmptyLength = zone.previewStrokeEmptyLength;
    ink.previewStrokeColor = zone.previewStrokeColor;
    ink.svgPixelsPerUnit = zone.svgPixelsPerUnit;
    ink.tessellation.stepDistance = zone.stepDistance;
    ink.tessellation.maxCordDeviation = zone.maxCordDeviation;
    ink.tessellation.maxTanAngleDeviation = zone.maxTanAngleDeviation;
    ink.tessellation.samplingStepSize = zone.samplingStepSize;
    return ink;
}

// Floats are compared exactly. A field added to the ink has to be added here and in Of as well, or
// two inks that draw differently would count as equal.
bool PictureInk::operator==(const PictureInk& o) const {
    const TessellationOptions &a = tessellation, &b = o.tessellation;
    return drawStrokeWidth == o.drawStrokeWidth && drawStrokeColor == o.drawStrokeColor &&
           previewStrokeWidth == o.previewStrokeWidth && previewStrokeFillLength == o.previewStrokeFillLength &&
           previewStrokeEmptyLength == o.previewStrokeEmptyLength && previewStrokeColor == o.previewStrokeColor &&
           svgPixelsPerUnit == o.svgPixelsPerUnit && a.stepDistance == b.stepDistance &&
           a.maxCordDeviation == b.maxCordDeviation && a.maxTanAngleDeviation == b.maxTanAngleDeviation &&
           a.samplingStepSize == b.samplingStepSize;
}

std::shared_ptr<Texture> RenderPictureLayers(const std::vector<PictureLayer>& layers, Rect viewport, float unitsPerWorld,
                                             int width, int height) {
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    const Rect& vp = viewport;
    // The page is y down from the viewport's corner, the image y up from its bottom row.
    const float k = unitsPerWorld;
    // With k = 100, a 200 x 100 viewport at the origin and a 400 x 200 image, both scales are 200
    // and the y offset is 200. Scene point (50, 25) sits at (0.5, -0.25) in the shapes' frame and
    // lands on pixel (100, 150), which is 50 rows below the top edge.
    const Affine2D shapesToPixels{k * float(width) / vp.width, 0, -vp.x * float(width) / vp.width,
                                  0, k * float(height) / vp.height, float(height) + vp.y * float(height) / vp.height};
    DrawList list;
    list.screenWidth = width;
    list.screenHeight = height;
    list.clearColor = Color::white();
    for (const PictureLayer& layer : layers) {
        // A layer without a sprite, without triangles or with a fully transparent tint adds
        // nothing to the image.
        if (!layer.sprite || layer.sprite->mesh().empty() || layer.tint.a <= 0) continue;
        DrawItem item;
        // The item holds bare pointers into the sprite, so the caller must keep every sprite alive
        // until this function returns.
        item.mesh = &layer.sprite->mesh();
        item.texture = layer.sprite->texture().get();
        item.toScreen = shapesToPixels * layer.toShapes;
        item.tint = layer.tint;
        list.Add(item);
    }
    SoftwareRenderDevice device(width, height);
    device.Render(list);
    return std::make_shared<Texture>(device.frame());
}

void FinishedPicture::NativeSize(const VectorScene& scene, int& width, int& height) {
    // Rounding up keeps a partly covered last pixel: a viewport 200.3 wide gives 201.
    width = std::clamp(int(std::ceil(scene.viewport.width)), 1, 16384);
    height = std::clamp(int(std::ceil(scene.viewport.height)), 1, 16384);
}

namespace {
// Measures the first contour only; a shape without contours has length 0.
float ContourLength(const VectorShape& shape) {
    if (shape.contours.empty()) return 0;
    return VectorGeometry::SegmentsLength(shape.contours[0].segments, shape.contours[0].closed, 0.01f);
}
// Null when the shape has no fill or a fill of another kind.
const SolidFill* AsSolid(const VectorShape& shape) { return dynamic_cast<const SolidFill*>(shape.fill.get()); }

// The sprite factory reads the picture's frame and the tessellation from the drawing zone's
// statics: they are set for this picture and put back afterwards, so a level in play is not
// disturbed.
class FactoryFrame {
public:
    // The initialisers save the old statics before the body overwrites them. The scene must have a
    // root, which Render checks before it gets here.
    FactoryFrame(const VectorScene& scene, const PictureInk& ink)
        : matrix_(DrawingZone::originalSceneMatrix), options_(DrawingZone::TesselationOptions),
          units_(PositionConverter::SvgPixelsPerUnit) {
        DrawingZone::originalSceneMatrix = scene.root->transform;
        DrawingZone::TesselationOptions = ink.tessellation;
        PositionConverter::SvgPixelsPerUnit = ink.svgPixelsPerUnit;
    }
    ~FactoryFrame() {
        DrawingZone::originalSceneMatrix = matrix_;
        DrawingZone::TesselationOptions = options_;
        PositionConverter::SvgPixelsPerUnit = units_;
    }

private:
    Affine2D matrix_;
    TessellationOptions options_;
    float units_;
};
}  // namespace

std::shared_ptr<Texture> FinishedPicture::Render(const VectorScene& scene, const std::vector<Color>& regionColours,
                                                 const PictureInk& ink, int width, int height, std::string& error) {
    if (!scene.root) {
        error = "the picture is empty";
        return nullptr;
    }
    if (auto faults = ShapeUtils::FindPictureFaults(scene); !faults.empty()) {
        error = "the picture cannot be played: " + faults.front();
        return nullptr;
    }
    ShapeList strokes, fills, otherStrokes, otherFills, paths;
    ShapeUtils::SeparateStrokeAndFill(scene, strokes, fills, otherStrokes, otherFills, paths);
    // Colours are matched to regions by index, so the counts must agree exactly: 4 colours for 5
    // regions is refused.
    if (regionColours.size() != fills.size()) {
        error = "the picture has " + std::to_string(fills.size()) + " regions, not " + std::to_string(regionColours.size());
        return nullptr;
    }
    // Layers point at their sprites without owning them; this list owns them until the image has
    // been drawn.
    std::vector<std::shared_ptr<Sprite>> keep;
    std::vector<PictureLayer> layers;
    auto add = [&](std::shared_ptr<Sprite> sprite, Color tint = Color::white()) {
        if (!sprite) return;
        layers.push_back({sprite.get(), tint, {}});
        keep.push_back(std::move(sprite));
    };
    {
        FactoryFrame frame(scene, ink);
        // The drawing zone's order: sorting order 0 (the regions), 1 (the last stroke's dashed
        // preview, the extra fills), 2 (the traced strokes, the extra strokes); within one order,
        // its lists as they stand in the hierarchy, the regions and extra shapes in document order.
        for (size_t k = fills.size(); k-- > 0;)
            add(DrawingSpriteFactory::CreateSprite(fills[k], DrawingSpriteFactory::CreateSolidFill(regionColours[k], 1), nullptr));
        // Only the last stroke gets its dashed preview, and the traced strokes added further down
        // are painted over it.
        if (!strokes.empty())
            add(DrawingSpriteFactory::CreateLineSprite(
                strokes.back(), ShapeUtils::CreateStrokeArray(ink.previewStrokeFillLength, ink.previewStrokeEmptyLength),
                ink.previewStrokeWidth, ink.previewStrokeColor));
        // Testing before decrementing keeps the unsigned index from wrapping: three fills are
        // visited as 2, 1, 0 and an empty list not at all. Later layers cover earlier ones, so
        // fill 0 ends up on top, as in the loop over the regions.
        for (size_t k = otherFills.size(); k-- > 0;) {
            const SolidFill* solid = AsSolid(*otherFills[k]);
            // Leaving here still restores the statics, through the destructor of the frame object.
            if (!solid) {
                error = "extra fill " + std::to_string(k) + " has no solid colour";
                return nullptr;
            }
            add(DrawingSpriteFactory::CreateSprite(otherFills[k], DrawingSpriteFactory::CreateSolidFill(solid->color, 1), nullptr));
        }
        const ShapeList traced = ShapeUtils::CreateDrawShapes(strokes);
        // The dash array is one dash as long as the contour, then a very long gap, so the whole
        // line shows as a single dash: for a length of 250, ink runs from 0 to 250 and the gap
        // from there to 100250. The length comes from the original stroke with the same index, so
        // both lists must stay in step.
        for (size_t i = 0; i < traced.size(); ++i)
            add(DrawingSpriteFactory::CreateLineSprite(traced[i], {ContourLength(*strokes[i]), 100000.0f}, ink.drawStrokeWidth,
                                                       ink.drawStrokeColor));
        for (size_t k = otherStrokes.size(); k-- > 0;) {
            const auto& shape = otherStrokes[k];
            // The style stores half the thickness while the line sprite takes the full width,
            // hence the doubling below: 3 becomes 6.
            const StrokeStyle& stroke = *shape->stroke;
            add(DrawingSpriteFactory::CreateLineSprite(shape, {ContourLength(*shape), 100000.0f}, 2 * stroke.halfThickness,
                                                       stroke.color));
        }
    }
    // One size that is not positive replaces both, so 800 x 0 gives the picture's own size and not
    // one 800 wide.
    if (width <= 0 || height <= 0) NativeSize(scene, width, height);
    return RenderPictureLayers(layers, scene.viewport, ink.svgPixelsPerUnit, width, height);
}

// Only loading is inside the try block; an exception thrown while drawing reaches the caller.
// Success leaves the error text untouched, so callers should test the returned pointer.
std::shared_ptr<Texture> FinishedPicture::Render(int svgId, const std::vector<Color>& regionColours, const PictureInk& ink,
                                                 int width, int height, std::string& error) {
    std::shared_ptr<VectorScene> scene;
    try {
        scene = FileIO::ReadVectorScene(std::to_string(svgId));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    return Render(*scene, regionColours, ink, width, height, error);
}

// Uses the same split as Render, so the result is the number of colours Render expects. The
// playability check is not made here, so a picture that Render refuses can still get a count.
int FinishedPicture::RegionCount(int svgId, std::string& error) {
    try {
        auto scene = FileIO::ReadVectorScene(std::to_string(svgId));
        ShapeList strokes, fills, otherStrokes, otherFills, paths;
        ShapeUtils::SeparateStrokeAndFill(*scene, strokes, fills, otherStrokes, otherFills, paths);
        return int(fills.size());
    } catch (const std::exception& e) {
        error = e.what();
        return -1;
    }
}
