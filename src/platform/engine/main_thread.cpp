#include "platform/engine/main_thread.h"

#include <mutex>
#include <thread>
#include <vector>

namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
std::thread::id g_mainId = std::this_thread::get_id();
}  // namespace

void MainThread::Post(std::function<void()> work) {
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(work));
}

void MainThread::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(g_mutex);
        batch.swap(g_queue);
    }
    for (auto& w : batch)
        if (w) w();
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == g_mainId; }
void MainThread::MarkCurrentAsMain() { g_mainId = std::this_thread::get_id(); }
