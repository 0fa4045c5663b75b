/*
 * Checks the rating prompt, the two star panels and the store review flow without a real store.
 * The fixture replaces the game's getters and setters with its own fields, counts native reviews,
 * and records the panels and addresses that would open. A test sets those fields, calls the code
 * and reads the records. Panels made through MakePanel get a frame so that their Start has run,
 * and store flows need frames as long as the store itself waits for one.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "services/analytics/sdk_local_data.h"
#include "services/analytics/tests/analytics_test_support.h"
#include "services/native/native_controller.h"
#include "services/net/services_settings.h"
#include "services/rating/app_review.h"
#include "services/rating/game_controll_load_manager.h"
#include "services/rating/good_panel.h"

namespace {

class ReviewCounter final : public NativePlatformBase {
public:
    // Writes to the fixture's counter, because the platform object itself is handed over to
    // NativeController. The counter must outlive it, so TearDown removes the platform.
    explicit ReviewCounter(int* count) : count_(count) {}
    void OpenReview() override { ++*count_; }

private:
    int* count_;
};

class RatingTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        ServicesSettings::LoadFromText(R"({"app":{"version":"1.0.3","packageName":"com.lorvek.traceandpaint"}})", "test");
        NativeController::SetPlatform(std::make_unique<ReviewCounter>(&reviews));
        // Getter and setter share one field, so marking the prompt as used in one call is seen by
        // the next, as with stored game data.
        GameLink::goodRateHaved = [this] { return goodRate; };
        GameLink::setGoodRateHaved = [this](bool v) { goodRate = v; };
        GameLink::getEvaluateLevel = [this] { return evaluate; };
        GameLink::atlasCurrentLevel = [this](int) { return level; };
        GameLink::gameDataIsNatureUser = [this] { return nature; };
        // Only records the request. No GoodPanel is created, so nothing here marks the prompt as
        // used.
        GameLink::createPanel = [this](const std::string& path, const std::string& parent) {
            panels.push_back(path + " under " + parent);
            return true;
        };
        SystemInfo::openUrlOverride = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        // rateCount is static and would otherwise carry a choice over from an earlier test.
        GoodPanel::rateCount = 5;
    }
    void TearDown() override {
        NativeController::SetPlatform(nullptr);
        AppReview::SetStore(nullptr);
        ServicesSettings::Load();
        ServicesTest::TearDown();
    }
    GoodPanel* MakePanel() {
        auto* panel = GameObject::Create("GoodPanel")->AddComponent<GoodPanel>();
        // The stars are created in Start, so startList is empty until this frame.
        scope.Frame();  // Start
        return panel;
    }

    int reviews = 0;
    bool goodRate = false, nature = true;
    // By default the level (1) differs from the configured one (5), so a test must bring them
    // together before a prompt can appear.
    int evaluate = 5, level = 1;
    std::vector<std::string> panels, opened;
};

TEST_F(RatingTest, ThePromptComesOnceAtTheConfiguredLevel) {
    evaluate = 3;  // from the online configuration
    // Levels 1 and 2 do nothing, 3 equals the configured level and opens the one review, and at 4
    // the count stays at 1.
    for (int l = 1; l <= 4; ++l) {
        level = l;  // the album has already moved on: completing level 2 makes this 3
        GameControllLoadManager::Instance()->OpenGoodRatePanel();
        EXPECT_EQ(reviews, l >= 3 ? 1 : 0) << l;
    }
    // The level matches again, so only the used mark can hold the prompt back.
    level = 3;
    GameControllLoadManager::Instance()->OpenGoodRatePanel();
    EXPECT_EQ(reviews, 1);
    EXPECT_TRUE(goodRate);
    EXPECT_TRUE(panels.empty());
}

TEST_F(RatingTest, BoughtUsersGetTheStarPanel) {
    // Not a nature user, so the star panel is requested in place of the native review.
    nature = false;
    level = 5;
    GameControllLoadManager::Instance()->OpenGoodRatePanel();
    EXPECT_EQ(panels, (std::vector<std::string>{"Panels/GoodPanel under UICanvas"}));
    EXPECT_FALSE(goodRate);  // the panel itself marks the prompt used
    EXPECT_EQ(reviews, 0);
}

TEST_F(RatingTest, FewStarsCloseWithoutTheStoreAndThePromptNeverReturns) {
    GoodPanel* panel = MakePanel();
    EXPECT_TRUE(goodRate);
    ASSERT_EQ(panel->startList.size(), 5u);
    EXPECT_FALSE(panel->rateUsEnabled);
    // Position 1 carries index 2, so positions 0 and 1 light up and rateCount becomes 2, too few
    // for the store.
    panel->startList[1].OnClick();  // two stars
    EXPECT_TRUE(panel->startList[0].lit && panel->startList[1].lit && !panel->startList[2].lit);
    EXPECT_TRUE(panel->rateUsEnabled);
    EXPECT_EQ(GoodPanel::rateCount, 2);
    panel->RateUsButtonOnClick();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(panel->IsDestroying());
    // The level now equals evaluate, so the absence of a panel is due to goodRate, which the panel
    // set when it started.
    level = 5;
    GameControllLoadManager::Instance()->OpenGoodRatePanel();
    EXPECT_TRUE(panels.empty());
}

TEST_F(RatingTest, FiveStarsOpenThisAppsStorePage) {
    GoodPanel* panel = MakePanel();
    // Position 4 carries index 5, which is more than 3.
    panel->startList[4].OnClick();
    panel->RateUsButtonOnClick();
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.lorvek.traceandpaint"}));

    // Without a star chosen the last choice of the process counts.
    GoodPanel* again = MakePanel();
    again->RateUsButtonOnClick();
    EXPECT_EQ(opened.size(), 2u);

    // The name contains "&", which would add a parameter to the store address. No address is
    // built, so the count stays at 2 and an error is logged.
    ServicesSettings::SetText("app", "packageName", "com.x&id=other");
    LogCapture log;
    MakePanel()->RateUsButtonOnClick();
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(log.Contains(LogType::Error, "is not a package name"));
}

TEST_F(RatingTest, PraisePanelOpensTheReviewForFourOrFiveStars) {
    auto* praise = GameObject::Create("Praise")->AddComponent<IosPraisePanel>();
    // True without stepping a frame, because the mark is set in Awake.
    EXPECT_TRUE(SDKLocalData::IsPraised());
    // Position 2 is the third star: three are lit, no review opens, and the panel still closes.
    praise->OnStarBtnClick(2);
    EXPECT_EQ(reviews, 0);
    EXPECT_TRUE(praise->lit[0] && praise->lit[2] && !praise->lit[3]);
    EXPECT_TRUE(praise->IsDestroying());
    auto* second = GameObject::Create("Praise")->AddComponent<IosPraisePanel>();
    // Position 3 is the fourth star, the lowest that opens the review.
    second->OnStarBtnClick(3);
    EXPECT_EQ(reviews, 1);
    int w = 0, h = 0;
    // Landscape gives the lower background, portrait the higher one; the width is 840 in both.
    IosPraisePanel::BackgroundSize(2400, 1080, w, h);
    EXPECT_EQ(h, 860);
    IosPraisePanel::BackgroundSize(1080, 2400, w, h);
    EXPECT_EQ(w, 840);
    EXPECT_EQ(h, 960);
}

// A store whose two error codes are set by the test. The request waits one frame, so the flow
// really suspends and resumes, and the launch checks that it receives the request's reviewInfo.
class FakeStore final : public ReviewPlatformBase {
public:
    int requestError = 0, launchError = 0;
    int launches = 0;
    Task<ReviewFlowRequest> RequestReviewFlow() override {
        co_await NextFrame();
        co_return ReviewFlowRequest{requestError, "flow"};
    }
    Task<int> LaunchReviewFlow(const std::string& info) override {
        ++launches;
        EXPECT_EQ(info, "flow");
        co_return launchError;
    }
};

TEST_F(RatingTest, StoreReviewFlowRequestsThenLaunches) {
    auto store = std::make_unique<FakeStore>();
    // AppReview takes ownership below; this pointer is valid only until the store is replaced.
    FakeStore* s = store.get();
    AppReview::SetStore(std::move(store));
    LogCapture log;
    AppReview::OpenAndroidReview();
    // Enough frames for the request's single wait to end and the launch to run.
    scope.Frames(2);
    EXPECT_EQ(s->launches, 1);
    EXPECT_TRUE(log.Contains("open review over !"));

    // A request error must end the flow, so launches stays at 1.
    s->requestError = 5;
    AppReview::OpenAndroidReview();
    scope.Frames(2);
    EXPECT_EQ(s->launches, 1);
    EXPECT_TRUE(log.Contains(LogType::Error, "requestFlowOperation:5"));

    // Destroys the fake, so `s` must not be used from here on. The base does not wait, so the
    // error is logged without stepping a frame.
    AppReview::SetStore(nullptr);  // no store on this platform
    AppReview::OpenAndroidReview();
    EXPECT_TRUE(log.Contains(LogType::Error, "requestFlowOperation:-1"));
}

}  // namespace
