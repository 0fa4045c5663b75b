/*
 * Moves the pencil and settles its body, frame by frame. Stroke events flip `lifted`, and Update
 * turns that into `pressed` once the body has come down onto the target. Two things can move the
 * transform: the chase in Update and the tween started by WaitMove. The `waitMove` flag keeps the
 * chase out of the way while the tween runs, and both work towards the shared `target`.
 */
#include "game/pencil.h"

#include <cmath>

#include "drawing/camera_control.h"
#include "drawing/drawing_zone.h"
#include "drawing/zoom_control.h"
#include "game/game_control.h"
#include "game/game_state_manager.h"
#include "platform/core/clock.h"
#include "platform/core/math.h"
#include "platform/engine/game_object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "shell/game_config.h"

namespace {
// Angles in (-180, 180].
float NormalizeAngle(float a) {
    // fmod keeps the sign and leaves a value within one turn, so a single correction is enough:
    // 300 becomes -60, and -180 becomes 180.
    a = std::fmod(a, 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

bool InState(const GameBaseState* s) {
    GameStateManager* m = GameStateManager::instance;
    return m && m->currentState == s;
}
}  // namespace

// The local position at this moment becomes the resting place that MoveOutScreen returns to, so
// the object must already stand there when Start runs.
void Pencil::Start() {
    instance = this;
    Vector3 p = transform()->localPosition();
    originPos = {p.x, p.y};
}

void Pencil::OnDestroy() {
    // A pencil that has since taken over `instance` stays registered.
    if (instance == this) instance = nullptr;
}

void Pencil::SetColor(Color c) {
    color = c;
    for (SpriteRenderer* r : {tipSpriteRenderer, tipRotateSpriteRenderer, maskSpriteRenderer})
        if (r) r->color = c;
}

// The handlers capture `this`, so the pencil must still exist whenever these events are raised.
void Pencil::BindGameControlEvents(GameControl* gameControl) {
    gameControl->StrokeDrawStarted += [this] { PressPencil(); };
    gameControl->StrokeDrawStopped += [this] { LiftPencil(); };
}

Vector2 Pencil::GetLocalPosition() const {
    Vector3 p = transform()->localPosition();
    return {p.x, p.y};
}

Vector2 Pencil::GetWorldLocalDifference() const {
    Vector3 w = transform()->position();
    Vector3 l = transform()->localPosition();
    return {w.x - l.x, w.y - l.y};
}

void Pencil::ForcedMove(Vector2 t, bool moveInWorldSpace) {
    // Holds for a parent that is only shifted: with the pencil at world x 5 and local x 1 the
    // difference is 4, so world x 7 becomes local x 3.
    if (moveInWorldSpace) t = t - GetWorldLocalDifference();
    target = t;
    float x = transform()->localPosition().x;
    dir = t.x > x ? 1 : (t.x < x ? -1 : 0);
}

// Leaves `dir` as it was, so the tilt does not react to this move.
void Pencil::ForcedMovePreviewPath(Vector2 t) { target = t; }

void Pencil::DrawMove(Vector2 pos) {
    // Jumping first means ForcedMove compares the new x with itself: `dir` becomes 0 and the chase
    // has no distance left to cover.
    transform()->SetLocalPosition({pos.x, pos.y, 0});
    ForcedMove(pos, false);
}

void Pencil::MoveInScreen(Vector2 pos) {
    (void)WaitMove(pos, 0.5f);
    ForcedMove(pos, false);
}

void Pencil::MoveOutScreen() {
    (void)WaitMove(originPos, 0.5f);
    ForcedMove(originPos, false);
}

// Sets `target` to the end point as well, so the chase has nowhere else to go when it takes over
// again after `time` seconds.
Task<bool> Pencil::WaitMove(Vector2 pos, float time) {
    waitMove = true;
    target = pos;
    int angle = -60;
    GameControl* control = GameControl::instance;
    bool strokeStage = control && control->gameStageInfo.InStrokeStage();
    if (strokeStage) {
        liftedOffset.y = -0.6f;
        float parentX = transform()->parent() ? transform()->parent()->localPosition().x : 0.0f;
        float focusX = CameraControl::instance ? CameraControl::instance->targetPos.x : 0.0f;
        // The pencil's x relative to the camera's target. With pos.x 2, no parent shift and the
        // camera at 4 this is -2, below -1, so the body hangs to the left at -120 degrees.
        float x = pos.x + parentX - focusX;
        if (x < -1) {
            liftedOffset.x = -0.4f;
            angle = -120;
        } else {
            liftedOffset.x = 0.4f;
        }
    } else {
        liftedOffset = {0.4f, -0.6f};
    }
    // Update eases the body towards this angle, so it must agree with the tween or the two would
    // pull apart.
    originRotationZ = angle;
    if (root) Tweens::DOLocalRotate(root, {0, 0, float(angle)}, 0.3f, RotateMode::Fast);
    Tweens::DOLocalMove(transform(), {pos.x, pos.y, 0}, time);
    co_await Delay(int(time * 1000));
    waitMove = false;
    co_return true;
}

// The debug factor scales drawing and filling but not the move while waiting for a stroke. Without
// a state manager the fill speed applies.
float Pencil::FollowSpeed() const {
    GameStateManager* m = GameStateManager::instance;
    const GameConfig* config = GameConfig::Instance();
    float debugFactor = config->runMode == RunMode::Debug ? float(config->testDrawSpeed) : 1.0f;
    if (m && m->currentState == m->waitingDrawLineState.get()) return waitDrawLineMoveSpeed;
    if (m && m->currentState == m->drawingLineState.get()) return drawLineMoveSpeed * debugFactor;
    return fillMoveSpeed * debugFactor;
}

void Pencil::Update() {
    GameControl* control = GameControl::instance;
    if (!control || !control->drawingZone || !control->drawingZone->Inited()) {
        transform()->SetLocalPosition(Pencil::kParkingPlace);
        return;
    }
    // The pencil keeps its size on screen while the picture is zoomed.
    float scale = ZoomControl::PencilScale();
    if (transform()->localScale().x != scale) transform()->SetLocalScale({scale, scale, 1});
    // Follow the target, never overshooting it.
    if (!waitMove) {
        Vector3 lp = transform()->localPosition();
        Vector2 v = target - Vector2{lp.x, lp.y};
        float d = v.magnitude();
        if (d > 0) {
            // Capping the step at `d` makes it land exactly: at speed 30 and a 0.02 s frame the
            // limit is 0.6, so a gap of 0.25 is closed in one frame.
            float step = std::min(d, FollowSpeed() * Time::deltaTime());
            Vector2 u = d <= 0.00001f ? Vector2{} : v / d;
            transform()->SetLocalPosition({lp.x + u.x * step, lp.y + u.y * step, lp.z});
        }
    }
    // Settle the body: halve the distance to its goal every frame.
    if (root) {
        Vector3 rp = root->localPosition();
        if (lifted) {
            // Lifting takes effect at once, while pressing waits for the body. From an offset of
            // (0.4, -0.6), length 0.72, six halvings bring it to about 0.011, under the 0.02
            // limit.
            pressed = false;
            Vector3 goal{liftedOffset.x, liftedOffset.y, 0};
            root->SetLocalPosition(Vector3::Lerp(rp, goal, 0.5f));
        } else {
            Vector3 np = Vector3::Lerp(rp, Vector3{}, 0.5f);
            root->SetLocalPosition(np);
            pressed = np.magnitude() < 0.02f;
        }
    } else {
        pressed = !lifted;
    }
    // Tilt with the direction of motion.
    if (lifted || waitMove) dir = 0;
    GameStateManager* m = GameStateManager::instance;
    bool filling = m && InState(m->drawingFillState.get());
    bool drawing = m && InState(m->drawingLineState.get());
    if (root) {
        float goal = float(originRotationZ) + (filling ? 3.0f * float(dir) : 0.0f);
        // Without normalising, an angle reported as 300 would lie 360 degrees from a goal of -60
        // and the body would swing right round.
        float a = NormalizeAngle(root->localEulerAngles().z);
        root->SetLocalEulerAngles({0, 0, a + (goal - a) * 0.05f});
    }
    if (tipRotateRoot) {
        float goal = (filling || drawing) ? 15.0f * float(dir) : 0.0f;
        float a = NormalizeAngle(tipRotateRoot->localEulerAngles().z);
        tipRotateRoot->SetLocalEulerAngles({0, 0, a + (goal - a) * 0.05f});
    }
}
