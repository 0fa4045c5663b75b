#pragma once
// Tweens: a value moves from where it is when the tween starts to a given end value over a
// duration, along an easing curve (`Ease::OutQuad` unless `SetEase` says otherwise).
//
// Time: tweens run on GAME time (`Time::deltaTime()`, scaled by `Time::timeScale`), unless
// `SetUnscaled()`. All tweens advance once a frame in the engine's PostUpdate phase, after every
// Update, so values set by a tween are what LateUpdate and the renderer see. A tween created
// during a frame starts counting from the next frame: one of duration d made at game time T ends
// in the first frame whose game time reaches T + d, the same rule as `Delay(ms)`. Durations and
// delays are in seconds. Under a `ManualClock` everything is deterministic.
//
// Start values are read when the tween starts, that is after its delay, not when it is made: a
// move "to x = 0 after 3.5 s" starts from wherever an earlier tween has left x by then.
//
// Targets: `Tweens::DOMove(transform, ...)` and friends tween a component of the scene. The
// tween remembers its target so that `Tweens::Kill(target)` stops every tween of it, and it
// stops silently (no callbacks) when the target or its object is destroyed. Generic tweens
// (`Tweens::To`, `DOVirtual`) have no target; `SetLink(object)` ties them to an object's life.
//
//   Tweens::DOLocalMove(pencil, {1, 2, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   Tweens::DOFade(renderer, 1.0f, 0.5f);           // anything with a `color`
//   Tweens::DOOrthoSize(camera, 15.0f, 0.7f);       // anything with an `orthographicSize`
//   DOVirtual::DelayedCall(2.0f, [] { ... });
//   Tweens::Kill(transform);                         // every tween of that target
//
// Loops: `SetLoops(n, type)` plays the tween n times (-1: for ever); `Restart` jumps back to the
// start, `Yoyo` plays every second loop backwards, `Incremental` carries on from the end.
// `OnStepComplete` runs at the end of every loop, `OnComplete` once at the very end (never for
// a killed tween, never for an infinite loop), `OnKill` whenever the tween goes away except when
// its target was destroyed.
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/color.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"
#include "platform/engine/component.h"
#include "platform/tween/ease.h"

class GameObject;
class Transform;
class TweenCore;

enum class LoopType { Restart, Yoyo, Incremental };

/// How a rotation tween reaches its end angles. `Fast`: the shortest way (never more than 180
/// degrees per axis), ending on an angle equal to the end modulo 360. `FastBeyond360`: straight
/// from the start angles to the end angles as numbers, so 0 to 720 turns twice.
enum class RotateMode { Fast, FastBeyond360 };

/// A handle to a running tween; copies refer to the same tween. The setters return the handle
/// so that calls chain. A default-constructed handle, or one whose tween has ended, ignores
/// every call.
class Tween final {
public:
    Tween() = default;

    /// The easing curve of every loop.
    Tween& SetEase(Ease ease);
    /// Waits `seconds` before starting (and before reading the start values). Set it before
    /// the first frame of the tween.
    Tween& SetDelay(float seconds);
    /// Plays the tween `loops` times in all (1 = once; -1 = for ever; 0 counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Runs on real (unscaled) time instead of game time.
    Tween& SetUnscaled(bool unscaled = true);
    /// Stops the tween silently when `object` is destroyed.
    Tween& SetLink(GameObject* object);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    /// Stops the tween. With `complete`, first jumps to the end value and runs OnComplete.
    void Kill(bool complete = false);
    /// Jumps to the end value, runs OnComplete and stops (Kill(true)).
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    /// Not yet killed or completed.
    bool IsActive() const;
    /// Active and not paused.
    bool IsPlaying() const;
    /// Duration of one loop, seconds.
    float Duration() const;
    /// Seconds played in the current loop (0 during the delay).
    float Elapsed() const;
    int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }

private:
    friend class Tweens;
    explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}
    std::shared_ptr<TweenCore> core_;
};

/// What a tween does to its target: read the start values when it starts, and write the value
/// for an eased progress (`eased` 0..1, beyond for Back/Elastic) after `loopsDone` completed
/// incremental loops. Built by the helpers below; custom properties use `Tweens::To`.
struct TweenPlan {
    /// Identity for `Tweens::Kill(target)`; null for none.
    const void* target = nullptr;
    /// The tween stops silently once this component (or its object) is being destroyed.
    Component* targetComponent = nullptr;
    std::function<void()> startup;
    std::function<void(float eased, int loopsDone)> apply;
};

