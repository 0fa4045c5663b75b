/*
 * Paints one fill region, step by step, once a colour has been chosen. EnterState puts the pencil
 * at the head of the region's guide path; each step then moves `pencilPos` by hand or along the
 * path and drops stamps into `textureFillers`, which CalculateTextureFill grows until they are
 * done. FinishFill closes the region, with `finishing` letting just one call through, and leads to
 * the next colour choice or, after a pause, to the finished state. EnterState has to run first: it
 * sets `game`, the texture and the mode the other methods rely on.
 */
#include "game/game_state_drawing_fill.h"

#include <cmath>

#include "drawing/drawing_zone.h"
#include "drawing/zoom_control.h"
#include "game/game_control.h"
#include "game/game_state_manager.h"
#include "game/gaming_panel.h"
#include "game/pencil.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/engine/input.h"
#include "platform/render/texture.h"
#include "services/analytics/i_buried_point.h"
#include "services/native/native_controller.h"
#include "shell/sound_manager.h"
#include "shell/ui_manager.h"

namespace {
GamingPanel* Panel() { return UIManager::instance ? UIManager::instance->gamingPanel : nullptr; }
SoundManager* Sound() { return SoundManager::instance; }
// Handed to each stamp as its callback. Stamps can still be growing when their region has been
// ended, so the call is dropped while `finishing` is set.
void ShowNextFillButton() {
    GameStateManager* m = GameStateManager::instance;
    if (m && m->drawingFillState->finishing) return;
    if (GamingPanel* p = Panel()) p->ShowNextFillButton();
}
Vector2 PointerPosition() {
    Vector3 p = Input::mousePosition();
    return {p.x, p.y};
}
void PlayColouringSound() {
    // Called on each painting step, so the sound is started just when it is not already playing.
    if (SoundManager* s = Sound(); s && !s->IsPlayingEffect(SoundEffectType::涂色))
        s->PlayEffect(SoundEffectType::涂色, 0.5f, true);
}
void StopColouringSound() {
    if (SoundManager* s = Sound()) s->StopEffect(SoundEffectType::涂色);
}
}  // namespace

// The texture centre is the world origin: with a 512 x 512 texture, (1.5, -0.25) gives (150 + 256,
// -25 + 256) = (406, 231). The result is not clamped, so a point beyond the picture gives a pixel
// outside the texture.
Vector2Int GameStateDrawingFill::WorldToTexturePixel(Vector2 world, int width, int height) {
    return {Mathf::RoundToInt(100.0f * world.x) + width / 2, Mathf::RoundToInt(100.0f * world.y) + height / 2};
}

void GameStateDrawingFill::EnterState() {
    finishing = false;
    heldByGesture_ = false;
    fillType = GameConfig::Instance()->fillType;
    game = GameStateManager::instance;
    if (GamingPanel* p = Panel()) p->StartFill(this);
    DrawingZone* zone = game->gameControl->drawingZone;
    drawTexture = zone->drawFillTexture;
    auto path = zone->GetFillPathPosList();
    tempDrawPath.assign(path.begin(), path.end());
    // Without a guide path the pencil starts at its local origin.
    Vector2 p = tempDrawPath.empty() ? Vector2{} : tempDrawPath.front();
    Pencil* pencil = Pencil::instance;
    pencilPos = p + pencil->GetWorldLocalDifference();  // world units, as the brush moves
    (void)pencil->WaitMove(p, 0.5f);
    pencil->ForcedMove(p, false);
    if (fillType == FillType::自动涂色) return;

    GameStageInfo& gs = game->gameControl->gameStageInfo;
    gs.fillPixelAmount = 0;
    // Hand painting gets a zeroed flag per texture pixel for each region, together with the zeroed
    // pixel amount above, so that coverage is counted afresh. Automatic painting has returned by
    // now, as it ends with its path and not by coverage.
    pixels = std::make_shared<PixelFlags>(size_t(drawTexture->width()) * size_t(drawTexture->height()), 0);
    if (gs.drawStage == gs.strokeShapesCount)
        if (GamingPanel* panel = Panel()) panel->ShowSlideGuide();
}

