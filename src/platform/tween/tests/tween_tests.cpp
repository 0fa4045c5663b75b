/*
 * Checks tweens by running engine frames of a fixed length and comparing scene values, callback
 * counts and the number of live tweens at chosen frames. Tweens are made between frames or inside
 * callbacks, and nothing moves until the fixture's Frames runs the engine, whose update hook
 * advances them. Expected values follow from the frames run since a tween was made, at 64 frames a
 * second, so changing one Frames call shifts the expectations after it. The tween manager is
 * shared by the whole process, so the fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/test_support.h"
#include "platform/tween/tween.h"

namespace {

// Frames of 1/64 s keep every sum of frame times exact in binary floating point, so "ends in
// the frame that reaches the duration" can be checked to the frame.
constexpr double kFrame = 1.0 / 64.0;

// TearDown runs while `scope` still exists, so leftover tweens are killed before the engine scope
// ends. The time scale is global too: a test that slows time and stops early would otherwise slow
// the next one.
struct TweenTest : ::testing::Test {
    EngineTestScope scope;
    void TearDown() override {
        Tweens::KillAll();
        Time::SetTimeScale(1);
    }
    void Frames(int n) { scope.Frames(n, kFrame); }
};

// Something tweenable by the generic helpers, as a camera or a renderer would be.
struct FakeCamera final : Component {
    float orthographicSize = 5;
};
struct FakeRenderer final : Component {
    // Visible red with zero alpha, so a fade that touched more than the alpha would show up as a
    // changed red.
    Color color{1, 0, 0, 0};
};
struct FakeGroup final : Component {
    float alpha = 1;
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by value, which relies on the enumerators being consecutive with Linear first
    // and InOutBounce last. A curve added after InOutBounce would not be covered.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
        // Exact comparison on purpose: a finished loop applies progress 1, or 0 after a backward
        // yoyo loop, and the target must then hold the exact end or start value.
        EXPECT_EQ(EaseEvaluate(Ease(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(EaseEvaluate(Ease(e), 1.0f), 1.0f) << e;
        EXPECT_EQ(EaseEvaluate(Ease(e), 2.0f), 1.0f) << e;
    }
    // OutQuad is 1 - (1 - t)^2, so 0.5 gives 1 - 0.25 = 0.75; InQuad is t^2 and gives 0.25.
    EXPECT_FLOAT_EQ(EaseEvaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(EaseEvaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_GT(EaseEvaluate(Ease::OutBack, 0.8f), 1.0f);  // overshoots
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenTest, MoveEndsExactlyInTheFrameThatReachesItsDurationAndCompletesOnce) {
    Transform* t = GameObject::Create("Mover")->transform();
    int completed = 0;
    Tween tw = Tweens::DOLocalMove(t, {8, -4, 1}, 0.5f).OnComplete([&] { ++completed; });

    // Creating a tween writes nothing to the target; the first change comes with the engine's
    // update.
    EXPECT_EQ(t->localPosition(), Vector3(0, 0, 0));
    Frames(16);  // 0.25 s: half way in time, 3/4 of the way with the default OutQuad
    EXPECT_FLOAT_EQ(t->localPosition().x, 6.0f);
    EXPECT_FLOAT_EQ(t->localPosition().y, -3.0f);
    Frames(15);  // 31/64 s
    EXPECT_TRUE(tw.IsActive());
    EXPECT_EQ(completed, 0);
    Frames(1);  // 0.5 s exactly
    EXPECT_EQ(t->localPosition(), Vector3(8, -4, 1));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tw.IsActive());
    // Frames past the end show that a finished tween neither runs again nor repeats its callback.
    Frames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, WorldMoveSingleAxesScaleAndEaseChoice) {
    GameObject* parent = GameObject::Create("Parent");
    // The offset parent separates world from local space: the child starts at world x 10, and
    // reaching world x 0 needs local x -10.
    parent->transform()->SetLocalPosition({10, 0, 0});
    Transform* child = GameObject::Create("Child", parent->transform())->transform();

    Transform* other = GameObject::Create("Other")->transform();
    Tweens::DOMove(child, {0, 5, 0}, 0.25f).SetEase(Ease::Linear);
    // These two write the same vector. Each changes only its own axis and rereads the rest every
    // frame, so neither undoes the other.
    Tweens::DOScaleX(other, 2.0f, 0.25f);
    Tweens::DOScaleY(other, 3.0f, 0.25f);  // runs beside the x scale
    Frames(8);  // half way, linear
    EXPECT_NEAR(child->position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(child->position().y, 2.5f, 1e-4f);
    Frames(8);
    EXPECT_NEAR(child->position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(child->position().y, 5.0f, 1e-4f);
    EXPECT_EQ(other->localScale(), Vector3(2, 3, 1));
    EXPECT_EQ(child->localPosition(), Vector3(-10, 5, 0));
}

TEST_F(TweenTest, DelayPostponesTheStartAndTheReadingOfTheStartValue) {
    Transform* t = GameObject::Create("Camera")->transform();
    Tweens::DOMoveX(t, 19, 0.5f).SetDelay(2).SetEase(Ease::Linear);
    // Made at the same time as the first move but due at 3.5 s. Had it read its start value at
    // creation it would begin at 0 instead of 19.
    Tweens::DOMoveX(t, 0, 1).SetDelay(3.5f).SetEase(Ease::Linear);
    Frames(64);  // 1 s: still waiting
    EXPECT_EQ(t->position().x, 0.0f);
    t->SetPosition({4, 0, 0});  // moved by someone else before the first tween starts
    // Half way from 4 to 19 is 4 + 15 * 0.5 = 11.5; a start value read at creation would give 9.5.
    Frames(64 + 16);            // 2.25 s: half of the first move, from 4
    EXPECT_FLOAT_EQ(t->position().x, 11.5f);
    Frames(16 + 64);  // 3.5 s: first ended at 19, second starts from there
    EXPECT_FLOAT_EQ(t->position().x, 19.0f);
    Frames(32);
    EXPECT_FLOAT_EQ(t->position().x, 9.5f);
    Frames(32);
    EXPECT_FLOAT_EQ(t->position().x, 0.0f);
}

TEST_F(TweenTest, LoopTypesAndTheirCallbacks) {
    struct Case {
        LoopType type;
        int loops;
        float endValue;
    };
    // From 0 to 2, linear, 0.25 s a loop.
    const Case cases[] = {
        {LoopType::Restart, 3, 2.0f},
        {LoopType::Yoyo, 2, 0.0f},
        {LoopType::Yoyo, 3, 2.0f},
        {LoopType::Incremental, 3, 6.0f},
    };
    // An even yoyo count ends back at the start value and an odd one at the end value. Incremental
    // adds the change again in each loop, so three loops of 2 end at 6.
    for (const Case& c : cases) {
        Transform* t = GameObject::Create("Looper")->transform();
        int steps = 0, completes = 0;
        Tweens::DOLocalMoveX(t, 2, 0.25f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completes; });
        Frames(16 + 8);  // one loop and a half
        // Loop index 1 at half progress: Incremental gives 2 * (0.5 + 1) = 3, while Restart and
        // Yoyo both pass through 1 and only their direction differs.
        if (c.type == LoopType::Yoyo)
            EXPECT_FLOAT_EQ(t->localPosition().x, 1.0f);  // half way back
        else if (c.type == LoopType::Incremental)
            EXPECT_FLOAT_EQ(t->localPosition().x, 3.0f);
        else
            EXPECT_FLOAT_EQ(t->localPosition().x, 1.0f);
        EXPECT_EQ(steps, 1);
        // Together with the 24 frames already run this goes past the last loop, so an extra step
        // or a second completion would be counted.
        Frames(16 * c.loops);
        EXPECT_FLOAT_EQ(t->localPosition().x, c.endValue) << int(c.type) << " x" << c.loops;
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenTest, InfiniteLoopsNeverCompleteUntilKilled) {
    int steps = 0, completes = 0, kills = 0;
    Tween tw = Tweens::Interval(0.125f)
                   .SetLoops(-1)
                   .OnStepComplete([&] { ++steps; })
                   .OnComplete([&] { ++completes; })
                   .OnKill([&] { ++kills; });
    // One second holds eight loops of 0.125 s, each reported as a step and none as a completion.
    Frames(64);
    EXPECT_EQ(steps, 8);
    EXPECT_TRUE(tw.IsActive());
    tw.Kill();
    Frames(64);
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    Transform* a = GameObject::Create("A")->transform();
    Transform* b = GameObject::Create("B")->transform();
    int aCompleted = 0;
    Tweens::DOLocalMove(a, {1, 1, 0}, 1).OnComplete([&] { ++aCompleted; });
    Tweens::DOScale(a, 3.0f, 1);
    Tweens::DOLocalMove(b, {1, 1, 0}, 1);
    Frames(8);
    Vector3 aWhere = a->localPosition();

    EXPECT_TRUE(Tweens::IsTweening(a));
    // The result counts the tweens killed: the move and the scale of `a`, but not the move of `b`.
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(Tweens::IsTweening(b));
    Frames(64);
    EXPECT_EQ(a->localPosition(), aWhere);  // stayed where it was
    EXPECT_EQ(aCompleted, 0);
    EXPECT_EQ(b->localPosition(), Vector3(1, 1, 0));

    // Killing with completion jumps to the end and reports it.
    Tweens::DOLocalMove(a, {5, 0, 0}, 1).OnComplete([&] { ++aCompleted; });
    Frames(2);
    // Only 2 of 64 frames have run, so reaching x = 5 must come from the kill applying the end
    // value.
    EXPECT_EQ(Tweens::Kill(a, true), 1);
    EXPECT_EQ(a->localPosition(), Vector3(5, 0, 0));
    EXPECT_EQ(aCompleted, 1);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
    GameObject* g = GameObject::Create("Doomed");
    auto* camera = g->AddComponent<FakeCamera>();
    int callbacks = 0;
    // OnKill is counted as well: losing the target is not a kill, so neither callback may run.
    Tweens::DOLocalMove(g->transform(), {3, 0, 0}, 1).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    Tweens::DOOrthoSize(camera, 20, 1).OnComplete([&] { ++callbacks; });
    // A tween of a component destroyed on its own, with its object left alive.
    GameObject* keeper = GameObject::Create("Keeper");
    auto* renderer = keeper->AddComponent<FakeRenderer>();
    Tweens::DOFade(renderer, 1, 1).OnComplete([&] { ++callbacks; });
    // Lets the tweens start and write to their targets first, so the destruction hits running
    // tweens rather than waiting ones.
    Frames(4);
    GameObject::Destroy(g);
    GameObject::Destroy(renderer);
    // Two seconds, twice the duration, so a tween that survived its target would have completed
    // and raised the count.
    Frames(128);  // freed objects are never touched again (the sanitizer run checks this)
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, PropertyHelpersForColoursAlphaCameraSize) {
    GameObject* g = GameObject::Create("Props");
    auto* camera = g->AddComponent<FakeCamera>();
    auto* renderer = g->AddComponent<FakeRenderer>();
    auto* group = g->AddComponent<FakeGroup>();
    Tweens::DOOrthoSize(camera, 15, 0.5f).SetEase(Ease::Linear);
    Tweens::DOFade(renderer, 1, 0.5f).SetEase(Ease::Linear);  // keeps red
    Tweens::DOFade(group, 0, 0.5f).SetEase(Ease::Linear);
    Frames(16);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 10);
    EXPECT_EQ(renderer->color, Color(1, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    // The fade still has 0.25 s to go and would keep writing alpha beside the new colour tween.
    Tweens::Kill(renderer);
    Tweens::DOColor(renderer, Color(0, 0, 1, 1), 0.25f);
    // One frame more than the 16 that the camera, group and colour tweens still need.
    Frames(17);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 15);
    EXPECT_EQ(renderer->color, Color(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(TweenTest, RotationTakesTheShortWayOrTurnsBeyond360) {
    Transform* t = GameObject::Create("Spinner")->transform();
    t->SetLocalEulerAngles({0, 0, 170});
    // The short way is 20 degrees upwards, so the end becomes 190 and the half way point 180.
    Tweens::DOLocalRotate(t, {0, 0, -170}, 0.25f).SetEase(Ease::Linear);
    Frames(8);
    EXPECT_FLOAT_EQ(t->localEulerAngles().z, 180);  // through 180, not back through 0
    Frames(8);
    EXPECT_FLOAT_EQ(t->localEulerAngles().z, 190);  // -170 modulo 360

    t->SetLocalEulerAngles({0, 0, 0});
    // FastBeyond360 keeps the end as given: two full turns, where the short way from 0 to 720
    // would be no turn at all.
    Tweens::DOLocalRotate(t, {0, 0, 720}, 0.25f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(8);
    EXPECT_FLOAT_EQ(t->localEulerAngles().z, 360);
    Frames(8);
    EXPECT_FLOAT_EQ(t->localEulerAngles().z, 720);
}

TEST_F(TweenTest, DelayedCallsChainsAndTimeScale) {
    std::vector<int> order;
    DOVirtual::DelayedCall(0.5f, [&] {
        order.push_back(1);
        // Made inside a callback during the update pass; its 0.25 s count from the next frame, so
        // it fires 16 frames later.
        DOVirtual::DelayedCall(0.25f, [&] { order.push_back(2); });
    });
    Frames(31);
    EXPECT_TRUE(order.empty());
    Frames(1);
    EXPECT_EQ(order, std::vector<int>{1});
    Frames(16);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // Game time runs at half speed; an unscaled tween does not care.
    Time::SetTimeScale(0.5f);
    bool scaledDone = false, unscaledDone = false;
    DOVirtual::DelayedCall(0.5f, [&] { scaledDone = true; });
    DOVirtual::DelayedCall(0.5f, [&] { unscaledDone = true; }, true);
    // 32 frames are 0.5 s of unscaled time but only 0.25 s of game time, so the scaled call needs
    // 32 more.
    Frames(32);
    EXPECT_TRUE(unscaledDone);
    EXPECT_FALSE(scaledDone);
    Frames(32);
    EXPECT_TRUE(scaledDone);
}

TEST_F(TweenTest, CallbackMayKillItsOwnTargetsTweensAndAddNew) {
    Transform* t = GameObject::Create("Busy")->transform();
    int seconds = 0;
    Tweens::DOLocalMoveX(t, 1, 0.25f).OnComplete([&] {
        Tweens::Kill(t);  // kills the scale tween below, and itself harmlessly
        Tweens::DOLocalMoveY(t, 2, 0.25f).OnComplete([&] { ++seconds; });
    });
    // Comes after the x move in the manager's list, so the kill from that move's callback stops it
    // before its turn in the same frame.
    Tweens::DOScale(t, 5.0f, 1);
    Frames(16 + 16);  // the chained tween counts from the frame after the first ended
    EXPECT_EQ(seconds, 1);
    EXPECT_FLOAT_EQ(t->localPosition().y, 2);
    EXPECT_LT(t->localScale().x, 5);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, PausedTweenHoldsAndResumes) {
    Transform* t = GameObject::Create("Pausing")->transform();
    Tween tw = Tweens::DOLocalMoveX(t, 4, 0.5f).SetEase(Ease::Linear);
    Frames(16);
    tw.Pause();
    // A paused tween stays active but collects no time: after a whole second it is still half way
    // and needs the remaining 16 frames.
    Frames(64);
    EXPECT_FLOAT_EQ(t->localPosition().x, 2);
    EXPECT_FALSE(tw.IsPlaying());
    tw.Play();
    Frames(16);
    EXPECT_FLOAT_EQ(t->localPosition().x, 4);
}

}  // namespace
