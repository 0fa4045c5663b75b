#pragma once
// Feeds SDL's events to the engine once a frame, in the Input phase:
//   - mouse motion and buttons, and finger events, to Input (converted to screen pixels with
//     the origin bottom-left); the mouse events SDL synthesises from touches (and the touches
//     it may synthesise from the mouse) are skipped, so a press counts once;
//   - window focus gained / lost to Engine::SetApplicationFocus (losing focus also releases the
//     pointer, whose release the window will never see);
//   - minimise / restore, and a mobile app entering / leaving the background, to
//     Engine::SetApplicationPause;
//   - window size changes to Screen (the drawable size in pixels);
//   - quit and app termination to Engine::Quit.
// The window belongs to the render module; the pump needs only SDL's event subsystem, which
// `Install` starts if nobody has.
#include <functional>

union SDL_Event;

class SdlEventPump final {
public:
    /// Starts polling once a frame (idempotent). False when SDL's events cannot be started.
    static bool Install();
    static void Uninstall();
    /// Drains SDL's event queue now.
    static void PollOnce();
    /// Handles one event (also the way to test the pump with synthetic events).
    static void Dispatch(const SDL_Event& event);

    /// An overlay drawn over the game (the debug console) may claim the presses, wheel turns and
    /// keys aimed at it: a claimed event reaches neither Input nor the UI. Releases, motion and
    /// window events are never claimed, so a press begun in the game always ends there.
    static void SetClaim(std::function<bool(const SDL_Event&)> claim);
    static bool Claimed(const SDL_Event& event);
};
