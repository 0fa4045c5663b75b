#pragma once
// The frame loop. `RunFrame()` runs one frame and is driven alike by the window loop, the
// headless loop and tests:
//   1. time: the clock's real delta, clamped to Time::maximumDeltaTime (one hitch cannot cause a
//      spiral of fixed steps), scaled by Time::timeScale into game time;
//   2. Input hooks (window events, pointer state), then work posted to the main thread;
//   3. Start of components that have not started;
//   4. fixed steps of 0.02 s of game time from an accumulator (FixedUpdate);
//   5. Update, then the PostUpdate hooks (coroutine resumptions, tweens, web completions);
//   6. LateUpdate, LateWork hooks, deferred destruction and scene switches;
//   7. Render hooks.
// Live components are kept in a flat list in the order they became live, so a frame costs one
// virtual call per live component and nothing per idle object.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/component.h"

enum class EnginePhase { Input, PostUpdate, LateWork, Render };

class Engine final {
public:
    static Engine& Instance();

    /// Runs one frame with the time the clock moved since the previous frame.
    void RunFrame();

    /// Adds work run in `phase` of every frame, in the order added. Returns a handle.
    int AddHook(EnginePhase phase, std::function<void()> hook);
    void RemoveHook(int handle);

    /// Calls OnApplicationFocus on every live component (and the focus hooks).
    void SetApplicationFocus(bool hasFocus);
    bool applicationFocused() const { return focused_; }
    void SetApplicationPause(bool paused);

    int targetFrameRate = 60;
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    /// Destroys every scene and object, forgets pending starts and the pointer state, and
    /// restarts the frame clock (tests and shutdown). Hooks stay registered.
    void Reset();

    /// Measures the next frame's time from now (after installing a clock).
    void RestartClock();

    size_t liveComponentCount() const;
    /// Fixed steps run during the last frame.
    int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

    // Called by GameObject/Component when a component's live state changes.
    void ComponentBecameLive(Component* c);
    void ComponentLeftLive(Component* c);
    void ScheduleDestroy(GameObject* g);
    void ScheduleDestroy(Component* c);
    /// Runs the deferred destructions now (end of frame).
    void FlushDestroyed();

private:
    Engine() = default;
    void RunHooks(EnginePhase phase);
    void RunStarts();
    template <class F>
    void ForEachLive(F&& f);
    void Compact();
    void LeavePendingStart(Component* c);

    struct Hook {
        int handle;
        EnginePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    int nextHook_ = 1;
    std::vector<Component*> live_;
    size_t holes_ = 0;
    int iterating_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    double lastRealTime_ = -1;
    double accumulator_ = 0;
    int fixedStepsLastFrame_ = 0;
    bool focused_ = true;
    bool quitRequested_ = false;
};
