/*
 * Plays short scripted scenes on skeleton characters and the main camera. Each Start fetches the
 * characters' animation states, colours the characters, then lays out the scene as tweens with
 * delays counted from that moment. Later beats hang on the end of a tween, the end of an animation
 * or an event inside an animation, through callbacks that capture the sketch. The camera outlives
 * the sketch, so OnDestroy kills its tweens and, with them, the callbacks they hold.
 */
#include "completion/spine_anis.h"

#include "game/game_control.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/tween/tween.h"

namespace {

// May be null; the helpers below test the result before using it.
Camera* MainCamera() { return Camera::main(); }

// The completed picture's colours, chosen region by region in this level.
const std::vector<Color>* PlayerColors() {
    // Hands out a pointer into GameControl, not a copy. Without an instance it gives null, which
    // SetSvgSlotColor takes as a request for the saved or default colours.
    return GameControl::instance ? &GameControl::instance->selectColors : nullptr;
}

// The tween's target is the Camera itself, not its transform, which matters when killing it.
void CameraSize(float size, float duration, float delay = 0) {
    if (Camera* c = MainCamera()) Tweens::DOOrthoSize(c, size, duration).SetDelay(delay);
}

// Returns the tween so that callers can chain the next beat with OnComplete; without a camera they
// get an empty Tween.
Tween CameraX(float x, float duration, float delay = 0) {
    Camera* c = MainCamera();
    if (!c) return {};
    return Tweens::DOMoveX(c->transform(), x, duration).SetDelay(delay);
}

// Zooms target the Camera and pans target its transform, so a sketch that uses CameraX must pass
// true or its pans go on after it is gone.
void KillCameraTweens(bool transformToo) {
    Camera* c = MainCamera();
    if (!c) return;
    Tweens::Kill(c);
    if (transformToo) Tweens::Kill(c->transform());
}

// A null entry matches no name.
bool Is(TrackEntry* entry, const char* name) { return entry && entry->name() == name; }

}  // namespace

// ---- 10106: the trooper and the cameraman take on the toilet ------------------------------

void SpineAni_10106::Start() {
    animationState_camera = spine_camera->state();
    animationState_toilet = spine_toilet->state();
    animationState_ak = spine_ak->state();
    // Passing colours also saves them for that picture; passing null, as for the other two
    // characters, only reads what was saved or the table's defaults.
    SetSvgSlotColor(10106, spine_ak, PlayerColors());
    SetSvgSlotColor(10706, spine_camera, nullptr);
    SetSvgSlotColor(10701, spine_toilet, nullptr);

    animationState_toilet->SetAnimation(0, "idle", true);
    animationState_camera->onComplete = [this](TrackEntry* e) {
        // The closing idle loops and completes again on each pass, so without the flag it would
        // start another attack. The flag is shared by both characters: one still in its first idle
        // when the other's attack ends never attacks.
        if (Is(e, "idle") && !isToiletDie) {
            animationState_camera->timeScale = 1;
            animationState_camera->SetAnimation(0, "attack", false);
        } else if (Is(e, "attack")) {
            isToiletDie = true;
            animationState_camera->SetAnimation(0, "idle", true);
        }
    };
    animationState_ak->onComplete = [this](TrackEntry* e) {
        if (Is(e, "idle") && !isToiletDie) {
            animationState_ak->timeScale = 1;
            animationState_ak->SetAnimation(0, "attack", false);
        } else if (Is(e, "attack")) {
            isToiletDie = true;
            animationState_ak->SetAnimation(0, "idle", true);
            // Only this handler plays the toilet's "die"; the end of the cameraman's attack just
            // sets the flag.
            animationState_toilet->SetAnimation(0, "die", false);
        }
    };
    // The opening idle runs at double speed, so it takes half its length; the handlers set the
    // speed back to 1 before the attack.
    animationState_camera->timeScale = 2;
    animationState_camera->SetAnimation(0, "idle", false);
    animationState_ak->timeScale = 2;
    animationState_ak->SetAnimation(0, "idle", false);
    // Camera timeline: zoom to 20 over 0-2 s, pan to x 19 over 2-2.5 s, then pan back to 0 and
    // zoom to 15 together over 3.5-4.5 s.
    CameraSize(20, 2);
    CameraX(19, 0.5f, 2);
    CameraX(0, 1, 3.5f);
    CameraSize(15, 1, 3.5f);
}

void SpineAni_10106::OnDestroy() { KillCameraTweens(true); }

// ---- 10701: the grinning toilet shows off ----------------------------------------------------

