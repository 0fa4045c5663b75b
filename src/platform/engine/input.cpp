/*
 * Turns queued mouse and touch events into the input state of one frame. The Feed calls only
 * append to a queue; BeginFrame polls the event sources, then NewFrame clears the last frame's
 * edges and applies the queue in order until Apply refuses an event. The refused event stays at
 * the front and holds back those behind it, so their order survives across frames. All of this
 * lives in the one InputState behind S(), whose first call also hooks BeginFrame into the engine.
 */
#include "platform/engine/input.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/string_format.h"
#include "platform/engine/engine.h"

namespace {
constexpr int kButtons = 5;

struct PointerEvent {
    enum class Kind { MouseMove, MouseButton, Touch, ReleaseAll };
    explicit PointerEvent(Kind k) : kind(k) {}
    Kind kind;
    int button = 0;
    bool pressed = false;
    int64_t finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
};

// One listed finger. Events are matched by platformId, while touch.fingerId is the small number
// readers get. An ended record stays until the next NewFrame, so its last phase can be read.
struct TouchRecord {
    int64_t platformId;
    Touch touch;
    Vector2 frameStart;
    bool changedThisFrame;  // began, ended or was canceled in this frame
    bool ended;
};

struct InputState {
    bool installed = false;
    std::deque<PointerEvent> queue;
    std::vector<std::pair<int, std::function<void()>>> sources;
    int nextSource = 1;

    Vector2 pointer, pointerFrameStart;
    // mouseHeld and primaryTouchHeld keep the two causes of button 0 apart, so letting go of one
    // does not release the button while the other still holds it.
    bool mouseHeld[kButtons] = {};
    bool primaryTouchHeld = false;
    bool hasPrimary = false;
    int64_t primaryFinger = 0;
    // What readers see: button 0 is held while the mouse button or the primary finger is.
    bool held[kButtons] = {}, down[kButtons] = {}, up[kButtons] = {};
    std::vector<TouchRecord> touches;

    bool EdgeThisFrame(int b) const { return down[b] || up[b]; }

    void SetHeld(int b, bool value) {
        if (held[b] == value) return;
        held[b] = value;
        (value ? down[b] : up[b]) = true;
    }

    TouchRecord* FindLive(int64_t id) {
        for (auto& t : touches)
            if (t.platformId == id && !t.ended) return &t;
        return nullptr;
    }
    bool EndedThisFrame(int64_t id) const {
        for (auto& t : touches)
            if (t.platformId == id && t.ended) return true;
        return false;
    }
    // The lowest number no listed touch uses. Ended touches still count: with 0 and 1 down, a new
    // finger that arrives in the frame where 1 ends gets 2, but one that arrives a frame later
    // gets 1.
    int FreeFingerId() const {
        for (int id = 0;; ++id) {
            bool used = std::any_of(touches.begin(), touches.end(), [&](auto& t) { return t.touch.fingerId == id; });
            if (!used) return id;
        }
    }

    // Applies one event; false when it would be a second change of a button or finger in this
    // frame (it then waits, with everything after it, for the next frame).
    bool Apply(const PointerEvent& e) {
        // In each case the checks come before any change, because a refused event is applied again
        // from the start in the next frame.
        switch (e.kind) {
            case PointerEvent::Kind::MouseMove:
                pointer = e.position;
                return true;
            case PointerEvent::Kind::MouseButton: {
                int b = e.button;
                if (mouseHeld[b] == e.pressed) {
                    pointer = e.position;
                    return true;
                }
                bool combined = b == 0 ? (e.pressed || primaryTouchHeld) : e.pressed;
                // Example: button 1 is pressed and released within one frame. The press sets
                // held[1] and down[1]; the release would change held[1] again while an edge is
                // set, so it is refused. The next frame clears down[1], and the release then sets
                // up[1].
                if (combined != held[b] && EdgeThisFrame(b)) return false;
                mouseHeld[b] = e.pressed;
                pointer = e.position;
                SetHeld(b, combined);
                return true;
            }
            case PointerEvent::Kind::Touch:
                return ApplyTouch(e);
            case PointerEvent::Kind::ReleaseAll: {
                for (int b = 0; b < kButtons; ++b)
                    if (held[b] && EdgeThisFrame(b)) return false;
                for (auto& t : touches)
                    if (!t.ended && t.changedThisFrame) return false;
                for (auto& t : touches)
                    if (!t.ended) {
                        t.ended = t.changedThisFrame = true;
                        t.touch.phase = TouchPhase::Canceled;
                    }
                for (int b = 0; b < kButtons; ++b) {
                    mouseHeld[b] = false;
                    SetHeld(b, false);
                }
                primaryTouchHeld = hasPrimary = false;
                return true;
            }
        }
        return true;
    }

