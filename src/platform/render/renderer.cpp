/*
 * Keeps one shared list of enabled renderers, in which each stores its own slot as liveIndex_ (-1
 * when absent), and computes world boxes of transformed rectangles.
 */
#include "platform/render/renderer.h"

#include <algorithm>

namespace {
std::vector<Renderer*>& Live() {
    static std::vector<Renderer*> live;
    return live;
}
}  // namespace

const std::vector<Renderer*>& Renderer::liveRenderers() { return Live(); }

// Swap-remove keeps enabling and disabling O(1): the stroke renderers of a level are switched
// on one by one while the player traces.
void Renderer::OnEnable() {
    if (liveIndex_ >= 0) return;
    liveIndex_ = int(Live().size());
    Live().push_back(this);
}

void Renderer::OnDisable() {
    auto& live = Live();
    if (liveIndex_ < 0 || size_t(liveIndex_) >= live.size() || live[size_t(liveIndex_)] != this) return;
    Renderer* last = live.back();
    live[size_t(liveIndex_)] = last;
    // The moved renderer must learn its new slot: disabling B in [A, B, C] leaves [A, C] with C at
    // 1. When this is itself last, the write is harmless because liveIndex_ becomes -1 afterwards.
    last->liveIndex_ = liveIndex_;
    live.pop_back();
    liveIndex_ = -1;
}

Rect TransformRectBounds(const Affine2D& m, const Rect& r) {
    Vector2 c[4] = {m.MultiplyPoint({r.xMin(), r.yMin()}), m.MultiplyPoint({r.xMax(), r.yMin()}),
                    m.MultiplyPoint({r.xMax(), r.yMax()}), m.MultiplyPoint({r.xMin(), r.yMax()})};
    // All four corners count, since rotation can make any of them extreme: a unit square turned 45
    // degrees gets a box about 1.41 wide.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = p.x < x0 ? p.x : x0;
        x1 = p.x > x1 ? p.x : x1;
        y0 = p.y < y0 ? p.y : y0;
        y1 = p.y > y1 ? p.y : y1;
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}
