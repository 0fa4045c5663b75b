/*
 * Decides whether the rating prompt is due and which form it takes, native review or star panel.
 */
#include "services/rating/game_controll_load_manager.h"

#include "platform/core/log.h"
#include "services/native/game_link.h"
#include "services/native/native_controller.h"

void GameControllLoadManager::OpenGoodRatePanel() {
    if (GameLink::GoodRateHaved()) return;
    int atlas = GameLink::CurrentAtlas();
    // Equality, not "at least": a player already past the level is not asked.
    if (GameLink::AtlasCurrentLevel(atlas) != GameLink::EvaluateLevel()) return;
    if (GameLink::GameDataIsNatureUser()) {
        NativeController::OpenReview();
        // No panel starts on this path, so the prompt is marked as used here.
        GameLink::SetGoodRateHaved(true);
        return;
    }
    // The panel marks the prompt as used when it starts.
    if (!GameLink::CreatePanel(kGoodPanelTemplate, kPanelParent))
        Debug::LogError(std::string("rating panel ") + kGoodPanelTemplate + " could not be created");
}
