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

class AlbumList final : public Component {
public:
    Transform* content = nullptr;

protected:
    void OnEnable() override {
        if (!content) return;  // still being built
        LevelManager* levels = LevelManager::instance;
        for (int i = 0; i < content->childCount(); ++i) {
            Transform* item = content->GetChild(i);
            int atlas = kAlbumDisplayOrder[i];
            bool known = levels && levels->GetAtlasLevelCount(atlas) > 0;
            item->gameObject()->SetActive(known);
            if (!known) continue;
            Text* label = item->gameObject()->GetComponentInChildren<Text>();
            label->SetText("Album " + std::to_string(atlas) + "   " + std::to_string(levels->GetAtlasCompletedLevel(atlas)) +
                           "/" + std::to_string(levels->GetAtlasLevelCount(atlas)));
        }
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

GameObject* BuildAlbumListPanel(Transform* canvas) {
    Image* bg = UIBuilder::CreateImage("AtlasSelectPanel", canvas, UIPlacement::Stretch(), {0.97f, 0.96f, 0.93f, 1});
    GameObject* panel = bg->gameObject();
    auto* list = panel->AddComponent<AlbumList>();
    Text* title = UIBuilder::CreateText("Title", bg->transform(), "Albums", 80,
                                        {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -120}, {900, 120}});
    title->color = kInk;
    RectTransform* content = UIBuilder::CreateElement("Content", bg->transform(), UIPlacement::Stretch());
    list->content = content->transform();
    float y = -300;
    for (int atlas : kAlbumDisplayOrder) {
        Button* b = UIBuilder::CreateButton("Atlas" + std::to_string(atlas), content->transform(),
                                            {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y}, {800, 150}}, "", kButton);
        Text* label = UIBuilder::CreateText("Label", b->transform(), "", 54, UIPlacement::Stretch());
        label->color = kInk;
        label->raycastTarget = false;
        b->onClick.AddListener([atlas] {
            LevelManager* levels = LevelManager::instance;
            levels->SetCurrentAtlas(atlas);
            levels->SetAtlasCurrentLevel(atlas, levels->GetAtlasStartLevel(atlas));
            UIManager::instance->HideAtlasSelectPanel();
            (void)GameControl::instance->LoadLevel();
        });
        y -= 175;
    }
    return panel;
}
