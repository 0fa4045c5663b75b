#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "infra/timer.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/test_support.h"

namespace {
// Frames of 0.25 s keep game time exact in binary floating point.
constexpr double kFrame = 0.25;

struct Counter {
    std::vector<float> at;  // game time of each call
    void Tick() { at.push_back(Time::time()); }
};

class TimerTest : public ::testing::Test {
protected:
    EngineTestScope scope;
    void Run(double seconds) { scope.AdvanceSeconds(seconds, kFrame); }
};

TEST_F(TimerTest, TagsStartAt1001AndCountEveryScheduling) {
    Counter c;
    EXPECT_EQ(Timer::SetInterval(1, Action::Bind(&c, &Counter::Tick), true, 1), 1001);  // never active
    EXPECT_EQ(Timer::SetTimeout(1, Action::Bind(&c, &Counter::Tick)), 1002);
    Run(2);
    EXPECT_EQ(Timer::SetTimeout(1, Action::Bind(&c, &Counter::Tick)), 1003);
    EXPECT_NE(GameObject::Find("TimerNode"), nullptr);
}

TEST(Timer, IntervalsFireAtTheirTimes) {
    struct Case {
        float interval;
        bool immediate;
        int times;
        double run;
        std::vector<float> expected;
    } cases[] = {
        {1, true, 0, 4, {0, 1, 2, 3, 4}},  // at once, then every second for ever
        {1, true, 1, 4, {0}},              // once, at once, nothing scheduled
        {1, true, 2, 4, {0, 1}},
        {2, false, 3, 10, {2, 4, 6}},
        {0, false, 1, 1, {kFrame}},        // a zero timeout fires at the next pass
    };
    for (const auto& k : cases) {
        EngineTestScope local;
        Counter c;
        Timer::SetInterval(k.interval, Action::Bind(&c, &Counter::Tick), k.immediate, k.times);
        if (k.immediate && k.times == 1) {
            EXPECT_EQ(Timer::ActiveTaskCount(), 0);
        }
        local.AdvanceSeconds(k.run, kFrame);
        EXPECT_EQ(c.at, k.expected) << "interval " << k.interval << " immediate " << k.immediate << " times "
                                    << k.times;
    }
}

TEST_F(TimerTest, NextFiringIsMeasuredFromTheFiringFrame) {
    Counter slow, fast;
    Timer::SetInterval(0.3f, Action::Bind(&slow, &Counter::Tick), false, 0);
    Timer::SetInterval(0.1f, Action::Bind(&fast, &Counter::Tick), false, 0);
    Run(2);
    // Expiry 0.3 is reached at 0.5, so the next expiry is 0.8, reached at 1.0 (not 0.6 at 0.75).
    EXPECT_EQ(slow.at, (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f}));
    // Shorter than a frame: once per frame.
    EXPECT_EQ(fast.at, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f}));
}

TEST_F(TimerTest, CallerLateMergesRequestsUntilItFires) {
    Counter c;
    Action tick = Action::Bind(&c, &Counter::Tick);
    for (int i = 0; i < 3; ++i) Timer::CallerLate(Action::Bind(&c, &Counter::Tick));
    Run(1);
    EXPECT_EQ(c.at.size(), 1u);
    Timer::CallerLate(tick);
    Run(kFrame);
    EXPECT_EQ(c.at.size(), 2u);

    // Clearing the callback forgets the pending request, so asking again schedules anew.
    Timer::CallerLate(tick);
    Timer::ClearTimer(tick);
    Timer::CallerLate(tick);
    Run(1);
    EXPECT_EQ(c.at.size(), 3u);

    Timer::CallerLate(tick);
    Timer::ClearTimers();
    Timer::CallerLate(tick);
    Run(1);
    EXPECT_EQ(c.at.size(), 4u);
}

TEST_F(TimerTest, ClearAndGetByTagAndByCallback) {
    Counter a, b;
    Action tickA = Action::Bind(&a, &Counter::Tick);
    int first = Timer::SetInterval(1, tickA, false, 0);
    Timer::SetInterval(1, tickA, false, 0);
    int other = Timer::SetInterval(1, Action::Bind(&b, &Counter::Tick), false, 0);

    auto copy = Timer::GetTimer(first);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tag, first);
    EXPECT_EQ(copy->func, tickA);
    copy->count = 1;
    copy->expirationTime = 1000;  // a copy does not affect the scheduler
    EXPECT_EQ(Timer::GetTimer(Action::Bind(&b, &Counter::Tick))->tag, other);

    Timer::ClearTimer(tickA);
    EXPECT_EQ(Timer::GetTimer(first), nullptr);
    EXPECT_EQ(Timer::GetTimer(tickA), nullptr);
    Run(2);
    EXPECT_TRUE(a.at.empty());
    EXPECT_EQ(b.at.size(), 2u);

    Timer::ClearTimer(other);
    Timer::ClearTimer(other);  // not scheduled any more: nothing
    Timer::ClearTimer(4242);
    Run(2);
    EXPECT_EQ(b.at.size(), 2u);
    EXPECT_EQ(Timer::ActiveTaskCount(), 0);

    // A retired one-shot task is gone as well.
    int once = Timer::SetTimeout(0.5f, tickA);
    Run(1);
    EXPECT_EQ(Timer::GetTimer(once), nullptr);
}