// ---- properties that the generic helpers recognise ------------------------------------------

template <class T>
concept HasColorField = requires(T& t) {
    { t.color } -> std::convertible_to<Color>;
    t.color = Color{};
};
template <class T>
concept HasColorAccessors = requires(T& t, Color c) {
    { t.color() } -> std::convertible_to<Color>;
    t.SetColor(c);
};
template <class T>
concept HasAlphaField = requires(T& t) {
    { t.alpha } -> std::convertible_to<float>;
    t.alpha = 1.0f;
};
template <class T>
concept HasOrthoSizeField = requires(T& t) {
    { t.orthographicSize } -> std::convertible_to<float>;
    t.orthographicSize = 1.0f;
};
template <class T>
concept HasFillAmountField = requires(T& t) {
    { t.fillAmount } -> std::convertible_to<float>;
    t.fillAmount = 1.0f;
};

/// Creates tweens and finds them by target.
class Tweens final {
public:
    // Transform moves, rotations and scales. World positions are world units; local ones are
    // in the parent's frame. Angles are Euler degrees.
    static Tween DOMove(Transform* target, Vector3 end, float duration);
    static Tween DOMoveX(Transform* target, float end, float duration);
    static Tween DOMoveY(Transform* target, float end, float duration);
    static Tween DOMoveZ(Transform* target, float end, float duration);
    static Tween DOLocalMove(Transform* target, Vector3 end, float duration);
    static Tween DOLocalMoveX(Transform* target, float end, float duration);
    static Tween DOLocalMoveY(Transform* target, float end, float duration);
    static Tween DOLocalMoveZ(Transform* target, float end, float duration);
    static Tween DORotate(Transform* target, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween DOLocalRotate(Transform* target, Vector3 endEuler, float duration,
                               RotateMode mode = RotateMode::Fast);
    static Tween DOScale(Transform* target, Vector3 end, float duration);
    static Tween DOScale(Transform* target, float end, float duration) { return DOScale(target, {end, end, end}, duration); }
    static Tween DOScaleX(Transform* target, float end, float duration);
    static Tween DOScaleY(Transform* target, float end, float duration);
    static Tween DOScaleZ(Transform* target, float end, float duration);

    /// The colour of anything with a `Color color` field or `color()`/`SetColor(Color)`.
    template <class T>
        requires HasColorField<T> || HasColorAccessors<T>
    static Tween DOColor(T* target, Color end, float duration);
    /// The alpha of a colour (red, green and blue kept), or of an `alpha` field (canvas groups).
    template <class T>
        requires HasColorField<T> || HasColorAccessors<T> || HasAlphaField<T>
    static Tween DOFade(T* target, float endAlpha, float duration);
    /// A camera's orthographic size (world units).
    template <class T>
        requires HasOrthoSizeField<T>
    static Tween DOOrthoSize(T* target, float end, float duration);
    /// An image's fill amount (0..1).
    template <class T>
        requires HasFillAmountField<T>
    static Tween DOFillAmount(T* target, float end, float duration);

    /// Any value with + - and * float (float, Vector2, Vector3, Color) through a getter and a
    /// setter. `target`, when given, is what Kill(target) matches (the tween does not follow
    /// its life: use SetLink for that).
    template <class Getter, class Setter, class V, class T = void>
    static Tween To(Getter getter, Setter setter, V end, float duration, const T* target = nullptr);

    /// A tween that only lets time pass (for loops of callbacks).
    static Tween Interval(float duration);

    /// Makes a tween from a plan (the helpers above end here).
    static Tween Create(TweenPlan plan, float duration);

    /// Kills every tween of `target`; returns how many. With `complete`, each first jumps to
    /// its end and runs OnComplete.
    template <class T>
    static int Kill(const T* target, bool complete = false) {
        return KillTarget(TargetKey(target), complete);
    }
    static int KillTarget(const void* key, bool complete);
    /// Kills every tween (silently unless `complete`).
    static int KillAll(bool complete = false);
    template <class T>
    static bool IsTweening(const T* target) {
        return CountTarget(TargetKey(target)) > 0;
    }
    static int CountTarget(const void* key);
    /// Tweens that are active (playing or paused).
    static int ActiveCount();

    /// The identity of a target: the address of the most-derived object, so that a pointer to
    /// a base class finds the same tweens.
    template <class T>
    static const void* TargetKey(const T* target) {
        if constexpr (std::is_polymorphic_v<T>)
            return target ? dynamic_cast<const void*>(target) : nullptr;
        else
            return target;
    }

private:
    template <class T>
    static Component* AsComponent(T* target) {
        if constexpr (std::is_base_of_v<Component, T>)
            return target;
        else
            return nullptr;
    }
    template <class V>
    static Tween ValueTween(std::function<V()> get, std::function<void(V)> set, V end, float duration,
                            const void* key, Component* component);
};

/// Tweens of nothing in particular.
class DOVirtual final {
public:
    /// Calls `callback` once after `delay` seconds (game time unless `unscaled`).
    static Tween DelayedCall(float delay, std::function<void()> callback, bool unscaled = false);
    /// Calls `onUpdate` every frame with a value going from `from` to `to`.
    static Tween Float(float from, float to, float duration, std::function<void(float)> onUpdate);
};

// ---- template definitions -------------------------------------------------------------------

template <class V>
Tween Tweens::ValueTween(std::function<V()> get, std::function<void(V)> set, V end, float duration,
                         const void* key, Component* component) {
    struct Span {
        V start{}, end{};
    };
    auto span = std::make_shared<Span>();
    span->end = end;
    TweenPlan plan;
    plan.target = key;
    plan.targetComponent = component;
    plan.startup = [span, get] { span->start = get(); };
    plan.apply = [span, set](float eased, int loopsDone) {
        V change = span->end - span->start;
        set(span->start + change * (eased + float(loopsDone)));
    };
    return Create(std::move(plan), duration);
}

template <class Getter, class Setter, class V, class T>
Tween Tweens::To(Getter getter, Setter setter, V end, float duration, const T* target) {
    return ValueTween<V>(std::function<V()>(std::move(getter)), std::function<void(V)>(std::move(setter)), end,
                         duration, TargetKey(target), nullptr);
}

namespace tween_detail {
template <class T>
Color GetColor(T* t) {
    if constexpr (HasColorField<T>)
        return t->color;
    else
        return t->color();
}
template <class T>
void SetColor(T* t, Color c) {
    if constexpr (HasColorField<T>)
        t->color = c;
    else
        t->SetColor(c);
}
}  // namespace tween_detail

template <class T>
    requires HasColorField<T> || HasColorAccessors<T>
Tween Tweens::DOColor(T* target, Color end, float duration) {
    if (!target) return {};
    return ValueTween<Color>([target] { return tween_detail::GetColor(target); },
                             [target](Color c) { tween_detail::SetColor(target, c); }, end, duration,
                             TargetKey(target), AsComponent(target));
}

template <class T>
    requires HasColorField<T> || HasColorAccessors<T> || HasAlphaField<T>
Tween Tweens::DOFade(T* target, float endAlpha, float duration) {
    if (!target) return {};
    if constexpr (HasColorField<T> || HasColorAccessors<T>) {
        return ValueTween<float>([target] { return tween_detail::GetColor(target).a; },
                                 [target](float a) {
                                     Color c = tween_detail::GetColor(target);
                                     c.a = a;
                                     tween_detail::SetColor(target, c);
                                 },
                                 endAlpha, duration, TargetKey(target), AsComponent(target));
    } else {
        return ValueTween<float>([target] { return float(target->alpha); }, [target](float a) { target->alpha = a; },
                                 endAlpha, duration, TargetKey(target), AsComponent(target));
    }
}

template <class T>
    requires HasOrthoSizeField<T>
Tween Tweens::DOOrthoSize(T* target, float end, float duration) {
    if (!target) return {};
    return ValueTween<float>([target] { return float(target->orthographicSize); },
                             [target](float v) { target->orthographicSize = v; }, end, duration, TargetKey(target),
                             AsComponent(target));
}

template <class T>
    requires HasFillAmountField<T>
Tween Tweens::DOFillAmount(T* target, float end, float duration) {
    if (!target) return {};
    return ValueTween<float>([target] { return float(target->fillAmount); },
                             [target](float v) { target->fillAmount = v; }, end, duration, TargetKey(target),
                             AsComponent(target));
}
