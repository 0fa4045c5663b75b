#pragma once
// Zoom and pan of the picture while its regions are coloured: two fingers pinch and pan, the
// mouse wheel zooms about the pointer, a right-button drag pans, a double tap on the picture
// goes back to the camera's framing.
//
// The camera's framing (what CameraControl last framed) is zoom 1. The zoom never goes below
// it nor above kMaxZoom, and the view never leaves that framing; where the picture is larger
// than the view the view stays on the picture, where it is smaller the picture stays whole in
// the view (ZoomMath::ClampCentre).
//
// The zoom belongs to the colouring stage only: during tracing the camera follows the stroke
// as before and gestures do nothing. When colouring ends (the last region, an undo back into
// the strokes, a new level), the zoom lets go: if nothing else moves the camera it glides back
// to the framing, otherwise the new framing simply takes over. At zoom 1 with no gesture the
// component never touches the camera, so a player who never zooms sees the game unchanged.
//
// Units: world units for the camera, screen pixels (bottom-left origin) for gestures.
#include "platform/core/rect.h"
#include "platform/core/vector2.h"
#include "platform/engine/component.h"

class Camera;
class DrawingZone;

/// The shares of the screen's height that panels cover at its top and bottom: the picture is
/// seen in the band between them.
struct ViewBands {
    float top = 0, bottom = 0;
};

/// The pure arithmetic of the zoom, apart from the scene.
struct ZoomMath {
    static constexpr float kMaxZoom = 5.0f;

    /// A framing: the camera's centre and orthographic size (half the visible height).
    struct Frame {
        Vector2 centre;
        float size = 1;
    };

    static float ClampZoom(float zoom);
    /// The nearest allowed view centre at `zoom` (already clamped) for a screen of `aspect`
    /// (width / height): on each axis the view's free band (between `bands`) stays on the
    /// picture where the picture (clipped to the framing) is larger than it, else the picture
    /// stays whole in it; above that rule, the view stays inside the base framing. `picture` is
    /// a world rectangle (y up).
    static Vector2 ClampCentre(Vector2 centre, float zoom, Frame base, float aspect, Rect picture, ViewBands bands = {});
    /// The bands of the gaming panel (CameraControl's reserved canvas units) on a screen of
    /// that many pixels; none when they leave too little between them.
    static ViewBands PanelBands(float screenWidth, float screenHeight);
    /// The centre that keeps the world point under screen point `from` (at zoom `zoomFrom`,
    /// centre `centre`) under screen point `to` at `zoomTo`; unclamped.
    static Vector2 CentreKeeping(Vector2 centre, float zoomFrom, float zoomTo, Vector2 from, Vector2 to, Frame base,
                                 Vector2 screenSize);
};

class ZoomControl final : public Component {
public:
    static inline ZoomControl* instance = nullptr;
    /// The zone whose picture is zoomed (set when the scene is built).
    DrawingZone* zone = nullptr;

    /// Seconds of the glide back to the framing.
    static constexpr float kResetSeconds = 0.25f;
    /// Two taps within this time and this share of the screen width make a double tap.
    static constexpr float kDoubleTapSeconds = 0.35f;
    static constexpr float kDoubleTapReach = 0.06f;
    /// KeepInView: the share of the view's half-size kept clear at each edge, and how fast the
    /// view catches up (per second, of the distance left).
    static constexpr float kFollowMargin = 0.2f;
    static constexpr float kFollowRate = 8.0f;

    /// The current zoom (1 at the framing).
    float Zoom() const { return zoom_; }
    Vector2 Centre() const { return centre_; }
    /// Whether zooming is possible now: the colouring stage of a loaded level, camera settled.
    bool Allowed() const;
    /// A pinch or a right-button pan is under way (or two fingers have not all lifted since).
    bool Gesturing() const { return gesturing_; }

    /// Multiplies the zoom by `factor` keeping the world point under `screenPoint` in place.
    void ZoomAbout(Vector2 screenPoint, float factor);
    /// Moves the picture with the finger by `screenDelta` pixels.
    void PanBy(Vector2 screenDelta);
    /// While zoomed, glides the view towards keeping world point `p` (the brush) a margin inside
    /// its edges, so the pencil never paints out of sight; nothing at the framing or during a
    /// gesture. Called once a frame while painting.
    void KeepInView(Vector2 p);
    /// Back to the framing: gliding, or at once.
    void ResetView(bool animate);
    /// The touch surface's presses and releases, for the double tap (screen pixels).
    void OnSurfacePressed(Vector2 screenPoint);
    void OnSurfaceReleased(Vector2 screenPoint);
    /// Wheel steps over the picture (y > 0 away from the player: zoom in).
    void OnWheel(Vector2 screenPoint, float steps);

    /// How much a finger's movement moves the brush compared with zoom 1 (1 / zoom): the brush
    /// keeps the same speed on screen at every zoom. 1 without a zoom control.
    static float BrushScale();
    /// The pencil's scale that keeps it its screen size at every zoom (also 1 / zoom).
    static float PencilScale() { return BrushScale(); }
    static bool AnyGesture() { return instance && instance->gesturing_; }

protected:
    void Awake() override { instance = this; }
    void Start() override;
    void Update() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    bool TakeBase();
    bool Reframed() const;
    void Apply();
    void Drop();
    void UpdateTouches();
    void UpdateGlide();
    Rect PictureRect() const;

    Camera* camera_ = nullptr;
    bool active_ = false;  // the zoom has left the framing (or is gliding back to it)
    float zoom_ = 1;
    Vector2 centre_;
    ZoomMath::Frame base_;
    Rect picture_;
    // The pinch.
    bool gesturing_ = false;
    bool pinching_ = false;
    Vector2 pinchA_, pinchB_;
    int pinchFingers_[2] = {-1, -1};
    // The glide back.
    bool gliding_ = false;
    float glideTime_ = 0;
    float glideFromZoom_ = 1;
    Vector2 glideFromCentre_;
    // The double tap.
    float lastTapTime_ = -1;
    Vector2 lastTapPoint_;
    float pressTime_ = -1;
    Vector2 pressPoint_;
    bool gestureSincePress_ = false;
};
