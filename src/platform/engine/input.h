#pragma once
// Pointer input: the primary pointer (the mouse, or the first finger on a touch screen) and the
// touches of this frame.
//
// Coordinates: screen pixels, origin at the bottom-left corner of the screen, x to the right,
// y up; the top-right corner is (Screen::width(), Screen::height()). Event sources convert from
// their own frame (SDL's is top-left, y down) before feeding.
//
// Frames: events are fed at any time and queued; at the start of each frame (the engine's Input
// phase) the queue is applied and the state then holds for the whole frame. Each button and each
// finger changes state at most once per frame: a press and release that arrive within one frame
// show as a press in that frame and a release in the next, so no tap is lost and
// GetMouseButton always agrees with the Down/Up edges.
//
// Buttons: 0 left (and the primary finger), 1 right, 2 middle, 3 and 4 the side buttons.
//
// Touch: a finger that goes down while no finger is the primary pointer becomes it, and drives
// button 0 and mousePosition until it lifts; other fingers only appear as touches. A touch stays
// listed in the frame it ends (phase Ended or Canceled) and is gone in the next.
//
// Main thread only.
#include <cstdint>
#include <functional>

#include "platform/core/vector2.h"
#include "platform/core/vector3.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;            // small number, unique among the touches held at once
    Vector2 position;             // screen pixels
    Vector2 deltaPosition;        // movement since the previous frame, pixels
    TouchPhase phase = TouchPhase::Canceled;
};

class Input final {
public:
    /// The primary pointer's position (z = 0): where the mouse or the primary finger last was.
    static Vector3 mousePosition();
    /// How far the primary pointer moved since the previous frame, in pixels.
    static Vector2 mousePositionDelta();
    /// Pressed in this frame.
    static bool GetMouseButtonDown(int button);
    /// Held in this frame.
    static bool GetMouseButton(int button);
    /// Released in this frame.
    static bool GetMouseButtonUp(int button);
    static int touchCount();
    /// The touch at `index` (0 ≤ index < touchCount(), in the order the fingers went down); an
    /// index out of range logs an error and answers a Canceled touch.
    static Touch GetTouch(int index);

    // ---- fed by the platform event source, and by tests ---------------------------------
    static void FeedMouseMove(Vector2 screenPosition);
    static void FeedMouseButton(int button, bool pressed, Vector2 screenPosition);
    /// A finger event; `fingerId` is the platform's own id. Began, Moved, Ended and Canceled
    /// are meaningful (Stationary is ignored).
    static void FeedTouch(int64_t fingerId, TouchPhase phase, Vector2 screenPosition);
    /// Releases every button and cancels every touch (the window lost focus mid-press and will
    /// not report the release).
    static void FeedReleaseAll();

    /// Adds work run at the start of each frame's input step, before the queue is applied:
    /// where platform event pumps poll. Returns a handle for RemoveEventSource.
    static int AddEventSource(std::function<void()> poll);
    static void RemoveEventSource(int handle);

    /// Registers the frame hook with the engine (done on first use of any call above; call it
    /// before adding an Input-phase hook of your own that reads the pointer).
    static void Install();
    /// Applies the queued events: the engine's Input hook runs it once a frame.
    static void BeginFrame();
    /// Forgets every state and queued event (tests, engine restarts). Sources stay.
    static void Reset();
};