void SpineAni_10701::Start() {
    animationState = spine->state();
    SetSvgSlotColor(10701, spine, PlayerColors());
    CameraSize(20, 2);
    animationState->onComplete = [this](TrackEntry* e) {
        // Plays idle once and then loops the attack; the attack's own completions match nothing
        // here, so the loop is left alone.
        if (Is(e, "idle")) animationState->SetAnimation(0, "attack", true);
    };
    animationState->SetAnimation(0, "idle", false);
}

// This sketch zooms but never pans, so the transform has no tweens of its own to kill.
void SpineAni_10701::OnDestroy() { KillCameraTweens(false); }

// ---- 10702: the camcorder kid walks up and head-butts the grumpy toilet away ------------------

void SpineAni_10702::Start() {
    animationState_camera = spine_camera->state();
    animationState_toilet = spine_toilet->state();
    SetSvgSlotColor(10702, spine_camera, PlayerColors());
    SetSvgSlotColor(10705, spine_toilet, nullptr);

    animationState_camera->onEvent = [this](TrackEntry* e, const EventData& ev) {
        // The hit is timed by the event inside the attack animation, not by a delay, so the toilet
        // flies off on the frame of contact.
        if (Is(e, "attack") && ev.name == "attack") {
            Tweens::DOMove(spine_toilet->transform(), {65, 15, 0}, 1);
            // 720 degrees is two full turns; FastBeyond360 keeps them, where the default mode
            // would take the shortest way and show no spin.
            Tweens::DOLocalRotate(spine_toilet->transform(), {0, 0, 720}, 1, RotateMode::FastBeyond360);
        }
    };
    animationState_camera->onComplete = [this](TrackEntry* e) {
        if (Is(e, "attack")) animationState_camera->SetAnimation(0, "idle", true);
    };
    animationState_toilet->SetAnimation(0, "idle", true);
    animationState_camera->SetAnimation(0, "walk", true);
    // The walker and the camera cover the same 2 s to x 15, and the next pan is delayed by 2 s so
    // that it starts as this one ends.
    Tweens::DOMoveX(spine_camera->transform(), 15, 2);
    CameraSize(15, 2);
    CameraX(15, 2);
    // Ends at 2.5 s, half a second after the walk tween, so nothing else is still writing the
    // walker's x when it is set to 33. Its y and z are kept.
    CameraX(36, 0.5f, 2).OnComplete([this] {
        Vector3 p = spine_camera->transform()->localPosition();
        spine_camera->transform()->SetLocalPosition({33, p.y, p.z});
        animationState_camera->SetAnimation(0, "attack", false);
        // These delays count from the callback: 2.5 + 1.5 puts the last pan and zoom at 4-5 s.
        CameraX(33, 1, 1.5f);
        CameraSize(10, 1, 1.5f);
    });
}

void SpineAni_10702::OnDestroy() { KillCameraTweens(true); }

// ---- 10703: the officer clears the street --------------------------------------------------

void SpineAni_10703::Start() {
    animationState_camera = spine_camera->state();
    animationState_police = spine_police->state();
    animationState_ak = spine_ak->state();
    SetSvgSlotColor(10703, spine_police, PlayerColors());
    SetSvgSlotColor(10706, spine_camera, nullptr);
    SetSvgSlotColor(10106, spine_ak, nullptr);

    animationState_police->onEvent = [this](TrackEntry* e, const EventData& ev) {
        if (Is(e, "attack") && ev.name == "attack") {
            // Clearing track 0 with no mix time stops the idle loops at once, so both characters
            // are still while the tweens squash one and throw the other.
            animationState_camera->SetEmptyAnimation(0, 0);
            animationState_ak->SetEmptyAnimation(0, 0);
            Tweens::DOScaleY(spine_camera->transform(), 0, 0.2f);
            Tweens::DOMove(spine_ak->transform(), {42, 11, 0}, 2);
            Tweens::DOLocalRotate(spine_ak->transform(), {0, 0, 720}, 2, RotateMode::FastBeyond360);
            CameraSize(15, 0.2f);
        }
    };
    animationState_police->onComplete = [this](TrackEntry* e) {
        if (Is(e, "attack")) animationState_police->SetAnimation(0, "idle", true);
    };
    animationState_police->SetAnimation(0, "idle", true);
    animationState_camera->SetAnimation(0, "idle", true);
    animationState_ak->SetAnimation(0, "idle", true);
    CameraSize(20, 1.5f);
    // The attack starts at 2.5 s, after the opening zoom has ended at 1.5 s, so the zoom in the
    // event handler has no rival.
    CameraX(22, 0.5f, 2).OnComplete([this] {
        Vector3 p = spine_police->transform()->localPosition();
        spine_police->transform()->SetLocalPosition({22, p.y, p.z});
        animationState_police->SetAnimation(0, "attack", false);
    });
}

