#include "platform/engine/engine.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/scene.h"
#include "platform/engine/task.h"

namespace {
// A component callback that throws is logged and the frame goes on, as a player would want.
template <class F>
void Guarded(Component* c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(c->TypeName() + " (" + c->name() + "): " + e.what());
    } catch (...) {
        Debug::LogException(c->TypeName() + " (" + c->name() + "): unknown exception");
    }
}
}  // namespace

Engine& Engine::Instance() {
    static Engine engine;
    return engine;
}

int Engine::AddHook(EnginePhase phase, std::function<void()> hook) {
    int h = nextHook_++;
    hooks_.push_back({h, phase, std::move(hook)});
    return h;
}

void Engine::RemoveHook(int handle) {
    std::erase_if(hooks_, [&](const Hook& h) { return h.handle == handle; });
}

void Engine::RunHooks(EnginePhase phase) {
    // Hooks may add hooks: walk by index over the list as it was.
    size_t n = hooks_.size();
    for (size_t i = 0; i < n && i < hooks_.size(); ++i)
        if (hooks_[i].phase == phase) {
            auto fn = hooks_[i].fn;
            try {
                fn();
            } catch (const std::exception& e) {
                Debug::LogException(std::string("Engine hook: ") + e.what());
            }
        }
}

void Engine::ComponentBecameLive(Component* c) {
    c->liveIndex_ = int(live_.size());
    live_.push_back(c);
    if (!c->started_ && c->pendingIndex_ < 0) {
        c->pendingIndex_ = int(pendingStart_.size());
        pendingStart_.push_back(c);
    }
}

// Every list an object or component sits in is left in constant time: a slot is emptied by
// its index, never searched for, so tearing down a million objects costs a million steps.
void Engine::LeavePendingStart(Component* c) {
    if (c->pendingIndex_ >= 0 && size_t(c->pendingIndex_) < pendingStart_.size() &&
        pendingStart_[size_t(c->pendingIndex_)] == c)
        pendingStart_[size_t(c->pendingIndex_)] = nullptr;
    c->pendingIndex_ = -1;
}

void Engine::ComponentLeftLive(Component* c) {
    if (c->liveIndex_ >= 0 && size_t(c->liveIndex_) < live_.size() && live_[size_t(c->liveIndex_)] == c) {
        live_[size_t(c->liveIndex_)] = nullptr;
        ++holes_;
    }
    c->liveIndex_ = -1;
    c->live_ = false;
    LeavePendingStart(c);
    if (!iterating_ && holes_ > 64 && holes_ * 4 > live_.size()) Compact();
}

void Engine::Compact() {
    size_t w = 0;
    for (size_t r = 0; r < live_.size(); ++r)
        if (Component* c = live_[r]) {
            c->liveIndex_ = int(w);
            live_[w++] = c;
        }
    live_.resize(w);
    holes_ = 0;
}

void Engine::RestartClock() { lastRealTime_ = Time::realtimeSinceStartup(); }

size_t Engine::liveComponentCount() const { return live_.size() - holes_; }

template <class F>
void Engine::ForEachLive(F&& f) {
    ++iterating_;
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (c && c->started_) Guarded(c, [&] { f(c); });
    }
    --iterating_;
    if (!iterating_ && holes_) Compact();
}

void Engine::RunStarts() {
    // Starting may make more components live; they start in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        c->pendingIndex_ = -1;
        if (c->started_ || !c->live_) continue;
        c->started_ = true;
        Guarded(c, [&] { c->Start(); });
    }
    pendingStart_.clear();
}

void Engine::RunFrame() {
    double now = Time::realtimeSinceStartup();
    if (lastRealTime_ < 0) lastRealTime_ = now;
    float unscaled = float(std::clamp(now - lastRealTime_, 0.0, double(Time::maximumDeltaTime())));
    lastRealTime_ = now;
    float scaled = unscaled * Time::timeScale();
    Time::Engine::BeginFrame(unscaled, scaled);

    RunHooks(EnginePhase::Input);
    MainThread::RunPending();
    RunStarts();

    // Fixed steps from the accumulator; the frame clamp above bounds how many one frame runs.
    const double step = Time::fixedDeltaTime();
    accumulator_ += scaled;
    fixedStepsLastFrame_ = 0;
    while (accumulator_ + 1e-7 >= step) {
        accumulator_ -= step;
        Time::Engine::BeginFixedStep();
        ForEachLive([](Component* c) { c->FixedUpdate(); });
        Time::Engine::EndFixedStep();
        ++fixedStepsLastFrame_;
        RunStarts();
    }
    if (accumulator_ < 0) accumulator_ = 0;

    ForEachLive([](Component* c) { c->Update(); });
    TaskScheduler::Pump();
    RunHooks(EnginePhase::PostUpdate);
    ForEachLive([](Component* c) { c->LateUpdate(); });
    RunHooks(EnginePhase::LateWork);
    FlushDestroyed();
    SceneManager::ProcessPending();
    FlushDestroyed();
    RunHooks(EnginePhase::Render);
}

