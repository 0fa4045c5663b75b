/*
 * Turns each frame's pointer state, and queued text, keys and wheel steps, into handler calls.
 * Process runs once per frame: it raycasts, handles a press or else a move and release, then
 * drains the queue. These steps share data_, which holds the pressed and dragged objects between
 * frames. Those objects and the selected one carry a link component whose destructor clears the
 * references, so the code looks at the fields again after calling handlers. The mutex covers the
 * queue alone; everything else belongs to the main thread.
 */
#include "platform/ui/event_system.h"

#include <SDL.h>

#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/sdl_event_pump.h"
#include "platform/ui/ui_system.h"

namespace {

// Clears the event system's references to an object when the object is freed: one disabled
// component on each object the event system holds on to across frames.
class EventSystemLink final : public Component {
public:
    explicit EventSystemLink(GameObject* owner) : owner_(owner) { SetEnabled(false); }
    // ForgetObject only compares this address and never follows it, so it does not matter how much
    // of the owner is already gone.
    ~EventSystemLink() override { EventSystem::current().ForgetObject(owner_); }

private:
    GameObject* owner_;
};

template <class I>
bool HasHandler(const GameObject* g) {
    for (const auto& c : g->components())
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// The first object from `g` upwards with a live handler of I.
template <class I>
GameObject* FindHandler(GameObject* g) {
    for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
        if (HasHandler<I>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Calls `f` on every live handler of I on `g`. A handler may deactivate or destroy things: each
// one is checked again right before its call.
template <class I, class F>
bool Execute(GameObject* g, F&& f) {
    if (!g) return false;
    // The handlers are gathered before the first call, so one that adds components to `g` does not
    // disturb the loop over its list.
    std::vector<Component*> handlers;
    for (const auto& c : g->components())
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) handlers.push_back(c.get());
    for (Component* c : handlers)
        if (c->isActiveAndEnabled()) f(dynamic_cast<I*>(c));
    // True means handlers were found, even if an earlier one switched the later ones off before
    // their turn.
    return !handlers.empty();
}

// Runs while SDL is queueing the event, so it only feeds the queue and leaves the handler calls to
// Process. SDL ignores the result of a watch; returning 0 does not drop the event.
int SdlWatch(void*, SDL_Event* e) {
    if (SdlEventPump::Claimed(*e)) return 0;
    EventSystem& es = EventSystem::current();
    switch (e->type) {
        case SDL_TEXTINPUT: es.FeedText(e->text.text); break;
        case SDL_KEYDOWN:
            switch (e->key.keysym.sym) {
                case SDLK_BACKSPACE: es.FeedKey(UIKey::Backspace); break;
                case SDLK_DELETE: es.FeedKey(UIKey::Delete); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: es.FeedKey(UIKey::Enter); break;
                case SDLK_LEFT: es.FeedKey(UIKey::Left); break;
                case SDLK_RIGHT: es.FeedKey(UIKey::Right); break;
                case SDLK_HOME: es.FeedKey(UIKey::Home); break;
                case SDLK_END: es.FeedKey(UIKey::End); break;
                case SDLK_ESCAPE: es.FeedKey(UIKey::Escape); break;
                default: break;
            }
            break;
        case SDL_MOUSEWHEEL: {
            // SDL reports flipped wheels with opposite signs. Undoing that turns a flipped y of -1
            // into 1, so scroll handlers see one convention.
            float sign = e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            es.FeedScroll({float(e->wheel.x) * sign, float(e->wheel.y) * sign});
            break;
        }
        default: break;
    }
    return 0;
}

}  // namespace

EventSystem& EventSystem::current() {
    static EventSystem* system = new EventSystem();  // links may call it during shutdown
    return *system;
}

EventSystem::EventSystem() {
    // SDL calls watches for every event queued, whoever drains the queue; this sees the text
    // and key events the engine's pump does not handle.
    SDL_AddEventWatch(SdlWatch, nullptr);
}

void EventSystem::Watch(GameObject* object) {
    if (object && !object->GetComponent<EventSystemLink>()) object->AddComponent<EventSystemLink>(object);
}

// Clears each reference separately, since one object can be hit, pressed, dragged and selected at
// once. pressed_ stays set, so the release still runs and tidies the rest of the press.
void EventSystem::ForgetObject(const GameObject* object) {
    if (!object) return;
    if (data_.pointerPress == object) data_.pointerPress = nullptr;
    if (data_.rawPointerPress == object) data_.rawPointerPress = nullptr;
    if (data_.pointerCurrentRaycast == object) data_.pointerCurrentRaycast = nullptr;
    if (data_.pointerDrag == object) {
        data_.pointerDrag = nullptr;
        data_.dragging = false;
    }
    if (selected_ == object) selected_ = nullptr;
}

void EventSystem::Reset() {
    data_ = PointerEventData{};
    pressed_ = false;
    havePosition_ = false;
    selected_ = nullptr;
    // Frame counts start at or above 0, so -1 lets the next Process run whatever the frame.
    frameOfLastProcess_ = -1;
    std::lock_guard lock(queueMutex_);
    queue_.clear();
}

bool EventSystem::IsPointerOver(const GameObject* object) const {
    if (!object) return false;
    for (Transform* t = data_.pointerCurrentRaycast ? data_.pointerCurrentRaycast->transform() : nullptr; t;
         t = t->parent())
        if (t->gameObject() == object) return true;
    return false;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (object == selected_) return;
    GameObject* old = selected_;
    // The new selection is stored before OnDeselect runs, so that handler already sees it. The
    // handler may select something else or free `object`; the check below then fails and OnSelect
    // is not sent to an object that is no longer selected.
    selected_ = object;
    if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler* h) { h->OnDeselect(); });
    if (object && selected_ == object) {
        Watch(object);
        Execute<ISelectHandler>(object, [](ISelectHandler* h) { h->OnSelect(); });
    }
}

