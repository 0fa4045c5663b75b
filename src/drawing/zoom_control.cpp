/*
 * Zooms and pans the orthographic camera in the fill stage, from the wheel, a two-finger pinch, a
 * right-button drag and a double tap. Zooming first takes the settled framing as base_, then
 * changes zoom_ and centre_, and Apply clamps both and writes them to the camera. While active_ is
 * set this component holds the camera; back at zoom 1 it lets go, and the next zoom takes a new
 * base. Update gives way to a new framing, reads fingers and button, and advances the glide back.
 * ZoomMath holds the arithmetic.
 */
#include "drawing/zoom_control.h"

#include <algorithm>
#include <cmath>

#include "drawing/camera_control.h"
#include "drawing/drawing_zone.h"
#include "drawing/play_link.h"
#include "drawing/position_converter.h"
#include "platform/core/clock.h"
#include "platform/core/math.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/engine/game_object.h"
#include "platform/vector/vector_geometry.h"
#include "platform/vector/vector_scene.h"

namespace {
// A tap is short and still; the finger may wander a little.
constexpr float kTapSeconds = 0.3f;

Vector2 ScreenSize() { return {float(Screen::width()), float(Screen::height())}; }

// A screen without height counts as square, which avoids a division by zero.
float Aspect() {
    Vector2 s = ScreenSize();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

// The tolerance is 0.001 up to a magnitude of 1 and relative beyond it: 0.01 when b is 10. It
// scales with b, so the reference value goes second.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(b)); }

// One axis of ClampCentre. The view is [c + viewLo, c + viewHi], the part of it no panel covers
// [c + bandLo, c + bandHi]. The band stays on the picture [pMin, pMax] where the picture is the
// larger, else the picture stays whole in the band; then, overriding that, the view stays inside
// the framing [bMin, bMax] (at zoom 1 it is the framing).
float ClampAxis(float c, float viewLo, float viewHi, float bandLo, float bandHi, float bMin, float bMax, float pMin,
                float pMax) {
    pMin = std::max(pMin, bMin);
    pMax = std::min(pMax, bMax);
    if (pMin > pMax) pMin = bMin, pMax = bMax;  // no picture in the framing: the framing alone
    // Taking min and max of the same two limits covers both cases. With a band of ±5, a picture of
    // -6..6 lets c run from -1 to 1. A strip of -1..1 gives the limits 4 and -4, which swap into
    // -4..4 and keep the strip whole.
    c = Mathf::Clamp(c, std::min(pMin - bandLo, pMax - bandHi), std::max(pMax - bandHi, pMin - bandLo));
    float lo = bMin - viewLo, hi = bMax - viewHi;
    if (lo > hi) return (lo + hi) * 0.5f;  // rounding at zoom 1
    return Mathf::Clamp(c, lo, hi);
}
}  // namespace

float ZoomMath::ClampZoom(float zoom) {
    // Infinity also becomes 1 here, not kMaxZoom. A NaN let through would spread to the camera's
    // size and position.
    if (!std::isfinite(zoom)) return 1.0f;
    return Mathf::Clamp(zoom, 1.0f, kMaxZoom);
}

Vector2 ZoomMath::ClampCentre(Vector2 centre, float zoom, Frame base, float aspect, Rect picture, ViewBands bands) {
    const float halfH = base.size / zoom, halfW = halfH * aspect;
    // The bands are fractions of the full height, which is two half heights: a top band of 0.25
    // leaves up at 0.5, and no band leaves it at 1.
    const float up = 1 - 2 * bands.top, down = 1 - 2 * bands.bottom;  // the free band, in half heights
    const Vector2 b = base.centre;
    // Panels cover only the top and bottom, so on x the free band is the whole view.
    return {ClampAxis(centre.x, -halfW, halfW, -halfW, halfW, b.x - base.size * aspect, b.x + base.size * aspect,
                      picture.xMin(), picture.xMax()),
            ClampAxis(centre.y, -halfH, halfH, -halfH * down, halfH * up, b.y - base.size, b.y + base.size, picture.yMin(),
                      picture.yMax())};
}

ViewBands ZoomMath::PanelBands(float screenWidth, float screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return {};
    // The reserved heights are in units of a canvas 1080 wide, so the screen is converted first:
    // 540 by 960 pixels is a canvas 1920 high, where a reserved 192 is a band of 0.1.
    const float canvasHeight = 1080.0f / screenWidth * screenHeight;
    const float top = std::max(0.0f, CameraControl::reservedTop), bottom = std::max(0.0f, CameraControl::reservedBottom);
    // If a fifth of the height or less would stay free, the bands are ignored.
    if (canvasHeight - top - bottom <= canvasHeight * 0.2f) return {};  // as the framing does
    return {top / canvasHeight, bottom / canvasHeight};
}

// Finds the centre that shows at screen point `to`, after the zoom, the world point now at `from`.
// Equal points give a zoom about that point; different ones pan as well. Both zooms must be above
// 0.
Vector2 ZoomMath::CentreKeeping(Vector2 centre, float zoomFrom, float zoomTo, Vector2 from, Vector2 to, Frame base,
                                Vector2 screenSize) {
    if (screenSize.y <= 0) return centre;
    Vector2 mid = screenSize * 0.5f;
    float kFrom = 2.0f * base.size / zoomFrom / screenSize.y;  // world units per pixel
    float kTo = 2.0f * base.size / zoomTo / screenSize.y;
    // With base size 10 and a screen 1000 high, a pixel is 0.02 units at zoom 1 and 0.01 at zoom
    // 2. A point 200 pixels right of the middle lies 4 units from the old centre and must lie 2
    // from the new one, so the centre moves 2 to the right.
    Vector2 world = centre + (from - mid) * kFrom;
    return world - (to - mid) * kTo;
}

// World size that keeps a constant size on screen: 0.25 at zoom 4, and 1 when there is no instance
// or the camera is at the framing.
float ZoomControl::BrushScale() {
    ZoomControl* z = instance;
    return z && z->active_ && z->zoom_ > 0 ? 1.0f / z->zoom_ : 1.0f;
}

void ZoomControl::Start() { camera_ = GetComponent<Camera>(); }

// Gates zooming, panning, pinching and KeepInView. ResetView does not ask, so the view can still
// glide back once the picture is finished.
bool ZoomControl::Allowed() const {
    if (!camera_ || !zone || !zone->Inited() || !CameraControl::instance) return false;
    const GameStageInfo& gs = PlayLink::Stage();
    return gs.sceneInfo && gs.fillShapesCount > 0 && gs.InFillStage() && !gs.FinishedDrawing();
}

Rect ZoomControl::PictureRect() const {
    const GameStageInfo& gs = PlayLink::Stage();
    if (!gs.sceneInfo || !gs.sceneInfo->root || !zone) return {};
    Rect b = VectorGeometry::ApproximateSceneNodeBounds(*gs.sceneInfo->root);
    Vector3 origin = zone->transform()->position();
    float k = 1.0f / PositionConverter::SvgPixelsPerUnit;
    // SVG's y points down, so the bounds swap ends: at 100 pixels per unit and origin 0, y 50..200
    // becomes -2..-0.5.
    return Rect::MinMaxRect(origin.x + b.xMin() * k, origin.y - b.yMax() * k, origin.x + b.xMax() * k, origin.y - b.yMin() * k);
}

// Compares the framing's targets with base_, not with the camera, because zooming itself moves the
// camera away from them.
bool ZoomControl::Reframed() const {
    const CameraControl* c = CameraControl::instance;
    if (!c) return true;
    return !Near(c->targetSize, base_.size) || !Near(c->targetPos.x, base_.centre.x) || !Near(c->targetPos.y, base_.centre.y);
}

// Does nothing while active, so the base stays the same through a whole zoom. On false the caller
// drops the input.
bool ZoomControl::TakeBase() {
    if (active_) return true;
    const CameraControl* c = CameraControl::instance;
    if (!c || !camera_ || c->targetSize <= 0) return false;
    // Only from a settled camera: the framing's own glide finishes first.
    if (Tweens::IsTweening(transform()) || Tweens::IsTweening(camera_)) return false;
    // No running tween is not enough: the camera must also stand at the targets, or a position set
    // by something else would pass for the framing.
    Vector3 p = transform()->position();
    if (!Near(camera_->orthographicSize, c->targetSize) || !Near(p.x, c->targetPos.x) || !Near(p.y, c->targetPos.y))
        return false;
    base_ = {{c->targetPos.x, c->targetPos.y}, c->targetSize};
    picture_ = PictureRect();
    zoom_ = 1;
    centre_ = base_.centre;
    active_ = true;
    return true;
}

void ZoomControl::Apply() {
    // The zoom is clamped first, because the range allowed for the centre depends on it.
    zoom_ = ZoomMath::ClampZoom(zoom_);
    Vector2 screen = ScreenSize();
    centre_ = ZoomMath::ClampCentre(centre_, zoom_, base_, Aspect(), picture_, ZoomMath::PanelBands(screen.x, screen.y));
    if (!camera_) return;
    camera_->orthographicSize = base_.size / zoom_;
    float z = transform()->position().z;
    transform()->SetPosition({centre_.x, centre_.y, z});
    // During a glide the camera is kept even at zoom 1; UpdateGlide clears gliding_ before its
    // last call here.
    if (zoom_ <= 1.0f && !gliding_) {
        // Back at the framing exactly: hand the camera back.
        transform()->SetPosition({base_.centre.x, base_.centre.y, z});
        camera_->orthographicSize = base_.size;
        active_ = false;
    }
}

// Lets go without touching the camera, unlike ResetView(false), which puts it back on the base.
// Callers use it when something else has taken the camera over.
void ZoomControl::Drop() {
    active_ = gliding_ = false;
    zoom_ = 1;
}

void ZoomControl::ZoomAbout(Vector2 screenPoint, float factor) {
    // Written as !(factor > 0) so that NaN is refused along with zero and negative factors.
    if (!(factor > 0) || !Allowed() || !TakeBase()) return;
    gliding_ = false;
    // Clamped before the centre is worked out. At the deepest zoom a further step in then leaves
    // `to` equal to zoom_, and the centre stays put instead of sliding.
    float to = ZoomMath::ClampZoom(zoom_ * factor);
    centre_ = ZoomMath::CentreKeeping(centre_, zoom_, to, screenPoint, screenPoint, base_, ScreenSize());
    zoom_ = to;
    Apply();
}

void ZoomControl::PanBy(Vector2 screenDelta) {
    if (!Allowed() || !active_ || Screen::height() <= 0) return;  // at the framing there is nowhere to pan
    gliding_ = false;
    // Subtracted because the picture follows the pointer: with base size 10, zoom 2 and a screen
    // 1000 high, 60 pixels to the right move the view 0.6 units left.
    centre_ -= screenDelta * (2.0f * base_.size / zoom_ / float(Screen::height()));
    Apply();
}

void ZoomControl::KeepInView(Vector2 p) {
    if (!active_ || gliding_ || gesturing_ || !Allowed()) return;
    const float halfH = base_.size / zoom_, halfW = halfH * Aspect();
    // Between the gaming panel's bands, a margin inside their edges.
    const Vector2 screen = ScreenSize();
    const ViewBands bands = ZoomMath::PanelBands(screen.x, screen.y);
    // Offsets of the free band's edges from the centre; bottom is negative.
    const float top = halfH * (1 - 2 * bands.top), bottom = -halfH * (1 - 2 * bands.bottom);
    const float marginY = (top - bottom) * 0.5f * kFollowMargin, marginX = halfW * kFollowMargin;
    Vector2 want = centre_;
    // Limits the centre so that p lies inside the margins, and leaves it alone if p already does.
    // With halfW 5, marginX 1 and p.x 7 the centre may be 3..11, so a centre at 0 moves towards 3.
    want.x = Mathf::Clamp(want.x, p.x - (halfW - marginX), p.x + (halfW - marginX));
    want.y = Mathf::Clamp(want.y, p.y - (top - marginY), p.y - (bottom + marginY));
    if (want == centre_) return;
    // Covers a share of the remaining way each frame, and Clamp01 stops a long frame from
    // overshooting. Apply may still hold the centre back at the picture's edge.
    centre_ = Vector2::Lerp(centre_, want, Mathf::Clamp01(kFollowRate * Time::unscaledDeltaTime()));
    Apply();
}

// With animate it just records the start of a glide, and UpdateGlide does the moving. Without it,
// Apply at zoom 1 restores the framing and releases the camera at once.
void ZoomControl::ResetView(bool animate) {
    if (!active_) return;
    if (!animate || !camera_) {
        gliding_ = false;
        zoom_ = 1;
        centre_ = base_.centre;
        Apply();
        return;
    }
    gliding_ = true;
    glideTime_ = 0;
    glideFromZoom_ = zoom_;
    glideFromCentre_ = centre_;
}

void ZoomControl::OnWheel(Vector2 screenPoint, float steps) {
    if (steps == 0) return;
    // Equal steps in and out cancel: three steps in multiply by about 1.95, three out divide by
    // the same.
    ZoomAbout(screenPoint, std::pow(1.25f, steps));
}

void ZoomControl::OnSurfacePressed(Vector2 screenPoint) {
    pressTime_ = Time::unscaledTime();
    pressPoint_ = screenPoint;
    // A press that lands during a pinch or pan is marked from the start, so its release can't
    // count as a tap.
    gestureSincePress_ = gesturing_;
}

void ZoomControl::OnSurfaceReleased(Vector2 screenPoint) {
    const float now = Time::unscaledTime();
    const float reach = kDoubleTapReach * float(std::max(Screen::width(), 1));
    bool tap = pressTime_ >= 0 && !gestureSincePress_ && now - pressTime_ <= kTapSeconds &&
               Vector2::Distance(screenPoint, pressPoint_) <= reach;
    // The press is used up, so a release without a new press is not a tap.
    pressTime_ = -1;
    if (!tap) {
        // A drag or long press also breaks the pair: the tap before it no longer counts as a first
        // one.
        lastTapTime_ = -1;
        return;
    }
    if (lastTapTime_ >= 0 && now - lastTapTime_ <= kDoubleTapSeconds && Vector2::Distance(screenPoint, lastTapPoint_) <= reach) {
        // Cleared so that a quick third tap starts a new pair instead of completing another.
        lastTapTime_ = -1;
        ResetView(true);
        return;
    }
    lastTapTime_ = now;
    lastTapPoint_ = screenPoint;
}

void ZoomControl::UpdateTouches() {
    // The first two live fingers pinch; the gesture lasts until every finger has lifted.
    Vector2 live[2];
    int fingers[2] = {-1, -1};
    int count = 0;
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        // A lifted finger can still be listed in its last frame and must not count as live.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        if (count < 2) {
            live[count] = t.position;
            fingers[count] = t.fingerId;
        }
        // Counts past two, though just the first two positions are kept, so a third finger does
        // not stop the pinch.
        ++count;
    }
    if (count == 0) {
        pinching_ = false;
        gesturing_ = false;
        return;
    }
    if (count < 2) {
        pinching_ = false;  // one finger left of a pinch: it neither pinches nor paints
        return;
    }
    gesturing_ = gestureSincePress_ = true;
    // When the pair of fingers changes, this frame just stores their positions. Measuring a new
    // finger against an old one's place would make the view jump.
    bool same = pinching_ && pinchFingers_[0] == fingers[0] && pinchFingers_[1] == fingers[1];
    pinchFingers_[0] = fingers[0];
    pinchFingers_[1] = fingers[1];
    Vector2 a = live[0], b = live[1];
    if (same) {
        float before = Vector2::Distance(pinchA_, pinchB_), after = Vector2::Distance(a, b);
        // Going from 200 to 400 pixels apart gives a factor of 2. Fingers within a pixel of each
        // other zoom by 1, which avoids dividing by almost nothing.
        float factor = before > 1.0f ? after / before : 1.0f;
        Vector2 midBefore = (pinchA_ + pinchB_) * 0.5f, midAfter = (a + b) * 0.5f;
        if (Allowed() && TakeBase()) {
            gliding_ = false;
            float to = ZoomMath::ClampZoom(zoom_ * factor);
            centre_ = ZoomMath::CentreKeeping(centre_, zoom_, to, midBefore, midAfter, base_, ScreenSize());
            zoom_ = to;
            Apply();
        }
    }
    pinching_ = true;
    // Stored even when the zoom was refused, so movement made meanwhile is not applied in one leap
    // later.
    pinchA_ = a;
    pinchB_ = b;
}

