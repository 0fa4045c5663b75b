/*
 * Tracks enabled cameras and converts between world units and screen pixels. OnEnable and
 * OnDisable maintain one shared list of raw pointers, which main() searches by tag. Both point
 * conversions use worldToScreenMatrix, one through its inverse.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"

namespace {
std::vector<Camera*>& LiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera* Camera::main() {
    for (Camera* c : LiveCameras())
        if (c->gameObject()->tag == "MainCamera") return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return LiveCameras(); }

void Camera::OnEnable() { LiveCameras().push_back(this); }
// Otherwise main() could dereference a camera that no longer exists.
void Camera::OnDisable() { std::erase(LiveCameras(), this); }

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

float Camera::aspect() const {
    int w = pixelWidth(), h = pixelHeight();
    return h > 0 && w > 0 ? float(w) / float(h) : 1.0f;
}

Affine2D Camera::worldToScreenMatrix() const {
    Vector3 p = transform()->position();
    float angle = transform()->eulerAngles().z * Mathf::Deg2Rad;
    // At least 1: a zero height would make the scale zero and leave ScreenToWorldPoint no inverse.
    float h = float(std::max(pixelHeight(), 1));
    float w = float(std::max(pixelWidth(), 1));
    // A degenerate size would make the view singular; keep a tiny positive one instead.
    float size = std::fabs(orthographicSize) > 1e-6f ? orthographicSize : 1e-6f;
    float pixelsPerUnit = h / (2.0f * size);
    // Read right to left: move the camera to the origin, undo its turn, scale to pixels, shift to
    // the screen's centre. At 1920 x 1080 and size 5 a unit is 1080 / 10 = 108 pixels, so one unit
    // above an unturned camera lands at (960, 648).
    return Affine2D::Translate({w * 0.5f, h * 0.5f}) * Affine2D::Scale({pixelsPerUnit, pixelsPerUnit}) *
           Affine2D::Rotate(-angle) * Affine2D::Translate({-p.x, -p.y});
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector2 s = worldToScreenMatrix().MultiplyPoint({world.x, world.y});
    return {s.x, s.y, world.z - transform()->position().z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector2 w = worldToScreenMatrix().Inverse().MultiplyPoint({screen.x, screen.y});
    return {w.x, w.y, transform()->position().z + screen.z};
}

Rect Camera::worldViewRect() const {
    Vector3 p = transform()->position();
    float halfH = orthographicSize;
    float halfW = orthographicSize * aspect();
    return Rect::MinMaxRect(p.x - halfW, p.y - halfH, p.x + halfW, p.y + halfH);
}