void EventSystem::FeedText(const std::string& utf8) {
    if (utf8.empty()) return;
    std::lock_guard lock(queueMutex_);
    // The key is only filler here, as it is for scroll entries: DeliverQueued goes by the kind.
    queue_.push_back({Queued::Kind::Text, utf8, UIKey::Enter, {}});
}

void EventSystem::FeedKey(UIKey key) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Queued::Kind::Key, {}, key, {}});
}

void EventSystem::FeedScroll(Vector2 steps) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Queued::Kind::Scroll, {}, UIKey::Enter, steps});
}

void EventSystem::Process() {
    int frame = Time::frameCount();
    // The engine starts counting frames again after a reset: nothing from before is valid.
    if (frame < frameOfLastProcess_) Reset();
    if (frame == frameOfLastProcess_) return;
    frameOfLastProcess_ = frame;
    // Drops the press without telling its handlers. The selection and the queue are left as they
    // are.
    if (!sendEvents) {
        data_ = PointerEventData{};
        pressed_ = false;
        return;
    }

    Vector3 mp = Input::mousePosition();
    Vector2 pos{mp.x, mp.y};
    // The first frame has no earlier position. Starting from the current one makes its delta zero
    // rather than a jump from the origin.
    if (!havePosition_) {
        lastPosition_ = pos;
        havePosition_ = true;
    }
    GameObject* hit = UISystem::Instance().Raycast(pos);
    data_.position = pos;
    data_.delta = pos - lastPosition_;
    data_.pointerCurrentRaycast = hit;

    bool down = Input::GetMouseButtonDown(0);
    bool held = Input::GetMouseButton(0);
    bool up = Input::GetMouseButtonUp(0);
    if (down) {
        if (pressed_) ProcessRelease(pos, hit);  // a release we never saw
        ProcessPress(pos, hit);
    } else if (pressed_) {
        ProcessMove(pos);
        // A quick tap can go down and up within one frame. That frame only presses; on the next
        // one the button is not held, and this releases it even though `up` has passed.
        if (up || !held) ProcessRelease(pos, hit);
    }
    DeliverQueued(hit);
    lastPosition_ = pos;
}

void EventSystem::ProcessPress(Vector2 pos, GameObject* hit) {
    pressed_ = true;
    data_.pressPosition = pos;
    // A finger may land far from the last pointer position. That jump is not movement of this
    // press, so the handlers see a zero delta.
    data_.delta = {};
    data_.eligibleForClick = true;
    data_.dragging = false;
    data_.used = false;
    data_.button = 0;
    data_.rawPointerPress = hit;
    Watch(hit);

    // Pressing where nothing above the hit takes selection gives null here, which deselects the
    // current object.
    GameObject* selectable = FindHandler<ISelectHandler>(hit);
    if (selectable != selected_) SetSelectedGameObject(selectable);

    GameObject* press = FindHandler<IPointerDownHandler>(hit);
    if (press) {
        // Stored and watched before the call, so pressedObject() is right inside OnPointerDown and
        // is cleared if the handler frees the object.
        data_.pointerPress = press;
        Watch(press);
        Execute<IPointerDownHandler>(press, [this](IPointerDownHandler* h) { h->OnPointerDown(data_); });
    } else {
        data_.pointerPress = FindHandler<IPointerClickHandler>(hit);
        Watch(data_.pointerPress);
    }

    // Searched separately from the pressed object: on a button inside a scroll list, the button is
    // pressed while the list is the drag handler.
    data_.pointerDrag = FindHandler<IDragHandler>(hit);
    if (data_.pointerDrag) {
        Watch(data_.pointerDrag);
        Execute<IInitializePotentialDragHandler>(
            data_.pointerDrag, [this](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(data_); });
    }
}

