#pragma once
// A finished picture drawn without a level in play: every line traced, every region in the
// colour the player chose, the extra shapes shown. The sprites are the ones the drawing zone
// builds for the same picture, drawn in the order it draws them, so a picture rendered here
// matches the drawing zone's picture at the end of the level (the gallery, its export).
//
// `RenderPictureLayers` is the page both share: sprites in the shapes' own frame (scene point
// (x, y) at (x, -y) / unitsPerWorld) into a width x height image of the SVG viewport, over
// white, row 0 at the bottom.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/affine2d.h"
#include "platform/core/color.h"
#include "platform/core/rect.h"
#include "platform/vector/tessellation_options.h"

class DrawingZone;
class Sprite;
class Texture;
struct VectorScene;

/// How the drawing zone draws a picture's lines and meshes. The defaults are the game's own
/// (the game scene sets its zone from them).
struct PictureInk {
    float drawStrokeWidth = 12;
    Color drawStrokeColor = Color32(0x2d, 0x24, 0x33, 255);
    float previewStrokeWidth = 6;
    float previewStrokeFillLength = 14;
    float previewStrokeEmptyLength = 12;
    Color previewStrokeColor{0.55f, 0.55f, 0.6f, 1};
    float svgPixelsPerUnit = 100;
    TessellationOptions tessellation{};

    PictureInk();
    /// The ink of `zone` as it is set now.
    static PictureInk Of(const DrawingZone& zone);
    bool operator==(const PictureInk&) const;
};

struct PictureLayer {
    const Sprite* sprite = nullptr;
    Color tint = Color::white();
    /// Sprite frame → the shapes' own frame.
    Affine2D toShapes{};
};

/// Draws `layers` in order; width and height of at least 1 (at most 16384).
std::shared_ptr<Texture> RenderPictureLayers(const std::vector<PictureLayer>& layers, Rect viewport, float unitsPerWorld,
                                             int width, int height);

class FinishedPicture final {
public:
    /// The picture's size in pixels at its own size (its viewport, rounded up).
    static void NativeSize(const VectorScene& scene, int& width, int& height);
    /// `scene` finished with `regionColours` (one per fill region, in fill order), at width x
    /// height (0 x 0: its own size). Null, with `error` set, for a picture the game cannot play
    /// or a colour list of the wrong length.
    static std::shared_ptr<Texture> Render(const VectorScene& scene, const std::vector<Color>& regionColours,
                                           const PictureInk& ink, int width, int height, std::string& error);
    /// The same for picture `svgId` of the data folder.
    static std::shared_ptr<Texture> Render(int svgId, const std::vector<Color>& regionColours, const PictureInk& ink,
                                           int width, int height, std::string& error);
    /// The number of fill regions of picture `svgId` (-1, with `error` set, when it cannot
    /// be read).
    static int RegionCount(int svgId, std::string& error);
};
