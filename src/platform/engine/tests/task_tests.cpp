/*
 * Steps coroutine tasks and the main-thread queue one engine frame at a time and checks how far
 * they got. The coroutines report through raw pointers or captured references, so the variables
 * behind them must live until the last resumption. EngineTestScope provides the frames, and its
 * end also clears the tasks that are still suspended.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/task.h"
#include "platform/engine/test_support.h"

namespace {
// The body runs at once up to its first suspension, so stage is already 1 when the caller gets the
// task back.
Task<int> WaitThenAnswer(int ms, int answer, int* stage) {
    *stage = 1;
    co_await Delay(ms);
    *stage = 2;
    co_return answer;
}

Task<void> Chain(int* stage, int* result) {
    *result = co_await WaitThenAnswer(100, 42, stage);
    // Puts a frame between the result and stage 3, which lets the test see the two apart.
    co_await NextFrame();
    *stage = 3;
}

Task<void> Failing(int* reached) {
    co_await NextFrame();
    *reached = 1;
    throw std::runtime_error("step failed");
}

Task<void> AwaitsFailing(int* reached, bool* caught) {
    try {
        co_await Failing(reached);
    } catch (const std::runtime_error&) {
        *caught = true;
    }
}

Task<void> PropagatesFailing(int* reached) { co_await Failing(reached); }
}  // namespace

TEST(Task, DelayUsesRealTimeAndAwaitingYieldsTheResult) {
    EngineTestScope scope;
    int stage = 0, result = 0;
    {
        auto t = Chain(&stage, &result);  // dropped at once: the task runs on regardless
    }
    EXPECT_EQ(stage, 1);
    scope.Frame(0.05);
    EXPECT_EQ(stage, 1);
    // 50 ms and 60 ms add up to 110 ms, past the delay of 100 ms. The inner task ends and hands 42
    // to Chain within this same frame.
    scope.Frame(0.06);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(result, 42);
    scope.Frame();
    EXPECT_EQ(stage, 3);
}

TEST(Task, ExceptionEndsTheTaskAndIsLoggedOnce) {
    EngineTestScope scope;
    LogCapture cap;
    int reached = 0;
    bool caught = false;
    auto caughtTask = AwaitsFailing(&reached, &caught);
    scope.Frame();
    EXPECT_EQ(reached, 1);
    EXPECT_TRUE(caught);
    EXPECT_TRUE(caughtTask.IsCompleted());
    // The exception was rethrown at the co_await and caught there, so the outer task ended
    // normally.
    EXPECT_FALSE(caughtTask.IsFaulted());

    // Drops what the first half logged, so the count below covers the second task alone.
    cap.Clear();
    auto propagated = PropagatesFailing(&reached);
    scope.Frame();
    EXPECT_TRUE(propagated.IsFaulted());
    // The exception passes through two tasks, Failing and its awaiter, yet leaves a single log
    // entry.
    EXPECT_EQ(cap.Count("step failed"), 1);
}

TEST(Task, CompletionSourceResumesTheAwaiter) {
    EngineTestScope scope;
    TaskCompletionSource<std::string> tcs;
    std::string got;
    // The closure must outlive the coroutine: its captures live in the closure object.
    auto body = [&]() -> Task<void> { got = co_await tcs.GetTask(); };
    auto waiter = body();
    EXPECT_TRUE(got.empty());
    // Resumes the waiting coroutine inside the call; no frame is needed before got is filled.
    tcs.SetResult(std::string("done"));
    EXPECT_EQ(got, "done");
    tcs.SetResult(std::string("again"));  // ignored
    EXPECT_EQ(got, "done");
}

TEST(MainThread, WorkPostedFromAnotherThreadRunsInTheNextFrame) {
    EngineTestScope scope;
    // The posted work compares against this mark, so it has to be set before the frame runs.
    MainThread::MarkCurrentAsMain();
    bool ranOnMain = false;
    std::thread worker([&] { MainThread::Post([&] { ranOnMain = MainThread::IsMainThread(); }); });
    // Joining makes sure the work is queued before the frame and that the worker no longer touches
    // the locals.
    worker.join();
    EXPECT_FALSE(ranOnMain);
    scope.Frame();
    EXPECT_TRUE(ranOnMain);
}

TEST(MainThread, PostedWorkThatThrowsIsLoggedOnceAndTheRestRuns) {
    EngineTestScope scope;
    LogCapture cap;
    int after = 0, updates = 0;
    auto* g = GameObject::Create("Counter");
    struct Counter final : Component {
        int* n = nullptr;
        void Update() override { ++*n; }
    };
    // Update dereferences n, so it must be set before the first frame.
    g->AddComponent<Counter>()->n = &updates;
    MainThread::Post([] { throw std::runtime_error("reward callback broke"); });
    MainThread::Post([&] { ++after; });
    scope.Frame();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(updates, 1);  // the frame went on
    EXPECT_EQ(cap.Count("reward callback broke"), 1);
    scope.Frame();
    // The failed entry left the queue after its one run, so a second frame does not log it again.
    EXPECT_EQ(cap.Count("reward callback broke"), 1);
}

TEST(Task, ShutdownEndsSuspendedTasksAndLateCompletionsAreIgnored) {
    // Declared outside the scope so that it can be completed after the engine has been reset.
    TaskCompletionSource<int> never;
    bool resumed = false;
    {
        EngineTestScope scope;
        auto body = [&]() -> Task<void> {
            co_await never.GetTask();
            resumed = true;
        };
        auto waiting = body();
        // The temporary closure dies at the end of this statement, which is fine because the
        // lambda captures nothing.
        auto delayed = []() -> Task<void> { co_await Delay(10000); }();
        // Just the delay is counted; a task that waits on a completion source is not pending in
        // the scheduler.
        EXPECT_EQ(TaskScheduler::PendingCount(), 1u);
    }  // the scope resets the engine: both frames are destroyed, nothing leaks
    EXPECT_EQ(TaskScheduler::PendingCount(), 0u);
    never.SetResult(1);  // its awaiter is gone
    EXPECT_FALSE(resumed);
}