void SpineAni_10703::OnDestroy() { KillCameraTweens(true); }

// ---- 10704: the watcher sneaks up and the officer faints -------------------------------------

void SpineAni_10704::Start() {
    animationState_camera = spine_camera->state();
    animationState_police = spine_police->state();
    SetSvgSlotColor(10704, spine_camera, PlayerColors());
    SetSvgSlotColor(10703, spine_police, nullptr);

    // Hidden first, so that the bubble grows from nothing at 2.5 s; it shrinks away again from 3.5
    // s.
    bubbleScaleRoot->SetLocalScale({0, 0, 0});
    animationState_camera->SetAnimation(0, "idle", true);
    animationState_police->SetAnimation(0, "idle", true);
    CameraSize(20, 2);
    Tweens::DOScale(bubbleScaleRoot, 1, 0.2f).SetDelay(2.5f);
    Tweens::DOScale(bubbleScaleRoot, 0, 0.2f).SetDelay(3.5f);
    Tweens::DOMoveX(spine_camera->transform(), 14, 1.5f).SetDelay(1.5f).OnComplete([this] {
        Tweens::DOMoveX(spine_camera->transform(), 7, 0.5f).SetDelay(0.5f);
    });
    // The pan and the watcher's approach both run over 1.5-3 s. The officer falls at 3 s, then
    // camera and watcher move to x 7 together over 3.5-4 s, and the zoom follows over 4-5 s.
    CameraX(10.5f, 1.5f, 1.5f).OnComplete([this] {
        animationState_police->SetAnimation(0, "die", false);
        CameraX(7, 0.5f, 0.5f);
        CameraSize(15, 1, 1);
    });
}

void SpineAni_10704::OnDestroy() { KillCameraTweens(true); }

// ---- 10705: the grumpy toilet ambushes the watcher --------------------------------------------

void SpineAni_10705::Start() {
    animationState_camera = spine_camera->state();
    animationState_toilet = spine_toilet->state();
    SetSvgSlotColor(10705, spine_toilet, PlayerColors());
    SetSvgSlotColor(10704, spine_camera, nullptr);

    animationState_toilet->onComplete = [this](TrackEntry* e) {
        if (Is(e, "attack")) animationState_toilet->SetAnimation(0, "idle", true);
    };
    animationState_camera->SetAnimation(0, "idle", true);
    animationState_toilet->SetAnimation(0, "idle", true);
    CameraSize(20, 2);
    CameraX(21, 0.5f, 2).OnComplete([this] {
        // Taking y and z from the watcher puts the toilet on the same ground and depth, whatever
        // its own position was.
        const Vector3 c = spine_camera->transform()->localPosition();
        spine_toilet->transform()->SetLocalPosition({15, c.y, c.z});
        animationState_toilet->SetAnimation(0, "attack", false);
        // No handler follows this one, so the watcher stays down while the toilet goes back to
        // idle.
        animationState_camera->SetAnimation(0, "die", false);
        CameraX(15, 1, 0.5f);
        CameraSize(15, 1, 0.5f);
    });
}

void SpineAni_10705::OnDestroy() { KillCameraTweens(true); }

// ---- 10706: the cameraman spots the toilet and raises the alarm -------------------------------

void SpineAni_10706::Init() {
    // Runs before Start, so the bubble is not seen in the time before the last pan ends.
    if (bubbleScaleRoot) bubbleScaleRoot->SetLocalScale({0, 0, 0});
}

void SpineAni_10706::Start() {
    animationState_camera = spine_camera->state();
    animationState_toilet = spine_toilet->state();
    SetSvgSlotColor(10706, spine_camera, PlayerColors());
    SetSvgSlotColor(10701, spine_toilet, nullptr);

    animationState_camera->SetAnimation(0, "idle", true);
    animationState_toilet->SetAnimation(0, "attack", true);
    CameraSize(20, 2);
    // The warning begins at 1.5 s, once the camera has reached x 19. The second pan returns to 0
    // over 3-3.5 s, and only then does the bubble grow; it is not hidden again.
    CameraX(19, 0.5f, 1).OnComplete([this] { animationState_camera->SetAnimation(0, "warning", true); });
    CameraX(0, 0.5f, 3).OnComplete([this] { Tweens::DOScale(bubbleScaleRoot, 1, 0.5f); });
}

void SpineAni_10706::OnDestroy() { KillCameraTweens(true); }
