#pragma once
// The process-wide scheduler of callbacks on game time (`Time::time()`, seconds, scaled, the
// same all frame long): one-shot timeouts, repeating intervals, and `CallerLate`, which merges
// repeated requests for one callback into a single call at the next pass.
//
// Every task is examined once per frame by the elapse pass, which runs in the Update of the
// `Timer` component on a persistent object "TimerNode" made by the first scheduling. A task
// fires at most once per frame, at the first frame whose game time has reached its expiry, and
// its next expiry is measured from that frame. Task objects are recycled through a free pool.
//
// Callbacks are `Action`s (infra/delegate.h); "the same callback" means an equal Action: the
// same method on the same object, the same lambda of the same owner, and so on.
//
// A callback that throws is logged as an exception and the pass goes on with the next task.
// Main thread only. Scheduling and clearing from inside a callback are allowed.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "infra/delegate.h"
#include "platform/engine/component.h"

class Timer final : public Component {
public:
    class TimerTask final {
    public:
        int tag = 0;
        float life = 0;            // the interval, seconds of game time
        float expirationTime = 0;  // game time of the next firing, seconds
        int64_t count = 0;         // firings left; retired at the firing that finds 1, so 0 or less repeats for ever
        Action func;

        /// A detached copy of the five fields; copies never go back to the pool.
        std::unique_ptr<TimerTask> Clone() const;
        /// Puts a pooled task into the free pool (nothing for a copy).
        void Destory();
        /// Next firing one interval from now.
        void Reset();

    private:
        friend class Timer;
        bool pooled_ = false;  // made by the scheduler (copies are not)
        bool inPool_ = false;
    };

    /// Calls `func` every `interval` seconds, `times` times in all (0 or less: forever). With
    /// `immediate` the first call happens at once, inside this call. Returns the task's tag.
    static int SetInterval(float interval, Action func, bool immediate, int times);
    static int SetTimeout(float delay, Action func) { return SetInterval(delay, std::move(func), false, 1); }
    /// Runs `func` once at the next elapse pass, however often it is asked for before then.
    static void CallerLate(Action func);

    /// A copy of the first active task with this tag, or null.
    static std::unique_ptr<TimerTask> GetTimer(int tag);
    /// A copy of the first active task with this callback, or null.
    static std::unique_ptr<TimerTask> GetTimer(const Action& func);

    /// Retires the first active task with this tag.
    static void ClearTimer(int tag);
    /// Retires every active task with this callback (and forgets a pending CallerLate of it).
    static void ClearTimer(const Action& func);
    /// Retires every active task whose callback belongs to an object of `target`'s class or of
    /// a class nested in it; see ClearTimersOfClass.
    template <class T>
        requires std::is_class_v<T>
    static void ClearTimer(const T* target) {
        if (target) ClearTimersOfClass(DemangledTypeName(delegate_detail::DynamicType(target)));
    }
    /// The class rule of ClearTimer(target), by class name: a task matches when its callback's
    /// target class is `className` or nested in it ("Outer::Inner" and lambdas written in
    /// Outer's member functions belong to "Outer"). Callbacks without a class (free functions)
    /// never match. Every object of the class loses its timers, not only one.
    static void ClearTimersOfClass(std::string_view className);
    /// Forgets every CallerLate request and retires every active task.
    static void ClearTimers();

    static int ActiveTaskCount();
    static int FreeTaskCount();

    /// Forgets all tasks and starts tags again at 1001. Runs by itself when the TimerNode is
    /// destroyed (engine shutdown and test fixtures), so no task outlives the objects it calls.
    static void ResetState();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    static TimerTask* TakeTask();
    static void PutInPool(TimerTask* task);
    static void Retire(size_t index);
    static void RemoveFromLateChannel(const Action& func);
    static void EnsureNode();
    static void Elapse();
    static void Invoke(const Action& func);

    struct State {
        std::vector<std::unique_ptr<TimerTask>> owned;  // every pooled task ever made
        std::vector<TimerTask*> m_activeTaskCls;        // in scheduling order
        std::deque<TimerTask*> m_freeTaskCls;
        std::vector<Action> lateChannel;
        int m_tagCount = 1000;
        bool m_inited = false;
        Timer* node = nullptr;  // the component on "TimerNode"
    };
    static State& S();
};
