/*
 * Turns SDL events into calls on Input, Screen and Engine. Once installed, the pump runs as an
 * Input event source and drains SDL's queue through Dispatch, which first offers claimable events
 * to the overlay's claim and then routes the others by type. Pointer positions are scaled by the
 * current Screen size and flipped to a bottom-left origin on the way. The source handle, pause
 * flag and claim are shared without a lock, so calls must not overlap across threads.
 */
#include "platform/engine/sdl_event_pump.h"

#include <SDL.h>

#include <utility>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"

namespace {
// Handle from Input::AddEventSource; 0 means the pump is not installed.
int g_source = 0;
bool g_paused = false;
std::function<bool(const SDL_Event&)> g_claim;

// Only events that begin something are listed. Adding a release here could leave a button or
// finger held in Input after the overlay swallowed its end.
bool Claimable(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT: return true;
        default: return false;
    }
}

// SDL numbers buttons 1 left, 2 middle, 3 right, 4 and 5 the side buttons.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        // SDL puts middle before right, so subtracting one from its number would swap these two.
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

// Window coordinates are in points, top-left origin; on high-density screens the drawable has
// more pixels than the window has points.
Vector2 WindowToScreen(Uint32 windowId, int x, int y) {
    float sx = 1, sy = 1;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        // A missing or zero-sized window keeps the scale at 1, which also avoids dividing by zero.
        if (ww > 0 && wh > 0) {
            sx = float(Screen::width()) / float(ww);
            sy = float(Screen::height()) / float(wh);
        }
    }
    // With a 540 × 960 point window and a 1080 × 1920 screen both scales are 2, so the point (100,
    // 200) becomes (200, 1920 - 400) = (200, 1520).
    return {float(x) * sx, float(Screen::height()) - float(y) * sy};
}

// Touch coordinates are 0..1 across the window, top-left origin.
Vector2 TouchToScreen(float x, float y) {
    // On a 1080 × 1920 screen a touch at (0.25, 0.25) becomes (270, 1440).
    return {x * float(Screen::width()), (1.0f - y) * float(Screen::height())};
}

// Minimising and entering the background both lead here, so the engine is told only when the state
// really changes.
void SetPaused(bool paused) {
    if (g_paused == paused) return;
    g_paused = paused;
    Engine::Instance().SetApplicationPause(paused);
}

void SetFocus(bool focused) {
    // The release runs on every focus loss, even when the engine already counts as unfocused, and
    // comes before the engine is told.
    if (!focused) Input::FeedReleaseAll();
    if (Engine::Instance().applicationFocused() != focused) Engine::Instance().SetApplicationFocus(focused);
}

// The event carries its size in window points, so the window is asked for pixels; the event's
// numbers serve only when the window can't be found.
void UpdateScreenSize(Uint32 windowId, int fallbackW, int fallbackH) {
    int w = fallbackW, h = fallbackH;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
#if SDL_VERSION_ATLEAST(2, 26, 0)
        SDL_GetWindowSizeInPixels(window, &w, &h);
#else
        SDL_GL_GetDrawableSize(window, &w, &h);
#endif
    }
    // Screen ignores an empty size and an unchanged one. Later pointer events are scaled with
    // whatever is stored here.
    Screen::SetSize(w, h);
}

void HandleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false); break;
        case SDL_WINDOWEVENT_MINIMIZED: SetPaused(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        // A minimised window may come back maximised, so this resumes too; without a pause before
        // it, SetPaused does nothing.
        case SDL_WINDOWEVENT_MAXIMIZED: SetPaused(false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateScreenSize(e.windowID, e.data1, e.data2); break;
        case SDL_WINDOWEVENT_CLOSE: Engine::Instance().Quit(); break;
        default: break;
    }
}
}  // namespace

bool SdlEventPump::Install() {
    if (g_source) return true;
    // The subsystem is started only if nobody has done so, and Uninstall leaves it running.
    if (!SDL_WasInit(SDL_INIT_EVENTS) && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        Debug::LogError(std::string("SdlEventPump: SDL events could not be started: ") + SDL_GetError());
        return false;
    }
    g_source = Input::AddEventSource([] { PollOnce(); });
    return true;
}

void SdlEventPump::Uninstall() {
    if (!g_source) return;
    Input::RemoveEventSource(g_source);
    g_source = 0;
}

void SdlEventPump::PollOnce() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Dispatch(e);
}

// Replaces the previous claim; an empty function removes it.
void SdlEventPump::SetClaim(std::function<bool(const SDL_Event&)> claim) {
    g_claim = std::move(claim);
}

bool SdlEventPump::Claimed(const SDL_Event& e) {
    // The order matters: the claim is called only when one is set and the event is of a claimable
    // type, so it never sees releases or motion.
    return g_claim && Claimable(e) && g_claim(e);
}

void SdlEventPump::Dispatch(const SDL_Event& e) {
    if (Claimed(e)) return;
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::FeedMouseMove(WindowToScreen(e.motion.windowID, e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = ButtonIndex(e.button.button);
            // Buttons without an index (-1) are dropped.
            if (b >= 0)
                Input::FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                                       WindowToScreen(e.button.windowID, e.button.x, e.button.y));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // a mouse posing as a finger
            TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            // Finger ids are unique per touch device only.
            int64_t id = int64_t(e.tfinger.fingerId) ^ (int64_t(e.tfinger.touchId) << 20);
            Input::FeedTouch(id, phase, TouchToScreen(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_WINDOWEVENT: HandleWindowEvent(e.window); break;
        case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
        case SDL_QUIT:
        case SDL_APP_TERMINATING: Engine::Instance().Quit(); break;
        default: break;
    }
}
