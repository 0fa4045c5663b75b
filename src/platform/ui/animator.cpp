/*
 * Turns a clip and a time into property writes on the object tree, and tells listeners which
 * events that time step passed. Play sets the shared state (current clip name, time, playing and
 * first-frame flags) and writes the pose at once; Update then moves the time on, writes the new
 * pose through Apply and reports the step through FireEvents. Both reach callbacks that may call
 * Play or Stop, so Update compares the clip name and playing flag with what it started from after
 * callbacks, before going on.
 */
#include "platform/ui/animator.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"

float AnimTrack::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t. The two early returns put t strictly between the first and
    // last key times, so with ascending keys both `next` and the key before it exist. Where inner
    // keys share a time, the last of them takes effect from that moment.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
    const AnimKey& b = *next;
    const AnimKey& a = *(next - 1);
    float span = b.time - a.time;
    float u = span > 0 ? (t - a.time) / span : 1.0f;
    // The earlier key's mode decides. From value 10 at 0 s to 20 at 2 s, t = 0.5 gives u = 0.25:
    // Linear returns 12.5, Smooth turns u into 0.15625 and returns 11.5625, Step returns 10.
    switch (a.interp) {
        case AnimKey::Interp::Step: return a.value;
        case AnimKey::Interp::Smooth: u = u * u * (3 - 2 * u); break;
        case AnimKey::Interp::Linear: break;
    }
    return a.value + (b.value - a.value) * u;
}

float AnimClip::Duration() const {
    // A set length wins even when keys or events lie beyond it.
    if (length > 0) return length;
    float d = 0;
    for (const auto& t : tracks)
        if (!t.keys.empty()) d = std::max(d, t.keys.back().time);
    for (const auto& e : events) d = std::max(d, e.time);
    return d;
}

void Animator::AddClip(std::shared_ptr<const AnimClip> clip) {
    if (clip) clips_[clip->name] = std::move(clip);
}

void Animator::SetEventHandler(const std::string& eventName, std::function<void()> handler) {
    eventHandlers_[eventName] = std::move(handler);
}

void Animator::BindCustom(const std::string& name, std::function<void(float)> setter) { custom_[name] = std::move(setter); }

void Animator::Play(const std::string& name, float normalizedTime) {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        Debug::LogWarning("Animator on " + this->name() + ": no clip named " + name);
        return;
    }
    current_ = name;
    time_ = std::clamp(normalizedTime, 0.0f, 1.0f) * it->second->Duration();
    playing_ = true;
    // Makes the next Update include events lying exactly at the starting time; Play itself fires
    // none. Starting a 4 s clip at 0.5 sets the time to 2, so an event at 2 s fires and one at 1 s
    // does not.
    firedStart_ = false;
    Apply(*it->second, time_);
}

// Keeps the clip name and time, so Sample can still write the pose. onClipEnd is not invoked.
void Animator::Stop() { playing_ = false; }

void Animator::Sample() {
    auto it = clips_.find(current_);
    if (it != clips_.end()) Apply(*it->second, time_);
}

void Animator::OnEnable() {
    // A clip that is already playing goes on from its time instead of being replaced by the
    // default.
    if (!defaultClip.empty() && !playing_) Play(defaultClip);
}

Transform* Animator::Resolve(const std::string& path) {
    if (path.empty()) return transform();
    return transform()->Find(path);
}

