// The screens of the real game, built in this process and driven as a finger would: taps go
// through the input and the UI event system, Escape through the back navigation.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/game_scene.h"
#include "data/level_manager.h"
#include "data/local_data_manager.h"
#include "drawing/colour_aid.h"
#include "game/gaming_panel.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/paths.h"
#include "platform/engine/player_prefs.h"
#include "platform/save/save_file_store.h"
#include "platform/engine/scene.h"
#include "platform/engine/screen.h"
#include "platform/engine/test_support.h"
#include "platform/l10n/localization.h"
#include "platform/render/render_system.h"
#include "platform/render/software_render_device.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/uikit/sy_widgets.h"
#include "screens/atlas_select_panel.h"
#include "screens/back_navigation.h"
#include "screens/loading_panel.h"
#include "screens/settings_panel.h"
#include "services/analytics/kra_controller.h"
#include "platform/audio/audio_source.h"
#include "shell/sound_manager.h"
#include "shell/ui_manager.h"

namespace {

class GameRun {
public:
    explicit GameRun(const std::string& userDir, bool fresh) {
        // A launch: the player's folder, nothing remembered in memory from an earlier run.
        if (fresh) std::filesystem::remove_all(userDir);
        std::filesystem::create_directories(userDir);
        Paths::SetUserDataFolder(userDir);
        SaveFileStore::ResetForTests();
        PlayerPrefs::Open((std::filesystem::path(userDir) / "prefs.sqlite3").string());
        Screen::SetSize(540, 960);
        RenderSystem::Instance().SetDevice(std::make_unique<SoftwareRenderDevice>(540, 960));
        RenderSystem::Instance().SetPaintFrames(false);
        Input::Reset();
        EventSystem::current().Reset();
        KraController::isNewUser = fresh;  // what the SDK start-up finds on a first launch
        GameSceneOptions o;
        o.runMode = RunMode::Release;
        o.headless = true;
        SceneManager::LoadScene(RegisterGameScenes(o));
    }
    ~GameRun() {
        Tweens::KillAll();
        Input::Reset();
        EventSystem::current().Reset();
        RenderSystem::Instance().Shutdown();
    }
    void Seconds(double s) { scope.AdvanceSeconds(s); }
    /// A tap at the centre of `object`'s rectangle on screen.
    void Tap(GameObject* object) {
        ASSERT_NE(object, nullptr);
        Rect r = RectTransform::Of(object)->ScreenBounds();
        Vector2 p{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        Input::FeedMouseButton(0, true, p);
        scope.Frame();
        Input::FeedMouseButton(0, false, p);
        scope.Frame();
        Seconds(0.4);  // transitions
    }
    GameObject* Find(const std::string& path) { return GameObject::Find(path); }

    EngineTestScope scope{"Test"};
};

std::string UserDir(const char* name) {
    return (std::filesystem::path(GAME_BINARY_DIR) / "test-output" / "screens-flow" / name).string();
}

TEST(ScreensFlow, LoadingTakesAtLeastASecondThenANewPlayerLandsInAlbumFive) {
    GameRun run(UserDir("loading"), true);
    run.scope.Frame();
    auto* panel = GameObject::FindObjectOfType<LoadingPanel>();
    ASSERT_NE(panel, nullptr);
    float last = 0;
    for (int i = 0; i < 50; ++i) {  // 0.83 s: the bar moves, never backwards, and is not full
        run.scope.Frame();
        ASSERT_NE(GameObject::FindObjectOfType<LoadingPanel>(), nullptr) << "game opened after " << i << " frames";
        EXPECT_GE(panel->progressImage->fillAmount, last);
        last = panel->progressImage->fillAmount;
    }
    EXPECT_GT(last, 0.5f);
    EXPECT_LT(last, 1.0f);
    run.Seconds(0.5);
    EXPECT_EQ(GameObject::FindObjectOfType<LoadingPanel>(), nullptr);
    run.Seconds(0.5);
    ASSERT_NE(UIManager::instance, nullptr);
    EXPECT_TRUE(UIManager::instance->gamingPanel->gameObject()->activeInHierarchy());
    EXPECT_EQ(LevelManager::instance->GetCurrentAtlas(), 5);
}

TEST(ScreensFlow, HomeShowsTheAlbumsInOrderAndACardEntersItsAlbum) {
    GameRun run(UserDir("albums"), true);
    run.Seconds(2.5);
    run.Tap(run.Find("UICanvas/GamingPanel/HomeButton"));
    auto* list = GameObject::FindObjectOfType<AtlasSelectPanel>();
    ASSERT_NE(list, nullptr);
    std::vector<int> ids;
    for (AtlasItem* item : list->Items()) ids.push_back(item->atlasId);
    std::vector<int> expected;
    for (int id : kAtlasDisplayOrder)
        if (LevelManager::instance->GetAtlasLevelCount(id) > 0) expected.push_back(id);
    EXPECT_EQ(ids, expected);
    ASSERT_FALSE(list->Items().empty());
    EXPECT_EQ(list->Items()[0]->titleText->text(), Localization::Instance().Get(305));
    AtlasItem* second = list->Items()[1];
    int album = second->atlasId;
    run.Tap(second->gameObject());
    EXPECT_FALSE(list->gameObject()->activeInHierarchy());
    EXPECT_EQ(LevelManager::instance->GetCurrentAtlas(), album);
    EXPECT_TRUE(UIManager::instance->gamingPanel->gameObject()->activeInHierarchy());
}

TEST(ScreensFlow, SettingsSwitchesTakeEffectAndPersistAcrossLaunches) {
    const std::string dir = UserDir("settings");
    {
        GameRun run(dir, true);
        run.Seconds(2.5);
        run.Tap(run.Find("UICanvas/GamingPanel/HomeButton"));
        run.Tap(run.Find("UICanvas/AtlasSelectPanel/TopMenu/SettingsButton"));
        auto* settings = GameObject::FindObjectOfType<SettingsPanel>();
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->soundBgToggle->isOn());  // a fresh install: all on
        ASSERT_TRUE(SoundManager::instance->bgmAudioSource->isPlaying());
        run.Tap(settings->soundBgToggle->gameObject());
        EXPECT_FALSE(SoundManager::instance->bgmAudioSource->isPlaying());  // at once
        run.Tap(settings->virbrateToggle->gameObject());
        EXPECT_FALSE(LocalDataManager::Instance()->ReadData<bool>("soundBg", SettingsPanel::kSettingsFile, true));
        EXPECT_FALSE(LocalDataManager::Instance()->ReadData<bool>("virbrate", SettingsPanel::kSettingsFile, true));
        EXPECT_TRUE(LocalDataManager::Instance()->ReadData<bool>("soundEffect", SettingsPanel::kSettingsFile, true));
        run.Tap(settings->chineseButton->gameObject());
        EXPECT_EQ(Localization::Instance().language(), "zh-Hans");
        // The list behind the panel is retitled at once.
        auto* list = GameObject::FindObjectOfType<AtlasSelectPanel>();
        ASSERT_FALSE(list->Items().empty());
        EXPECT_EQ(list->Items()[0]->titleText->text(), Localization::Instance().Get(305));
        EXPECT_NE(list->Items()[0]->titleText->text(), Localization::Instance().Find("305", "en").value_or(""));
        run.Tap(run.Find("UICanvas/SettingsPanel/Fit/Card/CloseButton"));
        EXPECT_EQ(GameObject::FindObjectOfType<SettingsPanel>(), nullptr);
    }
    Localization::Instance().SetLanguage("en");
    GameRun again(dir, false);
    again.Seconds(2.5);
    EXPECT_EQ(Localization::Instance().language(), "zh-Hans");
    EXPECT_FALSE(LocalDataManager::Instance()->ReadData<bool>("soundBg", SettingsPanel::kSettingsFile, true));
    Localization::Instance().SetLanguage("en");
}

TEST(ScreensFlow, EscapeGoesBackOneScreenAndAsksBeforeQuitting) {
    GameRun run(UserDir("back"), true);
    run.Seconds(2.5);
    auto* back = run.Find("UICanvas")->GetComponent<BackNavigation>();
    ASSERT_NE(back, nullptr);
    BackNavigation::Request();
    run.Seconds(0.4);
    EXPECT_FALSE(UIManager::instance->gamingPanel->gameObject()->activeInHierarchy());
    EXPECT_TRUE(UIManager::instance->atlasSelectPanel->activeInHierarchy());
    BackNavigation::Request();
    run.Seconds(0.4);
    GameObject* quit = run.Find("UICanvas/QuitDialog");
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(quit->activeInHierarchy());
    EXPECT_FALSE(Engine::Instance().quitRequested());
    BackNavigation::Request();  // back again: stay
    run.Seconds(0.4);
    EXPECT_FALSE(quit->activeInHierarchy());
    BackNavigation::Request();
    run.Seconds(0.4);
    run.Tap(run.Find("UICanvas/QuitDialog/Fit/Card/QuitButton"));
    EXPECT_TRUE(Engine::Instance().quitRequested());
}

TEST(ScreensFlow, SkipCountsTheLevelAndEverySkipIsFree) {
    GameRun run(UserDir("skip"), true);
    run.Seconds(2.5);
    int album = LevelManager::instance->GetCurrentAtlas();
    int level = LevelManager::instance->GetAtlasCurrentLevel(album);
    int done = LevelManager::instance->GetAtlasCompletedLevel(album);
    for (int i = 1; i <= 2; ++i) {
        run.Tap(run.Find("UICanvas/GamingPanel/SkipButton"));
        run.Seconds(0.5);
        EXPECT_EQ(PlayerPrefs::GetInt("ClickSkipTimes"), 1) << "skip " << i;
        EXPECT_EQ(LevelManager::instance->GetAtlasCurrentLevel(album), level + i);
        EXPECT_GE(LevelManager::instance->GetAtlasCompletedLevel(album), std::max(done, level + i - 1));
    }
}

}  // namespace

