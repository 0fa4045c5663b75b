/*
 * Runs a level from loading to the finished picture, with gameStageInfo holding the progress that
 * its methods share. For a stroke, NextStrokeStage places the pencil and opens drawing,
 * AddStrokeLineDraw advances the line by one fixed step per call, and TryEndDraw decides on
 * release whether the stroke counts. A stroke or region that counts moves drawStage on and is then
 * saved through LevelResume, as is an undo.
 */
#include "game/game_control.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "data/level_manager.h"
#include "drawing/drawing_zone.h"
#include "game/color_utils.h"
#include "drawing/position_converter.h"
#include "game/game_state_manager.h"
#include "game/gaming_panel.h"
#include "game/pencil.h"
#include "game/finished_pictures.h"
#include "game/resume.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "services/analytics/i_buried_point.h"
#include "services/analytics/kra_controller.h"
#include "services/native/native_controller.h"
#include "shell/game_config.h"
#include "shell/sound_manager.h"
#include "shell/ui_manager.h"

namespace {
GamingPanel* Panel() { return UIManager::instance ? UIManager::instance->gamingPanel : nullptr; }
}  // namespace

void GameControl::Start() {
    instance = this;
    if (KraController::isNewUser) {
        constexpr int kFirstAlbum = 5;
        LevelManager* levels = LevelManager::instance;
        levels->SetCurrentAtlas(kFirstAlbum);
        if (UIManager::instance) UIManager::instance->HideAtlasSelectPanel();
        // The album and its level are chosen before LoadLevel starts. Start does not wait for that
        // task, so the code after it must not assume a loaded picture.
        levels->SetAtlasCurrentLevel(kFirstAlbum, levels->GetAtlasStartLevel(kFirstAlbum));
        (void)LoadLevel();
        // Read before the flag is cleared below, so the event still reports the first selection.
        int firstSelect = levels->GetAtlasFirstSelect(kFirstAlbum);
        IBuriedPoint::Event("activity_start", {{"game_name", "type"},
                                               {"activity_step_old2", kFirstAlbum},
                                               {"activity_mode1", std::to_string(firstSelect)}});
        if (firstSelect == 1) levels->SetAtlasFirstSelect(kFirstAlbum, 0);
    } else if (UIManager::instance) {
        UIManager::instance->ShowAtlasSelectPanel();
    }
    if (Pencil::instance) Pencil::instance->BindGameControlEvents(this);
}

void GameControl::OnDestroy() {
    // Clears the pointer only if it is still this object, so a control that has since taken over
    // stays registered.
    if (instance == this) instance = nullptr;
}

Task<bool> GameControl::LoadLevel() {
    if (UIManager::instance) UIManager::instance->ShowGamingPanel();
    selectColors.clear();
    // A length of zero means strokes get no extension past their own end.
    continueLineLength = GameConfig::Instance()->drawContinue ? kContinueLength : 0.0f;
    co_await drawingZone->LoadLevel();
    // Restoring comes after the awaited load because it works on the loaded level, and after
    // selectColors was cleared so that it starts from an empty list.
    LevelResume::Restore(*this);
    if (drawingZone->Inited()) ColorUtils::LogPaletteClashes(GameConfig::Instance()->svgFileId, drawingZone->fillColors);
    // The result is true even when the zone is not initialised; Inited() is what tells whether
    // there is a picture.
    co_return true;
}

void GameControl::ResetLevel() {
    if (UIManager::instance) UIManager::instance->ShowGamingPanel();
    selectColors.clear();
    drawingZone->InitDrawObjects();
}

