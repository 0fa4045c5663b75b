/*
 * Runs the configuration component against a local HTTPS server that returns whatever body the
 * test has set. Each test makes a component, lets the fetch finish and then checks the values that
 * reached the ads controller and the rating hook. The handler fills the request count and path
 * while the test reads them, so a mutex guards the shared fields.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/web/test_servers.h"
#include "services/ads/ads_controller.h"
#include "services/analytics/sdk_local_data.h"
#include "services/analytics/tests/analytics_test_support.h"
#include "services/net/services_settings.h"
#include "services/sdk/online_config.h"
#include "services/sdk/sdk_id.h"

using namespace test_servers;

namespace {

// Every test starts from reset ad settings and a fresh server, whose port is written into the
// settings text. That text must be loaded before InitIDs and before a component is made, since
// both read from it.
class OnLineConfigTest : public ServicesTest {
protected:
    // One self-signed certificate serves the whole suite, so it is not made anew for each test.
    static void SetUpTestSuite() { cert = MakeSelfSignedCertificate(std::string(GAME_BINARY_DIR) + "/test-certs/services_sdk"); }
    void SetUp() override {
        ServicesTest::SetUp();
        // The client has to accept the self-signed certificate as its authority, or the HTTPS
        // requests to the local server would fail.
        Web::SetCaBundle(cert.certPem);
        server = std::make_unique<LocalServer>(cert);
        server->server().Get(R"(/api/lorvek/game/config/v1/(\w+)/(\d+)/prefix)", [this](const httplib::Request& req, httplib::Response& res) {
            // The same mutex is taken by the tests when they change the answer, so a request sees
            // either the old body or the new one.
            std::lock_guard lock(mutex);
            ++requests;
            path = req.path;
            res.set_content(answer, "application/json");
        });
        server->Start();
        // Version "1.0.3" gives the code 103 that the expected address and the key "103.global"
        // rely on.
        ServicesSettings::LoadFromText(R"({"app":{"version":"1.0.3"},"servers":{"configHost":"127.0.0.1:)" +
                                           std::to_string(server->port()) + R"("},"SDKID_Android_Overseas":{"ProjectId":"Pr0ject0000000000000000000000042"}})",
                                       "test");
        SDKID::InitIDs();
        AdsController::ResetState();
        GameLink::setEvaluateLevel = [this](int level) { evaluate = level; };
    }
    void TearDown() override {
        // Requests still out are cancelled first, while the server and the fields its handler uses
        // still exist.
        Web::CancelAll();
        Web::SetCaBundle("");
        AdsController::ResetState();
        SDKID::Set({});
        ServicesSettings::Load();
        ServicesTest::TearDown();
    }
    // The component as the loading scene makes it: its address is built when it is created.
    OnLineConfig* Make() { return GameObject::Create("OnLineConfig")->AddComponent<OnLineConfig>(); }
    // Each call makes a new component, so a changed host setting takes effect on the next fetch.
    bool Fetch(const std::string& body) {
        {
            // The inner block releases the mutex before the request runs; holding it on would
            // block the handler, which takes the same lock.
            std::lock_guard lock(mutex);
            answer = body;
        }
        return RunToEnd(Make()->InitCommonConfig());
    }

    static inline CertificateFiles cert;
    std::unique_ptr<LocalServer> server;
    std::mutex mutex;
    std::string answer, path;
    int requests = 0;
    // A starting mark that no server answer has set: finding 5 afterwards shows the rating level
    // was not touched.
    int evaluate = 5;
};

// Checks both the address as built and the path as the server received it, so a change made on the
// way would show.
TEST_F(OnLineConfigTest, TheAddressCarriesTheProjectAndVersion) {
    EXPECT_EQ(Make()->Url(), "https://127.0.0.1:" + std::to_string(server->port()) +
                                 "/api/lorvek/game/config/v1/Pr0ject0000000000000000000000042/103/prefix");
    Fetch(R"({"code":200,"data":[]})");
    std::lock_guard lock(mutex);
    EXPECT_EQ(path, "/api/lorvek/game/config/v1/Pr0ject0000000000000000000000042/103/prefix");
}

// The text code "200" is accepted like the number. "102.global" belongs to another version and
// must be passed over, as must the unknown key, and the second unlock level replaces the first.
TEST_F(OnLineConfigTest, KnownKeysAreAppliedInOrder) {
    LogCapture log;
    EXPECT_TRUE(Fetch(R"({"code":"200","data":[
        {"configKey":"103.global","configValue":"20,0,40,1"},
        {"configKey":"102.global","configValue":"99,9,99,9"},
        {"configKey":"insert_unlock_level","configValue":"3"},
        {"configKey":"insert_unlock_level","configValue":"5"},
        {"configKey":"evaluate","configValue":"3"},
        {"configKey":"unknown","configValue":"whatever"}]})"));
    // From "20,0,40,1" the first two numbers apply here: interval 20 and compliance 0.
    EXPECT_EQ(AdsController::insertAdInterval, 20.0f);  // a bought user's pair
    EXPECT_EQ(AdsController::insertAdCompliance, 0);
    EXPECT_EQ(AdsController::insertAdUnlockLevel, 5);
    EXPECT_EQ(evaluate, 3);
    EXPECT_TRUE(log.Contains("开始获取在线配置"));
    EXPECT_TRUE(log.Contains("获取在线配置成功！"));
}

// An empty list is a valid answer, unlike an empty text, so the fetch reports true while the
// defaults 30, 2 and 5 stay.
TEST_F(OnLineConfigTest, EmptyDataSucceedsAndChangesNothing) {
    EXPECT_TRUE(Fetch(R"({"code":200,"data":[]})"));
    EXPECT_EQ(AdsController::insertAdInterval, 30.0f);
    EXPECT_EQ(AdsController::insertAdUnlockLevel, 2);
    EXPECT_EQ(evaluate, 5);
}

// These answers have a complete envelope but a bad code or badly shaped data. Such answers end in
// false with two error lines, the specific cause and then the general one, rather than in an
// exception.
TEST_F(OnLineConfigTest, FailedAnswersKeepTheDefaults) {
    struct Case {
        const char* body;
        const char* logged;
    } cases[] = {
        {R"({"code":500,"data":[]})", "配置获取失败，错误码：500"},
        {R"({"code":"oops","data":[]})", "配置获取失败，错误码：oops"},
        // A code no integer holds is shown as it came, never converted.
        {R"({"code":1e40,"data":[]})", "配置获取失败，错误码：1e+40"},
        {R"({"code":200.5,"data":[]})", "配置获取失败，错误码：200.5"},
        {R"({"code":200,"data":{"configKey":"evaluate"}})", "配置解析失败，请检查配置格式"},
        {R"({"code":200,"data":[{"configKey":"evaluate","configValue":3}]})", "配置解析失败，请检查配置格式"},
        {R"({"code":200,"data":[1,2]})", "配置解析失败，请检查配置格式"},
    };
    for (const Case& c : cases) {
        // A new capture per case keeps a line logged for an earlier body from satisfying a later
        // check.
        LogCapture log;
        EXPECT_FALSE(Fetch(c.body)) << c.body;
        EXPECT_TRUE(log.Contains(LogType::Error, c.logged)) << c.body;
        EXPECT_TRUE(log.Contains(LogType::Error, "获取在线配置失败，使用本地配置！")) << c.body;
    }
    EXPECT_EQ(evaluate, 5);
    EXPECT_EQ(AdsController::insertAdInterval, 30.0f);
}

TEST_F(OnLineConfigTest, MalformedAnswersEndTheFetchWithAnError) {
    // In turn: not an object, no code, no data, no JSON at all, and a number too large for a
    // double.
    for (const char* body : {"[1,2,3]", R"({"data":[]})", R"({"code":200})", "not json at all", R"({"code":1e999})"}) {
        {
            std::lock_guard lock(mutex);
            answer = body;
        }
        // The task itself is kept, because the test asks whether it faulted, which the plain bool
        // of Fetch could not tell.
        Task<bool> fetch = Make()->InitCommonConfig();
        EXPECT_TRUE(PumpUntil([&] { return fetch.IsCompleted(); })) << body;
        EXPECT_TRUE(fetch.IsFaulted()) << body;
    }
    EXPECT_EQ(evaluate, 5);
}

// Entries are applied one by one with no rollback, so the position of the bad value decides what
// has taken effect: "evaluate" stands before it and "103.global" after it.
TEST_F(OnLineConfigTest, AValueThatDoesNotParseStopsTheWalk) {
    {
        std::lock_guard lock(mutex);
        answer = R"({"code":200,"data":[{"configKey":"evaluate","configValue":"7"},
            {"configKey":"insert_unlock_level","configValue":"three"},
            {"configKey":"103.global","configValue":"10,0,10,0"}]})";
    }
    Task<bool> fetch = Make()->InitCommonConfig();
    EXPECT_TRUE(PumpUntil([&] { return fetch.IsCompleted(); }));
    EXPECT_TRUE(fetch.IsFaulted());
    EXPECT_EQ(evaluate, 7);                              // applied before the bad value
    EXPECT_EQ(AdsController::insertAdInterval, 30.0f);  // after it: not applied

    // A value beyond the int range is out of range, and is said to be.
    {
        // 99999999999 is all digits but exceeds 2147483647, the largest 32-bit int.
        std::lock_guard lock(mutex);
        answer = R"({"code":200,"data":[{"configKey":"evaluate","configValue":"99999999999"}]})";
    }
    Task<bool> tooLarge = Make()->InitCommonConfig();
    EXPECT_TRUE(PumpUntil([&] { return tooLarge.IsCompleted(); }));
    // Stops the test here if the task did not fault; otherwise Result would not throw and the
    // message check would be skipped unnoticed.
    ASSERT_TRUE(tooLarge.IsFaulted());
    try {
        (void)tooLarge.Result();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("is out of range for an integer"), std::string::npos) << e.what();
    }
    // Still the 7 from the first fetch: parsing throws before the setter is called.
    EXPECT_EQ(evaluate, 7);
}

TEST_F(OnLineConfigTest, OrganicUsersGetTheirPairAndNoHostMeansNoRequest) {
    // With the user marked as organic, the second pair of "30,1,45,0" is taken, giving interval 45
    // and compliance 0.
    SDKLocalData::SetIsNatureUser(true);
    EXPECT_TRUE(Fetch(R"({"code":200,"data":[{"configKey":"103.global","configValue":"30,1,45,0"}]})"));
    EXPECT_EQ(AdsController::insertAdInterval, 45.0f);
    EXPECT_EQ(AdsController::insertAdCompliance, 0);

    // The host must be emptied before Fetch makes its component, as the address is fixed at
    // creation.
    ServicesSettings::SetText("servers", "configHost", "");
    LogCapture log;
    int before = requests;
    EXPECT_FALSE(Fetch(R"({"code":200,"data":[]})"));
    EXPECT_EQ(requests, before);
    // The missing host is named in the log once for the one component made.
    EXPECT_EQ(log.Count("\"configHost\""), 1);
}

// No call to InitCommonConfig is made here, so the single request must come from Start.
TEST_F(OnLineConfigTest, StartingTheComponentFetchesOnce) {
    {
        std::lock_guard lock(mutex);
        answer = R"({"code":200,"data":[{"configKey":"evaluate","configValue":"9"}]})";
    }
    Make();
    scope.Frame();  // Start
    EXPECT_TRUE(PumpUntil([&] { return evaluate == 9; }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(requests, 1);
}

TEST_F(OnLineConfigTest, AnAnswerAfterTheComponentIsGoneStillCounts) {
    {
        std::lock_guard lock(mutex);
        answer = R"({"code":200,"data":[{"configKey":"evaluate","configValue":"4"}]})";
    }
    OnLineConfig* config = Make();
    Task<bool> fetch = config->InitCommonConfig();
    GameObject::Destroy(config->gameObject());
    // Destroy alone may leave the component in place until the queue is flushed; flushing now
    // makes sure it is gone before the answer is handled.
    Engine::Instance().FlushDestroyed();  // a scene switch destroys it while the request is out
    // Success here means the answer was read and applied from the coroutine's own list, with the
    // component's list left alone.
    EXPECT_TRUE(RunToEnd(fetch));
    EXPECT_EQ(evaluate, 4);
}

}  // namespace
