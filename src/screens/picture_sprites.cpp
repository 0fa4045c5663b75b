/*
 * Turns a resource path into a sprite and remembers the outcome. Load looks in the cache, then for
 * a shipped PNG, then falls back on the path's prefix: RenderPicture for covers and thumbnails, an
 * icon for heads. RenderPicture reads an SVG, crops it to its drawing and rasterises it; it can
 * also be called directly, which bypasses the cache. PrepareCovers fills the cache ahead of time
 * and needs the album data to be loaded.
 */
#include "screens/picture_sprites.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "data/level_manager.h"
#include "drawing/file_io.h"
#include "platform/core/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/resources.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/uikit/ui_kit.h"
#include "platform/vector/svg_document_renderer.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/vector_geometry.h"

namespace {

constexpr int kCoverSide = 320;
constexpr int kThumbnailSide = 160;

// Null sprites are stored too, so a path that could not be made is not tried or logged again until
// Clear.
std::map<std::string, std::shared_ptr<Sprite>>& Cache() {
    static std::map<std::string, std::shared_ptr<Sprite>> cache;
    return cache;
}
int g_rendered = 0;

// `path` is relative to the data folder and has no extension. An error from the file system counts
// as no file instead of throwing.
bool ShippedPng(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(Paths::DataFolder()) / (path + ".png"), ec);
}

// The whole rest of the path must be a number: "Atlas/12" gives 12, while "Atlas/12b" stops after
// two digits and gives nothing. An empty rest or a number too large for int makes stoi throw,
// which also gives nothing.
std::optional<int> NumberAfter(const std::string& path, const std::string& prefix) {
    if (!path.starts_with(prefix)) return std::nullopt;
    try {
        size_t used = 0;
        int n = std::stoi(path.substr(prefix.size()), &used);
        if (used + prefix.size() != path.size()) return std::nullopt;
        return n;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::shared_ptr<Sprite> PictureSprites::RenderPicture(int svgId, int side) {
    std::string file = FileIO::GetSvgStreamingAssetsPath(std::to_string(svgId));
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogError("PictureSprites: no picture " + file);
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        VectorScene scene = SvgParser::ImportSVG(text.str());
        // The picture's own ink, with a little air, rather than its whole page.
        if (scene.root) {
            // The margin is 4% of the longer side, put on all four sides. Ink of 200 x 100 gets 8
            // units, so the viewport becomes 216 x 108; at side 320 the scale is about 1.48 and
            // the texture 320 x 160. A drawing without a measurable area keeps the page's own
            // viewport.
            Rect ink = VectorGeometry::ApproximateSceneNodeBounds(*scene.root);
            if (ink.width > 0 && ink.height > 0) {
                float air = std::max(ink.width, ink.height) * 0.04f;
                scene.viewport = Rect(ink.x - air, ink.y - air, ink.width + 2 * air, ink.height + 2 * air);
            }
        }
        Rect v = scene.viewport;
        // Guards the division below.
        if (v.width <= 0 || v.height <= 0) return nullptr;
        float k = float(side) / std::max(v.width, v.height);
        // Adding 0.5 rounds to the nearest pixel, and the floor of 1 keeps a very thin picture
        // from getting a side of 0.
        int w = std::max(1, int(v.width * k + 0.5f)), h = std::max(1, int(v.height * k + 0.5f));
        auto texture = SvgDocumentRenderer::Render(scene, w, h);
        if (!texture) return nullptr;
        texture->filterMode = FilterMode::Bilinear;
        // Counts successful renders, including those of callers that bypass Load.
        ++g_rendered;
        return Sprite::Create(texture, Rect(0, 0, float(w), float(h)), {0.5f, 0.5f}, 100);
    } catch (const std::exception& e) {
        Debug::LogError("PictureSprites: picture " + file + " cannot be read: " + e.what());
        return nullptr;
    }
}

std::shared_ptr<Sprite> PictureSprites::Load(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<Sprite> sprite;
    if (ShippedPng(path)) sprite = Resources::Load<Sprite>(path);
    if (!sprite) {
        if (auto album = NumberAfter(path, "Atlas/")) {
            LevelManager* levels = LevelManager::instance;
            // A cover comes from the album's level 1; an id of 0 is taken as no picture, so
            // nothing is rendered.
            int svg = levels ? levels->GetSvgIdByLevel(*album, 1) : 0;
            if (svg) sprite = RenderPicture(svg, kCoverSide);
        } else if (auto svg = NumberAfter(path, "Thumbnail/")) {
            sprite = RenderPicture(*svg, kThumbnailSide);
        } else if (path.starts_with("Head/")) {
            sprite = UIKit::Icon("head");
        }
    }
    if (!sprite) Debug::LogWarning("PictureSprites: nothing to show for " + path);
    cache[path] = sprite;
    return sprite;
}

// The returned sprites are dropped here, since the cache keeps them alive. A later call finds the
// covers there and renders nothing new.
void PictureSprites::PrepareCovers() {
    if (!LevelManager::instance) return;
    for (const auto& [album, levels] : LevelManager::instance->GetAtlasDatas()) Load("Atlas/" + std::to_string(album));
}

// Sprites that widgets still hold stay valid through their shared pointers; the next Load of a
// path makes a new one.
void PictureSprites::Clear() {
    Cache().clear();
    g_rendered = 0;
}

int PictureSprites::renderedCount() { return g_rendered; }
