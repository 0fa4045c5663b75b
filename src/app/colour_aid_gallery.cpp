/*
 * Adds a gallery screen that shows the colour choice with the colour aid switched on. Its setup
 * starts loading a fixed picture, and a delayed call then skips the tracing and moves the game to
 * choosing a colour. A reset step takes the forced colour aid setting back.
 */
#include "app/colour_aid_gallery.h"

#include "drawing/colour_aid.h"
#include "drawing/drawing_zone.h"
#include "game/game_control.h"
#include "game/game_state_manager.h"
#include "game/gaming_panel.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "screens/screen_gallery.h"
#include "shell/game_config.h"
#include "shell/ui_manager.h"

namespace {
// Picture 10102: several regions, the first of them large enough to show its symbol well.
constexpr int kPicture = 10102;

// Brings the loaded level to the state it would have after its last stroke. If the level is not
// ready when this runs, it returns and does not try again.
void ShowColourChoice() {
    GameControl* control = GameControl::instance;
    GameStateManager* states = GameStateManager::instance;
    if (!control || !states || !control->drawingZone || !control->drawingZone->Inited()) return;
    DrawingZone* zone = control->drawingZone;
    for (SpriteRenderer* r : zone->previewStrokeSprites) r->SetEnabled(false);
    for (size_t i = 0; i < zone->drawStrokeSprites.size(); ++i) {
        // The huge length is meant to exceed any stroke, so each is drawn whole.
        zone->UpdateStrokeDrawFinishedSprite(1e6f, int(i));
        zone->drawStrokeSprites[i]->SetEnabled(true);
    }
    GameStageInfo& stage = control->gameStageInfo;
    if (stage.fillShapesCount <= 0) return;
    // Stages count strokes first, then regions: with 8 strokes, 0 to 7 are strokes and 8 is the
    // first region. Set this before switching state, so the choice is for that region.
    stage.drawStage = stage.strokeShapesCount;
    zone->RestoreAllPointEffect();
    zone->ShowOtherShapes();
    if (GamingPanel* panel = UIManager::instance ? UIManager::instance->gamingPanel : nullptr) panel->HideTapGuide();
    states->SwitchState(states->selectColorState.get());
}
}  // namespace

void RegisterColourAidScreenInGallery() {
    ScreenGallery::Register({"colour-symbols", [] {
                                 ColourAid::SetShownForThisRun(true);
                                 GameConfig::Instance()->lockSvgSwitch = true;
                                 GameConfig::Instance()->svgFileId = kPicture;
                                 if (UIManager::instance) UIManager::instance->HideAtlasSelectPanel();
                                 if (!GameControl::instance) return;
                                 (void)GameControl::instance->LoadLevel();
                                 DOVirtual::DelayedCall(0.6f, ShowColourChoice, true);
                             },
                             130});
    // An empty optional withdraws the override; false would force a value instead.
    ScreenGallery::AddResetStep([] { ColourAid::SetShownForThisRun(std::nullopt); });
}