void EventSystem::ProcessMove(Vector2 pos) {
    if (!data_.pointerDrag) return;
    if (!data_.dragging) {
        Vector2 travel = pos - data_.pressPosition;
        // Squared lengths avoid a square root. With the threshold at 10, a travel of (6, 8) gives
        // 36 + 64 = 100, which is not below 100, so the drag begins.
        if (travel.sqrMagnitude() < pixelDragThreshold * pixelDragThreshold) return;
        data_.dragging = true;
        Execute<IBeginDragHandler>(data_.pointerDrag, [this](IBeginDragHandler* h) { h->OnBeginDrag(data_); });
        // When one object is both pressed and dragged it keeps the press, and a release over it
        // can still click.
        if (data_.pointerPress && data_.pointerPress != data_.pointerDrag) {
            // Emptied before the call, so the later release finds no pressed object and sends no
            // second OnPointerUp.
            GameObject* press = std::exchange(data_.pointerPress, nullptr);
            Execute<IPointerUpHandler>(press, [this](IPointerUpHandler* h) { h->OnPointerUp(data_); });
            data_.eligibleForClick = false;
        }
    }
    // OnBeginDrag may have freed the drag handler, which nulls the field, hence the new check. The
    // frame that begins the drag also sends OnDrag if the pointer moved in it.
    if (data_.pointerDrag && data_.dragging && (data_.delta.x != 0 || data_.delta.y != 0))
        Execute<IDragHandler>(data_.pointerDrag, [this](IDragHandler* h) { h->OnDrag(data_); });
}

// Sends up, then click, then end of drag, and clears the press last so that all three see its
// data.
void EventSystem::ProcessRelease(Vector2, GameObject* hit) {
    GameObject* press = data_.pointerPress;
    if (press) Execute<IPointerUpHandler>(press, [this](IPointerUpHandler* h) { h->OnPointerUp(data_); });
    GameObject* clickHandler = FindHandler<IPointerClickHandler>(hit);
    // OnPointerUp may free the pressed object, so the field is compared again before the click. A
    // pressed object that only handles down is not the click handler found above the hit, and gets
    // no click.
    if (press && data_.pointerPress == press && press == clickHandler && data_.eligibleForClick)
        Execute<IPointerClickHandler>(press, [this](IPointerClickHandler* h) { h->OnPointerClick(data_); });
    if (data_.pointerDrag && data_.dragging)
        Execute<IEndDragHandler>(data_.pointerDrag, [this](IEndDragHandler* h) { h->OnEndDrag(data_); });
    data_.pointerPress = nullptr;
    data_.rawPointerPress = nullptr;
    data_.pointerDrag = nullptr;
    data_.dragging = false;
    data_.eligibleForClick = false;
    pressed_ = false;
}

void EventSystem::DeliverQueued(GameObject* hit) {
    std::deque<Queued> items;
    {
        std::lock_guard lock(queueMutex_);
        // Taking the whole queue keeps the lock away from the handlers. One that feeds input would
        // otherwise lock the same mutex twice; instead its input waits for the next Process.
        items.swap(queue_);
    }
    for (const Queued& q : items) {
        if (q.kind == Queued::Kind::Scroll) {
            if (GameObject* target = FindHandler<IScrollHandler>(hit)) {
                data_.scrollDelta = q.scroll;
                Execute<IScrollHandler>(target, [this](IScrollHandler* h) { h->OnScroll(data_); });
                // Wheel steps belong to this one call; left in place, later pointer events would
                // carry them too.
                data_.scrollDelta = {};
            }
            continue;
        }
        // Checked for every item, because an earlier key may have moved the selection. The
        // remaining items then go to the new object, or are dropped when nothing is selected.
        if (!selected_) continue;
        if (q.kind == Queued::Kind::Text)
            Execute<ITextInputHandler>(selected_, [&](ITextInputHandler* h) { h->OnTextInput(q.text); });
        else
            Execute<ITextInputHandler>(selected_, [&](ITextInputHandler* h) { h->OnKey(q.key); });
    }
}
