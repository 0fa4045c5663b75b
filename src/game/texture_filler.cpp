/*
 * Grows a round stamp step by step and writes its colour into a shared texture. UpdateTexture
 * clips the disc to the texture, then asks the hand-fill test about each pixel, and records the
 * ones it paints. Stamps given the same painted flags therefore don't repaint or recount each
 * other's pixels.
 */
#include "game/texture_filler.h"

#include <algorithm>
#include <cmath>

#include "game/game_stage_info.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"

// The sizes are read from the member because the parameter has been moved from by then; this
// relies on textureToFill being declared before them. The texture must not be null.
TextureFiller::TextureFiller(FillType type, std::shared_ptr<Texture> texture, Color c, int r, float speed,
                             Vector2Int pos, std::shared_ptr<PixelFlags> painted,
                             std::shared_ptr<const PixelFlags> mask)
    : fillType(type),
      textureToFill(std::move(texture)),
      textureWidth(textureToFill->width()),
      textureHeight(textureToFill->height()),
      pixels(std::move(painted)),
      fillPixelArray(std::move(mask)),
      color(c),
      radius(r),
      fillSpeed(speed),
      radiusNow(startFillAmount * float(r)),
      texturePos(pos) {}

// In hand fill an already painted pixel also counts as outside, and a missing mask blocks
// everything.
bool TextureFiller::IsHandFillOutSide(int x, int y) const {
    if (fillType == FillType::自动涂色) return false;
    if (x < 0 || y < 0 || x >= textureWidth || y >= textureHeight) return true;
    size_t i = size_t(x) + size_t(y) * size_t(textureWidth);
    if (!fillPixelArray || i >= fillPixelArray->size() || !(*fillPixelArray)[i]) return true;
    return pixels && (*pixels)[i] != 0;
}

void TextureFiller::CheckPixelFilled(int x, int y, GameStageInfo& stage) {
    if (fillType == FillType::自动涂色 || !pixels) return;
    uint8_t& flag = (*pixels)[size_t(x) + size_t(y) * size_t(textureWidth)];
    if (!flag) {
        flag = 1;
        stage.fillPixelAmount += 1;
    }
}

bool TextureFiller::UpdateTexture(bool first, GameStageInfo& stage, float stepSeconds, void (*onThreshold)()) {
    // With radius 10, speed 60 and a 0.02 s step, radiusNow goes from 7 to 8.2: a later call
    // paints squared distances 50 to 64, the first call everything up to 64.
    int rOld = Mathf::RoundToInt(std::min(radiusNow, float(radius)));
    radiusNow += fillSpeed * stepSeconds;
    int rNew = Mathf::RoundToInt(std::min(radiusNow, float(radius)));
    const int cx = texturePos.x, cy = texturePos.y;
    const int x0 = std::max(0, cx - rNew), x1 = std::min(textureWidth - 1, cx + rNew);
    const int y0 = std::max(0, cy - rNew), y1 = std::min(textureHeight - 1, cy + rNew);
    const int rNew2 = rNew * rNew, rOld2 = rOld * rOld;
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            if (IsHandFillOutSide(x, y)) continue;
            int d2 = (cx - x) * (cx - x) + (cy - y) * (cy - y);
            if (d2 > rNew2 || (!first && d2 <= rOld2)) continue;
            textureToFill->SetPixel(x, y, color);
            CheckPixelFilled(x, y, stage);
        }
    }
    if (fillType == FillType::手动涂色 && stage.FillPercent() >= 0.9f && onThreshold) onThreshold();
    // radiusNow may overshoot the radius; only the painted disc is capped.
    return radiusNow >= float(radius);
}
