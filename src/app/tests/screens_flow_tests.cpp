// The screens of the real game, built in this process and driven as a finger would: taps go
// through the input and the UI event system, Escape through the back navigation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <set>

#include "app/game_scene.h"
#include "data/global_excel_data.h"
#include "data/level_manager.h"
#include "data/table_assets.h"
#include "drawing/drawing_zone.h"
#include "drawing/play_link.h"
#include "data/local_data_manager.h"
#include "drawing/drawing_zone.h"
#include "drawing/finished_picture.h"
#include "game/finished_pictures.h"
#include "drawing/colour_aid.h"
#include "game/game_control.h"
#include "game/game_state_manager.h"
#include "game/gaming_panel.h"
#include "game/pencil.h"
#include "game/resume.h"
#include "platform/core/log.h"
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
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/uikit/sy_widgets.h"
#include "screens/atlas_select_panel.h"
#include "screens/gallery_export.h"
#include "screens/gallery_panel.h"
#include "screens/back_navigation.h"
#include "screens/loading_panel.h"
#include "screens/parental_gate.h"
#include "screens/settings_panel.h"
#include "services/analytics/kra_controller.h"
#include "services/analytics/kra_platform_base.h"
#include "services/native/native_controller.h"
#include "services/native/native_platform_base.h"
#include "services/net/privacy.h"
#include "platform/render/png_io.h"
#include "platform/render/texture.h"
#include "platform/audio/audio_source.h"
#include "shell/sound_manager.h"
#include "shell/ui_manager.h"

namespace {

// One launch of the game inside the test process. Building it prepares the player's folder and the
// global services and loads the start scene; destroying it tears them down. Two GameRuns one after
// the other on the same folder therefore act as two launches by the same player, which is how the
// tests check what was saved.
class GameRun {
public:
    // With `fresh` true the folder is wiped, giving a new player. With false whatever the earlier
    // run saved stays, and the run is a later launch. The folder is set before the prefs are
    // opened and the scene is loaded, so that both work on this player's files.
    explicit GameRun(const std::string& userDir, bool fresh) {
        // A launch: the player's folder, nothing remembered in memory from an earlier run.
        if (fresh) std::filesystem::remove_all(userDir);
        std::filesystem::create_directories(userDir);
        Paths::SetUserDataFolder(userDir);
        SaveFileStore::ResetForTests();
        PlayerPrefs::Open((std::filesystem::path(userDir) / "prefs.sqlite3").string());
        Screen::SetSize(540, 960);
        // The device has the same 540 by 960 size as the screen set above, so rectangles and taps
        // share one pixel space.
        RenderSystem::Instance().SetDevice(std::make_unique<SoftwareRenderDevice>(540, 960));
        // Frames are advanced without being painted. A test that wants a screenshot has to switch
        // painting on and run a frame first.
        RenderSystem::Instance().SetPaintFrames(false);
        Input::Reset();
        EventSystem::current().Reset();
        KraController::isNewUser = fresh;  // what the SDK start-up finds on a first launch
        GameSceneOptions o;
        o.runMode = RunMode::Release;
        o.headless = true;
        SceneManager::LoadScene(RegisterGameScenes(o));
    }
    // Stops what would otherwise carry over into the next run: tweens, held input, event state and
    // the render device. This body does not restore native or analytics platforms, the table
    // source or the language; a test that changes one puts it back itself.
    ~GameRun() {
        Tweens::KillAll();
        Input::Reset();
        EventSystem::current().Reset();
        RenderSystem::Instance().Shutdown();
    }
    void Seconds(double s) { scope.AdvanceSeconds(s); }
    /// A press and release at the centre of `object`'s rectangle on screen.
    void Press(GameObject* object) {
        // A fatal assertion returns from this helper only, so a missing object is reported as a
        // failure here while the calling test goes on to its next line.
        ASSERT_NE(object, nullptr);
        Rect r = RectTransform::Of(object)->ScreenBounds();
        // The centre is the corner plus half the size: a rectangle at x 100 with width 80 is
        // pressed at x 140.
        Vector2 p{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        // Press and release are each followed by a frame of their own, so the event system sees
        // the button down in one frame and up in the next. Fed together, the press could be
        // missed.
        Input::FeedMouseButton(0, true, p);
        scope.Frame();
        Input::FeedMouseButton(0, false, p);
        scope.Frame();
    }
    /// A tap, and the transitions it starts.
    void Tap(GameObject* object) {
        // Press runs two frames only; the extra 0.4 s lets panels finish opening or closing before
        // the test looks at them. Tests that must look right after the touch call Press directly.
        Press(object);
        Seconds(0.4);
    }
    GameObject* Find(const std::string& path) { return GameObject::Find(path); }

    // As a member it is built before the constructor body and destroyed after the destructor body,
    // so the engine scope is there during both set-up and tear-down.
    EngineTestScope scope{"Test"};
};

// Each test passes a name of its own, because a fresh run deletes the whole folder and would
// otherwise wipe another test's files.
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
        // Checked in each pass before the progress bar is read, since `panel` may only be used
        // while the loading screen still exists.
        ASSERT_NE(GameObject::FindObjectOfType<LoadingPanel>(), nullptr) << "game opened after " << i << " frames";
        EXPECT_GE(panel->progressImage->fillAmount, last);
        last = panel->progressImage->fillAmount;
    }
    EXPECT_GT(last, 0.5f);
    EXPECT_LT(last, 1.0f);
    // About 0.85 s have passed by now (51 frames), so this brings the total to roughly 1.35 s, by
    // which time the loading screen must be gone. `panel` must not be used from here on.
    run.Seconds(0.5);
    EXPECT_EQ(GameObject::FindObjectOfType<LoadingPanel>(), nullptr);
    run.Seconds(0.5);
    ASSERT_NE(UIManager::instance, nullptr);
    EXPECT_TRUE(UIManager::instance->gamingPanel->gameObject()->activeInHierarchy());
    EXPECT_EQ(LevelManager::instance->GetCurrentAtlas(), 5);
}

