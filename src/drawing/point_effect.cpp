#include "drawing/point_effect.h"

#include "drawing/pool_manager.h"
#include "platform/engine/game_object.h"
#include "platform/tween/tween.h"

// The marker's two animations are scale tweens on its visual child ("Visual"), so the pool
// item's own scale (0.4, set by the drawing zone) is left alone.
namespace {
Transform* Visual(PointEffect* e) {
    Transform* v = e->transform()->Find("Visual");
    return v ? v : e->transform();
}
}  // namespace

void PointEffect::Show() {
    isHide = false;
    gameObject()->SetActive(true);
    Transform* v = Visual(this);
    Tweens::Kill(v);
    v->SetLocalScale({0.2f, 0.2f, 1});
    Tweens::DOScale(v, {1, 1, 1}, kShowSeconds).SetEase(Ease::OutBack);
}

void PointEffect::Hide() {
    isHide = true;
    Transform* v = Visual(this);
    Tweens::Kill(v);
    Tweens::DOScale(v, {0, 0, 1}, kHideSeconds).OnComplete([this] { HideEvent(); });
}

void PointEffect::HideEvent() {
    if (isHide) Restore();
}

void PointEffect::Restore() {
    Tweens::Kill(Visual(this));
    Visual(this)->SetLocalScale({1, 1, 1});
    if (PoolManager* pools = PoolManager::GetInstance()) pools->RestoreItem(type, gameObject());
}
