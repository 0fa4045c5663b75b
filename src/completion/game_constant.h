#pragma once
// Which pictures end with an animated sketch instead of the photo presentation.
#include <algorithm>
#include <iterator>

struct GameConstant {
    static constexpr int SpineTextureIds[] = {10106, 10701, 10702, 10703, 10704, 10705, 10706};
    static bool HasSpineAni(int svgId) {
        return std::find(std::begin(SpineTextureIds), std::end(SpineTextureIds), svgId) != std::end(SpineTextureIds);
    }
};