// Every file under `dir` with its bytes.
// What the analytics back end is sent.
class SentEvents final : public KraPlatformBase {
public:
    // The list belongs to the test and is only pointed to, so it has to outlive this object. The
    // test declares it outside the run's block and removes the platform before returning.
    explicit SentEvents(std::vector<std::string>* sent) : sent_(sent) {}
    // Id and JSON are joined by one space, so an event "start" is stored as "start " plus its
    // JSON. Checks can match a whole id by including that space.
    void OnNewEvent(const std::string& id, const std::string& json) override { sent_->push_back(id + " " + json); }

private:
    std::vector<std::string>* sent_;
};

// The phone's vibration motor.
class Motor final : public NativePlatformBase {
public:
    // The counter is the test's own variable, so the platform must be removed before that variable
    // goes out of scope.
    explicit Motor(int* ticks) : ticks_(ticks) {}
    // The kind of vibration is ignored; each call counts as one tick.
    void PlayVibrate(VibrateType) override { ++*ticks_; }

private:
    int* ticks_;
};

// Maps each regular file's path to its exact bytes. Comparing two such maps reveals a file that
// was added, removed or altered; a new empty directory goes unnoticed. Files are read in binary so
// that no byte is translated.
std::map<std::string, std::string> FilesUnder(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[e.path().string()] = bytes.str();
    }
    return files;
}

