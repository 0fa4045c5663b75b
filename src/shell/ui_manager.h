#pragma once
// Switches the three main panels of the game scene: album list, gaming panel, completion
// panel. It keeps no state of its own: the panels' active flags are the state.
#include <functional>

#include "platform/engine/component.h"

class GamingPanel;
class GameObject;

class UIManager final : public Component {
public:
    static inline UIManager* instance = nullptr;
    static UIManager* GetInstance() { return instance; }

    void ShowGamingPanel();
    void HideGamingPanel();
    void ShowCompletedPanel();
    void HideCompletedPanel();
    void ShowAtlasSelectPanel();
    void HideAtlasSelectPanel();
    void ResetGameUI();

    GamingPanel* gamingPanel = nullptr;
    GameObject* completedPanel = nullptr;
    GameObject* atlasSelectPanel = nullptr;

    // The gaming panel and the level in play belong to the game, which sits above the shell: it
    // installs how the switcher reaches them (InstallPlayLinks in game/). Unset, those steps are
    // skipped.
    static inline std::function<void(GamingPanel*, bool shown)> showGamingPanel;
    static inline std::function<void(GamingPanel*)> resetGamingPanel;
    static inline std::function<void()> exitLevel;

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
