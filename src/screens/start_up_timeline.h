#pragma once
// Where a cold start's time goes, up to the first frame on screen. Each step of the start-up
// marks its end; the window loop logs the whole line once the first frame is shown (a Debug
// log line, so `--debug` runs show it):
//
//   StartUpTimeline::Begin(processStart);
//   ... StartUpTimeline::Mark("window"); ... StartUpTimeline::Mark("first frame");
//   Debug::Log(StartUpTimeline::Report());   // "Start-up 312 ms: set-up 20, window 180, ..."
#include <chrono>
#include <string>
#include <utility>
#include <vector>

class StartUpTimeline final {
public:
    using Clock = std::chrono::steady_clock;
    /// Starts a new timeline at `start` (the process's start).
    static void Begin(Clock::time_point start);
    /// The step named `step` ends now; it took the time since the previous mark. Ignored
    /// before Begin and after Finish.
    static void Mark(const std::string& step);
    /// Ends the timeline: marks that follow are ignored (the game's own later loads are not
    /// part of the start).
    static void Finish();
    /// The steps so far, in order, with their milliseconds.
    static std::vector<std::pair<std::string, double>> Steps();
    /// "Start-up N ms: step a, step b, ..." (whole milliseconds).
    static std::string Report();
};