// Plays a good launch to get saved data, takes a snapshot of the files, then launches again on the
// same folder with one damaged table. The start must stop on an error message, and the files must
// match the snapshot byte for byte.
TEST(ScreensFlow, ATableThatFailsToLoadStopsTheStartAndTouchesNothingSaved) {
    const std::string dir = UserDir("bad-table");
    {
        GameRun first(dir, true);  // a player who has played: progress and prefs on disk
        first.Seconds(2.5);
        ASSERT_NE(UIManager::instance, nullptr);
    }
    // The prefs are closed before this snapshot and before the final one, so both compare the
    // database file in the same closed state.
    PlayerPrefs::Close();
    const auto saved = FilesUnder(dir);
    ASSERT_FALSE(saved.empty());

    // The second table of the start-up arrives broken (an id found twice).
    GlobalExcelData::SetAssetSource([](const std::string& name) -> std::optional<std::string> {
        auto shipped = FindEmbeddedTableAsset(name);
        if (!shipped) return std::nullopt;
        std::string text(*shipped);
        if (name == "Svg配置") {
            // Repeats the first row. In "[[1,2],[3,4]]" `rows` is 0 and `firstEnd` is 5, so
            // `first` is "[1,2]" and the result is "[[1,2], [1,2],[3,4]]". The row is cut at the
            // first closing bracket, so it must not hold an inner array.
            size_t rows = text.find("[[");
            size_t firstEnd = text.find(']', rows + 2);
            // Both searches are checked together, before either position is used for cutting. If
            // the text does not have the expected shape, an empty object is delivered instead of
            // the shipped table.
            if (rows == std::string::npos || firstEnd == std::string::npos) return std::string("{}");
            std::string first = text.substr(rows + 1, firstEnd - rows);
            text.insert(rows + 1, first + ", ");
        }
        return text;
    });
    // Capturing begins before the second launch is built, so messages logged during its start are
    // included.
    LogCapture log;
    std::vector<std::string> sent;
    {
        GameRun run(dir, false);
        KraController::SetPlatform(std::make_unique<SentEvents>(&sent));
        // More than twice the time a good start needs in the loading test, so a loading screen
        // still present here has stopped and is not merely slow.
        run.Seconds(3);
        auto* panel = GameObject::FindObjectOfType<LoadingPanel>();
        ASSERT_NE(panel, nullptr) << "the loading screen must stay";
        EXPECT_TRUE(panel->failed());
        EXPECT_TRUE(log.Contains(LogType::Error, "Tables failed to load"));
        EXPECT_TRUE(log.Contains("Svg配置"));
        // The message is on screen; the bar, the pencil and "Loading..." are not.
        ASSERT_NE(panel->errorText, nullptr);
        EXPECT_TRUE(panel->errorText->gameObject()->activeInHierarchy());
        // Compared with the localized entry and not with a fixed sentence, so the check holds in
        // whichever language is active.
        EXPECT_EQ(panel->errorText->text(), Localization::Instance().Get(1005));
        EXPECT_FALSE(panel->progressImage->gameObject()->activeInHierarchy());
        EXPECT_FALSE(panel->pencil->gameObject()->activeInHierarchy());
        EXPECT_FALSE(panel->loadingText->gameObject()->activeInHierarchy());
        EXPECT_EQ(panel->progressImage->fillAmount, 0);
        // No later step ran: no album index, no step event, no game scene.
        EXPECT_TRUE(LevelManager::instance->GetAtlasDatas().empty());
        for (const std::string& e : sent) {
            EXPECT_EQ(e.find("loading_"), std::string::npos) << e;
            // The trailing space makes this match the id "start" alone, not a longer id that
            // begins with the same letters.
            EXPECT_FALSE(e.starts_with("start ")) << e;
        }
        EXPECT_FALSE(panel->opened());
        EXPECT_EQ(UIManager::instance, nullptr);
        EXPECT_EQ(GameObject::Find("UICanvas"), nullptr);
        // The picture a player gets, to look at: test-output/screens-flow/bad-table.png.
        RenderSystem::Instance().SetPaintFrames(true);
        // Painting was off until now, so one painted frame is needed before there is anything to
        // capture. The PNG is written beside the player's folder, not in it, and so does not
        // disturb the file comparison below.
        run.scope.Frame();
        EXPECT_TRUE(RenderSystem::Instance().Screenshot(UserDir("bad-table.png")));
    }
    // The table source and the analytics platform are global and outlive the run. Left in place,
    // the next test would load the damaged table, and events would be written to a list that no
    // longer exists.
    GlobalExcelData::SetAssetSource(nullptr);
    KraController::SetPlatform(nullptr);
    PlayerPrefs::Close();
    EXPECT_EQ(FilesUnder(dir), saved) << "nothing saved may change";
}

TEST(ScreensFlow, HomeShowsTheAlbumsInOrderAndACardEntersItsAlbum) {
    GameRun run(UserDir("albums"), true);
    run.Seconds(2.5);
    run.Tap(run.Find("UICanvas/GamingPanel/HomeButton"));
    auto* list = GameObject::FindObjectOfType<AtlasSelectPanel>();
    ASSERT_NE(list, nullptr);
    std::vector<int> ids;
    for (AtlasItem* item : list->Items()) ids.push_back(item->atlasId);
    // The expected list is the display order without albums that have no levels: an order of 5, 1,
    // 3 with album 1 empty would give 5, 3. Comparing vectors checks the sequence as well as the
    // members.
    std::vector<int> expected;
    for (int id : kAtlasDisplayOrder)
        if (LevelManager::instance->GetAtlasLevelCount(id) > 0) expected.push_back(id);
    EXPECT_EQ(ids, expected);
    ASSERT_FALSE(list->Items().empty());
    EXPECT_EQ(list->Items()[0]->titleText->text(), Localization::Instance().Get(305));
    AtlasItem* second = list->Items()[1];
    // The album number is read before the tap, so the later check does not depend on the card
    // still being there.
    int album = second->atlasId;
    run.Tap(second->gameObject());
    // Entering an album hides the list and does not destroy it, which is why `list` may still be
    // used here.
    EXPECT_FALSE(list->gameObject()->activeInHierarchy());
    EXPECT_EQ(LevelManager::instance->GetCurrentAtlas(), album);
    EXPECT_TRUE(UIManager::instance->gamingPanel->gameObject()->activeInHierarchy());
}

