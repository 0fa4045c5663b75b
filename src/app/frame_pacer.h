#pragma once
// When the window's next frame starts. Frames come one interval apart; a slow frame does not
// make the following ones hurry. Once the screen is still (this many frames in a row painted
// nothing) frames come two intervals apart and the wait between them ends at the first input,
// whose frame runs at once and brings back the full rate: a still screen costs half as much and
// still answers a touch at once.
#include <chrono>

class FramePacer final {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kFramesUntilStill = 30;

    explicit FramePacer(Clock::time_point start) : next_(start) {}

    struct Wait {
        Clock::time_point until;  // when the next frame is due (now or earlier: start it at once)
        bool endsAtInput;         // whether input arriving meanwhile starts it early
    };
    /// After a frame that ended at `now`: `painted` tells whether it painted, `fps` is the rate.
    Wait AfterFrame(bool painted, int fps, Clock::time_point now);
    /// Input arrived at `now` during a wait that ends at input.
    void InputArrived(Clock::time_point now);

    bool still() const { return unpainted_ >= kFramesUntilStill; }

private:
    Clock::time_point next_;
    int unpainted_ = 0;
};
