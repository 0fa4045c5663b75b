// The services' screens as a player meets them: built from their templates, driven by taps and
// typing through the UI event system.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "infra/event_center.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/web/web_request.h"
#include "services/analytics/sdk_local_data.h"
#include "services/analytics/tests/recorders.h"
#include "services/native/game_link.h"
#include "platform/engine/system_info.h"
#include "services/net/services_settings.h"
#include "services/promo/matrix_manager.h"
#include "services/rating/good_panel.h"
#include "services/screens/feedback_panel.h"
#include "services/screens/service_screens.h"
#include "services/screens/tests/dev_server_process.h"
#include "services/sdk/sdk_debug_manager.h"
#include "services/sdk/sdk_init_type.h"
#include "../../../platform/ui/tests/ui_test_support.h"

namespace {

// Gives each test a fresh canvas, reset settings and hooks that record what a screen asks of the
// game. A test opens a template under the canvas, taps widgets found by path, lets simulated time
// pass and then checks `opened`, `goodRateHaved` or the widgets.
class ScreensTest : public UITest {
protected:
    // The resets come first because GameLink::Reset and ResetOverrides would otherwise wipe the
    // hooks installed further down.
    ScreensTest() {
        PlayerPrefs::DeleteAll();
        EventCenter::Clear();
        GameLink::Reset();
        SystemInfo::ResetOverrides();
        ServicesSettings::Load();
        // A static that outlives the panels, so a star chosen in an earlier test would still count
        // here.
        GoodPanel::rateCount = 5;
        ServiceScreens::RegisterTemplates();
        // The name matters: createPanel looks its parent up by name, and the promotion test passes
        // "UICanvas" as that parent.
        canvas = UIBuilder::CreateCanvas("UICanvas");
        GameLink::setGoodRateHaved = [this](bool v) { goodRateHaved = v; };
        // Gives false when no object has the parent's name, and otherwise whether an instance was
        // made.
        GameLink::createPanel = [](const std::string& path, const std::string& parent) {
            GameObject* p = GameObject::Find(parent);
            return p && Instantiate(Resources::LoadTemplate(path), p->transform());
        };
        // Records the address instead of leaving the game; true reports it as opened.
        SystemInfo::openUrlOverride = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }
    // Requests still under way are cancelled before anything else is put back, so none of them
    // finishes into half-reset state. The hooks must go as well: they capture this fixture, which
    // is about to die.
    ~ScreensTest() override {
        Web::CancelAll();
        Web::SetCaBundle("");
        GameLink::Reset();
        SystemInfo::ResetOverrides();
        EventCenter::Clear();
        ServicesSettings::Load();
    }

    // Expects the template to be registered, which the constructor has done. The returned object
    // is the new instance under the canvas.
    GameObject* Open(const char* path) {
        GameObject* g = Instantiate(Resources::LoadTemplate(path), canvas->transform());
        scope.AdvanceSeconds(0.4);  // started, and in place after its entrance
        return g;
    }
    // Records a failure that names the path and still returns the null, because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    static Transform* At(GameObject* root, const std::string& path) {
        Transform* t = root->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t;
    }
    // Taps the centre of the widget's bounds on the screen instead of calling its listener, so the
    // widget has to be in view and reachable there. The ASSERT leaves only this helper; the
    // calling test goes on.
    void TapOn(Transform* t) {
        ASSERT_NE(t, nullptr);
        Tap(RectTransform::Of(t->gameObject())->ScreenBounds().center());
    }
    void TapOn(GameObject* root, const std::string& path) { TapOn(At(root, path)); }
    template <class T>
    bool Shown() const {
        // Looks for a live object with the component, so a test that closes a panel lets its exit
        // time pass before asking.
        return GameObject::FindObjectOfType<T>() != nullptr;
    }

    Canvas* canvas = nullptr;
    bool goodRateHaved = false;
    std::vector<std::string> opened;
};