// On a new player's first level the colour buttons wear the candidate colours, and the hand
// guide points at the right one from just above it.
TEST(ScreensFlow, FirstLevelColourButtonsWearTheirColoursAndTheGuidePointsAtTheRightOne) {
    GameRun run(UserDir("colour-guide"), true);
    run.Seconds(2.5);
    GamingPanel* panel = UIManager::instance->gamingPanel;
    DrawingZone* zone = GameControl::instance->drawingZone;
    ASSERT_EQ(zone->level, 1);
    // At the first region, as when the strokes are traced.
    GameStageInfo& stage = PlayLink::Stage();
    // Stage() gives a reference to the live state, so this moves the running game. Strokes come
    // first in the stage numbering: with 4 strokes, stages 0 to 3 are strokes and stage 4 is the
    // first region to colour.
    stage.drawStage = stage.strokeShapesCount;
    // Read only after the stage has been moved, because the right colour depends on the current
    // region.
    const Color right = zone->GetCurrentRightColor();
    // The right colour takes each of the three places in turn, so a guide fixed to one button
    // would fail. With `at` 1 the row is green, right colour, blue.
    for (int at = 0; at < 3; ++at) {
        std::vector<Color> colours{Color(0.2f, 0.6f, 0.3f, 1), Color(0.9f, 0.8f, 0.1f, 1), Color(0.3f, 0.4f, 0.9f, 1)};
        colours[size_t(at)] = right;
        panel->ShowColorSelectRoot(colours, nullptr);
        run.scope.Frame();
        Transform* row = panel->selectColorRoot->transform();
        for (int i = 0; i < 3; ++i) {
            // The colour is worn by the "Button" child of each slot, while the guide's position
            // below is measured against the slot itself.
            Transform* face = row->GetChild(i)->Find("Button");
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(face->gameObject()->GetComponent<Graphic>()->color, colours[size_t(i)]) << "button " << i;
        }
        ASSERT_TRUE(panel->selectColorGuideRoot->activeInHierarchy()) << "right colour on button " << at;
        const Rect guide = RectTransform::Of(panel->selectColorGuideRoot)->ScreenBounds();
        const Rect button = RectTransform::Of(row->GetChild(at)->gameObject())->ScreenBounds();
        EXPECT_NEAR(guide.x + guide.width / 2, button.x + button.width / 2, 2) << "right colour on button " << at;
        // Y grows upwards here. For a button at y 100 with height 80, the guide's centre must be
        // above 140 and its lower edge below 220, which is 40 over the button's top.
        EXPECT_GT(guide.y + guide.height / 2, button.y + button.height / 2) << "above the button";
        EXPECT_LT(guide.y, button.yMax() + 40) << "just above the button";
        // Hides the row again so that the next pass shows it, and places the guide, from the
        // hidden state.
        panel->HideColorSelectRoot();
    }
}

// A new player's first level, left for the album list, and the settings opened there.
SettingsPanel* OpenSettingsOfANewPlayer(GameRun& run) {
    // Needs a fresh run: a new player starts inside a level, so the home button has to be tapped
    // to reach the list. Later launches open on the list, and tests tap its settings button
    // directly. The result is null if the panel did not open, so callers check it.
    run.Seconds(2.5);
    run.Tap(run.Find("UICanvas/GamingPanel/HomeButton"));
    run.Tap(run.Find("UICanvas/AtlasSelectPanel/TopMenu/SettingsButton"));
    return GameObject::FindObjectOfType<SettingsPanel>();
}

TEST(ScreensFlow, SettingsSwitchesTakeEffectAndPersistAcrossLaunches) {
    const std::string dir = UserDir("settings");
    {
        GameRun run(dir, true);
        SettingsPanel* settings = OpenSettingsOfANewPlayer(run);
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->soundBgToggle->isOn());  // a fresh install: all on
        ASSERT_TRUE(SoundManager::instance->bgmAudioSource->isPlaying());
        run.Tap(settings->soundBgToggle->gameObject());
        EXPECT_FALSE(SoundManager::instance->bgmAudioSource->isPlaying());  // at once
        run.Tap(settings->virbrateToggle->gameObject());
        // The default passed in is true, so a false here can only come from a value that was
        // really stored. For the untouched sound effect switch, true may simply be that default.
        EXPECT_FALSE(LocalDataManager::Instance()->ReadData<bool>("soundBg", SettingsPanel::kSettingsFile, true));
        EXPECT_FALSE(LocalDataManager::Instance()->ReadData<bool>("virbrate", SettingsPanel::kSettingsFile, true));
        EXPECT_TRUE(LocalDataManager::Instance()->ReadData<bool>("soundEffect", SettingsPanel::kSettingsFile, true));
        run.Tap(settings->chineseButton->gameObject());
        EXPECT_EQ(Localization::Instance().language(), "zh-Hans");
        // The list behind the panel is retitled at once.
        auto* list = GameObject::FindObjectOfType<AtlasSelectPanel>();
        ASSERT_FALSE(list->Items().empty());
        EXPECT_EQ(list->Items()[0]->titleText->text(), Localization::Instance().Get(305));
        // The title matching the active language is not enough, since it could match while nothing
        // changed; it must also differ from the English entry.
        EXPECT_NE(list->Items()[0]->titleText->text(), Localization::Instance().Find("305", "en").value_or(""));
        run.Tap(run.Find("UICanvas/SettingsPanel/Fit/Card/CloseButton"));
        EXPECT_EQ(GameObject::FindObjectOfType<SettingsPanel>(), nullptr);
    }
    // The language lives in memory beyond a run. Putting it back to English first means that
    // Chinese after the next launch must have been restored from the saved settings.
    Localization::Instance().SetLanguage("en");
    GameRun again(dir, false);
    again.Seconds(2.5);
    EXPECT_EQ(Localization::Instance().language(), "zh-Hans");
    EXPECT_FALSE(LocalDataManager::Instance()->ReadData<bool>("soundBg", SettingsPanel::kSettingsFile, true));
    // Leaves English active for the tests that follow; the bubble test begins by requiring it.
    Localization::Instance().SetLanguage("en");
}

