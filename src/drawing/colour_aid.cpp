/*
 * Keeps the player's colour-symbol switch and turns symbols into sprites. A run-only override wins
 * over the stored setting, and either setter moves one shared version counter. Sprites go from SVG
 * text through parsing and tessellation to building, and are then cached.
 */
#include "drawing/colour_aid.h"

#include <map>
#include <utility>

#include "data/local_data_manager.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "platform/vector/svg_document_renderer.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/vector_sprite_builder.h"
#include "platform/vector/vector_tessellator.h"

bool ColourAid::Enabled() {
    if (shownForThisRun_) return *shownForThisRun_;
    return LocalDataManager::Instance()->ReadData<bool>(kKey, kSettingsFile, false);
}

void ColourAid::SetEnabled(bool on) {
    if (!LocalDataManager::Instance()->SaveDataToFile<bool>(kKey, on, kSettingsFile))
        Debug::LogError("The colour symbols switch could not be saved");
    // Moves on even when the save failed, so screens that follow the version read the switch
    // again.
    ++version_;
}

std::shared_ptr<Sprite> ColourAid::SymbolSprite(ColourSymbol symbol, float pixelsPerUnit) {
    static std::map<std::pair<int, float>, std::shared_ptr<Sprite>> cache;
    auto key = std::make_pair(int(symbol), pixelsPerUnit);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<Sprite> sprite;
    try {
        VectorScene scene = SvgParser::ImportSVG(ColourVision::SymbolSvg(symbol));
        auto geometry = VectorTessellator::TessellateScene(scene, SvgDocumentRenderer::HighQuality(), &scene.nodeOpacity);
        sprite = VectorSpriteBuilder::BuildSprite(std::move(geometry), pixelsPerUnit, VectorAlignment::Center, {0, 0}, 64, true);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("The ") + ColourVision::Name(symbol) + " symbol cannot be drawn: " + e.what());
    }
    // A failed symbol is stored as null too, so it is logged once and not tried again at that
    // size.
    cache[key] = sprite;
    return sprite;
}
