#pragma once
// The frame-time report of `--frame-stats FILE`: one line per frame with the CPU time the
// whole process spent on it (every thread, the GL driver's included), the wall time of its
// work, the time since the previous frame began, whether it was painted and which share of the
// target was painted again, and the game's phase; then, per phase,
// the mean and the 95th percentile of the CPU time. Anyone can reproduce the frame budget
// figures with it: `drawgame --frames 600 --frame-stats frames.tsv`.
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class FrameStats final {
public:
    /// Opens `path` for writing; false (with a logged error) when it cannot.
    bool Open(const std::string& path);
    bool open() const { return file_ != nullptr; }
    /// Marks the start of a frame (call before running it).
    void BeginFrame();
    /// Records the frame begun last; `painted`: whether the device painted it.
    /// `repainted`: the share of the target painted again (0 when not painted).
    void EndFrame(bool painted, double repainted, const std::string& phase);
    /// Writes the per-phase summary and closes the file.
    void Close();
    ~FrameStats() { Close(); }

    /// The phase of the game this frame: "menu", "waiting", "tracing", "colour choice",
    /// "filling" or "completion".
    static std::string GamePhase();

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int frame_ = 0;
    double cpuStart_ = 0;
    std::chrono::steady_clock::time_point wallStart_{}, previousStart_{};
    bool started_ = false;
    // CPU ms of the frames of each phase (the time up to the next frame's start, sleep included,
    // which costs no CPU but catches work the driver's threads do meanwhile).
    std::map<std::string, std::vector<double>> perPhase_;
    std::string pendingPhase_;
    bool pendingPainted_ = false;
    bool pending_ = false;
    double pendingWork_ = 0;
    double pendingInterval_ = 0;
    double pendingShare_ = 0;
};
