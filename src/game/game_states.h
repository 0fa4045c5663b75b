#pragma once
// The five states of a level: waiting for the next stroke (the pencil travels to its start),
// drawing a stroke, choosing a colour, painting a region (game_state_drawing_fill.h), finished.
#include "game/game_base_state.h"
#include "platform/core/color.h"
#include "platform/engine/task.h"

class GameStateManager;

class GameStateWaitingDrawLine final : public GameBaseState {
public:
    void EnterState() override;
    void UpdateState() override {}
    void InputPressed() override {}
    void InputReleased() override {}
    void InputDelta(Vector2) override {}

    GameStateManager* game = nullptr;

private:
    Task<void> WaitPencilMove();
};

class GameStateDrawingLine final : public GameBaseState {
public:
    void EnterState() override;
    void UpdateState() override;
    void InputPressed() override;
    void InputReleased() override;
    void InputDelta(Vector2) override {}

    bool screenPressed = false;
    GameStateManager* game = nullptr;

private:
    void PauseDrawing(GameStateManager* game);
};

class GameStateSelectColor final : public GameBaseState {
public:
    void EnterState() override;
    void UpdateState() override {}
    void InputPressed() override {}
    void InputReleased() override {}
    void InputDelta(Vector2) override {}
    /// A colour button was pressed: the pencil takes the colour and painting starts.
    void ColorSelected(Color color);

    GameStateManager* game = nullptr;
};

class GameStateFinished final : public GameBaseState {
public:
    void EnterState() override;
    void UpdateState() override {}
    void InputPressed() override {}
    void InputReleased() override {}
    void InputDelta(Vector2) override {}
};