// Reads each star's first child, whose active flag is the lit look. A missing row gives an empty
// list, which fails the comparison with five values instead of crashing.
std::vector<bool> LitStars(GameObject* panel, const std::string& row) {
    std::vector<bool> lit;
    Transform* stars = panel->transform()->Find(row);
    for (int i = 0; stars && i < stars->childCount(); ++i) lit.push_back(stars->GetChild(i)->GetChild(0)->gameObject()->activeSelf());
    return lit;
}

// Plays one visit per case: open, perhaps choose a star, then rate or close. Two stars with rate
// open nothing, four open the store, and five with close open nothing, so it takes both a high
// count and the rate button.
TEST_F(ScreensTest, FiveStarPanelSendsOnlyHappyPlayersToTheStore) {
    struct Case {
        int star;  // 1-based; 0 = no star chosen
        bool rate;  // the rate button, else close
        std::vector<std::string> opened;
    } cases[] = {
        {2, true, {}},
        {4, true, {"market://details?id=com.lorvek.traceandpaint"}},
        {5, false, {}},
        {0, true, {"market://details?id=com.lorvek.traceandpaint"}},  // still 5 from the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("star " + std::to_string(c.star) + (c.rate ? " then rate" : " then close"));
        // Set again for each case, as the count is static: the last case chooses no star and
        // relies on this 5, not on what the case before left.
        GoodPanel::rateCount = 5;
        opened.clear();
        goodRateHaved = false;
        GameObject* panel = Open(ServiceScreens::kGoodPanel);
        EXPECT_TRUE(goodRateHaved) << "the prompt is used up as soon as the panel starts";
        EXPECT_EQ(LitStars(panel, "Fit/Card/Stars"), std::vector<bool>(5, false));
        if (c.star > 0) {
            TapOn(panel, "Fit/Card/Stars/Star" + std::to_string(c.star));
            std::vector<bool> expected(5, false);
            // For star 2 this expects true, true, false, false, false: the chosen star and those
            // before it.
            std::fill(expected.begin(), expected.begin() + c.star, true);
            EXPECT_EQ(LitStars(panel, "Fit/Card/Stars"), expected);
            EXPECT_TRUE(panel->GetComponent<GoodPanel>()->rateUsEnabled);
        }
        TapOn(panel, c.rate ? "Fit/Card/RateUsButton" : "Fit/Card/CloseButton");
        scope.AdvanceSeconds(0.5);
        EXPECT_FALSE(Shown<GoodPanel>());
        EXPECT_EQ(opened, c.opened);
    }
}

// Positions count from 0 here while the star names count from 1, so 2 taps Star3 and 3 taps Star4.
// These are the two sides of the limit: three stars ask for no review, four ask once.
TEST_F(ScreensTest, PraisePanelOpensTheReviewForFourOrFiveStars) {
    for (int position : {2, 3, -1}) {  // -1: not now
        SCOPED_TRACE(position);
        // Clears what the round before saved, so that IsPraised below speaks for this opening
        // alone.
        PlayerPrefs::DeleteAll();
        // A new capture for each round, so the count at the end does not include an earlier
        // round's review line.
        LogCapture log;
        GameObject* panel = Open(ServiceScreens::kPraisePanel);
        EXPECT_TRUE(SDKLocalData::IsPraised());
        auto* bg = RectTransform::Of(At(panel, "Bg")->gameObject());
        EXPECT_EQ(bg->sizeDelta, Vector2(840, 960));  // a portrait screen
        if (position >= 0)
            TapOn(panel, "Bg/StarNode/Star" + std::to_string(position + 1));
        else
            TapOn(panel, "Bg/NotNow");
        if (position >= 0) {
            std::vector<bool> expected(5, false);
            std::fill(expected.begin(), expected.begin() + position + 1, true);
            EXPECT_EQ(LitStars(panel, "Bg/StarNode"), expected);
        }
        scope.AdvanceSeconds(0.5);
        // Holds for "not now" as well as for the stars: each of the three taps closes the panel.
        EXPECT_FALSE(Shown<IosPraisePanel>());
        EXPECT_EQ(log.Count("store review: market://details?id=com.lorvek.traceandpaint"), position == 3 ? 1 : 0);
    }
}

