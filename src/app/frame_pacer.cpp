/*
 * Keeps the next frame's due time, moving it on by one interval a frame, or two once still: at 50
 * fps, 20 ms or 40 ms.
 */
#include "app/frame_pacer.h"

#include <algorithm>

FramePacer::Wait FramePacer::AfterFrame(bool painted, int fps, Clock::time_point now) {
    unpainted_ = painted ? 0 : unpainted_ + 1;
    const auto interval = std::chrono::microseconds(1000000 / std::max(1, fps));
    next_ += still() ? 2 * interval : interval;
    // A late frame drops the time it lost.
    if (next_ <= now) next_ = now;
    return {next_, still()};
}

void FramePacer::InputArrived(Clock::time_point now) {
    next_ = now;
    unpainted_ = 0;
}
