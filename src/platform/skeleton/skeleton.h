#pragma once
// One posed instance of a skeleton: the bones' current local transforms and world matrices and
// the slots' colours and attachments. Animations write the pose (AnimationState::Apply); the
// owner then calls UpdateWorldTransform and draws each slot's attachment with its bone's world
// matrix.
//
// Colours: `Slot::color` is the slot's own colour, set up from the file and changed by the game
// (the player's colours); it is never reset by animations. Colour keys write `Slot::animColor`,
// which multiplies it and goes back to white every frame, so an animation can flash or fade a
// part without losing the colour it was given.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/affine2d.h"
#include "platform/core/color.h"
#include "platform/skeleton/skeleton_data.h"

struct Bone {
    const BoneData* data = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // local, as posed this frame
    Affine2D world;                                            // bone frame -> skeleton frame (world units)
};

struct Slot {
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    Color color = Color::white();
    Color animColor = Color::white();
    int attachment = -1;  // index into data->attachments, -1 for none
    /// The colour it is drawn with.
    Color DrawColor() const { return color * animColor; }
    const AttachmentData* Attachment() const {
        return attachment >= 0 ? &data->attachments[size_t(attachment)] : nullptr;
    }
};

class Skeleton final {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }

    Bone* FindBone(std::string_view name);
    Slot* FindSlot(std::string_view name);

    /// Bones back to their setup transforms, slots to their setup attachments, animation
    /// colours to white. Slot colours are kept (see above).
    void SetBonesToSetupPose();
    /// Slot colours back to the file's.
    void SetSlotColorsToSetupPose();
    /// Recomputes every bone's world matrix from the local transforms (parents first).
    void UpdateWorldTransform();

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
};
