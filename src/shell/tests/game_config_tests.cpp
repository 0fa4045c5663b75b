/*
 * Checks what a config does to itself, the log filter, the frame rate and the debug console when
 * it wakes, and how the singleton behaves across a scene load and with a duplicate. Tests that
 * need particular settings go through PlaceConfig and look at the results straight after it
 * returns. Starting values are mostly picked to differ from the expected ones, so that a pass
 * shows that waking made the change.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/test_support.h"
#include "shell/game_config.h"

namespace {
// Sets the scene object's values before it wakes, as a scene file would.
GameConfig* PlaceConfig(const char* name, RunMode mode, bool haveAd, bool clip) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    auto* config = go->AddComponent<GameConfig>();
    config->runMode = mode;
    config->haveAd = haveAd;
    config->isClipPackage = clip;
    // Awake runs inside this call, so the fields must be final by now.
    go->SetActive(true);
    return config;
}

class GameConfigTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The log filter and the registered templates outlive a single config, so they are put
        // back here before the next test starts.
        Debug::SetFilterLogType(LogType::Log);
        Resources::Clear();
    }
    EngineTestScope scope;
};

TEST_F(GameConfigTest, ReleaseForcesAdsOnAndKeepsOnlyErrors) {
    Engine::Instance().targetFrameRate = 30;
    // Both clip values must give the same outcome, because Release returns before isClipPackage is
    // looked at.
    for (bool clip : {false, true}) {
        GameConfig* config = PlaceConfig("GameConfig", RunMode::Release, false, clip);
        EXPECT_TRUE(config->haveAd);
        EXPECT_EQ(Debug::GetFilterLogType(), LogType::Error);
        EXPECT_FALSE(Debug::IsLogTypeAllowed(LogType::Warning));
        EXPECT_TRUE(Debug::IsLogTypeAllowed(LogType::Exception));
        EXPECT_EQ(Engine::Instance().targetFrameRate, 60);
        EXPECT_EQ(GameObject::Find(GameConfig::kDebugConsoleResource), nullptr);
        GameObject::Destroy(config->gameObject());
        scope.Frame();
    }
}

TEST_F(GameConfigTest, DebugClipPackageTurnsAdsOffWithoutConsole) {
    Debug::SetFilterLogType(LogType::Error);
    GameConfig* config = PlaceConfig("GameConfig", RunMode::Debug, true, true);
    EXPECT_FALSE(config->haveAd);
    EXPECT_EQ(Debug::GetFilterLogType(), LogType::Log);
    EXPECT_EQ(GameObject::Find(GameConfig::kDebugConsoleResource), nullptr);
}

TEST_F(GameConfigTest, DebugOpensTheConsoleBesideItselfWhenTheTemplateExists) {
    // The root's name differs from the resource path on purpose: the lookup below succeeds only if
    // the new console was renamed.
    Resources::RegisterTemplate(GameConfig::kDebugConsoleResource, [](Transform* parent) {
        GameObject* root = GameObject::Create("ConsoleRoot(Clone)", parent);
        GameObject::Create("Window", root->transform());
        return root;
    });
    GameConfig* config = PlaceConfig("GameConfig", RunMode::Debug, true, false);
    EXPECT_TRUE(config->haveAd);  // Debug keeps the scene's choice
    GameObject* console = GameObject::Find(GameConfig::kDebugConsoleResource);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->transform()->parent(), config->transform()->parent());
    EXPECT_NE(console->transform()->Find("Window"), nullptr);
}

TEST_F(GameConfigTest, AMissingConsoleTemplateIsHarmless) {
    // Capturing starts before the config is placed, since the miss is logged while it wakes.
    // GameConfig's own message lacks the resource name, so the match rests on the line from the
    // lookup.
    LogCapture log;
    GameConfig* config = PlaceConfig("GameConfig", RunMode::Debug, false, false);
    EXPECT_TRUE(log.Contains(GameConfig::kDebugConsoleResource));
    EXPECT_EQ(GameObject::Find(GameConfig::kDebugConsoleResource), nullptr);
    EXPECT_FALSE(config->haveAd);
    EXPECT_EQ(Debug::GetFilterLogType(), LogType::Log);
}

TEST_F(GameConfigTest, KeptAcrossSceneLoadsWithItsDefaults) {
    GameConfig* config = GameConfig::Instance();  // none placed: made on demand
    EXPECT_EQ(config->svgFileId, 201);
    EXPECT_EQ(config->testDrawSpeed, 1);
    SceneManager::RegisterScene("Game", [](Scene&) {});
    SceneManager::LoadScene("Game");
    scope.Frame();
    // Instance() makes a config when there is none, so the pointer is compared rather than just
    // tested for null.
    EXPECT_EQ(GameConfig::Instance(), config);
}

TEST_F(GameConfigTest, ASecondConfigIsReportedAndTheFirstWins) {
    GameConfig* first = PlaceConfig("First", RunMode::Release, false, false);
    PlaceConfig("Second", RunMode::Release, false, false);
    // Capturing starts after both configs are awake, so the error has to come from the Instance()
    // call. It passes the Release filter because it is logged as an Error.
    LogCapture log;
    EXPECT_EQ(GameConfig::Instance(), first);
    EXPECT_TRUE(log.Contains(LogType::Error, "不能重复创建单例"));
}
}  // namespace
