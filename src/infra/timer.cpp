#include "infra/timer.h"

#include <algorithm>
#include <exception>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"

Timer::State& Timer::S() {
    static State state;
    return state;
}

// ---- TimerTask ------------------------------------------------------------------------

std::unique_ptr<Timer::TimerTask> Timer::TimerTask::Clone() const {
    auto copy = std::make_unique<TimerTask>();
    copy->tag = tag;
    copy->life = life;
    copy->expirationTime = expirationTime;
    copy->count = count;
    copy->func = func;
    return copy;
}

void Timer::TimerTask::Destory() {
    if (!pooled_ || inPool_) return;
    // A task in the pool must not stay scheduled as well.
    std::erase(S().m_activeTaskCls, this);
    PutInPool(this);
}

void Timer::TimerTask::Reset() { expirationTime = Time::time() + life; }

// ---- pool -----------------------------------------------------------------------------

Timer::TimerTask* Timer::TakeTask() {
    auto& s = S();
    if (!s.m_freeTaskCls.empty()) {
        TimerTask* t = s.m_freeTaskCls.front();
        s.m_freeTaskCls.pop_front();
        t->inPool_ = false;
        return t;
    }
    s.owned.push_back(std::make_unique<TimerTask>());
    s.owned.back()->pooled_ = true;
    return s.owned.back().get();
}

void Timer::PutInPool(TimerTask* task) {
    if (task->inPool_) return;
    task->inPool_ = true;
    // Let go of what the callback holds (captured objects) while the task waits for reuse.
    task->func = nullptr;
    S().m_freeTaskCls.push_back(task);
}

void Timer::RemoveFromLateChannel(const Action& func) {
    auto& late = S().lateChannel;
    auto it = std::find(late.begin(), late.end(), func);
    if (it != late.end()) late.erase(it);
}

void Timer::Retire(size_t index) {
    auto& s = S();
    TimerTask* task = s.m_activeTaskCls[index];
    RemoveFromLateChannel(task->func);
    s.m_activeTaskCls.erase(s.m_activeTaskCls.begin() + std::ptrdiff_t(index));
    PutInPool(task);
}

// ---- scheduling -----------------------------------------------------------------------

void Timer::EnsureNode() {
    auto& s = S();
    if (s.m_inited) return;
    s.m_inited = true;
    GameObject* node = GameObject::Create("TimerNode");
    s.node = node->AddComponent<Timer>();
    GameObject::DontDestroyOnLoad(node);
}

void Timer::Invoke(const Action& func) {
    try {
        func();
    } catch (const std::exception& e) {
        Debug::LogException(std::string("Timer callback: ") + e.what());
    } catch (...) {
        Debug::LogException("Timer callback: unknown exception");
    }
}

int Timer::SetInterval(float interval, Action func, bool immediate, int times) {
    auto& s = S();
    TimerTask* task = TakeTask();
    task->life = interval;
    task->count = times;
    task->func = std::move(func);
    task->tag = ++s.m_tagCount;
    task->expirationTime = Time::time() + interval;
    const int tag = task->tag;

    EnsureNode();

    if (immediate) {
        --task->count;
        Invoke(Action(task->func));
        if (task->count == 0) {
            // Its only firing was this one: it never becomes active.
            PutInPool(task);
            return tag;
        }
    }
    s.m_activeTaskCls.push_back(task);
    return tag;
}

void Timer::CallerLate(Action func) {
    auto& late = S().lateChannel;
    if (std::find(late.begin(), late.end(), func) != late.end()) return;
    late.push_back(func);
    SetTimeout(0, std::move(func));
}

// ---- queries and clearing -------------------------------------------------------------

std::unique_ptr<Timer::TimerTask> Timer::GetTimer(int tag) {
    for (TimerTask* t : S().m_activeTaskCls)
        if (t->tag == tag) return t->Clone();
    return nullptr;
}

std::unique_ptr<Timer::TimerTask> Timer::GetTimer(const Action& func) {
    for (TimerTask* t : S().m_activeTaskCls)
        if (t->func == func) return t->Clone();
    return nullptr;
}

void Timer::ClearTimer(int tag) {
    auto& active = S().m_activeTaskCls;
    for (size_t i = 0; i < active.size(); ++i)
        if (active[i]->tag == tag) {
            Retire(i);
            return;
        }
}

void Timer::ClearTimer(const Action& func) {
    // The callback may be held only by the tasks being retired: keep a copy to compare with.
    const Action key = func;
    auto& active = S().m_activeTaskCls;
    for (size_t i = active.size(); i-- > 0;)
        if (active[i]->func == key) Retire(i);
}

void Timer::ClearTimersOfClass(std::string_view className) {
    auto belongs = [&](const Action& f) {
        if (!f.HasTargetClass()) return false;
        std::string name = f.TargetClassName();
        return name == className ||
               (name.size() > className.size() + 2 && name.compare(0, className.size(), className) == 0 &&
                name.compare(className.size(), 2, "::") == 0);
    };
    auto& active = S().m_activeTaskCls;
    for (size_t i = active.size(); i-- > 0;)
        if (belongs(active[i]->func)) Retire(i);
}

void Timer::ClearTimers() {
    auto& s = S();
    s.lateChannel.clear();
    while (!s.m_activeTaskCls.empty()) Retire(s.m_activeTaskCls.size() - 1);
}

int Timer::ActiveTaskCount() { return int(S().m_activeTaskCls.size()); }
int Timer::FreeTaskCount() { return int(S().m_freeTaskCls.size()); }

void Timer::ResetState() {
    auto& s = S();
    // Move the tasks out first: destroying a callback may run destructors that schedule.
    State old = std::move(s);
    s = State{};
}

// ---- the elapse pass ------------------------------------------------------------------

// Only the scheduler's own node runs the pass: a stray Timer component must not add a second one.
void Timer::Update() {
    if (S().node == this) Elapse();
}

void Timer::OnDestroy() {
    if (S().node == this) ResetState();
}

void Timer::Elapse() {
    auto& s = S();
    if (s.m_activeTaskCls.empty()) return;
    const float now = Time::time();
    // The length is read again at every step: tasks scheduled by callbacks in this pass are
    // visited in this pass (a zero-delay timeout set by a callback fires at once).
    for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(s.m_activeTaskCls.size()); ++i) {
        TimerTask* task = s.m_activeTaskCls[size_t(i)];
        if (now < task->expirationTime) continue;
        Action call = task->func;
        if (task->count == 1) {
            s.m_activeTaskCls.erase(s.m_activeTaskCls.begin() + i);
            --i;
            PutInPool(task);
            RemoveFromLateChannel(call);
        }
        task->expirationTime = now + task->life;
        --task->count;
        Invoke(call);
    }
}
