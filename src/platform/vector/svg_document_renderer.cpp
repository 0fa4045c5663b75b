#include "platform/vector/svg_document_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh.h"
#include "platform/render/software_rasterizer.h"
#include "platform/vector/vector_tessellator.h"

TessellationOptions SvgDocumentRenderer::HighQuality() {
    TessellationOptions o;
    o.stepDistance = 0;
    o.maxCordDeviation = 0.1f;
    o.maxTanAngleDeviation = 0.1f;
    o.samplingStepSize = 0.001f;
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
    auto target = std::make_shared<Texture>(width, height);
    target->Fill(background);
    if (!scene.root || !(vp.width > 0) || !(vp.height > 0)) return target;
    // Tessellate straight into output pixels so that the tolerances are pixel tolerances.
    const Affine2D toPixels =
        Affine2D::Scale({float(width) / vp.width, float(height) / vp.height}) * Affine2D::Translate({-vp.x, -vp.y});
    std::vector<Geometry> geoms;
    VectorTessellator::TessellateNode(*scene.root, toPixels, options, &scene.nodeOpacity, geoms);
    // Output pixels are y down; texture rows count from the bottom.
    const Affine2D flip{1, 0, 0, 0, -1, float(height)};
    Mesh mesh;
    for (const Geometry& g : geoms) {
        mesh.Clear();
        mesh.vertices = g.vertices;
        mesh.colors.assign(g.vertices.size(), Color32(g.color));
        mesh.indices = g.indices;
        if (g.texture) mesh.uvs = g.uvs;
        SoftwareRasterizer::DrawMesh(*target, mesh, flip, g.texture.get());
    }
    target->Apply();
    return target;
}