void ZoomControl::UpdateGlide() {
    // Someone else has started moving the camera (the completion screen): let them.
    if (Tweens::IsTweening(transform()) || Tweens::IsTweening(camera_)) {
        Drop();
        return;
    }
    glideTime_ += Time::unscaledDeltaTime();
    float t = Mathf::Clamp01(glideTime_ / kResetSeconds);
    // Smoothstep, slow at both ends: t 0.25 gives about 0.16, and 0.5 gives 0.5.
    float e = t * t * (3 - 2 * t);
    zoom_ = Mathf::LerpUnclamped(glideFromZoom_, 1.0f, e);
    centre_ = Vector2::Lerp(glideFromCentre_, base_.centre, e);
    if (camera_) {
        // Writes the camera directly, so the clamping in Apply does not bend the path of the
        // glide.
        camera_->orthographicSize = base_.size / zoom_;
        transform()->SetPosition({centre_.x, centre_.y, transform()->position().z});
    }
    if (t >= 1) {
        // Cleared before Apply, which otherwise would not hand the camera back.
        gliding_ = false;
        zoom_ = 1;
        centre_ = base_.centre;
        Apply();
    }
}

void ZoomControl::Update() {
    if (!camera_) return;
    // Someone else framed the camera (a new level, the strokes again): their framing wins.
    if (active_ && Reframed()) Drop();
    if (!Allowed()) {
        pinching_ = gesturing_ = false;
        // Runs when the stage ends while zoomed. The check on gliding_ keeps the glide from
        // restarting every frame.
        if (active_ && !gliding_) ResetView(true);
        if (gliding_) UpdateGlide();
        return;
    }
    UpdateTouches();
    // The right button pans (the touch step above has cleared the gesture if no finger is down).
    if (Input::GetMouseButton(1)) {
        gesturing_ = gestureSincePress_ = true;
        // The frame of the press is skipped, as its delta includes movement from before the button
        // went down.
        if (!Input::GetMouseButtonDown(1)) PanBy(Input::mousePositionDelta());
    }
    // Comes after the input, so a pinch or pan that takes effect cancels the glide before it can
    // move the view again.
    if (gliding_) UpdateGlide();
}