// Run in Release mode (the event server) and in Debug mode (the test event server, whose
// address already has a query).
class FeedbackFormTest : public ScreensTest, public ::testing::WithParamInterface<bool> {};

// Runs the form against a real local server: the simulated UI fills it in, the upload goes over
// the network, and the server's log is the proof of what arrived. The parameter picks the mode and
// with it the host that is redirected.
TEST_P(FeedbackFormTest, CountsMarksTheKindAndSendsASignedReport) {
    const bool release = GetParam();
    // A folder for each mode, because the server process empties its folder when it starts and two
    // runs sharing one could wipe each other's log.
    DevServerProcess server(std::string(GAME_BINARY_DIR) + "/test-user-data/screens-feedback-server-" +
                                (release ? "release" : "debug"),
                            {});
    GameLink::isReleaseMode = [release] { return release; };
    // Only the host that belongs to this mode points at the local server, so a report sent to the
    // other one would be missing from the log and fail the count below.
    ServicesSettings::SetText("servers", release ? "eventHost" : "eventTestHost", server.host());
    // Taken after the server is up, since its state folder, with the certificate in it, is made
    // anew at each start.
    Web::SetCaBundle(server.certificate().string());
    // Must exist before the form opens, or the ui_open event checked below would be missed.
    KraRecording analytics;

    GameObject* form = Open(ServiceScreens::kFeedBackPanel);
    auto* panel = form->GetComponent<FeedBackPanel>();
    ASSERT_TRUE(panel->complete());
    EXPECT_FALSE(At(form, "HorizontalRoot")->gameObject()->activeSelf());  // a portrait screen
    EXPECT_EQ(panel->countText->text(), "0/240");
    EXPECT_EQ(analytics.Events("ui_open").size(), 1u);

    // The kind: the chosen label is white, the others blue.
    TapOn(form, "VerticalRoot/AdviceRoot/AdviceBan/BugToggle");
    EXPECT_EQ(panel->toggleType(), 4);
    // Compared as Color32, in whole bytes, so float rounding in the colour does not matter.
    EXPECT_EQ(Color32(panel->bugText->color), FeedbackForm::checkColor);
    for (Text* other : {panel->improveText, panel->complainText, panel->otherText})
        EXPECT_EQ(Color32(other->color), FeedbackForm::normalColor);

    // Only spaces: Send does nothing.
    TapOn(form, "VerticalRoot/AdviceRoot/AdviceInput");
    // Typed text goes to the field that has the focus, hence the tap before it.
    EventSystem::current().FeedText("   ");
    Frame();
    EXPECT_EQ(panel->countText->text(), "3/240");
    TapOn(form, "VerticalRoot/SubmitBtn");
    // As long as a panel is given to close elsewhere in these tests, so a form that was wrongly
    // closing would be gone by now.
    scope.AdvanceSeconds(0.5);
    EXPECT_TRUE(Shown<FeedBackPanel>());

    // A message with an emoji counts it twice, as a phone's text field does.
    TapOn(form, "VerticalRoot/AdviceRoot/AdviceInput");
    EventSystem::current().FeedText("The pencil skips 🎨");
    Frame();
    // The three spaces are still there: 3 + 17 for "The pencil skips " + 2 for the emoji, a
    // surrogate pair in UTF-16, make 22.
    EXPECT_EQ(panel->countText->text(), "22/240");
    TapOn(form, "VerticalRoot/InfoRoot/Email/InputField");
    EventSystem::current().FeedText("x");
    Frame();
    TapOn(form, "VerticalRoot/SubmitBtn");
    // The network runs in real time and the form in simulated time, so each turn serves both. The
    // limit of 2000 turns, 40 simulated seconds, ends the loop if the form never closes, and the
    // check after it then fails.
    for (int i = 0; i < 2000 && Shown<FeedBackPanel>(); ++i) {
        Web::PollWait(2);
        scope.AdvanceSeconds(0.02);
    }
    EXPECT_FALSE(Shown<FeedBackPanel>()) << "the form closes once the upload is over";
    // Waits for the process to end, so its log is complete before it is read.
    server.Stop();
    // Exactly one line: the press with only spaces sent nothing. Type 4 is the bug toggle, the
    // contact carries the name of its field, and the leading spaces are kept in the content.
    EXPECT_EQ(CountOf(server.Log(), R"log(feedback signature ok: type 1-4, contact "x(Email)", content "   The pencil skips 🎨")log"), 1)
        << server.Log();
}

