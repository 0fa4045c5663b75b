/*
 * Shows and hides panels on request, skipping a panel or game link that is unset. Showing the
 * completion panel hides the gaming panel, but hiding it again does not bring the gaming panel
 * back.
 */
#include "shell/ui_manager.h"

#include "platform/engine/game_object.h"

void UIManager::ShowGamingPanel() {
    if (gamingPanel && showGamingPanel) showGamingPanel(gamingPanel, true);
}

void UIManager::HideGamingPanel() {
    if (gamingPanel && showGamingPanel) showGamingPanel(gamingPanel, false);
}

void UIManager::ShowCompletedPanel() {
    HideGamingPanel();
    if (completedPanel) completedPanel->SetActive(true);
}

void UIManager::HideCompletedPanel() {
    if (completedPanel) completedPanel->SetActive(false);
}

void UIManager::ShowAtlasSelectPanel() {
    if (atlasSelectPanel) atlasSelectPanel->SetActive(true);
    // Showing the album list leaves the level.
    if (exitLevel) exitLevel();
}

void UIManager::HideAtlasSelectPanel() {
    if (atlasSelectPanel) atlasSelectPanel->SetActive(false);
}

void UIManager::ResetGameUI() {
    if (gamingPanel && resetGamingPanel) resetGamingPanel(gamingPanel);
    HideCompletedPanel();
}
