// The window loop's pacing: full rate while frames paint, half rate once the screen is still,
// and input bringing the full rate back at once.
#include <gtest/gtest.h>

#include "app/frame_pacer.h"

namespace {
using Clock = FramePacer::Clock;
using std::chrono::microseconds;
constexpr microseconds kInterval{1000000 / 60};
}  // namespace

TEST(FramePacer, AStillScreenRunsAtHalfRateUntilInputOrAPaintedFrame) {
    Clock::time_point now{};
    FramePacer pacer(now);
    auto frame = [&](bool painted) {
        now += microseconds(500);  // the frame's own work
        FramePacer::Wait w = pacer.AfterFrame(painted, 60, now);
        auto gap = w.until - (now - microseconds(500));
        now = std::max(now, w.until);
        return std::make_pair(gap, w.endsAtInput);
    };
    // Painting frames, then still ones: one interval apart until the 30th still frame.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frame(true), std::make_pair(Clock::duration(kInterval), false)) << i;
    for (int i = 1; i < FramePacer::kFramesUntilStill; ++i) EXPECT_FALSE(frame(false).second) << i;
    auto [gap, endsAtInput] = frame(false);
    EXPECT_EQ(gap, Clock::duration(2 * kInterval));
    EXPECT_TRUE(endsAtInput);
    EXPECT_TRUE(frame(false).second);

    // Input during the wait: the next frame starts at once, and the frames after at full rate.
    const Clock::time_point touch = now - kInterval / 2;
    pacer.InputArrived(touch);
    now = touch;
    EXPECT_EQ(frame(false), std::make_pair(Clock::duration(kInterval), false));

    // A painted frame ends the stillness too.
    for (int i = 0; i < FramePacer::kFramesUntilStill; ++i) frame(false);
    EXPECT_TRUE(pacer.still());
    EXPECT_FALSE(frame(true).second);
}

TEST(FramePacer, ASlowFrameDoesNotMakeTheNextOnesHurry) {
    Clock::time_point start{};
    FramePacer pacer(start);
    const Clock::time_point late = start + 5 * kInterval;
    EXPECT_EQ(pacer.AfterFrame(true, 60, late).until, late);
    EXPECT_EQ(pacer.AfterFrame(true, 60, late + microseconds(100)).until, late + kInterval);
}
