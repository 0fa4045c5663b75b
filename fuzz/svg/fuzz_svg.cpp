// libFuzzer target for the SVG importer and everything a parsed picture goes through: the
// scene walk of a level, tessellation of fills and strokes, sprite building and rendering.
// Every input must end in a scene or an SvgParseError, never a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "drawing/shape_utils.h"
#include "fuzz_support.h"
#include "platform/vector/svg_document_renderer.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/vector_sprite_builder.h"
#include "platform/vector/vector_tessellator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool strict : {true, false}) {
        SvgImportOptions options;
        options.strictPathData = strict;
        options.sourceName = "fuzz.svg";
        VectorScene scene;
        try {
            scene = SvgParser::ImportSVG(text, options);
        } catch (const SvgParseError&) {
            continue;
        }
        // What a level load does with it, at the game's settings...
        const TessellationOptions level{4, 0.5f, 0.1f, 0.01f};
        std::vector<Geometry> geoms = VectorTessellator::TessellateScene(scene, level, &scene.nodeOpacity);
        auto sprite = VectorSpriteBuilder::BuildSprite(geoms, 100, VectorAlignment::SVGOrigin, {0, 0}, 64, true);
        if (sprite) VectorSpriteBuilder::RenderSpriteToTexture(*sprite, 64, 48, 1, true);
        ShapeList strokes, fills, otherStrokes, otherFills, fillPaths;
        ShapeUtils::SeparateStrokeAndFill(scene, strokes, fills, otherStrokes, otherFills, fillPaths);
        for (const auto& s : strokes) ShapeUtils::EvalShape(*s, 10);
        // ...and a small headless rendering of the whole document.
        SvgDocumentRenderer::Render(scene, 48, 48);
    }
    return 0;
}
