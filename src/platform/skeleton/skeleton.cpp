/*
 * Builds one posable instance over shared setup data and computes its world matrices. The
 * constructor sizes both vectors once and then links slots to bones by raw pointer, so resizing
 * the bones later would leave those pointers dangling. Pose changes go into the bones' local
 * fields; the world matrices stay stale until UpdateWorldTransform runs.
 */
#include "platform/skeleton/skeleton.h"

#include <numbers>

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    bones_.resize(data_->bones.size());
    for (size_t i = 0; i < bones_.size(); ++i) bones_[i].data = &data_->bones[i];
    slots_.resize(data_->slots.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].data = &data_->slots[i];
        slots_[i].bone = &bones_[size_t(data_->slots[i].bone)];
    }
    SetBonesToSetupPose();
    SetSlotColorsToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
    int i = data_->FindBone(name);
    return i < 0 ? nullptr : &bones_[size_t(i)];
}

Slot* Skeleton::FindSlot(std::string_view name) {
    int i = data_->FindSlot(name);
    return i < 0 ? nullptr : &slots_[size_t(i)];
}

void Skeleton::SetBonesToSetupPose() {
    for (Bone& b : bones_) {
        b.x = b.data->x;
        b.y = b.data->y;
        b.rotation = b.data->rotation;
        b.scaleX = b.data->scaleX;
        b.scaleY = b.data->scaleY;
    }
    for (Slot& s : slots_) {
        s.attachment = s.data->attachment;
        s.animColor = Color::white();
    }
}

void Skeleton::SetSlotColorsToSetupPose() {
    for (Slot& s : slots_) s.color = s.data->color;
}

void Skeleton::UpdateWorldTransform() {
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    for (Bone& b : bones_) {
        Affine2D local = Affine2D::TRS({b.x, b.y}, b.rotation * kRadians, {b.scaleX, b.scaleY});
        // A parent's index is lower than its child's, so one forward pass finds the parent's
        // matrix already updated for this pose.
        b.world = b.data->parent < 0 ? local : bones_[size_t(b.data->parent)].world * local;
    }
}
