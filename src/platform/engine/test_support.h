#pragma once
// Test helpers: a fresh engine on a manual clock, and frame stepping.
//
//   EngineTestScope scope;            // empty scene "Test", manual clock at 0
//   scope.Frames(3);                   // three frames of 1/60 s
//   scope.AdvanceSeconds(2.0);         // frames of 1/60 s until 2 s have passed
#include "platform/core/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

class EngineTestScope final {
public:
    explicit EngineTestScope(const char* sceneName = "Test") {
        Engine::Instance().Reset();
        Time::SetClock(&clock);
        Engine::Instance().RestartClock();
        SceneManager::CreateEmptyScene(sceneName);
    }
    ~EngineTestScope() {
        Engine::Instance().Reset();
        Time::SetClock(nullptr);
    }
    EngineTestScope(const EngineTestScope&) = delete;
    EngineTestScope& operator=(const EngineTestScope&) = delete;

    /// Runs one frame after moving the clock by `dt` seconds.
    void Frame(double dt = 1.0 / 60.0) {
        clock.Advance(dt);
        Engine::Instance().RunFrame();
    }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    /// Runs frames of `dt` until `seconds` of real time have passed.
    void AdvanceSeconds(double seconds, double dt = 1.0 / 60.0) {
        double end = clock.RealSeconds() + seconds - 1e-9;
        while (clock.RealSeconds() < end) Frame(dt);
    }

    ManualClock clock;
};