TEST(ScreensFlow, GrownUpSwitchesChangeOnlyBehindTheParentalGateAndPersist) {
    const std::string dir = UserDir("parental-gate");
    const std::string keys = "UICanvas/ParentalGate/Fit/Card/";
    // Fixes the question to 7 × 8, so the right answer is always keys 5 and 6. The hook is static
    // and is cleared before the second launch.
    ParentalGate::pickFactors = [] { return std::pair{7, 8}; };
    {
        GameRun run(dir, true);
        SettingsPanel* settings = OpenSettingsOfANewPlayer(run);
        ASSERT_NE(settings, nullptr);
        SYToggle* child = settings->childModeToggle;
        SYToggle* share = settings->shareDataToggle;
        EXPECT_TRUE(child->isOn());  // a new player is a child until a parent says otherwise
        EXPECT_FALSE(share->isOn());

        // A wrong answer closes the gate and changes nothing.
        run.Tap(child->gameObject());
        ASSERT_NE(ParentalGate::Showing(), nullptr);
        EXPECT_TRUE(child->isOn()) << "the switch waits for the gate";
        EXPECT_EQ(ParentalGate::Showing()->question->text(), "What is 7 × 8?");
        // 54 is wrong for 7 × 8. The gate judges the answer as soon as the second digit is in;
        // there is no confirm key.
        run.Tap(run.Find(keys + "Key5"));
        run.Tap(run.Find(keys + "Key4"));
        EXPECT_EQ(ParentalGate::Showing(), nullptr);
        EXPECT_EQ(run.Find("UICanvas/ParentalGate"), nullptr);
        EXPECT_TRUE(Privacy::ChildMode());
        EXPECT_TRUE(child->isOn());
        // Closing it (or going back) changes nothing either; the clear key starts the answer again.
        run.Tap(share->gameObject());
        run.Tap(run.Find(keys + "CloseButton"));
        EXPECT_FALSE(Privacy::ShareAnalytics());
        EXPECT_FALSE(share->isOn());
        run.Tap(share->gameObject());
        ASSERT_NE(ParentalGate::Showing(), nullptr);
        run.Find("UICanvas")->GetComponent<BackNavigation>()->Back();
        run.Seconds(0.4);
        EXPECT_EQ(ParentalGate::Showing(), nullptr);
        EXPECT_NE(GameObject::FindObjectOfType<SettingsPanel>(), nullptr) << "back closes the gate only";
        EXPECT_FALSE(Privacy::ShareAnalytics());

        run.Tap(share->gameObject());
        run.Tap(run.Find(keys + "Key1"));
        // Without the clear key, 1 and 5 would already make the two-digit answer 15, and the gate
        // would close as wrong before the 6.
        run.Tap(run.Find(keys + "Clear"));
        run.Tap(run.Find(keys + "Key5"));
        run.Tap(run.Find(keys + "Key6"));
        EXPECT_TRUE(Privacy::ShareAnalytics());
        EXPECT_TRUE(share->isOn());
        EXPECT_TRUE(Privacy::ChildMode());

        run.Tap(child->gameObject());
        run.Tap(run.Find(keys + "Key5"));
        run.Tap(run.Find(keys + "Key6"));
        EXPECT_FALSE(Privacy::ChildMode());
        EXPECT_FALSE(child->isOn());
        EXPECT_TRUE(share->isOn());  // everything is shared with child mode off
        // With child mode off the sharing switch is shown on but cannot be operated, so the tap
        // below must not even bring up the question.
        EXPECT_FALSE(share->interactable);
        run.Tap(share->gameObject());
        EXPECT_EQ(ParentalGate::Showing(), nullptr) << "the resting switch opens no gate";
    }
    // With the hook empty the gate chooses its own factors, which the loop at the end relies on.
    ParentalGate::pickFactors = {};
    GameRun again(dir, false);
    again.Seconds(2.5);
    EXPECT_FALSE(Privacy::ChildMode()) << "the choice outlives the launch";
    again.Tap(again.Find("UICanvas/AtlasSelectPanel/TopMenu/SettingsButton"));
    auto* settings = GameObject::FindObjectOfType<SettingsPanel>();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->childModeToggle->isOn());
    // A new question each time the gate opens, always two digits.
    std::set<int> answers;
    for (int i = 0; i < 12; ++i) {
        // Turning child mode back on asks the question too. The gate is closed unanswered each
        // time, so the setting must still be off after the loop.
        again.Tap(settings->childModeToggle->gameObject());
        ParentalGate* gate = ParentalGate::Showing();
        ASSERT_NE(gate, nullptr);
        EXPECT_GE(gate->Answer(), 12);
        EXPECT_LE(gate->Answer(), 81);
        answers.insert(gate->Answer());
        gate->OnClickClose();
        again.Seconds(0.4);
    }
    // Factors may repeat by chance, so only three different answers out of twelve are required.
    EXPECT_GE(answers.size(), 3u);
    EXPECT_FALSE(Privacy::ChildMode());
}

