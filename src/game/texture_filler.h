#pragma once
// One growing brush stamp of the fill stage. It starts at 70 % of its full radius and grows by
// `fillSpeed` pixels per second of fixed steps until it reaches `radius`; after its first call
// it paints only the ring its growth added, so no pixel is written twice by one stamp.
//
// Units: texture pixels. Hand fill paints only inside the region mask and counts each pixel of
// the region once (into `GameStageInfo::fillPixelAmount`); auto fill paints the whole disc and
// lets the display mask hide what lies outside the region.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/vector2.h"
#include "shell/game_config.h"

class Texture;
struct GameStageInfo;

/// Per-pixel flags of one region, indexed x + y * width.
using PixelFlags = std::vector<uint8_t>;

class TextureFiller final {
public:
    TextureFiller(FillType fillType, std::shared_ptr<Texture> texture, Color color, int radius, float fillSpeed,
                  Vector2Int texturePos, std::shared_ptr<PixelFlags> pixels,
                  std::shared_ptr<const PixelFlags> fillPixelArray);

    /// Grows and paints once; true when the stamp has reached full size. `stage` receives the
    /// painted-pixel count in hand fill; `onThreshold` is called while 90 % is reached.
    bool UpdateTexture(bool first, GameStageInfo& stage, float stepSeconds, void (*onThreshold)());

    FillType fillType;
    std::shared_ptr<Texture> textureToFill;
    int textureWidth = 0, textureHeight = 0;
    std::shared_ptr<PixelFlags> pixels;
    std::shared_ptr<const PixelFlags> fillPixelArray;
    Color32 color;
    int radius = 0;
    float fillSpeed = 0;
    float radiusNow = 0;
    Vector2Int texturePos;
    static constexpr float startFillAmount = 0.7f;

private:
    bool IsHandFillOutSide(int x, int y) const;
    void CheckPixelFilled(int x, int y, GameStageInfo& stage);
};
