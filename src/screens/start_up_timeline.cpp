/*
 * Measures a start-up as a chain of steps in one shared state. Begin clears it, each Mark stores
 * the time since the mark before, and Finish stops further marks but keeps the steps for Report.
 */
#include "screens/start_up_timeline.h"

#include <cmath>

namespace {
struct Timeline {
    bool running = false;
    StartUpTimeline::Clock::time_point start, last;
    std::vector<std::pair<std::string, double>> steps;
};
Timeline& State() {
    static Timeline t;
    return t;
}
}  // namespace

void StartUpTimeline::Begin(Clock::time_point start) {
    Timeline& t = State();
    t = {};
    t.running = true;
    t.start = t.last = start;
}

void StartUpTimeline::Mark(const std::string& step) {
    Timeline& t = State();
    if (!t.running) return;
    Clock::time_point now = Clock::now();
    t.steps.emplace_back(step, std::chrono::duration<double, std::milli>(now - t.last).count());
    t.last = now;
}

void StartUpTimeline::Finish() { State().running = false; }

std::vector<std::pair<std::string, double>> StartUpTimeline::Steps() { return State().steps; }

std::string StartUpTimeline::Report() {
    const Timeline& t = State();
    // The total ends at the last mark, not at the time of the call. Total and steps are rounded
    // separately, so 10.4 and 10.4 print as 10 and 10 under a total of 21.
    double total = std::chrono::duration<double, std::milli>(t.last - t.start).count();
    std::string line = "Start-up " + std::to_string(std::lround(total)) + " ms:";
    for (size_t i = 0; i < t.steps.size(); ++i)
        line += (i ? ", " : " ") + t.steps[i].first + " " + std::to_string(std::lround(t.steps[i].second));
    return line;
}
