/*
 * Keeps the list of enabled masks, which each mask joins and leaves through its enable and disable
 * hooks.
 */
#include "platform/render/sprite_mask.h"

#include <algorithm>

#include "platform/engine/transform.h"
#include "platform/render/renderer.h"

namespace {
// A function-local static is built on first use, so static initialization order cannot matter.
std::vector<SpriteMask*>& Live() {
    static std::vector<SpriteMask*> live;
    return live;
}
}  // namespace

const std::vector<SpriteMask*>& SpriteMask::liveMasks() { return Live(); }

void SpriteMask::OnEnable() { Live().push_back(this); }
void SpriteMask::OnDisable() { std::erase(Live(), this); }

Rect SpriteMask::bounds() const {
    if (!sprite || sprite->mesh().empty()) return {};
    return TransformRectBounds(transform()->localToWorldMatrix(), sprite->bounds());
}