// Walks the whole way out: level, album list, quit dialog, back to the list, dialog again, then
// the quit button. Each request is followed by 0.4 s of frames so that the change it causes is
// complete before it is checked.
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
    // Showing the dialog must not end the game; the request is raised only by the button inside
    // it.
    EXPECT_FALSE(Engine::Instance().quitRequested());
    BackNavigation::Request();  // back again: stay
    run.Seconds(0.4);
    EXPECT_FALSE(quit->activeInHierarchy());
    BackNavigation::Request();
    run.Seconds(0.4);
    run.Tap(run.Find("UICanvas/QuitDialog/Fit/Card/QuitButton"));
    // Only a flag on the engine is read here, so the test process itself keeps running.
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
        // The stored value stays at 1 after the second skip as well; it does not add up.
        EXPECT_EQ(PlayerPrefs::GetInt("ClickSkipTimes"), 1) << "skip " << i;
        EXPECT_EQ(LevelManager::instance->GetAtlasCurrentLevel(album), level + i);
        // The completed level never falls below its earlier value and covers the level just
        // skipped. Starting at level 1 with none completed, two skips lead to level 3 with at
        // least 2 completed.
        EXPECT_GE(LevelManager::instance->GetAtlasCompletedLevel(album), std::max(done, level + i - 1));
    }
}

// ---- the gallery -------------------------------------------------------------------------

// The native side of a phone: a shared picture is kept, with the name it came under.
class SharingPlatform final : public NativePlatformBase {
public:
    // Static, because the controller owns the platform object and the test removes it before
    // looking at what was shared.
    static inline std::vector<std::string> names;
    static inline std::vector<Color32> firstPixels;
    std::string SharePicture(const std::string& pngPath, const std::string& fileName) override {
        names.push_back(fileName);
        // Reads the file during the call, since the exported copy is deleted afterwards. Despite
        // the field's name, the pixels of the whole picture are kept.
        firstPixels = PngIO::Read(pngPath).pixels;
        return "shared";
    }
};

// Makes one entry of the same colour for each region of the picture. A negative count is raised to
// 0 first, because converted to size_t it would ask for an enormous vector; the result is then
// empty and the error text is dropped.
std::vector<Color> ColoursFor(int svg, Color c) {
    std::string error;
    return std::vector<Color>(size_t(std::max(0, FinishedPicture::RegionCount(svg, error))), c);
}

