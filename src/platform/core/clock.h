#pragma once
// One clock for the whole game.
//
// - Real time: seconds since start from a `ClockSource` (the system's monotonic clock, or a
//   `ManualClock` in tests).
// - Game time (`Time::time`): real frame time scaled by `Time::timeScale`, clamped per frame to
//   `Time::maximumDeltaTime`, advanced once per frame by the engine; constant within a frame.
// - Fixed steps: 0.02 s of game time each, run from an accumulator (see Engine).
// - Wall-clock dates (`WallClock`): the current UTC instant and the local offset, injectable so
//   that date logic (user-life counters, time stamps) can be tested on chosen days.
// Nothing in the game reads the system time directly.
#include <cstdint>
#include <functional>

class ClockSource {
public:
    virtual ~ClockSource() = default;
    /// Seconds since the clock started; never decreases.
    virtual double RealSeconds() const = 0;
};

class SystemClock final : public ClockSource {
public:
    SystemClock();
    double RealSeconds() const override;

private:
    int64_t startNanos_;
};

/// A clock that moves only when told to; tests drive frames with it.
class ManualClock final : public ClockSource {
public:
    double RealSeconds() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0;
};

/// Frame times, in seconds. Written by the engine at the start of each frame and of each fixed
/// step; read by everyone.
class Time final {
public:
    static float time() { return time_; }
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledTime() { return unscaledTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static float fixedTime() { return fixedTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static int frameCount() { return frameCount_; }
    /// Real seconds since start, read from the clock now (moves within a frame).
    static double realtimeSinceStartup();

    static const ClockSource& clock();
    /// Installs the clock source (not owned); nullptr restores the system clock.
    static void SetClock(const ClockSource* source);
    /// Restores every figure to its start value (tests and engine restarts).
    static void Reset();

    // Written by the engine only.
    struct Engine;

private:
    friend struct Time::Engine;
    static inline float time_ = 0, deltaTime_ = 0, unscaledTime_ = 0, unscaledDeltaTime_ = 0;
    static inline float fixedDeltaTime_ = 0.02f, fixedTime_ = 0, timeScale_ = 1;
    static inline float maximumDeltaTime_ = 1.0f / 3.0f;
    static inline int frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

struct Time::Engine {
    static void BeginFrame(float unscaledDelta, float scaledDelta) {
        unscaledDeltaTime_ = unscaledDelta;
        deltaTime_ = scaledDelta;
        unscaledTime_ += unscaledDelta;
        time_ += scaledDelta;
        ++frameCount_;
    }
    static void BeginFixedStep() { inFixedStep_ = true; }
    static void EndFixedStep() {
        inFixedStep_ = false;
        fixedTime_ += fixedDeltaTime_;
    }
};

/// Calendar time of the device. Seconds are Unix seconds (UTC); the local offset is what the
/// device's time zone adds to UTC.
class WallClock final {
public:
    static double UtcNowUnixSeconds();
    static int64_t LocalOffsetSeconds();
    /// Replaces the system's answers (tests); empty functions restore them.
    static void SetOverride(std::function<double()> utcNow, std::function<int64_t()> localOffset = {});
};