void Animator::Apply(const AnimClip& clip, float t) {
    for (const AnimTrack& track : clip.tracks) {
        float v = track.Evaluate(t);
        // Custom tracks have no target object, so they are handled before the path is looked up.
        if (track.property == AnimProperty::Custom) {
            auto it = custom_.find(track.customName);
            if (it != custom_.end() && it->second) it->second(v);
            continue;
        }
        Transform* target = Resolve(track.path);
        if (!target) continue;
        GameObject* g = target->gameObject();
        // Read afresh for every track, so separate X and Y tracks on one object add up: each keeps
        // the components that earlier tracks wrote.
        Vector3 p = target->localPosition(), s = target->localScale(), e = target->localEulerAngles();
        switch (track.property) {
            case AnimProperty::PositionX: p.x = v; target->SetLocalPosition(p); break;
            case AnimProperty::PositionY: p.y = v; target->SetLocalPosition(p); break;
            case AnimProperty::PositionZ: p.z = v; target->SetLocalPosition(p); break;
            case AnimProperty::ScaleX: s.x = v; target->SetLocalScale(s); break;
            case AnimProperty::ScaleY: s.y = v; target->SetLocalScale(s); break;
            case AnimProperty::ScaleZ: s.z = v; target->SetLocalScale(s); break;
            case AnimProperty::ScaleUniform: target->SetLocalScale({v, v, v}); break;
            case AnimProperty::RotationZ: e.z = v; target->SetLocalEulerAngles(e); break;
            case AnimProperty::Alpha:
                if (auto* cg = g->GetComponent<CanvasGroup>())
                    cg->alpha = v;
                else if (auto* gr = g->GetComponent<Graphic>())
                    gr->color.a = v;
                else if (auto* sr = g->GetComponent<SpriteRenderer>())
                    sr->color.a = v;
                break;
            case AnimProperty::Active: g->SetActive(v > 0.5f); break;
            case AnimProperty::FillAmount:
                if (auto* img = g->GetComponent<Image>()) img->fillAmount = v;
                break;
            case AnimProperty::Custom: break;
        }
    }
}

// Covers times after `from` up to and including `to`, so an event on the border of two frames
// fires once, in the earlier one. `includeFrom` adds the left edge for a clip's first frame and
// after a wrap. The list points into `clip`, which the caller must keep alive during the
// callbacks.
void Animator::FireEvents(const AnimClip& clip, float from, float to, bool includeFrom) {
    std::vector<const AnimEvent*> due;
    for (const AnimEvent& e : clip.events)
        if ((e.time > from || (includeFrom && e.time >= from)) && e.time <= to) due.push_back(&e);
    // Stable, so events with equal times fire in the order the clip lists them.
    std::stable_sort(due.begin(), due.end(), [](const AnimEvent* a, const AnimEvent* b) { return a->time < b->time; });
    const std::string playing = current_;
    for (const AnimEvent* e : due) {
        std::string name = e->name;  // the clip may be replaced by a handler
        onEvent.Invoke(name);
        auto it = eventHandlers_.find(name);
        if (it != eventHandlers_.end() && it->second) {
            // Runs a copy, because the handler may rebind its own name and so destroy the stored
            // function while it is running.
            auto handler = it->second;
            handler();
        }
        // Once a callback stops playback or switches to another clip, the remaining events of the
        // old clip are dropped.
        if (current_ != playing || !playing_) return;
    }
}

void Animator::Update() {
    if (!playing_) return;
    auto it = clips_.find(current_);
    if (it == clips_.end()) {
        playing_ = false;
        return;
    }
    std::shared_ptr<const AnimClip> clip = it->second;  // kept alive through callbacks
    const std::string name = current_;
    float duration = clip->Duration();
    float from = time_;
    time_ += Time::deltaTime() * speed;

    if (!clip->loop) {
        bool ended = time_ >= duration;
        // Clamping makes the last frame land exactly on the end pose and keeps events beyond the
        // duration from firing.
        if (ended) time_ = duration;
        Apply(*clip, time_);
        bool includeFrom = !firedStart_;
        firedStart_ = true;
        FireEvents(*clip, from, time_, includeFrom);
        if (current_ != name || !playing_) return;
        if (ended) {
            // Cleared before the callback, so that a listener can start another clip from
            // onClipEnd without having it stopped here.
            playing_ = false;
            onClipEnd.Invoke(name);
        }
        return;
    }

    // A loop of zero length could never use up its time in the wrapping below, so only its pose is
    // written.
    if (duration <= 0) {
        Apply(*clip, 0);
        return;
    }
    bool includeFrom = !firedStart_;
    firedStart_ = true;
    // A long frame may wrap more than once; each wrap ends a cycle.
    for (int guard = 0; guard < 1000 && time_ >= duration; ++guard) {
        FireEvents(*clip, from, duration, includeFrom);
        if (current_ != name || !playing_) return;
        onClipEnd.Invoke(name);
        if (current_ != name || !playing_) return;
        time_ -= duration;
        from = 0;
        // Without this, events at time 0 would fire only in the first cycle.
        includeFrom = true;
    }
    // The pose is written once, after all wraps, so callbacks run inside the loop come before this
    // frame's pose.
    Apply(*clip, time_);
    FireEvents(*clip, from, time_, includeFrom);
}
