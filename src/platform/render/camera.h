#pragma once
// An orthographic 2D camera looking down the world's -z axis (towards +z), as the game's main
// camera does.
//
// Frames and units:
//  - World: world units, y up. The camera's view centre is its transform's world (x, y); its
//    world z rotation turns the view (scale is ignored).
//  - Screen: pixels of the whole screen (`Screen::width()` x `Screen::height()`), origin at
//    the BOTTOM-left corner, y up, the same frame as pointer input.
//  - `orthographicSize` is half the visible height in world units; the visible width is
//    2 * orthographicSize * aspect, aspect = screen width / screen height.
// `WorldToScreenPoint` keeps z as the distance in front of the camera (world z - camera z);
// `ScreenToWorldPoint` reads screen z as that distance, so the two round-trip.
#include "platform/core/affine2d.h"
#include "platform/core/color.h"
#include "platform/core/rect.h"
#include "platform/core/vector3.h"
#include "platform/engine/component.h"

class Camera final : public Component {
public:
    /// The first live camera whose object is tagged "MainCamera", or null.
    static Camera* main();
    /// Every live camera, in the order they became live.
    static const std::vector<Camera*>& allCameras();

    /// Half the visible height, world units (a usual value: 5 to 20).
    float orthographicSize = 5.0f;
    /// The colour the view is cleared to before anything is drawn.
    Color backgroundColor{0.192f, 0.302f, 0.475f, 1.0f};
    /// Cameras with a higher depth are preferred by the renderer when no camera is tagged main.
    float depth = 0;

    int pixelWidth() const;
    int pixelHeight() const;
    /// Screen width / height (1 on a zero-sized screen).
    float aspect() const;

    /// World point -> screen pixels (origin bottom-left); z = world z - camera z.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// Screen pixels (origin bottom-left) -> world point; the result's z = camera z + screen z.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// World (x, y) -> screen pixels (origin bottom-left), for renderers.
    Affine2D worldToScreenMatrix() const;
    /// The axis-aligned world rectangle the camera shows (its rotation ignored).
    Rect worldViewRect() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
