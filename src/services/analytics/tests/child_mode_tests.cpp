// Child mode in the analytics layer: the switches themselves, and usage data kept on the
// device unless shared (install attribution: af_manager_tests.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "analytics_test_support.h"
#include "platform/engine/paths.h"
#include "recorders.h"
#include "platform/web/web_request.h"
#include "services/analytics/event_log_file.h"
#include "services/analytics/kra_desktop_platform.h"
#include "services/net/privacy.h"
#include "services/net/services_settings.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(PrivacyTest, OnForNewAndUpgradingPlayersAndKeptAcrossLaunches) {
    EngineTestScope scope;
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(Privacy::ChildMode());  // a new install
    EXPECT_FALSE(Privacy::ShareAnalytics());
    EXPECT_FALSE(Privacy::UploadsAnalytics());
    EXPECT_FALSE(Privacy::SendsDeviceId());
    // A player of an earlier version: its preferences, no switch stored.
    PlayerPrefs::SetString("RegisterTime", "2023-01-01-00-00-00");
    PlayerPrefs::SetInt("CurrentVersionLaunchCount", 40);
    EXPECT_TRUE(Privacy::ChildMode());

    int told = 0;
    int handle = Privacy::AddListener([&] { ++told; });
    Privacy::SetShareAnalytics(true);
    EXPECT_TRUE(Privacy::UploadsAnalytics());
    EXPECT_FALSE(Privacy::SendsDeviceId());  // sharing sends no id
    Privacy::SetChildMode(false);
    Privacy::SetChildMode(false);  // no change, no notice
    EXPECT_EQ(told, 2);
    Privacy::SetShareAnalytics(false);
    EXPECT_TRUE(Privacy::UploadsAnalytics()) << "child mode off shares as before, whatever the switch";
    EXPECT_TRUE(Privacy::PersonalisedAds());
    Privacy::RemoveListener(handle);

    PlayerPrefs::Close();  // the next launch reads the database again
    EXPECT_FALSE(Privacy::ChildMode());
    EXPECT_EQ(PlayerPrefs::GetInt(Privacy::kChildModeKey, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(Privacy::kShareAnalyticsKey, -1), 0);
    PlayerPrefs::DeleteAll();
}

class ChildModeAnalyticsTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        ServicesSettings::LoadFromText(R"({"app":{"version":"1.0.3"}})", "test");
        LocalEventStore::Reset();
        std::filesystem::remove(Paths::UserDataFolder() + "/" + LocalEventStore::kFileName);
    }
    void TearDown() override {
        LocalEventStore::Reset();
        KraController::ResetState();
        ServicesSettings::Load();
        ServicesTest::TearDown();
    }
    std::string Local() const { return ReadAll(Paths::UserDataFolder() + "/" + LocalEventStore::kFileName); }
    KraRecording rec;
};

TEST_F(ChildModeAnalyticsTest, ChildModeKeepsUsageDataOnTheDeviceUntilAParentShares) {
    Privacy::SetChildMode(true);
    KraController::Init();
    KraController::OnNewEvent("level_start", "level", 1);
    KraController::SetProperty("k", "v");
    EXPECT_TRUE(rec.records.empty()) << "nothing reaches the event-tracking SDK";
    EXPECT_EQ(rec.childDirected, std::vector<bool>{true});
    std::string kept = Local();
    EXPECT_EQ(Count(kept, R"("kind":"event","name":"app_open")"), 1) << kept;
    EXPECT_EQ(Count(kept, R"("name":"level_start","properties":{"level":1,"_day":1,"user_day":1,"user_24h":1}})"), 1) << kept;
    EXPECT_EQ(Count(kept, R"("kind":"user_info","properties":{"_app_version":"1.0.3"}})"), 1);
    EXPECT_EQ(Count(kept, R"("kind":"user_property","key":"k","value":"v"})"), 1);

    Privacy::SetShareAnalytics(true);
    KraController::OnNewEvent("level_end", "level", 1);
    ASSERT_EQ(rec.EventNames(), std::vector<std::string>{"level_end"}) << "from then on, nothing from before";
    EXPECT_EQ(rec.childDirected, (std::vector<bool>{true, true}));
    EXPECT_EQ(Count(Local(), "level_end"), 0);

    Privacy::SetShareAnalytics(false);
    KraController::OnNewEvent("level_start", "level", 2);
    EXPECT_EQ(rec.EventNames().size(), 1u);
    Privacy::SetChildMode(false);  // as before child mode: everything goes to the SDK
    KraController::OnNewEvent("level_start", "level", 3);
    EXPECT_EQ(rec.EventNames(), (std::vector<std::string>{"level_end", "level_start"}));
    EXPECT_EQ(rec.childDirected.back(), false);
}

}  // namespace

namespace {

// The desktop uploader with an event server that refuses connections: what waits when sharing
// ends goes to the local event store, never to the server, in this run or the next.
TEST_F(ChildModeAnalyticsTest, WhatWaitsForUploadWhenSharingEndsStaysOnTheDevice) {
    ServicesSettings::SetText("servers", "eventTestHost", "127.0.0.1:1");
    Privacy::SetChildMode(true);
    Privacy::SetShareAnalytics(true);
    const std::string dir = std::string(GAME_BINARY_DIR) + "/test-user-data/child-mode-upload";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string queue = dir + "/" + KraDesktopPlatform::kQueueFileName;
    {
        KraDesktopPlatform platform(dir + "/events.jsonl");
        platform.OnNewEvent("a", "{}");
        platform.OnNewEvent("b", "{}");
        EXPECT_EQ(platform.WaitingCount(), 2u);
        EXPECT_EQ(Count(ReadAll(queue), "\"kind\":\"event\""), 2) << "kept for the next launch";
    }
    {
        KraDesktopPlatform platform(dir + "/events.jsonl");  // the next launch finds them
        EXPECT_EQ(platform.WaitingCount(), 2u);
        Privacy::SetShareAnalytics(false);
        platform.SetChildDirected(true);  // what KraController tells it on the change
        EXPECT_EQ(platform.WaitingCount(), 0u);
        EXPECT_FALSE(std::filesystem::exists(queue));
        platform.Flush();
        EXPECT_EQ(Web::ActiveCount(), 0u) << "nothing is sent";
    }
    std::string kept = Local();
    EXPECT_EQ(Count(kept, R"("name":"a")"), 1) << kept;
    EXPECT_EQ(Count(kept, R"("name":"b")"), 1);
    // A queue left by a run that shared, found by a launch that does not: kept, not sent.
    std::ofstream(queue) << R"({"time":"t","kind":"event","name":"c","properties":{}})" << "\n";
    KraDesktopPlatform later(dir + "/events.jsonl");
    EXPECT_EQ(later.WaitingCount(), 0u);
    EXPECT_EQ(Count(Local(), R"("name":"c")"), 1);
    Web::CancelAll();
}

}  // namespace
