#pragma once
// A skeleton in the scene: poses it with its animation state every frame and draws each slot's
// attachment with its bone's world matrix, back to front in slot order, at the renderer's
// sorting order. The skeleton's frame is the object's: the root bone sits at its origin.
#include <memory>
#include <string>

#include "platform/core/color.h"
#include "platform/render/renderer.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton.h"

class SkeletonAnimation final : public Renderer {
public:
    /// Builds the skeleton and its animation state; false (nothing drawn) for null data.
    bool Initialize(std::shared_ptr<const SkeletonData> data);
    /// The skeleton file at `relativePath` (SkeletonData::Load); false when it cannot be read.
    bool Initialize(const std::string& relativePath);

    Skeleton* skeleton() const { return skeleton_.get(); }
    AnimationState* state() const { return state_.get(); }
    bool valid() const { return skeleton_ != nullptr; }

    /// Advances the animation state by `seconds`, runs its callbacks and poses the skeleton
    /// (what Update does every frame with the game's delta time).
    void Step(float seconds);

    /// Multiplies every slot's colour.
    Color color = Color::white();

    Rect bounds() const override;
    void AddDrawItems(DrawList& list, const Affine2D& worldToScreen, const Rect& worldView) const override;

protected:
    void Update() override;

private:
    void Pose();
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
};
