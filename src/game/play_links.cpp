/*
 * Fills the function slots of PlayLink and UIManager with lambdas that reach the game's
 * singletons. When the owner is absent, commands sent to the panel do nothing, the lookups return
 * null and the showing query answers false.
 */
#include "game/play_links.h"

#include "drawing/drawing_zone.h"
#include "drawing/play_link.h"
#include "game/color_utils.h"
#include "game/game_control.h"
#include "game/game_state_manager.h"
#include "game/gaming_panel.h"
#include "platform/engine/game_object.h"
#include "shell/ui_manager.h"

namespace {
GamingPanel* Panel() { return UIManager::instance ? UIManager::instance->gamingPanel : nullptr; }

// Runs `f` on the gaming panel when there is one.
template <class F>
void OnPanel(F f) {
    if (GamingPanel* panel = Panel()) f(*panel);
}
}  // namespace

void InstallPlayLinks() {
    // Hands out a pointer to the controller's own member, so callers change live state. It must
    // not be kept beyond the controller's lifetime.
    PlayLink::stageInfo = []() -> GameStageInfo* {
        return GameControl::instance ? &GameControl::instance->gameStageInfo : nullptr;
    };
    PlayLink::selectColors = []() -> std::vector<Color>* {
        return GameControl::instance ? &GameControl::instance->selectColors : nullptr;
    };
    PlayLink::clearState = [] {
        // Writes the field directly instead of going through SwitchState, so no state follows the
        // old one until another switch is made.
        if (GameStateManager::instance) GameStateManager::instance->currentState = nullptr;
    };
    PlayLink::enterColourChoice = [] {
        // The manager keeps ownership of the state; only a raw pointer is passed.
        if (GameStateManager* states = GameStateManager::instance) states->SwitchState(states->selectColorState.get());
    };
    PlayLink::resetBubble = [] { OnPanel([](GamingPanel& p) { p.ResetBubble(); }); };
    PlayLink::setSvgTitle = [](int svgId) { OnPanel([svgId](GamingPanel& p) { p.SetSvgTitle(svgId); }); };
    PlayLink::setLevelTitle = [](int level) { OnPanel([level](GamingPanel& p) { p.SetLevelTitle(level); }); };
    PlayLink::showTapGuide = [] { OnPanel([](GamingPanel& p) { p.ShowTapGuide(); }); };
    PlayLink::isColorSelectShowing = [] {
        GamingPanel* panel = Panel();
        return panel && panel->IsColorSelectShowing();
    };
    PlayLink::hideSlideGuide = [] { OnPanel([](GamingPanel& p) { p.HideSlideGuide(); }); };
    PlayLink::hideNextFillButton = [] { OnPanel([](GamingPanel& p) { p.HideNextFillButton(); }); };
    PlayLink::hideColorSelectRoot = [] { OnPanel([](GamingPanel& p) { p.HideColorSelectRoot(); }); };
    PlayLink::fillSelectColors = [](int svgId, int fillIndex, Color own) {
        return ColorUtils::GetFillSelectColors(svgId, fillIndex, own);
    };

    // The panel comes from the caller here and is not checked, so it must not be null.
    UIManager::showGamingPanel = [](GamingPanel* panel, bool shown) { panel->gameObject()->SetActive(shown); };
    UIManager::resetGamingPanel = [](GamingPanel* panel) {
        panel->HideColorSelectRoot();
        panel->HideNextFillButton();
        panel->HideSlideGuide();
    };
    UIManager::exitLevel = [] {
        // Leaving needs both a controller and its drawing zone; otherwise the call is ignored.
        if (GameControl::instance && GameControl::instance->drawingZone) GameControl::instance->drawingZone->ExitLevel();
    };
}