void GameStateDrawingFill::InputPressed() {
    if (ZoomControl::AnyGesture()) return;
    heldByGesture_ = false;
    Pencil::instance->lifted = false;
    // Movement is measured from the point of the press, in half pixels, so putting the finger down
    // elsewhere does not make the brush jump.
    lastPressPos = PointerPosition() * 0.5f;
}

void GameStateDrawingFill::InputReleased() {
    Pencil::instance->lifted = true;
    StopColouringSound();
}

void GameStateDrawingFill::UpdateState() {
    // Two fingers (or the right button) move the picture, not the brush: the pencil stays up
    // until every finger has lifted and one presses again.
    if (ZoomControl::AnyGesture()) heldByGesture_ = true;
    if (heldByGesture_) {
        // The release is run once, when the gesture takes over; after that `lifted` is already
        // true.
        if (!Pencil::instance->lifted) InputReleased();
    } else if (fillType == FillType::自动涂色)
        UpdateAutoFill();
    else
        UpdateHandFill();
    if (ZoomControl::instance) ZoomControl::instance->KeepInView(pencilPos);
    // Runs during a gesture too, so stamps already placed go on growing while the picture is being
    // moved.
    CalculateTextureFill();
}

void GameStateDrawingFill::UpdateHandFill() {
    Pencil* pencil = Pencil::instance;
    if (pencil->waitMove || pencil->lifted) return;
    // Closes half of the remaining distance per step, which smooths the movement: a pointer 40
    // half-pixels away is followed by 20, then 10, then 5.
    nowPressPos = lastPressPos + (PointerPosition() * 0.5f - lastPressPos) * 0.5f;
    UpdateSingleHandFill();
}

void GameStateDrawingFill::UpdateSingleHandFill() {
    Vector2 d = nowPressPos - lastPressPos;
    Pencil* pencil = Pencil::instance;
    if (pencil->pressed) {
        if (d.sqrMagnitude() < 1e-10f)
            StopColouringSound();
        else
            PlayColouringSound();
        if (GamingPanel* p = Panel()) p->HideSlideGuide();
        float len = d.magnitude();
        // The direction of a tiny movement is set to zero instead of dividing by a length near
        // zero.
        Vector2 u = len <= 0.00001f ? Vector2{} : d / len;
        // At a zoom the finger's movement moves the brush as far on screen as at the framing.
        const float step = Time::fixedDeltaTime() * ZoomControl::BrushScale();
        // Cut the finger's movement into pieces of at most 10 half-pixels, one stamp each.
        for (float b = 0; b < len;) {
            // A movement of 25 is cut into 10, 10 and 5, so a fast finger leaves three stamps and
            // not one distant blot. At a fixed step of 0.02 s and a brush scale of 1, a piece of
            // 10 moves the brush 0.2 world units, or 20 texture pixels.
            float next = std::min(len, b + 10.0f);
            pencilPos += u * ((next - b) * step);
            DrawPen();
            b = next;
        }
        // The loop has already moved `pencilPos`, so MovePen gets a zero shift and just puts the
        // pencil there. While the pencil is not yet pressed, the whole movement reaches MovePen
        // and nothing is painted.
        d = {};
    }
    MovePen(d);
    lastPressPos = nowPressPos;
}

// The argument depends on the mode: by hand it is a shift in half pixels, added to `pencilPos`;
// otherwise it is a position in the pencil's local frame, from which `pencilPos` is derived.
// DrawPen reads `pencilPos`, so it must be current in both cases.
void GameStateDrawingFill::MovePen(Vector2 v) {
    Pencil* pencil = Pencil::instance;
    if (fillType == FillType::手动涂色) {
        pencilPos += v * (1.5f * Time::fixedDeltaTime() * ZoomControl::BrushScale());
        pencil->ForcedMove(pencilPos, true);
    } else {
        pencil->ForcedMove(v, false);
        pencilPos = v + pencil->GetWorldLocalDifference();
    }
}

