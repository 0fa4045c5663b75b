#pragma once
// Switches the three main panels of the game scene: album list, gaming panel, completion
// panel. It keeps no state of its own: the panels' active flags are the state.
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

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
