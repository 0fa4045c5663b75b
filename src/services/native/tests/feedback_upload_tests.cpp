/*
 * Runs feedback uploads against a local HTTPS server and compares what arrived with exact
 * expectations. The fixture fixes the device, screen, memory, clock, project and hosts, so that
 * body, time stamp and signature can be foretold. The server's handler stores the request in a
 * shared record under a mutex; the test pumps until the upload's callback has run and then reads
 * that record under the same mutex.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "infra/md5_utils.h"
#include "platform/web/test_servers.h"
#include "services/analytics/tests/analytics_test_support.h"
#include "services/native/device_utils.h"
#include "services/native/feedback_form.h"
#include "services/native/native_controller.h"
#include "services/net/json_text.h"
#include "services/net/privacy.h"
#include "services/net/services_settings.h"
#include "services/net/tests/what_is_sent.h"
#include "services/sdk/sdk_id.h"

using namespace test_servers;

namespace {

// Fixed device facts, so that the body can be compared whole.
class FixedDevice final : public NativePlatformBase {
public:
    std::string DeviceId() override { return "device-42"; }
    std::string DeviceManu() override { return "Maker"; }
    std::string DeviceBoard() override { return "board"; }
    std::string DeviceBrand() override { return "Brand"; }
    std::string DeviceModel() override { return "Model X"; }
    std::string Network() override { return "reachable"; }
    std::string Country() override { return "FR"; }
    std::string GetLanguage() override { return "fr"; }
    std::string Provider() override { return "Carrier"; }
};

// The latest request as the handler saw it. httplib runs handlers on its own threads, so a test
// takes the mutex as well before it reads.
struct Received {
    std::mutex mutex;
    std::string target, body, sign, time, contentType;
    std::map<std::string, std::string> headers;
    int count = 0;
};

class FeedbackUploadTest : public ServicesTest {
protected:
    // One self-signed certificate serves the whole suite: SetUp gives it to the client as its CA
    // bundle and to the local server, which is how the two come to accept each other.
    static void SetUpTestSuite() { cert = MakeSelfSignedCertificate(std::string(GAME_BINARY_DIR) + "/test-certs/services_native"); }
    void SetUp() override {
        ServicesTest::SetUp();
        Web::SetCaBundle(cert.certPem);
        server = std::make_unique<LocalServer>(cert);
        server->server().Post("/api/lorvek/event/v1/submit", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(got.mutex);
            ++got.count;
            got.target = req.target;
            got.body = req.body;
            got.sign = req.get_header_value("apiSign");
            got.time = req.get_header_value("requestTime");
            got.contentType = req.get_header_value("Content-Type");
            // Emptied for each request, or a header that only the previous one carried would turn
            // up in the comparison with the README.
            got.headers.clear();
            for (const auto& [name, value] : req.headers) got.headers[name] = value;
            res.set_content(R"({"code":200,"data":"","message":"ok"})", "application/json");
        });
        server->Start();
        // Both hosts in the settings get this one address, so release and debug requests reach the
        // same handler; the fixed test stamp tells the two addresses apart.
        std::string host = "127.0.0.1:" + std::to_string(server->port());
        ServicesSettings::LoadFromText(R"({"app":{"version":"1.0.3"},"servers":{"eventHost":")" + host +
                                           R"(","eventTestHost":")" + host + R"(","eventTestRequestTime":"1718000000"}})",
                                       "test");
        SDKID::ProjectId = "P0000000000000000000000000000001";
        NativeController::SetPlatform(std::make_unique<FixedDevice>());
        GameLink::screenSize = [] { return std::pair{1080, 2400}; };
        // Megabytes: the body is expected to carry 4096 as "mem":4.
        SystemInfo::memorySizeOverride = [] { return 4096; };
        SetNow(DateTime(2024, 6, 10, 12, 0, 0));
        GameLink::isReleaseMode = [] { return true; };
    }
    void TearDown() override {
        // Requests are stopped before the certificate, platform and settings they rely on are
        // taken away.
        Web::CancelAll();
        Web::SetCaBundle("");
        NativeController::SetPlatform(nullptr);
        SDKID::Set({});
        ServicesSettings::Load();
        ServicesTest::TearDown();
    }
    // Turns the asynchronous upload into a plain call. The callback writes to locals captured by
    // reference, so the method pumps until it has run. If it does not come in time, the
    // expectation fails and the answer is false with an empty text.
    std::pair<bool, std::string> Upload(int kind, const std::string& contact, const std::string& message) {
        bool done = false, ok = false;
        std::string text;
        DeviceUtils::UploadDeviceInfo(kind, contact, message, [&](bool o, std::string t) {
            done = true;
            ok = o;
            text = t;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return {ok, text};
    }

    static inline CertificateFiles cert;
    std::unique_ptr<LocalServer> server;
    Received got;
};

TEST_F(FeedbackUploadTest, BodyMembersInOrderAndTheSignatureCoversThem) {
    auto [ok, text] = Upload(4, "x(Email)", "画不完 \"quoted\"");
    EXPECT_TRUE(ok) << text;
    std::lock_guard lock(got.mutex);
    // The literals need the delimiter j: the contact "x(Email)" puts a closing parenthesis right
    // before a quote, which would end a plain raw string there.
    const std::string expected =
        R"j({"device":{"deviceType":2,"deviceManu":"Maker","deviceBoard":"board","deviceBrand":"Brand","deviceModel":"Model X",)j"
        R"j("height":2400,"width":1080,"buildVersion":"1.0.3","network":1,"mem":4,"country":"FR","language":"fr","provider":"Carrier"},)j"
        R"j("deviceNum":"device-42","eventInfo":{"projectChannel":"Google","projectVersion":"1.0.3","type":"1-4","email":"x(Email)",)j"
        R"j("content":"画不完 \"quoted\""},"projectId":"P0000000000000000000000000000001"})j";
    // Compared as raw text, not as parsed JSON, because the signature is made over these very
    // bytes: another member order or escaping would change it.
    EXPECT_EQ(got.body, expected);
    // 2024-06-10 12:00:00 UTC is 1718020800 Unix seconds; the stamp counts from 08:00 on 1970-01-01.
    EXPECT_EQ(got.time, "1717992000");
    // The server recomputes the signature from the same four parts.
    EXPECT_EQ(got.sign, MD5Utils::GetMD5Hash("P0000000000000000000000000000001:device-42:" + got.time + ":" + got.body));
    EXPECT_EQ(got.sign.size(), 32u);
    EXPECT_EQ(got.contentType, "application/json;charset=utf-8");
    // The stamp travels twice, as a header and in the query, and both must be the one that was
    // signed.
    EXPECT_EQ(got.target, "/api/lorvek/event/v1/submit?requestTime=" + got.time);
}

TEST_F(FeedbackUploadTest, InChildModeTheReportNamesNoDeviceAndTheReadmeListsItsMembers) {
    std::string error;
    auto rows = what_is_sent::ReadTable(std::string(GAME_ASSETS_DIR) + "/../README.md", error);
    ASSERT_FALSE(rows.empty()) << error;
    for (bool child : {true, false}) {
        SCOPED_TRACE(child ? "child mode" : "child mode off");
        // The pass with child mode off comes last, so a loop that runs to its end leaves the mode
        // off.
        Privacy::SetChildMode(child);
        auto [ok, text] = Upload(2, "parent@example.org", "hello");
        EXPECT_TRUE(ok) << text;
        // Released at the end of each pass; held into the next Upload, it would block the handler
        // and no answer could come.
        std::lock_guard lock(got.mutex);
        auto body = nlohmann::json::parse(got.body);
        EXPECT_EQ(body["deviceNum"], child ? "" : "device-42");
        // Searches the whole text, so the id cannot slip through in some other member than
        // deviceNum.
        EXPECT_EQ(got.body.find("device-42") == std::string::npos, child);
        // The signature is made from the empty number: no id hides in it either.
        EXPECT_EQ(got.sign, MD5Utils::GetMD5Hash(std::string("P0000000000000000000000000000001:") + (child ? "" : "device-42") +
                                                 ":" + got.time + ":" + got.body));
        const what_is_sent::Row* row = what_is_sent::RowOf(rows, "POST", got.target);
        ASSERT_NE(row, nullptr) << "the README lists no " << got.target;
        // A README row has one list of fields for each mode; the assertion below must pass before
        // the optional is read.
        const auto& listed = row->fields[child ? what_is_sent::kChild : what_is_sent::kOff];
        ASSERT_TRUE(listed.has_value());
        EXPECT_EQ(what_is_sent::Join(what_is_sent::FieldsOf(got.headers, got.body)), what_is_sent::Join(*listed));
    }
}

// A question mark already in the address decides the joiner: "&" when there is one, "?" when there
// is none. It need not have parameters after it, so "submit?" becomes "submit?&requestTime=7".
TEST(FeedbackAddressTest, AParameterContinuesTheQuery) {
    struct Case {
        const char *address, *expected;
    } cases[] = {{"https://h/submit", "https://h/submit?requestTime=7"},
                 {"https://h/submit?a=1", "https://h/submit?a=1&requestTime=7"},
                 {"https://h/submit?", "https://h/submit?&requestTime=7"}};
    for (const Case& c : cases) EXPECT_EQ(DeviceUtils::WithQueryParameter(c.address, "requestTime", "7"), c.expected);
}

TEST_F(FeedbackUploadTest, DebugBuildsTalkToTheTestServer) {
    // Its query carries its own fixed stamp before the request's; the report still gets through.
    GameLink::isReleaseMode = [] { return false; };
    std::string host = "127.0.0.1:" + std::to_string(server->port());
    // The first stamp is eventTestRequestTime from the settings, the second is the argument.
    EXPECT_EQ(DeviceUtils::FeedbackAddress("1717992000"),
              "https://" + host + "/api/lorvek/event/v1/submit?requestTime=1718000000&requestTime=1717992000");
    auto [ok, text] = Upload(1, "", "debug");
    EXPECT_TRUE(ok) << text;
    {
        std::lock_guard lock(got.mutex);
        EXPECT_EQ(got.target, "/api/lorvek/event/v1/submit?requestTime=1718000000&requestTime=" + got.time);
    }
    // An empty host gives an empty address rather than one without a server name.
    ServicesSettings::SetText("servers", "eventTestHost", "");
    EXPECT_EQ(DeviceUtils::FeedbackAddress("1717992000"), "");
}

TEST_F(FeedbackUploadTest, EveryByteOfTheBodyCounts) {
    Upload(1, "", "a");
    std::string firstSign, firstBody;
    {
        // Copied out in a scope of its own: the next upload overwrites the record, and its handler
        // needs the mutex.
        std::lock_guard lock(got.mutex);
        firstSign = got.sign;
        firstBody = got.body;
    }
    Upload(1, "", "b");
    std::lock_guard lock(got.mutex);
    // Only the message differs between the two uploads, so the change of signature comes from the
    // body.
    EXPECT_NE(got.sign, firstSign);
    // Here the body stays the same and only the time goes from "1" to "2", which shows that the
    // stamp is signed too.
    EXPECT_NE(DeviceUtils::FeedbackSignature("P", "d", "1", firstBody), DeviceUtils::FeedbackSignature("P", "d", "2", firstBody));
}

TEST_F(FeedbackUploadTest, WithoutAHostNothingIsSentAndTheFormStillCloses) {
    // These settings name no servers at all, unlike those of SetUp.
    ServicesSettings::LoadFromText(R"({"app":{"version":"1.0.3"}})", "test");
    FeedbackForm form;
    bool closed = false;
    // True means that the text was accepted, not that it was delivered.
    EXPECT_TRUE(form.Submit("hello", "", "", "", [&] { closed = true; }));
    EXPECT_FALSE(closed);  // from the next frame, as an answer would
    EXPECT_TRUE(PumpUntil([&] { return closed; }));
    std::lock_guard lock(got.mutex);
    // The server is still running, so a count of zero shows that no post was made to it.
    EXPECT_EQ(got.count, 0);
}

}  // namespace