void GameStateDrawingFill::DrawPen() {
    if (!Pencil::instance->pressed || !drawTexture) return;
    DrawingZone* zone = game->gameControl->drawingZone;
    Vector2Int c = WorldToTexturePixel(pencilPos, drawTexture->width(), drawTexture->height());
    int radius = Mathf::RoundToInt(zone->fillStrokeWidth * 0.5f);
    textureFillers.emplace_back(fillType, drawTexture, Pencil::instance->GetColor(), radius, fillSpeed, c, pixels,
                                zone->fillPixelArray);
    // The new stamp gets its first update at once; CalculateTextureFill carries on with it from
    // there.
    textureFillers.back().UpdateTexture(true, game->gameControl->gameStageInfo, Time::fixedDeltaTime(),
                                        &ShowNextFillButton);
}

void GameStateDrawingFill::UpdateAutoFill() {
    Pencil* pencil = Pencil::instance;
    if (fillType != FillType::自动涂色 || pencil->waitMove || !pencil->pressed) return;
    int n = 1;
    const GameConfig* config = GameConfig::Instance();
    if (config->runMode == RunMode::Debug) {
        // In debug runs this is the number of path points walked per step; zero or less halts the
        // walk.
        n = config->testDrawSpeed;
        if (n <= 0) return;
    }
    // A region without a guide path is filled at once: there is no way to walk it.
    if (tempDrawPath.empty()) {
        StopColouringSound();
        FinishFill();
        return;
    }
    // Emptying the path ends the loop as well, so FinishFill is called once here even if n asks
    // for more points.
    for (int i = 0; i < n && !tempDrawPath.empty(); ++i) {
        Vector2 q = tempDrawPath.front();
        MovePen(q);
        DrawPen();
        PlayColouringSound();
        tempDrawPath.pop_front();
        if (tempDrawPath.empty()) {
            StopColouringSound();
            if (GamingPanel* p = Panel()) p->PlayTextEffect(true, GetFillCompletedEffectPos(q));
            if (SoundManager* s = Sound()) s->PlayEffect(SoundEffectType::画完, 1.0f, false);
            FinishFill();
        }
    }
}

void GameStateDrawingFill::CalculateTextureFill() {
    GameStageInfo& gs = game->gameControl->gameStageInfo;
    for (auto it = textureFillers.begin(); it != textureFillers.end();) {
        if (it->UpdateTexture(false, gs, Time::fixedDeltaTime(), &ShowNextFillButton))
            it = textureFillers.erase(it);
        else
            ++it;
    }
    if (drawTexture) drawTexture->Apply();
}

Vector2 GameStateDrawingFill::GetFillCompletedEffectPos(Vector2 pos) const {
    return pos + Pencil::instance->GetWorldLocalDifference();
}

void GameStateDrawingFill::FinishFill() {
    // Reached by a second press of the button, and by automatic steps that find the path empty
    // during the pause after the last region.
    if (finishing) {
        Debug::Log("Next fill ignored: the region is already finished");
        return;
    }
    finishing = true;
    (void)FinishFillAsync();
}

Task<void> GameStateDrawingFill::FinishFillAsync() {
    NativeController::PlayVibrate(VibrateType::Short);
    StopColouringSound();
    GameControl* control = game->gameControl;
    // The index is read before FinishFillStage, because `drawStage` is taken below as the stage
    // that comes next.
    IBuriedPoint::UploadGameStepEvent(GameStepEventType::完成涂色, control->gameStageInfo.FillStageIndex());
    control->FinishFillStage();
    const GameStageInfo& gs = control->gameStageInfo;
    // With 3 strokes and 2 regions, stage 4 is the second region and goes back to the colours,
    // while stage 5 means that nothing is left.
    if (gs.drawStage < gs.strokeShapesCount + gs.fillShapesCount) {
        game->SwitchState(game->selectColorState.get());
        co_return;
    }
    IBuriedPoint::UploadActivityCompleteEvent("1");
    Pencil::instance->MoveOutScreen();
    // Kept in a local so that the check after the pause can compare the manager's address first
    // and touch its members only if it is still the current one.
    GameStateManager* g = game;
    co_await Delay(500);
    // The player may have left the level (home) or started another during the pause: the
    // completion belongs to this level only.
    if (GameStateManager::instance != g || g->currentState != this || !finishing || !control->drawingZone->Inited()) {
        Debug::Log("The level was left during its finishing pause: no completion");
        co_return;
    }
    g->SwitchState(g->finishedState.get());
}