TEST(ScreensFlow, TheGalleryShowsFinishedPicturesNewestFirstAndExportsAndReplaysThem) {
    GameRun run(UserDir("gallery"), true);
    run.Seconds(2.5);
    EXPECT_TRUE(PictureInk::Of(*GameControl::instance->drawingZone) == PictureInk{});  // the gallery draws with the game's ink
    run.Tap(run.Find("UICanvas/GamingPanel/HomeButton"));
    const Color red{0.9f, 0.2f, 0.2f, 1}, blue{0.2f, 0.3f, 0.9f, 1};
    // The older picture is added first, so the gallery must sort by the times 1000 and 2000;
    // keeping the order of adding would show them the wrong way round.
    ASSERT_TRUE(FinishedPictures::Add(10101, ColoursFor(10101, red), 1000));
    ASSERT_TRUE(FinishedPictures::Add(10102, ColoursFor(10102, blue), 2000));
    run.Tap(run.Find("UICanvas/AtlasSelectPanel/TopMenu/GalleryButton"));
    auto* gallery = GameObject::FindObjectOfType<GalleryPanel>();
    ASSERT_NE(gallery, nullptr);
    ASSERT_EQ(gallery->entries.size(), 2u);
    EXPECT_EQ(gallery->entries[0].svgId, 10102);
    EXPECT_EQ(gallery->entries[1].svgId, 10101);
    EXPECT_EQ(gallery->thumbnailsDrawn(), 2);
    EXPECT_FALSE(gallery->emptyLabel->activeSelf());

    // The newest opens large; Export hands the picture, as the player finished it, to the phone.
    NativeController::SetPlatform(std::make_unique<SharingPlatform>());
    run.Tap(gallery->cards[0]);
    ASSERT_NE(gallery->picturePanel, nullptr);
    run.Tap(run.Find("UICanvas/GalleryPanel/PicturePanel/Fit/Card/ExportButton"));
    NativeController::SetPlatform(nullptr);
    ASSERT_EQ(SharingPlatform::names.size(), 1u);
    EXPECT_TRUE(std::regex_match(SharingPlatform::names[0], std::regex(R"(drawgame-10102-\d{8}-\d{6}\.png)"))) << SharingPlatform::names[0];
    std::string error;
    // Renders the same entry directly and compares every pixel with the shared file. PNG is
    // lossless, so exact equality can be asked for.
    auto expected = GalleryExport::Render(gallery->entries[0], 0, error);
    ASSERT_NE(expected, nullptr) << error;
    EXPECT_TRUE(SharingPlatform::firstPixels == std::vector<Color32>(expected->data(), expected->data() + size_t(expected->width()) * size_t(expected->height())));
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(Paths::UserDataFolder()) / "Export"));  // its copy is gone

    // Back closes the large picture, then the gallery.
    BackNavigation::Request();
    run.Seconds(0.4);
    EXPECT_EQ(gallery->picturePanel, nullptr);
    BackNavigation::Request();
    run.Seconds(0.4);
    EXPECT_EQ(GameObject::FindObjectOfType<GalleryPanel>(), nullptr);
    EXPECT_TRUE(run.Find("UICanvas/AtlasSelectPanel")->activeInHierarchy());

    // Replay plays the older picture's level from its start.
    run.Tap(run.Find("UICanvas/AtlasSelectPanel/TopMenu/GalleryButton"));
    // Looked up again because the earlier panel was destroyed when back closed it; the old pointer
    // is no longer valid.
    gallery = GameObject::FindObjectOfType<GalleryPanel>();
    ASSERT_NE(gallery, nullptr);
    // Cards follow the order of the entries, so card 1 is picture 10101, the older one.
    run.Tap(gallery->cards[1]);
    run.Tap(run.Find("UICanvas/GalleryPanel/PicturePanel/Fit/Card/ReplayButton"));
    run.Seconds(0.5);
    EXPECT_EQ(GameObject::FindObjectOfType<GalleryPanel>(), nullptr);
    EXPECT_TRUE(UIManager::instance->gamingPanel->gameObject()->activeInHierarchy());
    EXPECT_EQ(GameConfig::Instance()->svgFileId, 10101);
    EXPECT_EQ(GameControl::instance->gameStageInfo.drawStage, 0);
}

TEST(ScreensFlow, AnAlbumWhosePictureWasLeftUnfinishedSaysContinueAndOpensIt) {
    GameRun run(UserDir("continue"), true);
    run.Seconds(2.5);
    const int album = 5, svg = LevelManager::instance->GetSvgIdByLevel(album, LevelManager::instance->GetAtlasStartLevel(album));
    // Two strokes traced, then home.
    for (int traced = 0; traced < 2;) {
        GameControl* control = GameControl::instance;
        if (control->canDraw && GameStateManager::instance->currentState == GameStateManager::instance->drawingLineState.get()) {
            // Stands in for a finger held down: the pencil's flag and the state's press handler
            // are both set by hand, and both are undone after the stroke.
            Pencil::instance->pressed = true;
            GameStateManager::instance->currentState->InputPressed();
            const int stage = control->gameStageInfo.drawStage;
            // Holds the press until the stage number moves on, for at most 600 frames, which is 10
            // s of game time.
            for (int i = 0; i < 600 && control->gameStageInfo.drawStage == stage; ++i) run.scope.Frame();
            GameStateManager::instance->currentState->InputReleased();
            Pencil::instance->pressed = false;
            ++traced;
        }
        run.scope.Frame();
    }
    ASSERT_TRUE(LevelResume::Has(svg));
    run.Tap(run.Find("UICanvas/GamingPanel/HomeButton"));
    auto* list = GameObject::FindObjectOfType<AtlasSelectPanel>();
    ASSERT_NE(list, nullptr);
    // One comparison covers both sides: the mark must be on for album 5 and off for every other
    // card.
    for (AtlasItem* item : list->Items()) EXPECT_EQ(item->resumeMark->activeSelf(), item->atlasId == album) << item->atlasId;
    for (AtlasItem* item : list->Items())
        if (item->atlasId == album) run.Tap(item->gameObject());
    run.Seconds(0.5);
    EXPECT_EQ(GameConfig::Instance()->svgFileId, svg);
    // Stages count from 0 and two strokes were traced, so play resumes at stage 2, the third step.
    EXPECT_EQ(GameControl::instance->gameStageInfo.drawStage, 2);
}

