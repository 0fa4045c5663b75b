#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/engine/sdl_event_pump.h"
#include "platform/engine/test_support.h"

namespace {
// What a component saw of button 0 in each Update: 'D' down, 'U' up, 'H' held, '.' nothing.
class PointerProbe : public Component {
public:
    std::string seen;

protected:
    void Update() override {
        char c = '.';
        if (Input::GetMouseButtonDown(0) && Input::GetMouseButtonUp(0))
            c = '!';  // never expected: one change per frame
        else if (Input::GetMouseButtonDown(0))
            c = 'D';
        else if (Input::GetMouseButtonUp(0))
            c = 'U';
        else if (Input::GetMouseButton(0))
            c = 'H';
        seen += c;
    }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::SetSize(800, 600);
        probe = GameObject::Create("Probe")->AddComponent<PointerProbe>();
        scope.Frame();  // Start
        probe->seen.clear();
    }
    void TearDown() override {
        Input::Reset();
        Screen::SetSize(1080, 1920);
    }
    EngineTestScope scope;
    PointerProbe* probe = nullptr;
};
}  // namespace

TEST_F(InputTest, MouseEdgesLastOneFrameAndPositionAndDeltaFollow) {
    Input::FeedMouseMove({10, 20});
    scope.Frame();
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
    Input::FeedMouseButton(0, true, {12, 20});
    scope.Frame();
    Input::FeedMouseMove({30, 25});
    Input::FeedMouseMove({40, 50});
    scope.Frame();
    EXPECT_EQ(Input::mousePositionDelta(), Vector2(28, 30));
    scope.Frame();
    EXPECT_EQ(Input::mousePositionDelta(), Vector2(0, 0));
    Input::FeedMouseButton(0, false, {40, 50});
    scope.Frames(2);
    EXPECT_EQ(probe->seen, ".DHHU.");
    EXPECT_EQ(Input::touchCount(), 0);  // the mouse makes no touches

    // The right button is its own button; out-of-range buttons are ignored.
    Input::FeedMouseButton(1, true, {0, 0});
    Input::FeedMouseButton(7, true, {0, 0});
    scope.Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameAreSpreadSoNoTapIsLost) {
    struct Case {
        const char* name;
        std::vector<bool> presses;  // fed between two frames, in order
        int frames;
        const char* expected;
    };
    const Case cases[] = {
        {"tap", {true, false}, 3, "DU."},
        {"double tap", {true, false, true, false}, 5, "DUDU."},
        {"release and press again", {true}, 1, "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::Reset();
        probe->seen.clear();
        for (bool p : c.presses) Input::FeedMouseButton(0, p, {5, 5});
        scope.Frames(c.frames);
        EXPECT_EQ(probe->seen, c.expected);
    }
    // Held from the last case: release and press again inside one frame.
    probe->seen.clear();
    Input::FeedMouseButton(0, false, {5, 5});
    Input::FeedMouseButton(0, true, {6, 6});
    scope.Frames(3);
    EXPECT_EQ(probe->seen, "UDH");
    EXPECT_EQ(Input::mousePosition(), Vector3(6, 6, 0));
}

TEST_F(InputTest, FirstFingerIsThePrimaryPointerAndTouchesHavePhases) {
    Input::FeedTouch(101, TouchPhase::Began, {100, 100});
    scope.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

    Input::FeedTouch(202, TouchPhase::Began, {300, 300});  // a second finger: no new press
    Input::FeedTouch(101, TouchPhase::Moved, {110, 90});
    scope.Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -10));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::mousePosition(), Vector3(110, 90, 0));

    Input::FeedTouch(202, TouchPhase::Moved, {320, 300});  // only the primary moves the pointer
    scope.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::mousePosition(), Vector3(110, 90, 0));

    Input::FeedTouch(101, TouchPhase::Ended, {111, 91});
    scope.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);  // listed in the frame it ends
    scope.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

    // With the primary lifted, the next finger down becomes the primary pointer.
    Input::FeedTouch(303, TouchPhase::Began, {50, 60});
    scope.Frame();
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);  // the lowest free id
    EXPECT_EQ(Input::mousePosition(), Vector3(50, 60, 0));
    Input::FeedTouch(202, TouchPhase::Canceled, {0, 0});
    Input::FeedTouch(303, TouchPhase::Ended, {50, 60});
    scope.Frames(2);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(probe->seen, "DHHU.DU.");

    // A finger that goes down and up between two frames shows both phases, one per frame.
    Input::FeedTouch(404, TouchPhase::Began, {1, 1});
    Input::FeedTouch(404, TouchPhase::Ended, {1, 1});
    scope.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    scope.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    LogCapture cap;
    EXPECT_EQ(Input::GetTouch(5).phase, TouchPhase::Canceled);
    EXPECT_TRUE(cap.Contains(LogType::Error, "out of range"));
}

TEST_F(InputTest, SdlEventsReachInputFocusPauseScreenAndQuit) {
    ASSERT_TRUE(SdlEventPump::Install());
    struct FocusProbe : Component {
        std::vector<std::string> calls;
        void OnApplicationFocus(bool f) override { calls.push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { calls.push_back(p ? "pause" : "resume"); }
    };
    auto* focus = GameObject::Create("Focus")->AddComponent<FocusProbe>();
    scope.Frame();
    probe->seen.clear();

    // Through SDL's own queue: window (top-left, y down) to screen (bottom-left, y up).
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 100;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    SDL_Event synthetic = e;  // SDL's copy of a touch as a mouse press: the finger counts already
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.type = SDL_MOUSEBUTTONUP;
    ASSERT_EQ(SDL_PushEvent(&synthetic), 1);
    scope.Frame();
    EXPECT_EQ(Input::mousePosition(), Vector3(30, 500, 0));

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    SdlEventPump::Dispatch(finger);
    scope.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(200, 450));

    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SdlEventPump::Dispatch(window);  // the press is released with the focus
    scope.Frame();
    EXPECT_EQ(probe->seen, "DHU");
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    window.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SdlEventPump::Dispatch(window);
    window.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SdlEventPump::Dispatch(window);
    window.window.event = SDL_WINDOWEVENT_RESTORED;
    SdlEventPump::Dispatch(window);
    EXPECT_EQ(focus->calls, (std::vector<std::string>{"blur", "focus", "pause", "resume"}));

    window.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    window.window.data1 = 1280;
    window.window.data2 = 720;
    SdlEventPump::Dispatch(window);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    scope.Frame();
    EXPECT_TRUE(Engine::Instance().quitRequested());
    SdlEventPump::Uninstall();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(InputTest, AClaimedPressNeverReachesTheGameButItsReleaseAndAnEarlierPressDo) {
    bool overlayWantsIt = true;
    SdlEventPump::SetClaim([&](const SDL_Event&) { return overlayWantsIt; });
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;

    SdlEventPump::Dispatch(press);  // on the overlay: its own
    scope.Frame();
    SdlEventPump::Dispatch(release);
    scope.Frame();
    EXPECT_EQ(probe->seen, "..");

    overlayWantsIt = false;  // a press in the game, released over the overlay, ends in the game
    SdlEventPump::Dispatch(press);
    scope.Frame();
    overlayWantsIt = true;
    SdlEventPump::Dispatch(release);
    scope.Frame();
    EXPECT_EQ(probe->seen, "..DU");
    SdlEventPump::SetClaim(nullptr);
}