// Classes for clearing by class.
struct Alpha {
    struct Inner {
        int* hits;
        void Tick() { ++*hits; }
    };
    int* hits;
    void Tick() { ++*hits; }
    void ScheduleLambda() {
        Timer::SetInterval(1, [this] { ++*hits; }, false, 0);
    }
};
struct AlphaLike {
    int* hits;
    void Tick() { ++*hits; }
};
int freeHits = 0;
void FreeTick() { ++freeHits; }

TEST_F(TimerTest, ClearByObjectTakesEveryObjectOfTheClassAndItsNestedClasses) {
    int alphaHits = 0, keptHits = 0;
    freeHits = 0;
    Alpha a1{&alphaHits}, a2{&alphaHits};
    Alpha::Inner inner{&alphaHits};
    AlphaLike lookalike{&keptHits};
    Timer::SetInterval(1, Action::Bind(&a1, &Alpha::Tick), false, 0);
    Timer::SetInterval(1, Action::Bind(&a2, &Alpha::Tick), false, 0);
    Timer::SetInterval(1, Action::Bind(&inner, &Alpha::Inner::Tick), false, 0);
    Timer::SetInterval(1, Action::Bind(&a1, [&alphaHits] { ++alphaHits; }), false, 0);
    a2.ScheduleLambda();
    Timer::SetInterval(1, Action::Bind(&lookalike, &AlphaLike::Tick), false, 0);
    Timer::SetInterval(1, &FreeTick, false, 0);

    Timer::ClearTimer(&a1);
    EXPECT_EQ(Timer::ActiveTaskCount(), 2);
    Run(1);
    EXPECT_EQ(alphaHits, 0);
    EXPECT_EQ(keptHits, 1);
    EXPECT_EQ(freeHits, 1);

    // A nested object clears its own class (and what is nested in it), not the outer one.
    Timer::SetInterval(1, Action::Bind(&a1, &Alpha::Tick), false, 0);
    Timer::SetInterval(1, Action::Bind(&inner, &Alpha::Inner::Tick), false, 0);
    Timer::ClearTimer(&inner);
    EXPECT_NE(Timer::GetTimer(Action::Bind(&a1, &Alpha::Tick)), nullptr);
    EXPECT_EQ(Timer::GetTimer(Action::Bind(&inner, &Alpha::Inner::Tick)), nullptr);
}

TEST_F(TimerTest, CallbacksMayScheduleClearAndThrowDuringAPass) {
    Counter late;
    std::vector<std::string> order;
    // Retired by its only firing, this task is back in the pool while its callback runs and is
    // reused by the timeout scheduled there; the new timeout must keep its own fields.
    Timer::SetTimeout(0.5f, [&] {
        order.push_back("first");
        Timer::SetTimeout(0, [&] { order.push_back("same pass"); });
        Timer::SetTimeout(1, Action::Bind(&late, &Counter::Tick));
    });
    Timer::SetTimeout(0.5f, [] { throw std::runtime_error("broken callback"); });
    Timer::SetTimeout(0.5f, [&] { order.push_back("after the throw"); });
    LogCapture log;
    Run(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "after the throw", "same pass"}));
    EXPECT_TRUE(log.Contains(LogType::Exception, "broken callback"));
    Run(1);
    EXPECT_EQ(late.at, (std::vector<float>{1.5f}));
    EXPECT_EQ(Timer::ActiveTaskCount(), 0);
}

TEST_F(TimerTest, ATaskWithoutCallbackFiresSilentlyAndTimersSurviveSceneLoads) {
    Counter c;
    Timer::SetTimeout(0.25f, Action());
    Timer::SetInterval(1, Action::Bind(&c, &Counter::Tick), false, 0);
    GameObject::Create("Stray")->AddComponent<Timer>();  // adds no second pass
    SceneManager::RegisterScene("Other", [](Scene&) {});
    SceneManager::LoadScene("Other");
    Run(2);
    EXPECT_EQ(c.at.size(), 2u);
    EXPECT_NE(GameObject::Find("TimerNode"), nullptr);
}
}  // namespace
