#pragma once
// The seven completion sketches, one per character picture. Each is the component of its
// template ("SpineAnis/SpineAni_<svg id>", see spine_ani_templates.h): when it starts it takes
// its characters' animation states, colours them (the completed picture's own character in the
// player's colours, the others in their saved or default colours) and plays its little scene,
// with the main camera panning and zooming. When it is destroyed it stops the camera's tweens;
// the camera keeps where it got to (the next level's first stroke sets it again).
//
// Units: camera positions and sizes in world units (the characters are about 15 units tall,
// standing on the ground at y = kGroundY).
#include "completion/spine_ani_base.h"

class AnimationState;
class SkeletonAnimation;
class Transform;

namespace SpineSketch {
inline constexpr float kGroundY = -8.0f;
/// The characters' skeletons are drawn 12 units tall; the sketches show them this much bigger.
inline constexpr float kCharacterScale = 1.25f;
}  // namespace SpineSketch

class SpineAni_10106 final : public SpineAniBase {
public:
    SkeletonAnimation* spine_camera = nullptr;
    AnimationState* animationState_camera = nullptr;
    SkeletonAnimation* spine_toilet = nullptr;
    AnimationState* animationState_toilet = nullptr;
    SkeletonAnimation* spine_ak = nullptr;
    AnimationState* animationState_ak = nullptr;
    bool isToiletDie = false;

protected:
    void Start() override;
    void OnDestroy() override;
};

class SpineAni_10701 final : public SpineAniBase {
public:
    SkeletonAnimation* spine = nullptr;
    AnimationState* animationState = nullptr;

protected:
    void Start() override;
    void OnDestroy() override;
};

class SpineAni_10702 final : public SpineAniBase {
public:
    SkeletonAnimation* spine_camera = nullptr;
    AnimationState* animationState_camera = nullptr;
    SkeletonAnimation* spine_toilet = nullptr;
    AnimationState* animationState_toilet = nullptr;

protected:
    void Start() override;
    void OnDestroy() override;
};

class SpineAni_10703 final : public SpineAniBase {
public:
    SkeletonAnimation* spine_camera = nullptr;
    AnimationState* animationState_camera = nullptr;
    SkeletonAnimation* spine_police = nullptr;
    AnimationState* animationState_police = nullptr;
    SkeletonAnimation* spine_ak = nullptr;
    AnimationState* animationState_ak = nullptr;

protected:
    void Start() override;
    void OnDestroy() override;
};

class SpineAni_10704 final : public SpineAniBase {
public:
    SkeletonAnimation* spine_camera = nullptr;
    AnimationState* animationState_camera = nullptr;
    SkeletonAnimation* spine_police = nullptr;
    AnimationState* animationState_police = nullptr;
    Transform* bubbleScaleRoot = nullptr;

protected:
    void Start() override;
    void OnDestroy() override;
};

class SpineAni_10705 final : public SpineAniBase {
public:
    SkeletonAnimation* spine_camera = nullptr;
    AnimationState* animationState_camera = nullptr;
    SkeletonAnimation* spine_toilet = nullptr;
    AnimationState* animationState_toilet = nullptr;

protected:
    void Start() override;
    void OnDestroy() override;
};

class SpineAni_10706 final : public SpineAniBase {
public:
    SkeletonAnimation* spine_camera = nullptr;
    AnimationState* animationState_camera = nullptr;
    SkeletonAnimation* spine_toilet = nullptr;
    AnimationState* animationState_toilet = nullptr;
    Transform* bubbleScaleRoot = nullptr;

    /// Called when the template is built: the bubble starts hidden.
    void Init();

protected:
    void Start() override;
    void OnDestroy() override;
};
