#pragma once
// The on-screen pencil. During the stroke stage it never follows the finger: the level
// controller moves its target along the stroke and the pencil chases it. Between strokes it
// glides, lifted, to the next start in a fixed time. Lifted, it hangs off to the side of its
// target, tilted; pressed, it drops onto the target, and only when it has come down
// (`pressed`) does drawing or painting progress.
//
// Units: world units. `target`, `originPos` and positions passed to WaitMove/ForcedMove are
// in the pencil's local frame (its parent's space) unless stated otherwise.
#include "platform/core/color.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"
#include "platform/engine/component.h"
#include "platform/engine/task.h"

class GameControl;
class SpriteRenderer;
class Transform;

class Pencil final : public Component {
public:
    static inline Pencil* instance = nullptr;

    Color GetColor() const { return color; }
    void SetColor(Color c);

    void BindGameControlEvents(GameControl* gameControl);
    Task<bool> WaitMove(Vector2 pos, float time);
    void ForcedMove(Vector2 target, bool moveInWorldSpace);
    void ForcedMovePreviewPath(Vector2 target);
    void DrawMove(Vector2 pos);
    void MoveInScreen(Vector2 pos);
    void MoveOutScreen();
    void PressPencil() { lifted = false; }
    void LiftPencil() { lifted = true; }
    Vector2 GetLocalPosition() const;
    /// World position minus local position: adding it turns a local point into a world point.
    Vector2 GetWorldLocalDifference() const;

    float waitDrawLineMoveSpeed = 30;
    float drawLineMoveSpeed = 30;
    float fillMoveSpeed = 30;
    Transform* root = nullptr;
    Vector2 liftedOffset{0.4f, -0.6f};
    bool lifted = true;
    bool pressed = false;
    SpriteRenderer* tipSpriteRenderer = nullptr;
    SpriteRenderer* tipRotateSpriteRenderer = nullptr;
    SpriteRenderer* maskSpriteRenderer = nullptr;
    Transform* tipRotateRoot = nullptr;
    bool waitMove = false;
    Vector2 originPos;
    int dir = 0;
    int originRotationZ = -60;
    Color color{0, 0, 0, 1};
    Vector2 target;

    /// Where the pencil waits while no level is shown.
    static constexpr Vector3 kParkingPlace{18, -20, 0};

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    float FollowSpeed() const;
};