// Names the runs by mode, so a failure reads Release or Debug instead of an index.
INSTANTIATE_TEST_SUITE_P(BothModes, FeedbackFormTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Release" : "Debug"; });

// Covers both orientations in two shapes: the sizes with a side of 1080 keep scale 1, the 4:3 ones
// take 0.75 whichever way they are turned.
TEST_F(ScreensTest, FeedbackFormTakesTheLayoutOfTheScreen) {
    struct Case {
        int width, height;
        const char* root;
        float scale;
    } cases[] = {{1080, 1920, "VerticalRoot", 1}, {1080, 2400, "VerticalRoot", 1}, {1536, 2048, "VerticalRoot", 0.75f},
                 {2048, 1536, "HorizontalRoot", 0.75f}, {2400, 1080, "HorizontalRoot", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Set before the form opens, as each round checks the layout a new form picks for the size
        // it finds. Closing the form at the end keeps the rounds apart.
        Screen::SetSize(c.width, c.height);
        GameObject* form = Open(ServiceScreens::kFeedBackPanel);
        auto* panel = form->GetComponent<FeedBackPanel>();
        ASSERT_TRUE(panel->complete());
        EXPECT_EQ(panel->root->gameObject()->name(), c.root);
        EXPECT_TRUE(panel->root->gameObject()->activeSelf());
        EXPECT_NEAR(panel->root->localScale().x, c.scale, 1e-4f);
        TapOn(form, "Title/ReturnBtn");
        scope.AdvanceSeconds(0.5);
        EXPECT_FALSE(Shown<FeedBackPanel>());
    }
}

// Makes a 4 x 4 picture of 4 bytes a pixel, 64 in all. Everything starts at 255 and then the first
// byte of each pixel becomes `r`, so Picture(10) is 10, 255, 255, 255 throughout.
std::shared_ptr<IconPicture> Picture(uint8_t r) {
    auto p = std::make_shared<IconPicture>();
    p->width = p->height = 4;
    p->rgba.assign(64, 255);
    for (size_t i = 0; i < 64; i += 4) p->rgba[i] = r;
    return p;
}

TEST_F(ScreensTest, PromotionPanelListsTheLoadedAppsAndOpensTheirStorePages) {
    GameObject* managerObject = GameObject::Create("MatrixManager");
    // Inactive while it is set up, so the manager starts with its parent name and icons already in
    // place.
    managerObject->SetActive(false);
    auto* manager = managerObject->AddComponent<MatrixManager>();
    manager->showParent = "UICanvas";
    // The entry with a null picture is an app whose icon has not loaded. The order is deliberately
    // not alphabetical: the rows are expected in the order given here.
    manager->iconDict = {{"com.example.tinyboats", Picture(10)},
                         {"com.example.unloaded", nullptr},
                         {"com.example.owlclock", Picture(20)},
                         {"com.example.sandcastle", Picture(30)},
                         {"com.example.kitepark", Picture(40)}};
    managerObject->SetActive(true);  // no icon-list host is set: it asks nobody

    // The open button on a screen opens a panel on every press.
    SYButton* open = ServiceScreens::CreateMatrixOpenButton(canvas->transform(), UIPlacement::Centered({0, 800}, {132, 132}));
    Frame();
    TapOn(open->transform());
    scope.AdvanceSeconds(0.4);
    auto* panel = GameObject::FindObjectOfType<MatrixPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(manager->isShowing);
    Transform* content = At(panel->gameObject(), "ScrollView/Viewport/Content");
    ASSERT_EQ(content->childCount(), 4);  // the app without its icon is left out
    // The shown name is the last part of the app's id with a capital first letter:
    // com.example.tinyboats gives Tinyboats.
    const char* names[] = {"Tinyboats", "Owlclock", "Sandcastle", "Kitepark"};
    for (int i = 0; i < 4; ++i) {
        Transform* item = content->GetChild(i);
        EXPECT_EQ(item->Find("Name")->gameObject()->GetComponent<Text>()->text(), names[i]);
        EXPECT_NE(item->Find("mask/icon")->gameObject()->GetComponent<Image>()->sprite, nullptr);
    }

    // Four apps are wider than the card: the row scrolls sideways.
    auto* scroll = At(panel->gameObject(), "ScrollView")->gameObject()->GetComponent<ScrollRect>();
    Vector2 from = RectTransform::Of(At(panel->gameObject(), "ScrollView")->gameObject())->ScreenBounds().center();
    // Read before the drag, as the check afterwards is on how far the content has moved.
    Vector2 before = RectTransform::Of(content->gameObject())->anchoredPosition();
    Press(from);
    // Eight moves of 40 units add up to the 320 at which the pointer is released, a gradual drag
    // instead of one jump.
    for (int i = 1; i <= 8; ++i) MoveTo(from - Vector2(40.0f * float(i), 0));
    Release(from - Vector2(320, 0));
    scope.AdvanceSeconds(1);
    // Well below the 320 dragged, so the check does not depend on exactly where the row comes to
    // rest.
    EXPECT_LT(RectTransform::Of(content->gameObject())->anchoredPosition().x, before.x - 100);
    EXPECT_GT(scroll->horizontalNormalizedPosition(), 0.2f);

    // A tap on an app opens its store page.
    TapOn(content->GetChild(2));
    // Child 2 is Sandcastle because the unloaded app takes no place. The list holds this one
    // address, which also shows that the drag before it did not count as a tap on an app.
    EXPECT_EQ(opened, std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.example.sandcastle"});
    TapOn(panel->gameObject(), "BG/Close");
    scope.AdvanceSeconds(0.5);
    EXPECT_FALSE(Shown<MatrixPanel>());
    EXPECT_FALSE(manager->isShowing);
    GameObject::Destroy(managerObject);
    Frame();
}

// Follows the path from SDK state to widget: the manager's labels on opening, then a broadcast
// start, then the moving bar. After that it tries an ad button and one shortcut.
TEST_F(ScreensTest, SdkTestScreenShowsTheStartsAndTriesTheAds) {
    KraRecording analytics;
    LogCapture log;
    GameObject* screen = Open(ServiceScreens::kSdkDebugPanel);
    EXPECT_TRUE(log.Contains("项目发行渠道：Google"));
    auto text = [&](const char* field) { return At(screen, std::string("Scroll/Viewport/Content/States/") + field)->gameObject()->GetComponent<Text>(); };
    EXPECT_EQ(text("kraStateText")->text(), "成功");
    EXPECT_EQ(Color32(text("kraStateText")->color), Color32(SDKDebugManager::kSuccessColor));
    // Still failed because nothing has reported this start yet; the broadcast below turns it to
    // success.
    EXPECT_EQ(text("afStateText")->text(), "失败");
    EXPECT_EQ(Color32(text("afStateText")->color), Color32(SDKDebugManager::kFailureColor));

    EventCenter::Broadcast(SDKInitType::InitSuccess, SDKInitSuccessType::AfInitSuccess);
    // The view copies the manager's labels once a frame, so the new text needs a frame to appear.
    Frame();
    EXPECT_EQ(text("afStateText")->text(), "成功");

    auto* fill = At(screen, "Scroll/Viewport/Content/progressFill/Fill")->gameObject()->GetComponent<Image>();
    float was = fill->fillAmount;
    scope.Frames(10);
    EXPECT_GT(fill->fillAmount, was);

    // Ads are off in a test: the rewarded button reports its click for the placement "" (once
    // two seconds of play have passed: the ads guard drops requests closer than that).
    scope.AdvanceSeconds(2);
    TapOn(screen, "Scroll/Viewport/Content/RewardAd");
    scope.Frames(3);
    ASSERT_FALSE(analytics.Events("video_click").empty());

    // The screen opens the services' other screens on top of itself.
    TapOn(screen, "Scroll/Viewport/Content/OpenFeedback");
    scope.AdvanceSeconds(0.4);
    EXPECT_TRUE(Shown<FeedBackPanel>());
}

// The house rules a widget walk can prove, on the phone screens: hit areas of 132 units or more,
// inside the safe margins, not overlapping one another.
TEST_F(ScreensTest, TappablesAreBigEnoughInsideTheMarginsAndApart) {
    const char* panels[] = {ServiceScreens::kGoodPanel, ServiceScreens::kPraisePanel, ServiceScreens::kFeedBackPanel,
                            ServiceScreens::kMatrixPanel, ServiceScreens::kSdkDebugPanel};
    // The same width at two heights, so that widgets tied to the top or bottom edge and those
    // placed from the centre move against one another.
    for (int height : {1920, 2340}) {
        Screen::SetSize(1080, height);
        for (const char* path : panels) {
            SCOPED_TRACE(std::string(path) + " at 1080 x " + std::to_string(height));
            GameObject* g = Open(path);
            std::vector<std::pair<std::string, Rect>> hits;
            // Searches the whole scene, not just `g`, which is why each panel is destroyed at the
            // end of its round.
            std::vector<Selectable*> all = GameObject::FindObjectsOfType<Selectable>();
            for (Selectable* s : all) {
                // Skips what a player cannot see, such as the feedback form's layout for the other
                // orientation.
                if (!s->gameObject()->activeInHierarchy()) continue;
                Rect r = RectTransform::Of(s->gameObject())->ScreenBounds();
                const std::string& name = s->gameObject()->name();
                // Here and in the margin checks half a unit is left for rounding.
                EXPECT_GE(std::min(r.width, r.height), 131.5f) << name;
                EXPECT_GE(r.xMin(), 48 - 0.5f) << name;
                EXPECT_LE(r.xMax(), 1080 - 48 + 0.5f) << name;
                // The SDK test screen comes close at height 1920: its content starts at 1920 - 228
                // = 1692, the centre is at 892, and the last buttons end 788 below that, at 104.
                EXPECT_GE(r.yMin(), 96 - 0.5f) << name;
                EXPECT_LE(r.yMax(), float(height) - 96 + 0.5f) << name;
                for (const auto& [other, o] : hits) {
                    // Shrunk by half a unit on each side, so neighbours that merely touch do not
                    // count as overlapping.
                    Rect inner{r.x + 0.5f, r.y + 0.5f, r.width - 1, r.height - 1};
                    EXPECT_FALSE(inner.Overlaps(o)) << name << " overlaps " << other;
                }
                // Added after the comparison, so a widget is not tested against itself and each
                // pair is looked at once.
                hits.emplace_back(name, r);
            }
            // Without a single widget the loop above would pass without checking anything.
            EXPECT_FALSE(hits.empty());
            // Removed, with a frame to take effect, before the next panel opens; otherwise its
            // widgets would turn up in the next search and count as overlaps.
            GameObject::Destroy(g);
            Frame();
        }
    }
}

}  // namespace
