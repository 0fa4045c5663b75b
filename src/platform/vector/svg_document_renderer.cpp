#include "platform/vector/svg_document_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/string_format.h"
#include "platform/vector/vector_rasterizer.h"

TessellationOptions SvgDocumentRenderer::HighQuality() {
    TessellationOptions o;
    o.stepDistance = 0;
    o.maxCordDeviation = 0.1f;
    o.maxTanAngleDeviation = 0.1f;
    o.samplingStepSize = 0.001f;
    return o;
}

SvgImportOptions SvgDocumentRenderer::ViewerOptions(const std::string& sourceName) {
    SvgImportOptions o;
    o.sourceName = sourceName;
    o.strictPathData = false;  // SVG's rule: a path is drawn up to its first error
    return o;
}

std::shared_ptr<Texture> SvgDocumentRenderer::Render(const VectorScene& scene, int width, int height,
                                                     const TessellationOptions& options, Color32 background) {
    const Rect vp = scene.viewport;
    // Pictures are not meant to be larger than this; it bounds the memory a document can ask for.
    constexpr float kMaxSide = 16384;
    auto side = [&](float v) { return v > 0 ? int(std::ceil(std::min(v, kMaxSide))) : 1; };  // NaN gives 1
    if (width <= 0) width = std::max(1, side(vp.width));
    if (height <= 0) height = std::max(1, side(vp.height));
    width = std::min(width, int(kMaxSide));
    height = std::min(height, int(kMaxSide));
    auto target = std::make_shared<Texture>(width, height);  // transparent already
    RenderInto(*target, scene, options, background, background != Color32(0, 0, 0, 0));
    return target;
}

bool SvgDocumentRenderer::WithinLimits(const VectorScene& scene, std::string* why) {
    size_t shapes = 0;
    if (scene.root) {
        std::vector<const VectorNode*> stack{scene.root.get()};
        while (!stack.empty() && shapes <= kMaxShapes) {
            const VectorNode* n = stack.back();
            stack.pop_back();
            shapes += n->shapes.size();
            for (const auto& c : n->children)
                if (c) stack.push_back(c.get());
        }
    }
    if (shapes <= kMaxShapes) return true;
    if (why) *why = FormatIndexed("the picture holds more than {0} shapes; not rendered", kMaxShapes);
    return false;
}

void SvgDocumentRenderer::RenderInto(Texture& target, const VectorScene& scene, const TessellationOptions& options,
                                     Color32 background, bool clear) {
    const Rect vp = scene.viewport;
    std::string why;
    if (!scene.root || !(vp.width > 0) || !(vp.height > 0) || target.width() <= 0 || target.height() <= 0 ||
        !WithinLimits(scene, &why)) {
        if (!why.empty()) Debug::LogError("Render: " + why);
        if (clear) target.Fill(background);
        return;
    }
    // Curves are cut in output pixels so that the tolerances are pixel tolerances. Output
    // pixels are y down; texture rows count from the bottom.
    const float w = float(target.width()), h = float(target.height());
    const Affine2D toPixels = Affine2D{1, 0, 0, 0, -1, h} * Affine2D::Scale({w / vp.width, h / vp.height}) *
                              Affine2D::Translate({-vp.x, -vp.y});
    // The clear is painted band by band with the shapes, so each pixel is written about once.
    VectorRasterizer::DrawNode(target, *scene.root, toPixels, options, &scene.nodeOpacity,
                               clear ? std::optional<Color32>(background) : std::nullopt);
    target.Apply();
}