void GameControl::OnClickRevoke() {
    // Once the last region is done the picture is complete: there is nothing left to take back.
    GameStateManager* states = GameStateManager::instance;
    const bool finishing = states && states->currentState == states->drawingFillState.get() &&
                           states->drawingFillState->finishing;
    // A refused undo says so with the fail sound.
    auto refuse = [](const char* why) {
        Debug::Log(std::string("Undo ignored: ") + why);
        if (SoundManager::instance) SoundManager::instance->PlayEffect(SoundEffectType::失败);
    };
    if (gameStageInfo.FinishedDrawing() || finishing) return refuse("the picture is being finished");
    // Nothing drawn yet, or the first region before any colour is picked.
    const bool nothingToTakeBack = gameStageInfo.InStrokeStage()
                                       ? gameStageInfo.drawStage == 0 && gameStageInfo.drawnAmount == 0
                                       : selectColors.empty();
    // A first stroke that is partly drawn has drawnAmount above 0, so it can be taken back even at
    // stage 0.
    if (nothingToTakeBack) return refuse("nothing to take back");
    drawingZone->RevokeCurrentStep();
    // Saved after the undo, so that resuming does not bring the undone step back.
    LevelResume::Save(*this);
}

Task<bool> GameControl::NextStrokeStage() {
    int s = gameStageInfo.drawStage;
    drawingZone->SetupSpritesForStrokeDrawingStage(s);
    Pencil* pencil = Pencil::instance;
    pencil->lifted = true;
    Vector2 t = PositionConverter::VectorPosToWorldPos(drawingZone->GetDrawShapePos(s, 0));
    drawingZone->CameraFocuseOnStroke(s);
    co_await pencil->WaitMove(t, 0.3f);
    pencil->ForcedMove(t, false);
    // Left true from the last stroke, this would suppress the extension in AddStrokeLineDraw and
    // make CanEndDraw subtract a length that was never added.
    continuedOnThisShape = false;
    gameStageInfo.strokeShapeLength = drawingZone->GetDrawShapeLength(s, 1);
    // Opened last: AddStrokeLineDraw does nothing while this is false, so no line grows while the
    // pencil is still travelling to the start point.
    canDraw = true;
    co_return true;
}

void GameControl::StartDraw() {
    if (GamingPanel* panel = Panel()) panel->HideTapGuide();
    // TryEndDraw stops this effect and raises the matching StrokeDrawStopped event, so the two
    // calls belong together.
    if (SoundManager::instance) SoundManager::instance->PlayEffect(SoundEffectType::画线, 1.0f, true);
    if (StrokeDrawStarted.HasSubscribers()) StrokeDrawStarted.Invoke();
}

float GameControl::DrawSpeed() const {
    // Longer strokes draw faster: a length of 2000 gives 900 per second, and the cap of 1500 is
    // reached at 8000. The debug factor is applied after the cap and may exceed it.
    float speed = std::min(700.0f + 0.1f * gameStageInfo.strokeShapeLength, 1500.0f);
    const GameConfig* config = GameConfig::Instance();
    if (config->runMode == RunMode::Debug) speed *= float(config->testDrawSpeed);
    return speed;
}

void GameControl::AddStrokeLineDraw() {
    Pencil* pencil = Pencil::instance;
    if (!canDraw || !pencil || !pencil->pressed) return;
    GameStageInfo& gs = gameStageInfo;
    gs.drawnAmount += DrawSpeed() * Time::fixedDeltaTime();
    Vector2 p = drawingZone->GetDrawShapePos(gs.drawStage, gs.DrawnPart());

    bool endFlag = false;
    // Reached once per stroke, when its own end is first passed. With drawContinue the stroke is
    // lengthened and goes on, for example from 1000 to 1100 with an extension of 100; without it
    // the stroke ends here.
    if (gs.DrawnPart() >= 1 && !continuedOnThisShape) {
        continuedOnThisShape = true;
        endFlag = true;
        if (GameConfig::Instance()->drawContinue) {
            Debug::Log("CONTINUE");
            // The last step's movement gives the extension its direction, so this must run before
            // prevDrawShapePos is overwritten with p.
            drawingZone->ContinueFillDrawSprite(gs.drawStage, p - prevDrawShapePos, continueLineLength);
            gs.strokeShapeLength += continueLineLength;
            endFlag = false;
        }
    }
    prevDrawShapePos = p;
    drawingZone->UpdateStrokeDrawSprite(gs.drawnAmount, gs.drawStage);
    pencil->ForcedMove(PositionConverter::VectorPosToWorldPos(p), false);

    GameStateManager* states = GameStateManager::instance;
    if (gs.MustEndDraw()) {
        // Closed before the release is passed on, so later calls add nothing. The current state
        // then handles the end as if the finger had lifted.
        canDraw = false;
        if (states && states->currentState) states->currentState->InputReleased();
    } else if (endFlag) {
        if (states && states->currentState) states->currentState->InputReleased();
    }
}

