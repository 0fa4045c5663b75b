#pragma once
// Renders a whole vector scene headless: the svg-render tool, the conformance test and
// screenshots of pictures.
#include <memory>
#include <string>

#include "platform/core/color.h"
#include "platform/render/texture.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/tessellation_options.h"
#include "platform/vector/vector_scene.h"

class SvgDocumentRenderer final {
public:
    /// How a document is read for viewing (svg-render's default, the conformance test): drawn up
    /// to its first error, as SVG viewers do. Levels are read strictly instead.
    static SvgImportOptions ViewerOptions(const std::string& sourceName);
    /// Settings for pictures rendered once: curves within a tenth of an output pixel of the truth.
    static TessellationOptions HighQuality();
    /// Most shapes a document may hold to be rendered: about half a second of rendering on a
    /// desktop core. Pictures of the game hold a few thousand at most; a document past this is
    /// refused in one line rather than rendered for seconds.
    static constexpr size_t kMaxShapes = 20000;
    /// False, with the reason in `why`, for a scene past kMaxShapes.
    static bool WithinLimits(const VectorScene& scene, std::string* why = nullptr);
    /// The scene's viewport stretched over width × height pixels (a non-positive size takes
    /// the viewport's own, rounded up), over `background`. Node opacities multiply the colours
    /// of their shapes. `options` limits are in output pixels. A scene past the limits logs
    /// one error and gives the bare background.
    static std::shared_ptr<Texture> Render(const VectorScene& scene, int width, int height,
                                           const TessellationOptions& options = HighQuality(),
                                           Color32 background = Color32(0, 0, 0, 0));
    /// The same into an existing target, the viewport stretched over all of it (a picture
    /// rendered again reuses its pixels); `clear` first fills it with `background`.
    static void RenderInto(Texture& target, const VectorScene& scene, const TessellationOptions& options = HighQuality(),
                           Color32 background = Color32(0, 0, 0, 0), bool clear = true);
};
