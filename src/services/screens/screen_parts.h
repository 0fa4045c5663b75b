#pragma once
// Small pieces the services' screens share.
#include <memory>
#include <string>

#include "platform/core/color.h"
#include "platform/uikit/ui_style.h"

class Sprite;
struct IconPicture;

namespace ServiceScreens {
inline constexpr Color kStarGold = UIStyle::Rgb(0xFF, 0xBE, 0x2E);

/// A sprite of a downloaded icon (its pixels, pivot at the centre), or null for none.
std::shared_ptr<Sprite> IconSprite(const std::shared_ptr<IconPicture>& picture);
}  // namespace ServiceScreens
