#include "app/level_end_panel.h"

#include <string>

#include "data/level_manager.h"
#include "game/game_control.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "services/rating/game_controll_load_manager.h"
#include "shell/game_config.h"
#include "shell/ui_manager.h"

namespace {
constexpr Color kInk{0.2f, 0.18f, 0.24f, 1};
constexpr Color kButton{0.95f, 0.93f, 0.88f, 1};

// Advances the album when a level ends, so that "next" and the album list see the progress.
class LevelEndPanel final : public Component {
protected:
    void OnEnable() override {
        LevelManager* levels = LevelManager::instance;
        if (levels && !GameConfig::Instance()->lockSvgSwitch) {
            levels->SetAtlasNextLevel();
        }
        // With the album moved on, the rating prompt may come (once per install).
        GameControllLoadManager::Instance()->OpenGoodRatePanel();
    }
};

}  // namespace

GameObject* BuildLevelEndPanel(Transform* canvas) {
    Image* bg = UIBuilder::CreateImage("LevelEndPanel", canvas, UIPlacement::Stretch(), {1, 1, 1, 0});
    GameObject* panel = bg->gameObject();
    panel->AddComponent<LevelEndPanel>();
    Text* title = UIBuilder::CreateText("Title", bg->transform(), "Well done!", 80,
                                        {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -120}, {900, 120}});
    title->color = kInk;
    struct Item {
        const char* name;
        const char* label;
        float x;
        void (*action)();
    } items[] = {
        {"ResetButton", "Again", -320, [] { GameControl::instance->ResetLevel(); }},
        {"NextButton", "Next", 0,
         [] {
             UIManager::instance->HideCompletedPanel();
             (void)GameControl::instance->LoadLevel();
         }},
        {"HomeButton", "Return", 320,
         [] {
             UIManager::instance->HideCompletedPanel();
             UIManager::instance->ShowAtlasSelectPanel();
         }},
    };
    for (const Item& it : items) {
        Button* b = UIBuilder::CreateButton(it.name, bg->transform(), {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {it.x, 200}, {280, 140}},
                                            it.label, kButton);
        b->onClick.AddListener(it.action);
    }
    return panel;
}
