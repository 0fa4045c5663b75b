/*
 * Brings one fixed picture to its first colour choice for the screen gallery: with the symbols on,
 * zoomed in, and zoomed in while painting. Each registered screen sets the symbol override and the
 * picture, loads the level and leaves the rest to delayed calls, so the steps depend on their
 * times and not on a signal from the game. A reset step lifts the override and the zoom again.
 */
#include "app/colouring_gallery.h"

#include "drawing/colour_aid.h"
#include "drawing/drawing_zone.h"
#include "drawing/zoom_control.h"
#include "game/game_control.h"
#include "game/game_state_manager.h"
#include "game/gaming_panel.h"
#include "platform/engine/screen.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "screens/screen_gallery.h"
#include "shell/game_config.h"
#include "shell/ui_manager.h"

namespace {
// Picture 10102: several regions, the first of them large enough to show its symbol well.
constexpr int kPicture = 10102;

// Skips the tracing: it shows the strokes as finished, moves the stage on to the first region and
// switches the state by hand. It runs from a delayed call, so it checks again that the game
// objects exist and the zone is ready, and otherwise leaves everything as it is.
void ShowColourChoice() {
    GameControl* control = GameControl::instance;
    GameStateManager* states = GameStateManager::instance;
    if (!control || !states || !control->drawingZone || !control->drawingZone->Inited()) return;
    DrawingZone* zone = control->drawingZone;
    for (SpriteRenderer* r : zone->previewStrokeSprites) r->SetEnabled(false);
    for (size_t i = 0; i < zone->drawStrokeSprites.size(); ++i) {
        zone->UpdateStrokeDrawFinishedSprite(1e6f, int(i));
        zone->drawStrokeSprites[i]->SetEnabled(true);
    }
    GameStageInfo& stage = control->gameStageInfo;
    if (stage.fillShapesCount <= 0) return;
    // Stages count the strokes first and the regions after them, so with 12 strokes stages 0 to 11
    // trace and stage 12 is the first region. Set before SwitchState, so that the colour choice
    // opens on that region.
    stage.drawStage = stage.strokeShapesCount;
    zone->RestoreAllPointEffect();
    zone->ShowOtherShapes();
    if (GamingPanel* panel = UIManager::instance ? UIManager::instance->gamingPanel : nullptr) panel->HideTapGuide();
    states->SwitchState(states->selectColorState.get());
}

// Brings the game to that colour choice, the symbols shown or not.
void StartColourChoice(bool symbols) {
    ColourAid::SetShownForThisRun(symbols);
    // The lock and the picture number are set before LoadLevel, so that this load already finds
    // them.
    GameConfig::Instance()->lockSvgSwitch = true;
    GameConfig::Instance()->svgFileId = kPicture;
    if (UIManager::instance) UIManager::instance->HideAtlasSelectPanel();
    if (!GameControl::instance) return;
    (void)GameControl::instance->LoadLevel();
    DOVirtual::DelayedCall(0.6f, ShowColourChoice, true);
}
}  // namespace

void RegisterColouringScreensInGallery() {
    ScreenGallery::Register({"colour-symbols", [] { StartColourChoice(true); }, 130});
    // Zoomed about the roof once the camera has framed the picture (0.7 s after the choice).
    ScreenGallery::Register({"colour-zoom", [] {
                                 StartColourChoice(false);
                                 // Counted from the same moment as the 0.6 s wait in
                                 // StartColourChoice: the choice opens at 0.6 s, the camera has
                                 // settled at 1.3 s and the zoom follows at 1.5 s.
                                 DOVirtual::DelayedCall(1.5f, [] {
                                     if (ZoomControl* zoom = ZoomControl::instance)
                                         zoom->ZoomAbout({Screen::width() * 0.5f, Screen::height() * 0.55f}, 2.5f);
                                 }, true);
                             },
                             130});
    // Painting the roof at that zoom: the pencil keeps its size on screen.
    ScreenGallery::Register({"colour-zoom-paint", [] {
                                 StartColourChoice(false);
                                 DOVirtual::DelayedCall(1.5f, [] {
                                     if (ZoomControl* zoom = ZoomControl::instance)
                                         zoom->ZoomAbout({Screen::width() * 0.5f, Screen::height() * 0.55f}, 2.5f);
                                     if (UIManager::instance && UIManager::instance->gamingPanel)
                                         UIManager::instance->gamingPanel->OnClickColorButton(0);
                                 }, true);
                             },
                             170});
    ScreenGallery::AddResetStep([] {
        // An empty value lifts the override, where false would force the symbols off for the
        // screens that come after.
        ColourAid::SetShownForThisRun(std::nullopt);
        if (ZoomControl* zoom = ZoomControl::instance) zoom->ResetView(false);
    });
}
