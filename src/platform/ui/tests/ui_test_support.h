#pragma once
// A fresh engine with a 1080 x 1920 screen, the pointer at rest and no UI state left from other
// tests; helpers to press, move and release the pointer over frames.
#include <gtest/gtest.h>

#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/engine/test_support.h"
#include "platform/render/render_system.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_system.h"

class UITest : public ::testing::Test {
protected:
    UITest() {
        Screen::SetSize(1080, 1920);
        Input::Reset();
        EventSystem::current().Reset();
    }
    ~UITest() override {
        Tweens::KillAll();
        Input::Reset();
        EventSystem::current().Reset();
        RenderSystem::Instance().Shutdown();
        Screen::SetSize(1080, 1920);
    }

    void Frame() { scope.Frame(); }
    void Press(Vector2 p) {
        Input::FeedMouseButton(0, true, p);
        Frame();
    }
    void MoveTo(Vector2 p) {
        Input::FeedMouseMove(p);
        Frame();
    }
    void Release(Vector2 p) {
        Input::FeedMouseButton(0, false, p);
        Frame();
    }
    void Tap(Vector2 p) {
        Press(p);
        Release(p);
    }

    EngineTestScope scope;
};
