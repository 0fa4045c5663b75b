#include "platform/engine/task.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/log.h"

namespace {
struct Waiting {
    double at;  // real seconds; negative means "next frame"
    std::coroutine_handle<> handle;
};
std::vector<Waiting>& Queue() {
    static std::vector<Waiting> q;
    return q;
}
// The last exceptions logged, so that one propagating through a chain of awaiting tasks is
// written once, where it was thrown.
std::array<std::exception_ptr, 16> g_logged;
size_t g_loggedNext = 0;
}  // namespace

namespace task_detail {
namespace {
struct Frame {
    uint64_t id;
    std::coroutine_handle<> handle;
};
std::unordered_map<void*, Frame>& Frames() {
    static std::unordered_map<void*, Frame> frames;
    return frames;
}
uint64_t g_nextFrameId = 1;
}  // namespace

uint64_t RegisterFrame(std::coroutine_handle<> h) {
    uint64_t id = g_nextFrameId++;
    Frames()[h.address()] = {id, h};
    return id;
}
void UnregisterFrame(void* address) { Frames().erase(address); }
uint64_t FrameId(void* address) {
    auto it = Frames().find(address);
    return it == Frames().end() ? 0 : it->second.id;
}
bool IsLive(void* address, uint64_t id) {
    auto it = Frames().find(address);
    return it != Frames().end() && it->second.id == id;
}

void DestroyAllFrames() {
    // Destroying a frame unregisters it; take them out one by one.
    while (!Frames().empty()) {
        auto it = Frames().begin();
        std::coroutine_handle<> h = it->second.handle;
        Frames().erase(it);
        h.destroy();
    }
}

void LogUnhandled(std::exception_ptr error) {
    for (auto& e : g_logged)
        if (e && e == error) return;
    g_logged[g_loggedNext++ % g_logged.size()] = error;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& ex) {
        Debug::LogException(std::string("Task failed: ") + ex.what());
    } catch (...) {
        Debug::LogException("Task failed with a non-standard exception");
    }
}
}  // namespace task_detail

void TaskScheduler::ResumeAt(double realSeconds, std::coroutine_handle<> h) { Queue().push_back({realSeconds, h}); }
void TaskScheduler::ResumeNextFrame(std::coroutine_handle<> h) { Queue().push_back({-1.0, h}); }
size_t TaskScheduler::PendingCount() { return Queue().size(); }
void TaskScheduler::Clear() {
    Queue().clear();
    task_detail::DestroyAllFrames();
}

void TaskScheduler::Pump() {
    auto& q = Queue();
    if (q.empty()) return;
    double now = Time::realtimeSinceStartup();
    // Take the due entries out first: resuming may schedule new waits, which belong to later pumps.
    std::vector<std::coroutine_handle<>> due;
    auto keep = std::stable_partition(q.begin(), q.end(), [&](const Waiting& w) { return !(w.at <= now); });
    for (auto it = keep; it != q.end(); ++it) due.push_back(it->handle);
    q.erase(keep, q.end());
    for (auto h : due) h.resume();
}

void DelayAwaiter::await_suspend(std::coroutine_handle<> h) const {
    if (seconds <= 0) {
        TaskScheduler::ResumeNextFrame(h);
    } else {
        TaskScheduler::ResumeAt(Time::realtimeSinceStartup() + seconds, h);
    }
}
