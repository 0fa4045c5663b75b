/*
 * Connects a skeleton and its animation state to the scene's frame loop and to drawing. Update
 * passes the frame time to Step, which advances the state, then applies the pose and recomputes
 * world matrices; bounds and AddDrawItems read those matrices later. The skeleton and the state
 * are created and cleared together, so testing skeleton_ covers both.
 */
#include "platform/skeleton/skeleton_animation.h"

#include "platform/core/clock.h"
#include "platform/engine/transform.h"
#include "platform/render/draw_list.h"

bool SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonData> data) {
    if (!data) {
        skeleton_.reset();
        state_.reset();
        return false;
    }
    // Both objects share the data, so it is copied here and moved only on its last use below.
    skeleton_ = std::make_unique<Skeleton>(data);
    state_ = std::make_unique<AnimationState>(std::move(data));
    return true;
}

bool SkeletonAnimation::Initialize(const std::string& relativePath) {
    return Initialize(SkeletonData::Load(relativePath));
}

void SkeletonAnimation::Pose() {
    // Apply writes local transforms, so the world matrices have to be recomputed after it.
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

void SkeletonAnimation::Step(float seconds) {
    if (!skeleton_) return;
    state_->Update(seconds);
    // A callback may have destroyed this object's skeleton by re-initialising it.
    if (skeleton_) Pose();
}

void SkeletonAnimation::Update() { Step(Time::deltaTime()); }

Rect SkeletonAnimation::bounds() const {
    if (!skeleton_) return {};
    const Affine2D toWorld = transform()->localToWorldMatrix();
    // The first visible attachment seeds the box; starting from zeros would stretch it to the
    // world origin.
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const Slot& s : skeleton_->slots()) {
        const AttachmentData* a = s.Attachment();
        if (!a || a->mesh.empty()) continue;
        Rect r = TransformRectBounds(toWorld * s.bone->world, a->bounds);
        if (!any) {
            x0 = r.xMin(), y0 = r.yMin(), x1 = r.xMax(), y1 = r.yMax();
            any = true;
        } else {
            x0 = std::min(x0, r.xMin()), y0 = std::min(y0, r.yMin());
            x1 = std::max(x1, r.xMax()), y1 = std::max(y1, r.yMax());
        }
    }
    return any ? Rect::MinMaxRect(x0, y0, x1, y1) : Rect{};
}

void SkeletonAnimation::AddDrawItems(DrawList& list, const Affine2D& worldToScreen, const Rect& worldView) const {
    if (!skeleton_ || color.a <= 0) return;
    const Affine2D toWorld = transform()->localToWorldMatrix();
    for (const Slot& s : skeleton_->slots()) {
        const AttachmentData* a = s.Attachment();
        if (!a || a->mesh.empty()) continue;
        const Color tint = s.DrawColor() * color;
        if (tint.a <= 0) continue;
        const Affine2D m = toWorld * s.bone->world;
        // Culling uses the attachment's box in world space, the same space as worldView.
        if (!RectsTouch(TransformRectBounds(m, a->bounds), worldView)) continue;
        DrawItem item;
        item.mesh = &a->mesh;
        item.toScreen = worldToScreen * m;
        item.tint = tint;
        list.Add(item);
    }
}
