/*
 * Runs tweens and the handles that control them. A factory builds a plan of two closures, one that
 * reads the start value and one that writes the eased value, and Create wraps it in a TweenCore
 * shared by the handle and the manager. Once a frame the manager advances the live cores, waits
 * out delays, applies values and runs callbacks. Ending, killing or losing the target sets `dead`,
 * and the core leaves the list when no pass is running. Callbacks may create or kill tweens at
 * these points, which is why cores are held by shared pointers and flags are set before callbacks
 * run.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

class TweenCore {
public:
    // `startup` runs once when the delay is over, `apply` at each evaluation. `target` is only a
    // key compared by Kill and Count, while `targetComponent` is dereferenced to see whether it is
    // being destroyed.
    TweenPlan plan;
    float duration = 0;
    float delay = 0;
    float delayElapsed = 0;
    float position = 0;  // seconds into the current loop
    int loops = 1;
    // Doubles as the index of the current loop, which decides the direction of a yoyo and the
    // offset of an incremental tween.
    int completedLoops = 0;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    bool unscaled = false;
    bool started = false;
    bool paused = false;
    // Never goes back to false. Handles may keep a dead core, and the manager may still list it
    // until the next Compact.
    bool dead = false;
    int createdFrame = 0;
    // Not owned. Code in the manager tests `dead` before it looks through this pointer, because
    // ObjectGone sets `dead` when the object is freed.
    GameObject* link = nullptr;

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    bool Infinite() const { return loops < 0; }
    // `linear` is the progress through loop `loopIndex` in its own direction: the backward
    // loops of a yoyo run from the end value (0) to the start value (1).
    void ApplyAt(float linear, int loopIndex) {
        float t = linear;
        // Reverses time before easing, so the way back retraces the same curve: 0.25 into a
        // backward loop evaluates the ease at 0.75.
        if (loopType == LoopType::Yoyo && loopIndex % 2 == 1) t = 1.0f - t;
        float eased = EaseEvaluate(ease, t);
        // Whole changes already made: half way through loop index 2 the plan gets 0.5 and 2, that
        // is 2.5 times the change from the start value.
        int carried = loopType == LoopType::Incremental ? loopIndex : 0;
        if (plan.apply) plan.apply(eased, carried);
    }
    // The flag is set first so that a callback that completes this tween cannot start it twice.
    // The start value is read before onStart runs, so what onStart does to the target does not
    // alter it.
    void Startup() {
        if (started) return;
        started = true;
        if (plan.startup) plan.startup();
        if (onStart) Call(onStart);
    }
    // Callbacks may kill this tween or others; they run with the tween kept alive by the caller.
    static void Call(const std::function<void()>& fn) {
        // Runs a copy because the callback may replace itself through a handle, which would
        // destroy the function while it executes. State captured by value therefore starts afresh
        // at each call.
        auto copy = fn;
        copy();
    }
};

namespace {

// Ties tweens to the life of a scene object: one disabled component per object that has
// targeted tweens. Its destructor runs when the object is freed, before any pointer to the
// object or its components dangles, and marks those tweens dead.
class TweenLink final : public Component {
public:
    explicit TweenLink(GameObject* owner) : owner_(owner) { SetEnabled(false); }
    ~TweenLink() override;

private:
    // Used only as an address to compare with each tween's link, so it is not dereferenced during
    // destruction.
    GameObject* owner_;
};

class TweenManager final {
public:
    // Never destroyed: links may be freed during static destruction.
    static TweenManager& Get() {
        static TweenManager* manager = new TweenManager();
        return *manager;
    }

    // Purges first, so that a tween of the new world is not marked dead along with those left from
    // before a reset.
    void Add(const std::shared_ptr<TweenCore>& t) {
        PurgeAfterEngineReset();
        EnsureHooks();
        t->createdFrame = Time::frameCount();
        tweens_.push_back(t);
    }

    void Update() {
        PurgeAfterEngineReset();
        const int frame = Time::frameCount();
        // While this is raised Compact does nothing, so indexes stay valid even if a callback
        // kills tweens.
        ++iterating_;
        // By index: callbacks may add tweens, which then start in this same pass.
        for (size_t i = 0; i < tweens_.size(); ++i) {
            // A copy, not a reference: a callback may add a tween and reallocate the vector, or
            // drop the last handle.
            std::shared_ptr<TweenCore> t = tweens_[i];
            if (t->dead) continue;
            // Checked before the pause, so a paused tween is dropped with its target too. No
            // callback runs, not even onKill.
            if (TargetGone(*t)) {
                t->dead = true;
                continue;
            }
            if (t->paused) continue;
            // In its first frame a tween gets zero time: it can start and read its start value,
            // but time counts from the next frame. Without this it would be charged for a frame
            // that began before it existed.
            float dt = t->createdFrame == frame ? 0.0f : (t->unscaled ? Time::unscaledDeltaTime() : Time::deltaTime());
            Advance(t, dt);
        }
        --iterating_;
        Compact();
    }

    // Before the end-of-frame destruction: a component destroyed on its own (not with its
    // object) leaves no link behind, so its tweens are caught while it is still flagged.
    void DropDestroyedTargets() {
        for (auto& t : tweens_)
            if (!t->dead && TargetGone(*t)) t->dead = true;
        Compact();
    }

    void ObjectGone(GameObject* object) {
        for (auto& t : tweens_)
            if (t->link == object) t->dead = true;
        Compact();
    }

    // Returns how many tweens this call killed itself. A victim already killed by an earlier
    // victim's callback is skipped and not counted, and a null key matches nothing.
    int Kill(const void* key, bool complete) {
        int n = 0;
        // Completing runs callbacks that may add or kill tweens: collect first.
        std::vector<std::shared_ptr<TweenCore>> victims;
        for (auto& t : tweens_)
            if (!t->dead && key && t->plan.target == key) victims.push_back(t);
        for (auto& t : victims)
            if (!t->dead) {
                KillOne(t, complete);
                ++n;
            }
        Compact();
        return n;
    }

    int KillAll(bool complete) {
        // A snapshot, so tweens added by callbacks during the sweep survive it.
        auto victims = tweens_;
        int n = 0;
        for (auto& t : victims)
            if (!t->dead) {
                KillOne(t, complete);
                ++n;
            }
        Compact();
        return n;
    }

    int Count(const void* key) const {
        int n = 0;
        for (auto& t : tweens_)
            if (!t->dead && key && t->plan.target == key) ++n;
        return n;
    }

    int ActiveCount() const {
        int n = 0;
        for (auto& t : tweens_)
            if (!t->dead) ++n;
        return n;
    }

    void KillOne(const std::shared_ptr<TweenCore>& t, bool complete) {
        if (t->dead) return;
        if (complete && !TargetGone(*t)) {
            // A tween still in its delay has no start value yet, and the plan needs one before it
            // can apply the end.
            t->Startup();
            if (t->dead) return;
            // Jumps to the end of the last loop, so a yoyo of two loops lands on its start value
            // (index 1 runs backward). An endless tween finishes its current loop instead. Step
            // and update callbacks are not called.
            int last = t->Infinite() ? t->completedLoops : std::max(0, t->loops - 1);
            t->ApplyAt(1.0f, last);
            t->completedLoops = t->Infinite() ? t->completedLoops + 1 : t->loops;
            t->position = t->duration;
            // Set before onComplete so that a kill from inside the callback finds the tween dead
            // and does not repeat the callbacks.
            t->dead = true;
            if (t->onComplete) TweenCore::Call(t->onComplete);
        }
        t->dead = true;
        if (t->onKill) TweenCore::Call(t->onKill);
        Compact();
    }

private:
    static bool TargetGone(const TweenCore& t) {
        if (t.plan.targetComponent && t.plan.targetComponent->IsDestroying()) return true;
        if (t.link && t.link->IsDestroying()) return true;
        return false;
    }

    void Advance(const std::shared_ptr<TweenCore>& t, float dt) {
        // Written as a negation so that NaN becomes 0 as well as negative values.
        if (!(dt >= 0)) dt = 0;
        if (t->delayElapsed < t->delay) {
            // With 0.5 s of delay, 0.4 s already waited and a frame of 0.3 s, the wait ends and
            // 0.2 s go to the tween.
            t->delayElapsed += dt;
            if (t->delayElapsed < t->delay) return;
            dt = t->delayElapsed - t->delay;  // the rest of this frame goes to the tween
        }
        t->Startup();
        if (t->dead) return;
        t->position += dt;
        // A long frame may finish several loops; each gets its step callback.
        for (int guard = 0; guard < 100000; ++guard) {
            int loop = t->completedLoops;
            if (t->position < t->duration) {
                t->ApplyAt(t->duration > 0 ? t->position / t->duration : 1.0f, loop);
                if (t->onUpdate && !t->dead) TweenCore::Call(t->onUpdate);
                return;
            }
            // Applies exactly 1 however far the frame overshoots, so the target lands on the end
            // value of each loop.
            t->ApplyAt(1.0f, loop);
            t->position = t->duration > 0 ? t->position - t->duration : 0.0f;
            t->completedLoops = loop + 1;
            bool last = !t->Infinite() && t->completedLoops >= t->loops;
            if (t->onUpdate && !t->dead) TweenCore::Call(t->onUpdate);
            if (t->dead) return;
            // Drops the overshoot, so Elapsed reports the full duration to the last step callback
            // and to onComplete.
            if (last) t->position = t->duration;
            if (t->onStepComplete) TweenCore::Call(t->onStepComplete);
            if (t->dead) return;
            if (last) {
                t->dead = true;
                if (t->onComplete) TweenCore::Call(t->onComplete);
                if (t->onKill) TweenCore::Call(t->onKill);
                return;
            }
            // An endless loop of zero length would spin: one loop per frame.
            if (t->duration <= 0) return;
        }
    }

    // Engine::Reset (tests, restarts) starts the frame count again. Tweens left from before
    // point at a world that is gone; drop them without callbacks.
    void PurgeAfterEngineReset() {
        int frame = Time::frameCount();
        // A frame count that went backwards is the sign of a reset. Add and Update call this
        // before doing anything else with the list.
        if (frame < lastFrame_) {
            for (auto& t : tweens_) t->dead = true;
            Compact();
        }
        lastFrame_ = frame;
    }

    void EnsureHooks() {
        if (hooked_) return;
        hooked_ = true;
        // Registered once, with the first tween. Capturing `this` is sound because the manager is
        // never destroyed.
        Engine::Instance().AddHook(EnginePhase::PostUpdate, [this] { Update(); });
        Engine::Instance().AddHook(EnginePhase::LateWork, [this] { DropDestroyedTargets(); });
    }

    void Compact() {
        // Erasing during Update's loop would shift the elements under its index; Update compacts
        // once its pass is over.
        if (iterating_) return;
        std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& t) { return t->dead; });
    }

    std::vector<std::shared_ptr<TweenCore>> tweens_;
    int iterating_ = 0;
    int lastFrame_ = 0;
    bool hooked_ = false;
};

TweenLink::~TweenLink() { TweenManager::Get().ObjectGone(owner_); }

// Adds at most one link per object and reuses it for later tweens. Returns null, meaning no link,
// without a target or an owning object.
GameObject* EnsureLink(Component* target) {
    if (!target) return nullptr;
    GameObject* g = target->gameObject();
    if (!g) return nullptr;
    if (!g->GetComponent<TweenLink>()) g->AddComponent<TweenLink>(g);
    return g;
}

float ShortestDelta(float from, float to) {
    // fmod keeps the sign and stays within 360, so one correction is enough to reach (-180, 180].
    // From 170 to -170: -340 becomes 20. A half turn always comes out as +180.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

}  // namespace

// ---- Tween handle ---------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    // An empty handle ignores the setters and still returns itself, so chains work on it. A new
    // ease takes effect at the next evaluation, even in mid-run.
    if (core_) core_->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // Ignored once the tween has started, as its start value has already been read by then.
    if (core_ && !core_->started) core_->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (core_) {
        // Zero means one loop, and any negative count is stored as -1, the endless case.
        core_->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
        core_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    if (core_) core_->unscaled = unscaled;
    return *this;
}
Tween& Tween::SetLink(GameObject* object) {
    if (core_ && object) {
        // Replaces the link made by Create, so from here the tween ends with this object. A null
        // object leaves the link as it was.
        core_->link = object;
        if (!object->GetComponent<TweenLink>()) object->AddComponent<TweenLink>(object);
    }
    return *this;
}
Tween& Tween::OnStart(std::function<void()> callback) {
    // Each event has one slot: setting a callback again replaces the earlier one.
    if (core_) core_->onStart = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (core_) core_->onUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (core_) core_->onStepComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (core_) core_->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    if (core_) core_->onKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (core_ && !core_->dead) TweenManager::Get().KillOne(core_, complete);
}
void Tween::Pause() {
    if (core_) core_->paused = true;
}
void Tween::Play() {
    if (core_) core_->paused = false;
}
bool Tween::IsActive() const { return core_ && !core_->dead; }
// Also true while the tween is still waiting out its delay.
bool Tween::IsPlaying() const { return IsActive() && !core_->paused; }
float Tween::Duration() const { return core_ ? core_->duration : 0.0f; }
// Seconds into the current loop, without the delay or the loops already finished.
float Tween::Elapsed() const { return core_ ? core_->position : 0.0f; }
int Tween::CompletedLoops() const { return core_ ? core_->completedLoops : 0; }

// ---- factory and lookups --------------------------------------------------------------------

Tween Tweens::Create(TweenPlan plan, float duration) {
    auto core = std::make_shared<TweenCore>();
    // Zero, negative, infinite and NaN durations all become 0: the tween then jumps to its end
    // value in its first update after any delay.
    core->duration = std::isfinite(duration) && duration > 0 ? duration : 0.0f;
    // A target already on its way out (a tween made from a destruction callback) gets a tween
    // that is over before it starts: its pointer will not outlive this frame.
    if (plan.targetComponent && plan.targetComponent->IsDestroying()) {
        // This core never reaches the manager and holds no plan, so callbacks set on the handle
        // later do not run.
        core->dead = true;
        return Tween(core);
    }
    // Must come before the move below, which hands the plan over to the core.
    core->link = EnsureLink(plan.targetComponent);
    core->plan = std::move(plan);
    TweenManager::Get().Add(core);
    return Tween(core);
}

// An empty plan has no target, so only the handle or KillAll can stop it.
Tween Tweens::Interval(float duration) { return Create(TweenPlan{}, duration); }

int Tweens::KillTarget(const void* key, bool complete) { return TweenManager::Get().Kill(key, complete); }
int Tweens::KillAll(bool complete) { return TweenManager::Get().KillAll(complete); }
int Tweens::CountTarget(const void* key) { return TweenManager::Get().Count(key); }
int Tweens::ActiveCount() { return TweenManager::Get().ActiveCount(); }

// ---- transform tweens -----------------------------------------------------------------------

namespace {
using TransformGet = std::function<Vector3(Transform*)>;
using TransformSet = std::function<void(Transform*, Vector3)>;

// Plain functions of matching signatures, so VectorTween can take position, local position or
// scale as function pointers.
Vector3 GetPosition(Transform* t) { return t->position(); }
void SetPosition(Transform* t, Vector3 v) { t->SetPosition(v); }
Vector3 GetLocalPosition(Transform* t) { return t->localPosition(); }
void SetLocalPosition(Transform* t, Vector3 v) { t->SetLocalPosition(v); }
Vector3 GetLocalScale(Transform* t) { return t->localScale(); }
void SetLocalScale(Transform* t, Vector3 v) { t->SetLocalScale(v); }

// Returns a reference so the same helper reads and writes a component. Values other than 0 and 1
// select z.
float& Axis(Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
}  // namespace

// One shared shape for the vector tweens: all three axes, or one axis with the others left to
// whatever they are each frame (so a move in x and a move in y can run side by side).
static Tween VectorTween(Transform* target, Vector3 (*get)(Transform*), void (*set)(Transform*, Vector3), Vector3 end,
                         float duration, int axis) {
    // The empty handle lets callers chain setters on a null target without a check.
    if (!target) return {};
    if (axis < 0)
        return Tweens::To([target, get] { return get(target); }, [target, set](Vector3 v) { set(target, v); }, end,
                          duration, Tweens::TargetKey(target))
            .SetLink(target->gameObject());
    float axisEnd = Axis(end, axis);
    return Tweens::To([target, get, axis] { Vector3 v = get(target); return Axis(v, axis); },
                      [target, get, set, axis](float value) {
                          Vector3 v = get(target);
                          Axis(v, axis) = value;
                          set(target, v);
                      },
                      axisEnd, duration, Tweens::TargetKey(target))
        .SetLink(target->gameObject());
}

// Axis -1 tweens the whole vector. In the single-axis calls the zeros are fillers that VectorTween
// does not read.
Tween Tweens::DOMove(Transform* t, Vector3 end, float d) { return VectorTween(t, GetPosition, SetPosition, end, d, -1); }
Tween Tweens::DOMoveX(Transform* t, float end, float d) { return VectorTween(t, GetPosition, SetPosition, {end, 0, 0}, d, 0); }
Tween Tweens::DOMoveY(Transform* t, float end, float d) { return VectorTween(t, GetPosition, SetPosition, {0, end, 0}, d, 1); }
Tween Tweens::DOMoveZ(Transform* t, float end, float d) { return VectorTween(t, GetPosition, SetPosition, {0, 0, end}, d, 2); }
Tween Tweens::DOLocalMove(Transform* t, Vector3 end, float d) {
    return VectorTween(t, GetLocalPosition, SetLocalPosition, end, d, -1);
}
Tween Tweens::DOLocalMoveX(Transform* t, float end, float d) {
    return VectorTween(t, GetLocalPosition, SetLocalPosition, {end, 0, 0}, d, 0);
}
Tween Tweens::DOLocalMoveY(Transform* t, float end, float d) {
    return VectorTween(t, GetLocalPosition, SetLocalPosition, {0, end, 0}, d, 1);
}
Tween Tweens::DOLocalMoveZ(Transform* t, float end, float d) {
    return VectorTween(t, GetLocalPosition, SetLocalPosition, {0, 0, end}, d, 2);
}
Tween Tweens::DOScale(Transform* t, Vector3 end, float d) { return VectorTween(t, GetLocalScale, SetLocalScale, end, d, -1); }
Tween Tweens::DOScaleX(Transform* t, float end, float d) { return VectorTween(t, GetLocalScale, SetLocalScale, {end, 0, 0}, d, 0); }
Tween Tweens::DOScaleY(Transform* t, float end, float d) { return VectorTween(t, GetLocalScale, SetLocalScale, {0, end, 0}, d, 1); }
Tween Tweens::DOScaleZ(Transform* t, float end, float d) { return VectorTween(t, GetLocalScale, SetLocalScale, {0, 0, end}, d, 2); }

static Tween RotateTween(Transform* target, Vector3 endEuler, float duration, RotateMode mode, bool local) {
    if (!target) return {};
    struct Span {
        Vector3 start, end;
    };
    // Shared because the two closures are separate objects: startup fills it in and apply reads it
    // in later frames.
    auto span = std::make_shared<Span>();
    TweenPlan plan;
    plan.target = Tweens::TargetKey(target);
    plan.targetComponent = target;
    plan.startup = [span, target, endEuler, mode, local] {
        span->start = local ? target->localEulerAngles() : target->eulerAngles();
        span->end = endEuler;
        // The end is rewritten relative to the start, so it may leave the usual range: 170 to -170
        // becomes 170 to 190. It has to wait for startup because the start angle is not known
        // earlier.
        if (mode == RotateMode::Fast) {
            span->end.x = span->start.x + ShortestDelta(span->start.x, endEuler.x);
            span->end.y = span->start.y + ShortestDelta(span->start.y, endEuler.y);
            span->end.z = span->start.z + ShortestDelta(span->start.z, endEuler.z);
        }
    };
    plan.apply = [span, target, local](float eased, int loopsDone) {
        Vector3 change = span->end - span->start;
        // Angles are interpolated per axis without wrapping. With a change of 90, an eased 0.5 and
        // 2 carried loops the angle is start + 225.
        Vector3 v = span->start + change * (eased + float(loopsDone));
        if (local)
            target->SetLocalEulerAngles(v);
        else
            target->SetEulerAngles(v);
    };
    return Tweens::Create(std::move(plan), duration);
}

Tween Tweens::DORotate(Transform* t, Vector3 end, float d, RotateMode mode) { return RotateTween(t, end, d, mode, false); }
Tween Tweens::DOLocalRotate(Transform* t, Vector3 end, float d, RotateMode mode) {
    return RotateTween(t, end, d, mode, true);
}

// ---- virtual tweens -------------------------------------------------------------------------

Tween DOVirtual::DelayedCall(float delay, std::function<void()> callback, bool unscaled) {
    // The delay is the interval's duration, so zero or less fires in the next update. The call is
    // tied to no scene object: if the callback uses one that may go away, the caller has to keep
    // the handle and kill it.
    return Tweens::Interval(delay).SetUnscaled(unscaled).OnComplete(std::move(callback));
}

Tween DOVirtual::Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
    // Held by pointer so that copies of the plan share one callable, and any state it keeps lasts
    // from frame to frame.
    auto call = std::make_shared<std::function<void(float)>>(std::move(onUpdate));
    TweenPlan plan;
    plan.apply = [call, from, to](float eased, int loopsDone) {
        // From 10 to 20, half way through the second incremental loop, the callback gets 10 + 10 *
        // 1.5 = 25.
        if (*call) (*call)(from + (to - from) * (eased + float(loopsDone)));
    };
    return Tweens::Create(std::move(plan), duration);
}
