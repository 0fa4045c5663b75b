/*
 * Checks the native services without a phone. A recorder stands in for the Java side: the fixture
 * makes JavaBridge hand it out for any class name, and the tests compare the calls it wrote down,
 * in order. Other device facts come from override functions that a test sets before it asks. The
 * rest covers pure rules, such as version codes, store addresses and the feedback form's texts and
 * layout.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/engine/system_info.h"
#include "services/analytics/tests/analytics_test_support.h"
#include "services/native/android_native_platform.h"
#include "services/native/current_bundle_version.h"
#include "services/native/desktop_native_platform.h"
#include "services/native/device_utils.h"
#include "services/native/feedback_form.h"
#include "services/analytics/kra_android_platform.h"
#include "services/native/native_controller.h"
#include "services/native/store_links.h"
#include "services/net/services_settings.h"

namespace {

// A Java side that writes down every call it gets.
class JavaRecorder final : public JavaClass, public JavaObject {
public:
    // Static calls, field reads and activity calls share this one list, so a comparison also
    // checks their order.
    std::vector<std::string> calls;
    void CallStatic(const std::string& m, const JavaArgs& args) override { calls.push_back(Describe(m, args)); }
    std::string CallStaticString(const std::string& m, const JavaArgs& args) override {
        calls.push_back(Describe(m, args));
        // The answer carries the method's name, so a test sees which Java method a value came
        // from, as in "GetPhoneBrand-answer".
        return m + "-answer";
    }
    bool CallStaticBool(const std::string& m, const JavaArgs& args) override {
        calls.push_back(Describe(m, args));
        return true;
    }
    std::shared_ptr<JavaObject> GetStaticObject(const std::string& field) override {
        calls.push_back("field " + field);
        // The aliasing constructor with an empty owner gives a pointer that is not null but owns
        // nothing. Releasing it does not delete the recorder, which is a member of the fixture.
        return std::shared_ptr<JavaObject>(std::shared_ptr<JavaObject>{}, this);
    }
    // The prefix tells calls on the activity object from static calls of the same name.
    void Call(const std::string& m, const JavaArgs& args) override { calls.push_back("activity." + Describe(m, args)); }

private:
    // Writes a call as source text would show it: the method DoVibrator with the number 100
    // becomes "DoVibrator(100)", and several arguments are parted by commas.
    static std::string Describe(const std::string& m, const JavaArgs& args) {
        std::string s = m + "(";
        for (size_t i = 0; i < args.size(); ++i) {
            if (i) s += ",";
            std::visit([&](const auto& v) {
                // Strings go in unquoted. Bool needs its own branch before the numbers, since
                // std::to_string would write true as 1.
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                    s += v;
                else if constexpr (std::is_same_v<std::decay_t<decltype(v)>, bool>)
                    s += v ? "true" : "false";
                else
                    s += std::to_string(v);
            }, args[i]);
        }
        return s + ")";
    }
};

class NativeTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        ServicesSettings::LoadFromText(R"({"app":{"version":"1.0.3","packageName":"com.lorvek.traceandpaint"},
            "define":{"NativeUtilsClassName":"com.lorvek.Utils","ActivityClassName":"com.lorvek.Main"}})", "test");
        // Each lookup is noted, so a platform that searched for the same class twice would show it
        // in the list. The pointer handed out owns nothing, as in GetStaticObject.
        JavaBridge::findClass = [this](const std::string& name) -> std::shared_ptr<JavaClass> {
            looked.push_back(name);
            return std::shared_ptr<JavaClass>(std::shared_ptr<JavaClass>{}, &java);
        };
    }
    void TearDown() override {
        // The function captures the fixture, and the platform may hold pointers to the recorder,
        // so both are dropped before the fixture dies.
        JavaBridge::findClass = {};
        NativeController::SetPlatform(nullptr);
        ServicesSettings::Load();
        ServicesTest::TearDown();
    }
    JavaRecorder java;
    std::vector<std::string> looked;
};

TEST_F(NativeTest, BaseAnswersAreNeutral) {
    NativePlatformBase base;
    EXPECT_EQ(base.Country(), "China");
    EXPECT_EQ(base.GetLanguage(), "en");
    EXPECT_TRUE(base.GetAuthorizationState());
    EXPECT_TRUE(base.CanInitAds());
    EXPECT_EQ(base.DeviceId(), SystemInfo::DeviceUniqueIdentifier());
    EXPECT_EQ(base.DeviceId().size(), 32u);
    struct Case {
        int w, h;
        bool tablet;
    } screens[] = {{1920, 1200, true}, {1536, 2048, true}, {1080, 2400, false}, {1080, 1920, false}, {0, 0, false}};
    // The limit is height / width below 1.77: 1200 / 1920 is 0.63 and 2048 / 1536 is 1.33, both
    // tablets, while 1920 / 1080 is 1.78 and just misses. A screen of 0 x 0 counts as no tablet.
    for (const Case& c : screens) {
        GameLink::screenSize = [c] { return std::pair{c.w, c.h}; };
        EXPECT_EQ(base.IsTablet(), c.tablet) << c.w << "x" << c.h;
    }
    SystemInfo::reachableOverride = [] { return false; };
    EXPECT_EQ(base.Network(), "notReachable");
    // Installed as the current platform so that the helper, too, is checked against an unreachable
    // network.
    NativeController::SetPlatform(std::make_unique<NativePlatformBase>());
    EXPECT_FALSE(DeviceUtils::GetIsNetworkConnected());
}

TEST_F(NativeTest, DesktopTakesLanguageAndRegionFromTheLocale) {
    DesktopNativePlatform desktop;
    SystemInfo::languageOverride = [] { return std::string("ru"); };
    SystemInfo::regionOverride = [] { return std::string("RU"); };
    EXPECT_EQ(desktop.GetLanguage(), "ru");
    EXPECT_EQ(desktop.Country(), "RU");
    // A locale that yields nothing falls back to the base's neutral answers.
    SystemInfo::languageOverride = [] { return std::string(); };
    SystemInfo::regionOverride = [] { return std::string(); };
    EXPECT_EQ(desktop.GetLanguage(), "en");
    EXPECT_EQ(desktop.Country(), "China");
}

TEST_F(NativeTest, AndroidPlatformCallsTheAppsNativeCode) {
    NativeController::SetPlatform(std::make_unique<AndroidNativePlatform>());
    bool vibration = true;
    // Captures the local by reference, so setting it to false below switches vibration off for the
    // platform already in use.
    GameLink::vibrationOn = [&] { return vibration; };
    NativeController::PlayVibrate(VibrateType::Medium);
    NativeController::PlayVibrate(VibrateType::Short);
    NativeController::PlayVibrate(VibrateType::Long);
    vibration = false;
    // Leaves no entry: the expected list holds three DoVibrator calls for four requests.
    NativeController::PlayVibrate(VibrateType::Long);
    // An instance call: the activity is first fetched from the static field currentActivity, hence
    // two entries.
    NativeController::SetIsPlayingRewardAdOrInsertAd(true);
    EXPECT_EQ(NativeController::GetDeviceBrand(), "GetPhoneBrand-answer");
    EXPECT_TRUE(NativeController::GetIsTablet());
    std::vector<std::string> expected = {"DoVibrator(100)", "DoVibrator(30)", "DoVibrator(500)", "field currentActivity",
                                         "activity.IsPlayingRewardAdOrInsertAd(true)", "GetPhoneBrand()", "IsTablet()"};
    EXPECT_EQ(java.calls, expected);
    EXPECT_EQ(looked, (std::vector<std::string>{"com.lorvek.Utils", "com.lorvek.Main"}));  // each found once

    JavaBridge::findClass = {};  // no Java side: neutral answers
    // A new object is needed, because the earlier one keeps the classes it has found and would go
    // on reaching the recorder.
    NativeController::SetPlatform(std::make_unique<AndroidNativePlatform>());
    EXPECT_EQ(NativeController::GetCountry(), "China");
    NativeController::PlayVibrate(VibrateType::Short);
}

TEST_F(NativeTest, VersionCodesAndMemory) {
    // The digits of the parts are joined, not weighted: "1.10.2" gives 1102 and "2.3.14" gives
    // 2314.
    for (auto [text, code] : {std::pair{"1.0.3", 103}, std::pair{"1.10.2", 1102}, std::pair{"2.3.14", 2314}, std::pair{"7", 7}})
        EXPECT_EQ(CurrentBundleVersion::GetBundleVersionCode(text), code) << text;
    // Refused are empty parts, letters and suffixes; "99999.99999" has digits only, but joined
    // they exceed the int range.
    for (const char* bad : {"", "1.a.3", "1..2", "1.0.3-beta", "99999.99999"})
        EXPECT_THROW(CurrentBundleVersion::GetBundleVersionCode(bad), std::invalid_argument) << bad;
    EXPECT_EQ(CurrentBundleVersion::bunldeVersionCode(), 103);
    // The parser throws on such a text, while the property for the app's own version logs an error
    // and answers 0.
    ServicesSettings::SetText("app", "version", "one");
    LogCapture log;
    EXPECT_EQ(CurrentBundleVersion::bunldeVersionCode(), 0);
    EXPECT_TRUE(log.Contains(LogType::Error, "app version unusable"));

    // Megabytes become whole gigabytes without cutting off: 3000 / 1024 is about 2.93 and gives 3,
    // 7800 / 1024 is about 7.62 and gives 8.
    for (auto [mb, gb] : {std::pair{2048, 2}, std::pair{3000, 3}, std::pair{4096, 4}, std::pair{7800, 8}}) {
        // The init capture copies the value under its own name, since a structured binding cannot
        // be captured directly before C++20.
        SystemInfo::memorySizeOverride = [mb = mb] { return mb; };
        EXPECT_EQ(DeviceUtils::GetDeviceMemory(), gb);
    }
}

TEST_F(NativeTest, StoreAddressesOnlyTakePackageNames) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"com.example.paint", true}, {"com.example", true}, {"a.b_c.D9", true},
        {"example", false}, {"com..x", false}, {".com.x", false}, {"com.x.", false}, {"com.9x", false},
        {"com.x&id=y", false}, {"com.x/../y", false}, {"com.x#top", false}, {"com.x y", false}, {"", false},
    };
    // Several of the refused names would change the address if joined to it: "&id=y" adds a
    // parameter and "#top" a fragment.
    for (const Case& c : cases) EXPECT_EQ(StoreLinks::IsValidPackageName(c.name), c.valid) << c.name;
    EXPECT_EQ(StoreLinks::MarketDetails("com.example.paint"), "market://details?id=com.example.paint");
    EXPECT_EQ(StoreLinks::WebDetails("com.example.paint"), "https://play.google.com/store/apps/details?id=com.example.paint");
    EXPECT_EQ(StoreLinks::MarketDetails("com.x&id=y"), "");
}

TEST_F(NativeTest, FeedbackFormRules) {
    EXPECT_EQ(FeedbackForm::CounterText(""), "0/240");
    EXPECT_EQ(FeedbackForm::CounterText("0123456789"), "10/240");
    // Two characters, a space and the emoji's two units make 5; counting UTF-8 bytes would give
    // 11.
    EXPECT_EQ(FeedbackForm::CounterText("你好 🎨"), "5/240");  // the emoji is two UTF-16 units
    EXPECT_EQ(FeedbackForm::CounterText("é€"), "2/240");
    // Empty fields are left out together with their labels.
    EXPECT_EQ(FeedbackForm::ContactText("", "x", ""), "x(Email)");
    EXPECT_EQ(FeedbackForm::ContactText("f", "e", "p"), "f(Facebook)e(Email)p(Phone)");
    EXPECT_EQ(FeedbackForm::ContactText("", "", ""), "");
    EXPECT_FALSE(FeedbackForm::IsSendable(""));
    EXPECT_FALSE(FeedbackForm::IsSendable("   "));
    EXPECT_TRUE(FeedbackForm::IsSendable(" a "));
    // Only spaces count as blank here; a tab alone can be sent.
    EXPECT_TRUE(FeedbackForm::IsSendable("\t"));
    // The squat landscape screen is scaled down, while the wide one and the portrait one keep
    // their full size.
    EXPECT_FLOAT_EQ(FeedbackForm::LayoutScale(2048, 1536), 0.75f);
    EXPECT_FLOAT_EQ(FeedbackForm::LayoutScale(2400, 1080), 1.0f);
    EXPECT_FLOAT_EQ(FeedbackForm::LayoutScale(1080, 1920), 1.0f);
    EXPECT_TRUE(FeedbackForm::UsesHorizontalLayout(2048, 1536));
    EXPECT_FALSE(FeedbackForm::UsesHorizontalLayout(1080, 1920));

    FeedbackForm form;
    form.OnToggleOn(FeedbackForm::Bug);
    // This number is the kind of report; the upload test sends kind 4 and finds it in the body as
    // "1-4".
    EXPECT_EQ(form.toggleType, 4);
    EXPECT_EQ(form.LabelColor(FeedbackForm::Bug), FeedbackForm::checkColor);
    EXPECT_EQ(form.LabelColor(FeedbackForm::Improve), FeedbackForm::normalColor);
    bool closed = false;
    // Refused text answers false and leaves the form open.
    EXPECT_FALSE(form.Submit("   ", "", "", "", [&] { closed = true; }));
    EXPECT_FALSE(closed);
}

}  // namespace

namespace {

TEST_F(NativeTest, TheEventTrackingPluginHearsOfChildModeOnlyWhenItMatters) {
    // The SDK's state is static, so it is reset before the test and again after the platform
    // object is gone, to keep tests apart.
    KraAndroidSDK::Reset();
    {
        KraAndroidPlatform child;
        child.SetChildDirected(false);  // child mode off from the start: the calls of before
        EXPECT_TRUE(java.calls.empty());
        child.SetChildDirected(true);
        // Now false is passed on, because true was sent before it; as the very first value it made
        // no call.
        child.SetChildDirected(false);
        EXPECT_EQ(java.calls, (std::vector<std::string>{"setChildDirected(true)", "setChildDirected(false)"}));
    }
    KraAndroidSDK::Reset();
}

}  // namespace