void Engine::SetApplicationFocus(bool hasFocus) {
    focused_ = hasFocus;
    ForEachLive([&](Component* c) { c->OnApplicationFocus(hasFocus); });
}

void Engine::SetApplicationPause(bool paused) {
    ForEachLive([&](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::ScheduleDestroy(GameObject* g) { destroyObjects_.push_back(g); }
void Engine::ScheduleDestroy(Component* c) { destroyComponents_.push_back(c); }

void Engine::FlushDestroyed() {
    // Destruction callbacks may destroy more; loop until quiet.
    for (int round = 0; round < 100 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++round) {
        auto components = std::exchange(destroyComponents_, {});
        for (Component* c : components) {
            GameObject* g = c->gameObject_;
            if (g->destroying_) continue;  // goes with its object below
            if (c->live_) {
                ComponentLeftLive(c);
                Guarded(c, [&] { c->OnDisable(); });
            }
            if (c->awoken_) Guarded(c, [&] { c->OnDestroy(); });
            LeavePendingStart(c);
            auto& list = g->components_;
            std::erase_if(list, [&](auto& p) { return p.get() == c; });
        }

        auto objects = std::exchange(destroyObjects_, {});
        // Only the top of each destroyed subtree is removed; its descendants go with it.
        std::vector<GameObject*> tops;
        for (GameObject* g : objects) {
            Transform* p = g->transform_->parent();
            if (!p || !p->gameObject()->destroying_) tops.push_back(g);
        }
        for (GameObject* top : tops) {
            std::vector<GameObject*> subtree;
            top->ForEachInHierarchy([&](GameObject* g) { subtree.push_back(g); });
            for (GameObject* g : subtree)
                for (size_t i = 1; i < g->components_.size(); ++i) {
                    Component* c = g->components_[i].get();
                    if (c->live_) {
                        ComponentLeftLive(c);
                        Guarded(c, [&] { c->OnDisable(); });
                    }
                }
            for (GameObject* g : subtree)
                for (size_t i = 1; i < g->components_.size(); ++i) {
                    Component* c = g->components_[i].get();
                    if (c->awoken_) Guarded(c, [&] { c->OnDestroy(); });
                    LeavePendingStart(c);
                }
        }
        // Each list that holds destroyed tops (a parent's children, a scene's roots) is swept
        // once, whatever the number of tops in it.
        std::vector<std::vector<std::unique_ptr<GameObject>>*> lists;
        for (GameObject* top : tops) lists.push_back(&top->transform_->Slots());
        std::sort(lists.begin(), lists.end());
        lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
        const std::unordered_set<GameObject*> doomedTops(tops.begin(), tops.end());
        for (auto* slots : lists) {
            // Moved out first and freed after the sweep: their destructors may touch the list.
            std::vector<std::unique_ptr<GameObject>> doomed;
            std::erase_if(*slots, [&](std::unique_ptr<GameObject>& p) {
                if (!doomedTops.count(p.get())) return false;
                doomed.push_back(std::move(p));
                return true;
            });
        }
    }
    if (!iterating_ && holes_) Compact();
}

void Engine::Reset() {
    SceneManager::UnloadAll();
    FlushDestroyed();
    live_.clear();
    holes_ = 0;
    for (Component* c : pendingStart_)
        if (c) c->pendingIndex_ = -1;
    pendingStart_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    TaskScheduler::Clear();
    lastRealTime_ = -1;
    accumulator_ = 0;
    fixedStepsLastFrame_ = 0;
    focused_ = true;
    quitRequested_ = false;
    Time::Reset();
    Input::Reset();  // a press held when the world was torn down must not leak into the next
}
