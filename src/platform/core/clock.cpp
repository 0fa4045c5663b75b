/*
 * Supplies real time from a replaceable clock source, and the UTC instant and local offset from
 * the system or from overrides. Real time uses the steady clock, so changing the device's date
 * does not move it.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <ctime>

namespace {
SystemClock& DefaultClock() {
    static SystemClock c;
    return c;
}
const ClockSource* g_clock = nullptr;
std::function<double()> g_utcOverride;
std::function<int64_t()> g_offsetOverride;
}  // namespace

SystemClock::SystemClock()
    : startNanos_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count()) {}

double SystemClock::RealSeconds() const {
    auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
                   .count();
    // Subtracts as integers first, because a large nanosecond count would lose precision as a
    // double.
    return double(now - startNanos_) * 1e-9;
}

// Without an installed source, time counts from the first call that builds the default clock.
const ClockSource& Time::clock() { return g_clock ? *g_clock : DefaultClock(); }
void Time::SetClock(const ClockSource* source) { g_clock = source; }
double Time::realtimeSinceStartup() { return clock().RealSeconds(); }

void Time::Reset() {
    time_ = deltaTime_ = unscaledTime_ = unscaledDeltaTime_ = 0;
    fixedDeltaTime_ = 0.02f;
    fixedTime_ = 0;
    timeScale_ = 1;
    frameCount_ = 0;
    inFixedStep_ = false;
}

double WallClock::UtcNowUnixSeconds() {
    if (g_utcOverride) return g_utcOverride();
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

int64_t WallClock::LocalOffsetSeconds() {
    if (g_offsetOverride) return g_offsetOverride();
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // Seconds east of UTC, daylight saving included: UTC+8 gives 28800.
    return local.tm_gmtoff;
}

void WallClock::SetOverride(std::function<double()> utcNow, std::function<int64_t()> localOffset) {
    // Both are replaced together, so passing only utcNow also clears an earlier offset override.
    g_utcOverride = std::move(utcNow);
    g_offsetOverride = std::move(localOffset);
}
