/*
 * Measures the CPU time of frames and writes it to a tab-separated file, with a summary per phase
 * at the end. EndFrame only stores its figures; the next BeginFrame writes the line, because a
 * frame's CPU time runs until the following one starts. Close calls BeginFrame once more for the
 * last frame. BeginFrame, EndFrame and Close do nothing while no file is open.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <ctime>

#include "game/game_state_manager.h"
#include "platform/core/log.h"

namespace {
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}
double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

bool FrameStats::Open(const std::string& path) {
    Close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        Debug::LogError("Frame stats: cannot write " + path);
        return false;
    }
    path_ = path;
    std::fprintf(file_, "frame\tcpu_ms\twork_ms\tinterval_ms\tpainted\trepainted\tphase\n");
    return true;
}

void FrameStats::BeginFrame() {
    if (!file_) return;
    const auto now = std::chrono::steady_clock::now();
    const double cpu = ProcessCpuMs();
    // The previous frame's CPU time runs up to this frame's start.
    const bool wrote = pending_;
    if (pending_) {
        const double cpuMs = cpu - cpuStart_;
        std::fprintf(file_, "%d\t%.3f\t%.3f\t%.3f\t%d\t%.3f\t%s\n", frame_, cpuMs, pendingWork_, pendingInterval_,
                     pendingPainted_ ? 1 : 0, pendingShare_, pendingPhase_.c_str());
        // Unpainted frames get a heading of their own, so that they do not pull down the mean of
        // the painted ones.
        perPhase_[pendingPhase_ + (pendingPainted_ ? "" : " (not painted)")].push_back(cpuMs);
        ++frame_;
        pending_ = false;
    }
    // The first frame has no predecessor and reports 0.
    pendingInterval_ = started_ ? Ms(now - previousStart_) : 0;
    previousStart_ = now;
    wallStart_ = now;
    // The report's own writing is left out of the frames it measures.
    cpuStart_ = wrote ? ProcessCpuMs() : cpu;
    started_ = true;
}

void FrameStats::EndFrame(bool painted, double repainted, const std::string& phase) {
    if (!file_) return;
    pendingShare_ = painted ? repainted : 0;
    pendingWork_ = Ms(std::chrono::steady_clock::now() - wallStart_);
    pendingPainted_ = painted;
    pendingPhase_ = phase;
    pending_ = true;
}

void FrameStats::Close() {
    if (!file_) return;
    BeginFrame();  // flushes the last frame
    std::fprintf(file_, "\n# phase\tframes\tmean_cpu_ms\tp95_cpu_ms\n");
    for (auto& [phase, v] : perPhase_) {
        std::sort(v.begin(), v.end());
        double sum = 0;
        for (double x : v) sum += x;
        // The values are sorted, so this picks by position: of 100 values it takes index 95, and
        // of a single value index 0. An entry of the map exists only once a value was added, so
        // size() - 1 cannot wrap round.
        const double p95 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
        std::fprintf(file_, "# %s\t%zu\t%.3f\t%.3f\n", phase.c_str(), v.size(), sum / double(v.size()), p95);
    }
    std::fclose(file_);
    file_ = nullptr;
    Debug::Log("Frame stats written to " + path_);
}

std::string FrameStats::GamePhase() {
    const GameStateManager* g = GameStateManager::GetInstance();
    if (!g || !g->currentState) return "menu";
    const GameBaseState* s = g->currentState;
    if (s == g->drawingLineState.get()) return "tracing";
    if (s == g->waitingDrawLineState.get()) return "waiting";
    if (s == g->selectColorState.get()) return "colour choice";
    if (s == g->drawingFillState.get()) return "filling";
    if (s == g->finishedState.get()) return "completion";
    return "menu";
}
