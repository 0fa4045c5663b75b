#pragma once
// The album list, the game's home screen: one card per album in the fixed display order, each
// with its cover, localised title and either a progress bar with "done/total" or the completed
// mark; tapping a card enters the album. Cards come from the pool of kind 图集Item and go back
// to it when the list hides, so the list is rebuilt from the stored progress every time it shows.
//
// `FitScreen` sizes the scroll list for the screen's design height H = 1080 / width x height:
// height H - top bar height + 116, its bottom edge on the panel's. `TopMenu` grows the top bar on
// screens taller than 1920 units by an eighth of the extra height, at most 100 units.
#include <functional>
#include <map>
#include <vector>

#include "data/level_manager.h"
#include "platform/core/color.h"
#include "platform/engine/component.h"

class GameObject;
class Image;
class RectTransform;
class RoundedRect;
class Text;
class Transform;

/// Album ids in the order the list shows them (an id without an album is skipped).
inline constexpr int kAtlasDisplayOrder[] = {5, 10, 7, 1, 3, 4, 8, 2, 6};

class TopMenu final : public Component {
public:
    float originHeight = 0;
    /// The bar's height for design height H and laid-out height h.
    static float FittedHeight(float designHeight, float laidOutHeight);

protected:
    void Awake() override;
};

class AtlasItem final : public Component {
public:
    int atlasId = 0;
    const LevelManager::AtlasLevels* atlasData = nullptr;
    Text* titleText = nullptr;
    Image* atlasImage = nullptr;
    GameObject* progressBar = nullptr;
    Image* fillImage = nullptr;
    Text* progressText = nullptr;
    GameObject* check = nullptr;
    /// "Continue": the album's next picture was left unfinished.
    GameObject* resumeMark = nullptr;
    RoundedRect* background = nullptr;  // the frame behind the cover
    Color normalColor{0.17f, 0.17f, 0.2f, 1};
    Color completedColor{0.18f, 0.55f, 0.34f, 1};
    Color normalFrame{0.93f, 0.91f, 0.86f, 1};
    Color completedFrame{0.85f, 0.93f, 0.87f, 1};

    void Init(int id);
    void OnClicked();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowTitle();
    int languageListener_ = 0;
};

class AtlasSelectPanel final : public Component {
public:
    RectTransform* topMenu = nullptr;
    RectTransform* scrollView = nullptr;
    Transform* content = nullptr;
    const LevelManager::AtlasDatas* atlasDatas = nullptr;

    /// Runs after every show (the cross-promotion panel hooks its first show here).
    static inline std::function<void()> onShown;

    void FitScreen();
    /// The entries now shown, in order.
    std::vector<AtlasItem*> Items() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

/// The album list panel under `canvas` (inactive), with the entry template registered.
AtlasSelectPanel* BuildAtlasSelectPanel(Transform* canvas);
/// The template of one album card ("Prefabs/AtlasItem").
GameObject* BuildAtlasItem(Transform* parent);
