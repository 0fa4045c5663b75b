#pragma once
// Owns the five state objects of a level and the current state. Steps the current state once
// per fixed step (only while the drawing zone has a level) and forwards the touch surface's
// presses and releases to it. The current state is cleared from outside (level load, undo);
// the next fixed step then restarts the machine in the waiting state.
#include <memory>

#include "game/game_base_state.h"
#include "game/game_state_drawing_fill.h"
#include "game/game_states.h"
#include "platform/engine/component.h"

class GameControl;

class GameStateManager final : public Component {
public:
    static inline GameStateManager* instance = nullptr;
    static GameStateManager* GetInstance() { return instance; }

    GameStateManager();
    ~GameStateManager() override;

    void SwitchState(GameBaseState* newState);

    GameControl* gameControl = nullptr;
    GameBaseState* currentState = nullptr;
    // Created together, in this order, and reused for every level.
    std::unique_ptr<GameStateDrawingLine> drawingLineState;
    std::unique_ptr<GameStateWaitingDrawLine> waitingDrawLineState;
    std::unique_ptr<GameStateSelectColor> selectColorState;
    std::unique_ptr<GameStateDrawingFill> drawingFillState;
    std::unique_ptr<GameStateFinished> finishedState;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
};
