/*
 * Turns an SVG data file into a mesh sprite and keeps it for the life of the process. The cache
 * key is path plus scale, so one picture at two scales is built twice.
 */
#include "app/svg_sprite.h"

#include <map>

#include "platform/core/log.h"
#include "platform/engine/resources.h"
#include "platform/render/sprite.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/svg_document_renderer.h"
#include "platform/vector/vector_sprite_builder.h"
#include "platform/vector/vector_tessellator.h"

std::shared_ptr<Sprite> SvgSprite::Load(const std::string& relativePath, float unitsPerWorldUnit) {
    static std::map<std::pair<std::string, float>, std::shared_ptr<Sprite>> cache;
    auto key = std::make_pair(relativePath, unitsPerWorldUnit);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto text = Resources::ReadDataFile(relativePath);
    // A missing file is not cached: the next call looks for it again and logs again.
    if (!text) {
        Debug::LogError("Sprite picture not found: " + relativePath);
        return nullptr;
    }
    std::shared_ptr<Sprite> sprite;
    try {
        VectorScene scene = SvgParser::ImportSVG(*text);
        auto geometry = VectorTessellator::TessellateScene(scene, SvgDocumentRenderer::HighQuality(), &scene.nodeOpacity);
        sprite = VectorSpriteBuilder::BuildSprite(geometry, unitsPerWorldUnit, VectorAlignment::SVGOrigin, {0, 0}, 64, true);
    } catch (const std::exception& e) {
        Debug::LogError("Sprite picture " + relativePath + " cannot be read: " + e.what());
    }
    // A picture that failed to parse is stored as null, so later calls return null without parsing
    // or logging again.
    cache[key] = sprite;
    return sprite;
}
