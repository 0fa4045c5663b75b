/*
 * Supplies the loader that turns a PNG resource into a sprite over the whole picture, answering
 * null when the file is not found, read or decoded.
 */
#include "platform/render/sprite_resources.h"

#include "platform/core/log.h"
#include "platform/engine/resources.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace {
constexpr float kTexturePixelsPerUnit = 100.0f;

std::shared_ptr<Sprite> LoadSprite(const std::string& path) {
    // A missing file is a plain miss: Resources reports it once, naming the path.
    auto file = Resources::FindResourceFile(path, {".png"});
    if (!file) return nullptr;
    auto bytes = Resources::ReadResourceFile(path, *file);
    if (!bytes) return nullptr;
    auto texture = std::make_shared<Texture>();
    if (!texture->LoadImage(std::vector<uint8_t>(bytes->begin(), bytes->end()))) {
        Debug::LogError("Resources: sprite '" + path + "' (" + file->string() + ") is not a readable PNG");
        return nullptr;
    }
    // The size is read before the texture is moved away; a 200 by 100 picture becomes a sprite 2
    // by 1 world units, centred on its pivot.
    Rect whole(0, 0, float(texture->width()), float(texture->height()));
    return Sprite::Create(std::move(texture), whole, {0.5f, 0.5f}, kTexturePixelsPerUnit);
}
}  // namespace

void SpriteResources::Register() { Resources::RegisterLoader<Sprite>(LoadSprite); }