// Once extended, the stroke's own length is still enough: with 1100 in total and an extension of
// 100, 1000 passes.
bool GameControl::CanEndDraw() const {
    return gameStageInfo.drawnAmount >=
           gameStageInfo.strokeShapeLength - (continuedOnThisShape ? continueLineLength : 0.0f);
}

bool GameControl::TryEndDraw() {
    if (SoundManager::instance) SoundManager::instance->StopEffect(SoundEffectType::画线);
    if (StrokeDrawStopped.HasSubscribers()) StrokeDrawStopped.Invoke();
    GameStageInfo& gs = gameStageInfo;
    bool perfect = true;
    if (GameConfig::Instance()->drawContinue) {
        float ownLength = drawingZone->GetDrawShapeLength(gs.drawStage, 1);
        // Measured against the stroke's own length, without the extension, and in both directions.
        // A near miss is set to the full length, so a release slightly short also passes
        // CanEndDraw below.
        if (std::fabs(gs.drawnAmount - ownLength) <= kSnapDistance) {
            gs.drawnAmount = gs.strokeShapeLength;
            drawingZone->UpdateStrokeDrawFinishedSprite(gs.drawnAmount, gs.drawStage);
            perfect = true;
        } else {
            perfect = false;
        }
    }
    // A stroke that ran into its extension ends even when it is not perfect. One that is too short
    // returns false with drawnAmount kept, so drawing can go on from there.
    if (!continuedOnThisShape && !CanEndDraw()) return false;
    EndStrokeLineDraw(perfect);
    return true;
}

void GameControl::EndStrokeLineDraw(bool perfect) {
    // The effect position is read, and the step event sent, before drawStage moves on, so both
    // belong to the stroke just finished.
    Vector2 e = drawingZone->GetDrawCompletedEffectPos();
    if (GamingPanel* panel = Panel()) panel->PlayTextEffect(perfect, e);
    if (SoundManager::instance) SoundManager::instance->PlayEffect(SoundEffectType::画完, 1.0f, false);
    IBuriedPoint::UploadGameStepEvent(GameStepEventType::完成画线, gameStageInfo.drawStage);
    gameStageInfo.drawnAmount = 0;
    gameStageInfo.drawStage += 1;
    canDraw = false;
    gameStageInfo.strokeShapeLength = 0;
    drawingZone->HideEndLineSprite();
    NativeController::PlayVibrate(VibrateType::Short);
    Debug::Log(" gameStageInfo.drawStage" + std::to_string(gameStageInfo.drawStage));
    LevelResume::Save(*this);
}

void GameControl::FinishFillStage() {
    // The region index is taken before drawStage advances; the save follows so that it includes
    // this region.
    drawingZone->SetFinalFillSprite(gameStageInfo.FillStageIndex(), Pencil::instance->GetColor());
    gameStageInfo.drawStage += 1;
    LevelResume::Save(*this);
}

// Must run before LoadLevel or ResetLevel, since both clear the selectColors recorded here. Resume
// data is dropped because a finished picture has nothing left to continue.
void GameControl::RecordFinishedPicture() {
    const int svgId = GameConfig::Instance()->svgFileId;
    if (svgId <= 0) return;
    FinishedPictures::Add(svgId, selectColors, int64_t(std::time(nullptr)));
    LevelResume::Forget(svgId);
}

std::vector<Color> GameControl::GetFillStageColors() const {
    int k = gameStageInfo.FillStageIndex();
    const auto& all = drawingZone->fillColors;
    // An index outside the regions, such as a negative one, gives an empty list, so callers must
    // handle having no candidates.
    if (k < 0 || size_t(k) >= all.size()) return {};
    return all[size_t(k)];
}
