/*
 * Builds a full-screen column of album buttons in code and refreshes their captions when the panel
 * is enabled. BuildAlbumListPanel creates one button per entry of kAlbumDisplayOrder, and
 * AlbumList later walks the same children by index, so child order and array must stay in step. A
 * click selects the album, sets it to its start level, hides the panel and loads the level.
 */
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
#include "shell/ui_manager.h"

namespace {
constexpr Color kInk{0.2f, 0.18f, 0.24f, 1};
constexpr Color kButton{0.95f, 0.93f, 0.88f, 1};

class AlbumList final : public Component {
public:
    Transform* content = nullptr;

protected:
    void OnEnable() override {
        // BuildAlbumListPanel sets content only after AddComponent returns, so an enable before
        // that finds null and the captions stay blank until the next enable.
        if (!content) return;  // still being built
        LevelManager* levels = LevelManager::instance;
        for (int i = 0; i < content->childCount(); ++i) {
            Transform* item = content->GetChild(i);
            // Child i was built from entry i: child 0 is album 5, child 1 album 10.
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

GameObject* BuildAlbumListPanel(Transform* canvas) {
    Image* bg = UIBuilder::CreateImage("AtlasSelectPanel", canvas, UIPlacement::Stretch(), {0.97f, 0.96f, 0.93f, 1});
    GameObject* panel = bg->gameObject();
    auto* list = panel->AddComponent<AlbumList>();
    Text* title = UIBuilder::CreateText("Title", bg->transform(), "Albums", 80,
                                        {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -120}, {900, 120}});
    title->color = kInk;
    RectTransform* content = UIBuilder::CreateElement("Content", bg->transform(), UIPlacement::Stretch());
    list->content = content->transform();
    // The buttons are 150 high and 175 apart, which leaves gaps of 25; the ninth sits at -300 - 8
    // * 175 = -1700.
    float y = -300;
    for (int atlas : kAlbumDisplayOrder) {
        Button* b = UIBuilder::CreateButton("Atlas" + std::to_string(atlas), content->transform(),
                                            {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y}, {800, 150}}, "", kButton);
        Text* label = UIBuilder::CreateText("Label", b->transform(), "", 54, UIPlacement::Stretch());
        label->color = kInk;
        label->raycastTarget = false;
        // LoadLevel takes no album or level, so both are stored before it is called.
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
