/*
 * Carries a level from its strokes through the colour choices to its end. Waiting and drawing
 * alternate until the strokes are used up; then choosing a colour alternates with painting, which
 * is handled elsewhere, until the finished state. Each state reads the shared stage counters to
 * decide what follows, and takes `game` on entry, so it must be entered before it is used.
 */
#include "game/game_states.h"

#include "drawing/drawing_zone.h"
#include "game/game_control.h"
#include "game/game_state_manager.h"
#include "game/gaming_panel.h"
#include "game/pencil.h"
#include "services/analytics/i_buried_point.h"
#include "services/native/native_controller.h"
#include "shell/ui_manager.h"

// ---- waiting for the next stroke --------------------------------------------------------

void GameStateWaitingDrawLine::EnterState() {
    if (Pencil::instance) Pencil::instance->SetColor({0, 0, 0, 1});
    game = GameStateManager::instance;
    (void)WaitPencilMove();  // nobody awaits it; it runs on by itself
}

Task<void> GameStateWaitingDrawLine::WaitPencilMove() {
    GameStateManager* g = game;
    // Presses do nothing in this state, so a stroke cannot be started until the pencil's journey
    // is over and the switch below is made.
    co_await g->gameControl->NextStrokeStage();
    g->SwitchState(g->drawingLineState.get());
}

// ---- drawing a stroke -------------------------------------------------------------------

void GameStateDrawingLine::EnterState() { game = GameStateManager::instance; }

void GameStateDrawingLine::InputPressed() {
    screenPressed = true;
    NativeController::PlayVibrate(VibrateType::Short);
    GameControl::instance->StartDraw();
    GameControl::instance->drawingZone->ShowEndLineSprite();
}

void GameStateDrawingLine::UpdateState() {
    // The line grows with each fixed step while the finger is down; how far the finger moves plays
    // no part.
    if (screenPressed) GameControl::instance->AddStrokeLineDraw();
}

void GameStateDrawingLine::InputReleased() {
    // A finger put down while the pencil was still travelling is released here without a press of
    // its own; it must not end a stroke that was never started.
    if (!screenPressed) return;
    screenPressed = false;
    PauseDrawing(game);
}

void GameStateDrawingLine::PauseDrawing(GameStateManager* g) {
    // If the stroke cannot end yet, the state stays as it is and the next press carries on.
    if (!GameControl::instance->TryEndDraw()) return;
    const GameStageInfo& info = g->gameControl->gameStageInfo;
    // Read after TryEndDraw: with 3 strokes, stage 2 waits for the last one and stage 3 leaves the
    // strokes behind.
    if (info.drawStage < info.strokeShapesCount) {
        g->SwitchState(g->waitingDrawLineState.get());
        return;
    }
    // A picture without regions is finished with its last stroke.
    g->SwitchState(info.fillShapesCount > 0 ? static_cast<GameBaseState*>(g->selectColorState.get())
                                            : g->finishedState.get());
    GameControl::instance->drawingZone->ShowOtherShapes();
    IBuriedPoint::UploadActivityCompleteEvent("0");
}

// ---- choosing a colour ------------------------------------------------------------------

void GameStateSelectColor::EnterState() {
    game = GameStateManager::instance;
    GameControl* control = game->gameControl;
    const GameStageInfo& info = control->gameStageInfo;
    // Regions are numbered from 0 in fill order: stage 5 of a picture with 3 strokes is region 2.
    control->drawingZone->SetFillPreviewSprite(info.drawStage - info.strokeShapesCount);
    if (UIManager::instance && UIManager::instance->gamingPanel)
        UIManager::instance->gamingPanel->ShowColorSelectRoot(control->GetFillStageColors(), this);
    if (Pencil::instance) {
        Pencil::instance->lifted = true;
        Pencil::instance->MoveOutScreen();
    }
}

void GameStateSelectColor::ColorSelected(Color color) {
    // The colour is set before the switch, since painting reads it from the pencil for each stamp.
    if (Pencil::instance) Pencil::instance->SetColor(color);
    game->SwitchState(game->drawingFillState.get());
}

// ---- finished ---------------------------------------------------------------------------

void GameStateFinished::EnterState() {
    // Nothing follows from here: updates and touches are ignored, so the machine rests until
    // `currentState` is changed from outside.
    if (GameControl::instance) GameControl::instance->RecordFinishedPicture();
    if (UIManager::instance) UIManager::instance->ShowCompletedPanel();
}