TEST(ScreensFlow, EveryPressTicksWhileVibrationIsOnAndARefusedUndoSoundsTheFail) {
    GameRun run(UserDir("feedback"), true);
    int ticks = 0;
    NativeController::SetPlatform(std::make_unique<Motor>(&ticks));
    run.Seconds(2.5);
    AudioSource* fail = SoundManager::instance->failAudioSource;
    ASSERT_NE(fail, nullptr);
    ASSERT_NE(fail->clip, nullptr);
    // The first picture, nothing drawn yet: undo has nothing to take back.
    run.Press(run.Find("UICanvas/GamingPanel/RevokeButton"));
    EXPECT_TRUE(fail->isPlaying());
    EXPECT_EQ(ticks, 1);
    run.Seconds(1);
    EXPECT_FALSE(fail->isPlaying());

    run.Tap(run.Find("UICanvas/GamingPanel/HomeButton"));
    run.Tap(run.Find("UICanvas/AtlasSelectPanel/TopMenu/SettingsButton"));
    // One tick for the refused undo plus one each for the home and settings buttons.
    EXPECT_EQ(ticks, 3);
    auto* settings = GameObject::FindObjectOfType<SettingsPanel>();
    ASSERT_NE(settings, nullptr);
    run.Tap(settings->virbrateToggle->gameObject());
    // Taken after the tap that turns vibration off, so the test does not lay down whether that tap
    // itself ticks. The four presses that follow must add nothing.
    const int afterSwitch = ticks;
    run.Tap(settings->soundEffectToggle->gameObject());
    run.Tap(run.Find("UICanvas/SettingsPanel/Fit/Card/CloseButton"));
    auto* list = GameObject::FindObjectOfType<AtlasSelectPanel>();
    ASSERT_FALSE(list->Items().empty());
    run.Tap(list->Items()[0]->gameObject());
    run.Seconds(1);
    run.Press(run.Find("UICanvas/GamingPanel/RevokeButton"));
    EXPECT_FALSE(fail->isPlaying()) << "effects are off";
    EXPECT_EQ(ticks, afterSwitch) << "vibration is off";
    // The motor points to the local counter, so it is removed before that variable is gone.
    NativeController::SetPlatform(nullptr);
}

TEST(ScreensFlow, TheBubbleIsMadeAgainWhenTheLanguageChangesMidLevel) {
    GameRun run(UserDir("bubble"), true);
    run.Seconds(2.5);
    GamingPanel* panel = UIManager::instance->gamingPanel;
    const int bubble = panel->bubbleId();
    ASSERT_NE(bubble, 0);
    Transform* root = panel->bubbleRoot->transform();
    // The bubble as shown: its pieces in order (a text, or the name of a picture), each with
    // its laid-out size.
    auto shown = [&] {
        // Reads the children anew at each call, because the pieces are rebuilt when the language
        // changes while `root` stays. Sizes are rounded to whole units so tiny float differences
        // do not matter; a piece reads like "Draw 120x40".
        std::vector<std::string> pieces;
        for (int i = 0; i < root->childCount(); ++i) {
            GameObject* piece = root->GetChild(i)->gameObject();
            Text* text = piece->GetComponentInChildren<Text>(true);
            Rect r = RectTransform::Of(piece)->rect();
            pieces.push_back((text ? text->text() : piece->name()) + " " + std::to_string(std::lround(r.width)) + "x" +
                             std::to_string(std::lround(r.height)));
        }
        return pieces;
    };
    // The texts the bubble should contain in the current language. The "{0}" entry is left out
    // because a picture takes its place on screen, and `texts` likewise passes over pieces without
    // text.
    auto words = [&] {
        std::vector<std::string> pieces;
        for (const std::string& p : GamingPanel::GetBubbleDescList(bubble))
            if (p != "{0}") pieces.push_back(p);
        return pieces;
    };
    auto texts = [&] {
        std::vector<std::string> pieces;
        for (int i = 0; i < root->childCount(); ++i)
            if (Text* text = root->GetChild(i)->gameObject()->GetComponentInChildren<Text>(true)) pieces.push_back(text->text());
        return pieces;
    };
    ASSERT_EQ(Localization::Instance().language(), "en");
    ASSERT_EQ(texts(), words());
    const auto english = shown();

    Localization::Instance().SetLanguage("zh-Hans");
    EXPECT_EQ(panel->bubbleId(), bubble);
    EXPECT_EQ(texts(), words());
    const auto relaid = shown();
    EXPECT_NE(relaid, english);
    // Just as the level would lay it out had it started in this language.
    (void)GameControl::instance->LoadLevel();
    run.Seconds(1);
    ASSERT_EQ(panel->bubbleId(), bubble);
    EXPECT_EQ(shown(), relaid);
    Localization::Instance().SetLanguage("en");
    // Switching back must restore the first layout exactly, so nothing from the Chinese one may
    // linger.
    EXPECT_EQ(shown(), english);
}

}  // namespace

// Uses three launches on one folder: the first turns the switch on, the second finds it on and
// turns it off, the third finds it off. Off is also the initial value, so the second launch is
// what proves that saving works.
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
