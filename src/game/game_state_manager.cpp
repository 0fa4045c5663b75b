/*
 * Runs the state machine of a level. Awake ties the touch surface to whichever state is current,
 * and FixedUpdate waits for a ready drawing zone, picks a first state if none is set, and steps
 * it. The states themselves call SwitchState to move on, so a null `currentState` is the signal to
 * choose a starting point from the stage counters.
 */
#include "game/game_state_manager.h"

#include "data/global_data_manager.h"
#include "drawing/drawing_zone.h"
#include "game/game_control.h"
#include "game/gaming_panel.h"
#include "game/play_links.h"
#include "game/touch_control.h"
#include "platform/core/log.h"
#include "shell/sound_manager.h"
#include "shell/ui_manager.h"

GameStateManager::GameStateManager()
    : drawingLineState(std::make_unique<GameStateDrawingLine>()),
      waitingDrawLineState(std::make_unique<GameStateWaitingDrawLine>()),
      selectColorState(std::make_unique<GameStateSelectColor>()),
      drawingFillState(std::make_unique<GameStateDrawingFill>()),
      finishedState(std::make_unique<GameStateFinished>()) {}

GameStateManager::~GameStateManager() {
    // Cleared only if it still points here, so a manager that has registered since keeps its
    // place.
    if (instance == this) instance = nullptr;
}

void GameStateManager::Awake() {
    instance = this;
    InstallPlayLinks();
    // The panel switcher registers first in the game scene, so the touch surface exists.
    UIManager* ui = UIManager::instance;
    if (ui && ui->gamingPanel && ui->gamingPanel->touchControl) {
        TouchControl* touch = ui->gamingPanel->touchControl;
        touch->touchDownAction = [this] {
            // Tested at each touch, because there is no current state between a level load or undo
            // and the next fixed step.
            if (currentState) currentState->InputPressed();
        };
        touch->touchUpAction = [this] {
            if (currentState) currentState->InputReleased();
        };
    }
}

void GameStateManager::Start() {
    if (SoundManager::instance) SoundManager::instance->PlayMusic();
    GlobalDataManager::Instance()->Init();
}

void GameStateManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// The state is stored before it is entered, so if EnterState itself switches on, the later state
// stays current. The state being left gets no call, and `newState` must not be null.
void GameStateManager::SwitchState(GameBaseState* newState) {
    currentState = newState;
    newState->EnterState();
}

void GameStateManager::FixedUpdate() {
    GameControl* control = GameControl::instance;
    if (!control || !control->drawingZone || !control->drawingZone->Inited()) return;
    if (!currentState) {
        const GameStageInfo& gs = control->gameStageInfo;
        if (gs.InStrokeStage()) {
            currentState = waitingDrawLineState.get();
            currentState->EnterState();
        } else {
            // A picture without strokes starts with its colours; one with nothing to do at all
            // is finished at once. Only such pictures, and pictures resumed past their strokes,
            // get here outside the stroke stage.
            if (gs.strokeShapesCount == 0)
                Debug::LogWarning("The picture has no stroke to trace" +
                                  std::string(gs.FinishedDrawing() ? " and no region to colour" : ""));
            control->drawingZone->ShowOtherShapes();
            // With no strokes and no regions, stage 0 already counts as finished (0 >= 0 + 0);
            // with 3 strokes done and 2 regions left, stage 3 goes to the colours.
            SwitchState(gs.FinishedDrawing() ? static_cast<GameBaseState*>(finishedState.get()) : selectColorState.get());
        }
    }
    // A state chosen just above gets its first update in this same step.
    currentState->UpdateState();
}
