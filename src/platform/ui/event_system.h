#pragma once
// The UI event system: turns the primary pointer (mouse or first finger, from `Input`) into
// pointer events for UI elements, and keyboard text into edits of the selected input field.
//
// Who receives an event: the pointer hits the topmost raycast-target graphic under it (see
// UISystem::Raycast; canvas groups with `blocksRaycasts` off let it through). From that object
// the event goes up the hierarchy to the first object with a live component implementing the
// event's handler interface, and to every such component on that object.
//
// The order, for one press:
//   down    OnPointerDown on the handler above the hit object (it becomes the pressed object; if
//           nothing handles down, the click handler is pressed instead); the drag handler above
//           it gets OnInitializePotentialDrag;
//   move    once the pointer has moved `pixelDragThreshold` pixels from the press: OnBeginDrag on
//           the drag handler, then OnDrag every frame the pointer moves. If the drag handler is
//           not the pressed object (a button in a scroll list), the pressed object gets
//           OnPointerUp right away and will not be clicked;
//   up      OnPointerUp on the pressed object; OnPointerClick if the release is over the same
//           click handler and no drag took the press away; OnEndDrag if dragging.
// So a click is a down and an up on the same element. Events reach widgets that are not
// interactable too: each widget decides (a disabled button ignores the click).
//
// Selection: a press selects the nearest ISelectHandler above the hit object (an input field)
// and deselects the previous one; text and editing keys go to the selected object.
//
// Positions and deltas are screen pixels (origin bottom-left, y up). Main thread only.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "platform/core/vector2.h"

class GameObject;

struct PointerEventData {
    Vector2 position;       // where the pointer is now
    Vector2 delta;          // movement since the previous frame
    Vector2 pressPosition;  // where it went down
    Vector2 scrollDelta;    // wheel steps (y up = away from the user)
    int button = 0;
    GameObject* pointerCurrentRaycast = nullptr;  // the object hit now
    GameObject* pointerPress = nullptr;           // the object that got OnPointerDown
    GameObject* rawPointerPress = nullptr;        // the object hit at the press
    GameObject* pointerDrag = nullptr;            // the drag handler of this press
    bool dragging = false;
    bool eligibleForClick = false;
    bool used = false;
    void Use() { used = true; }
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

/// Editing keys delivered to the selected object.
enum class UIKey { Backspace, Delete, Enter, Left, Right, Home, End, Escape };

class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    /// Typed text, UTF-8 (one or more characters, as the platform composed them).
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnKey(UIKey key) = 0;
};

class EventSystem final {
public:
    static EventSystem& current();

    /// Pixels the pointer must travel from the press before a drag begins.
    float pixelDragThreshold = 10.0f;
    /// With this off, Process does nothing (pointer state is forgotten).
    bool sendEvents = true;

    /// One frame of event delivery (the UI's Input-phase hook calls it after the layout).
    void Process();

    /// Whether the pointer is over any raycast-target UI element this frame.
    bool IsPointerOverGameObject() const { return data_.pointerCurrentRaycast != nullptr; }
    /// Whether the pointer is over `object` or something below it this frame.
    bool IsPointerOver(const GameObject* object) const;
    /// The object pressed and not yet released (null when none).
    GameObject* pressedObject() const { return data_.pointerPress; }
    /// The press under way will not click: its object gets OnPointerUp now, and the release
    /// later clicks nothing (a second finger made the press part of a gesture). A drag under
    /// way goes on.
    void CancelPress();
    const PointerEventData& pointer() const { return data_; }

    GameObject* currentSelectedGameObject() const { return selected_; }
    /// Selects `object` (null: nothing), sending OnDeselect / OnSelect.
    void SetSelectedGameObject(GameObject* object);

    /// Text and keys for the selected object, and wheel steps for the hovered one; queued (any
    /// thread) and delivered in the next Process. The SDL text events of a window are fed by a
    /// watch installed with the first EventSystem use; tests feed directly.
    void FeedText(const std::string& utf8);
    void FeedKey(UIKey key);
    void FeedScroll(Vector2 steps);

    /// Forgets the pointer, selection and queued input (tests, engine restarts).
    void Reset();

    /// Called when an object that the event system refers to goes away.
    void ForgetObject(const GameObject* object);

private:
    EventSystem();
    void ProcessPress(Vector2 pos, GameObject* hit);
    void ProcessMove(Vector2 pos);
    void ProcessRelease(Vector2 pos, GameObject* hit);
    void DeliverQueued(GameObject* hit);
    void Watch(GameObject* object);

    PointerEventData data_;
    bool pressed_ = false;
    bool havePosition_ = false;
    Vector2 lastPosition_;
    GameObject* selected_ = nullptr;
    int frameOfLastProcess_ = -1;

    struct Queued {
        enum class Kind { Text, Key, Scroll } kind;
        std::string text;
        UIKey key = UIKey::Enter;
        Vector2 scroll;
    };
    std::mutex queueMutex_;
    std::deque<Queued> queue_;
};
