/*
 * Compares the target's size with the root canvas minus its margins, and gives this object the
 * smaller of the two axis ratios as its local scale.
 */
#include "platform/uikit/fit_in_safe_area.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/uikit/ui_style.h"

float FitInSafeArea::ScaleFor(Vector2 size, Vector2 canvasSize) {
    if (size.x <= 0 || size.y <= 0) return 1;
    float w = canvasSize.x - 2 * UIStyle::kSafeSide, h = canvasSize.y - 2 * UIStyle::kSafeTopBottom;
    // The 0.1 floor keeps the scale positive even when the margins leave no room.
    return std::clamp(std::min(w / size.x, h / size.y), 0.1f, 1.0f);
}

void FitInSafeArea::LateUpdate() {
    Canvas* canvas = Canvas::RootCanvasOf(this);
    if (!target || !canvas) return;
    float k = ScaleFor(target->size(), canvas->size());
    transform()->SetLocalScale({k, k, 1});
}