    bool ApplyTouch(const PointerEvent& e) {
        TouchRecord* rec = FindLive(e.finger);
        switch (e.phase) {
            case TouchPhase::Began: {
                if (rec) {  // a repeated begin: only news of where the finger is
                    rec->touch.position = e.position;
                    if (hasPrimary && primaryFinger == e.finger) pointer = e.position;
                    return true;
                }
                if (EndedThisFrame(e.finger)) return false;
                bool becomesPrimary = !hasPrimary;
                // Button 0 went up in this frame, so the press of this finger has to wait. If the
                // mouse still holds the button, the finger adds no edge and is accepted at once.
                if (becomesPrimary && !held[0] && EdgeThisFrame(0)) return false;
                Touch t;
                t.fingerId = FreeFingerId();
                t.position = e.position;
                t.phase = TouchPhase::Began;
                touches.push_back({e.finger, t, e.position, true, false});
                if (becomesPrimary) {
                    hasPrimary = primaryTouchHeld = true;
                    primaryFinger = e.finger;
                    pointer = e.position;
                    SetHeld(0, true);
                }
                return true;
            }
            case TouchPhase::Moved:
                if (rec) {
                    rec->touch.position = e.position;
                    if (hasPrimary && primaryFinger == e.finger) pointer = e.position;
                }
                return true;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                // Not a live finger, for instance a lift that arrives after ReleaseAll has
                // canceled the touch: there is nothing to end.
                if (!rec) return true;
                if (rec->changedThisFrame) return false;
                bool isPrimary = hasPrimary && primaryFinger == e.finger;
                if (isPrimary && !mouseHeld[0] && EdgeThisFrame(0)) return false;
                rec->touch.position = e.position;
                rec->touch.phase = e.phase;
                rec->ended = rec->changedThisFrame = true;
                if (isPrimary) {
                    // No other finger is promoted: those still down stay plain touches, and the
                    // next finger to begin becomes the primary one.
                    hasPrimary = primaryTouchHeld = false;
                    pointer = e.position;
                    SetHeld(0, mouseHeld[0]);
                }
                return true;
            }
            case TouchPhase::Stationary:
                return true;
        }
        return true;
    }

    // The order matters: edges and ended touches of the last frame go first, and the start
    // positions are taken before events move anything, or the movement since the last frame would
    // be lost.
    void NewFrame() {
        std::fill(std::begin(down), std::end(down), false);
        std::fill(std::begin(up), std::end(up), false);
        std::erase_if(touches, [](const TouchRecord& t) { return t.ended; });
        for (auto& t : touches) {
            t.touch.phase = TouchPhase::Stationary;
            t.frameStart = t.touch.position;
            t.changedThisFrame = false;
        }
        pointerFrameStart = pointer;
        while (!queue.empty() && Apply(queue.front())) queue.pop_front();
        // Several moves add up: a finger at (100, 50) that moves to (110, 50) and then (130, 50)
        // gets delta (30, 0) and phase Moved. Began, Ended and Canceled are kept even if the
        // finger moved, as only Stationary is replaced.
        for (auto& t : touches) {
            t.touch.deltaPosition = t.touch.position - t.frameStart;
            if (t.touch.phase == TouchPhase::Stationary && t.touch.deltaPosition != Vector2(0, 0))
                t.touch.phase = TouchPhase::Moved;
        }
    }

    // Drops held buttons without an up edge and touches without an Ended phase. The sources,
    // nextSource and installed stay, so handles keep working and the hook is not added a second
    // time.
    void Clear() {
        queue.clear();
        pointer = pointerFrameStart = Vector2(0, 0);
        std::fill(std::begin(mouseHeld), std::end(mouseHeld), false);
        std::fill(std::begin(held), std::end(held), false);
        std::fill(std::begin(down), std::end(down), false);
        std::fill(std::begin(up), std::end(up), false);
        primaryTouchHeld = hasPrimary = false;
        touches.clear();
    }
};

InputState& S() {
    static InputState s;
    if (!s.installed) {
        s.installed = true;
        Engine::Instance().AddHook(EnginePhase::Input, [] { Input::BeginFrame(); });
    }
    return s;
}

bool ValidButton(int button) { return button >= 0 && button < kButtons; }
}  // namespace

Vector3 Input::mousePosition() {
    Vector2 p = S().pointer;
    return {p.x, p.y, 0};
}
Vector2 Input::mousePositionDelta() { return S().pointer - S().pointerFrameStart; }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && S().down[button]; }
bool Input::GetMouseButton(int button) { return ValidButton(button) && S().held[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().up[button]; }
int Input::touchCount() { return int(S().touches.size()); }

Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || size_t(index) >= t.size()) {
        Debug::LogError(FormatIndexed("Input.GetTouch: index {0} is out of range ({1} touches)", index, t.size()));
        return {};
    }
    return t[size_t(index)].touch;
}

void Input::FeedMouseMove(Vector2 screenPosition) {
    PointerEvent e(PointerEvent::Kind::MouseMove);
    e.position = screenPosition;
    S().queue.push_back(e);
}

void Input::FeedMouseButton(int button, bool pressed, Vector2 screenPosition) {
    if (!ValidButton(button)) return;  // wheels and extra buttons the game has no use for
    PointerEvent e(PointerEvent::Kind::MouseButton);
    e.button = button;
    e.pressed = pressed;
    e.position = screenPosition;
    S().queue.push_back(e);
}

void Input::FeedTouch(int64_t fingerId, TouchPhase phase, Vector2 screenPosition) {
    if (phase == TouchPhase::Stationary) return;
    PointerEvent e(PointerEvent::Kind::Touch);
    e.finger = fingerId;
    e.phase = phase;
    e.position = screenPosition;
    S().queue.push_back(e);
}

void Input::FeedReleaseAll() { S().queue.push_back(PointerEvent(PointerEvent::Kind::ReleaseAll)); }

int Input::AddEventSource(std::function<void()> poll) {
    auto& s = S();
    // Numbers start at 1 and are not handed out again after a removal, so an old handle does not
    // remove a newer source.
    int h = s.nextSource++;
    s.sources.emplace_back(h, std::move(poll));
    return h;
}

void Input::RemoveEventSource(int handle) {
    std::erase_if(S().sources, [&](const auto& p) { return p.first == handle; });
}

void Input::Install() { (void)S(); }

void Input::BeginFrame() {
    auto& s = S();
    // A source may remove itself while polling: walk a copy.
    auto sources = s.sources;
    for (auto& [handle, poll] : sources)
        if (poll) poll();
    // Runs after the polling so that what the sources have just fed can count in this frame.
    s.NewFrame();
}

void Input::Reset() { S().Clear(); }
