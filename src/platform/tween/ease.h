#pragma once
// Easing curves for tweens: map the linear progress t in [0, 1] of one loop to the eased
// progress used to interpolate between the start and end values. Every curve gives exactly 0 at
// t = 0 and exactly 1 at t = 1; Back and Elastic overshoot in between.
//
// The default curve of every tween is `Ease::OutQuad` (fast start, smooth arrival), the usual
// default of tweening libraries: a glide or a camera move settles gently without a set ease.

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// The eased progress of `ease` at linear progress `t` (clamped to [0, 1]).
float EaseEvaluate(Ease ease, float t);
