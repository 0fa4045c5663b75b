#include "platform/engine/main_thread.h"

#include "platform/core/log.h"

#include <exception>
#include <mutex>
#include <string>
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
    // Work that throws is logged and the rest of the batch (and the frame) goes on, as for
    // component callbacks and tasks.
    for (auto& w : batch) {
        if (!w) continue;
        try {
            w();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("Posted work failed: ") + e.what());
        } catch (...) {
            Debug::LogException("Posted work failed with a non-standard exception");
        }
    }
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == g_mainId; }
void MainThread::MarkCurrentAsMain() { g_mainId = std::this_thread::get_id(); }