TEST(ScreensFlow, TheColourSymbolsSwitchIsOffAtFirstAndLastsAcrossLaunches) {
    const std::string dir = UserDir("colour-symbols");
    {
        GameRun run(dir, true);
        run.Seconds(2.5);
        run.Tap(run.Find("UICanvas/GamingPanel/HomeButton"));
        run.Tap(run.Find("UICanvas/AtlasSelectPanel/TopMenu/SettingsButton"));
        auto* settings = GameObject::FindObjectOfType<SettingsPanel>();
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(settings->colourSymbolsToggle, nullptr);
        EXPECT_FALSE(settings->colourSymbolsToggle->isOn());
        EXPECT_FALSE(ColourAid::Enabled());
        const int version = ColourAid::Version();
        run.Tap(settings->colourSymbolsToggle->gameObject());
        EXPECT_TRUE(ColourAid::Enabled());
        EXPECT_NE(ColourAid::Version(), version);  // a colour row on screen follows at once
        run.Tap(run.Find("UICanvas/SettingsPanel/Fit/Card/CloseButton"));
    }
    {
        GameRun again(dir, false);
        again.Seconds(2.5);
        EXPECT_TRUE(ColourAid::Enabled());
        again.Tap(again.Find("UICanvas/AtlasSelectPanel/TopMenu/SettingsButton"));
        auto* settings = GameObject::FindObjectOfType<SettingsPanel>();
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->colourSymbolsToggle->isOn());
        again.Tap(settings->colourSymbolsToggle->gameObject());
        EXPECT_FALSE(ColourAid::Enabled());
    }
    GameRun third(dir, false);
    third.Seconds(2.5);
    EXPECT_FALSE(ColourAid::Enabled());
}
